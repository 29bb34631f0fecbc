// Where the data files are found, and the settings file.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "Fixtures.h"
#include "telvaro/data/DataFiles.h"

namespace telvaro::data {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// Sets an environment variable for the test's length.
class ScopedEnvironment {
  public:
    ScopedEnvironment(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name)) saved_ = old;
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnvironment() {
        if (saved_) {
            setenv(name_, saved_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  private:
    const char* name_;
    std::optional<std::string> saved_;
};

fs::path InstalledDirectory() {
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "share" / "telvaro";
}

enum class Xdg { Unset, Absolute, Relative };
enum class Found { Xdg, HomeDefault, Installed };

struct LookupCase {
    std::string name;
    Xdg xdg;
    bool fileInXdg;
    bool fileInHome;
    Found expected;
};

void PrintTo(const LookupCase& c, std::ostream* out) {
    *out << c.name;
}

class DataFindDataFile : public ::testing::TestWithParam<LookupCase> {};

TEST_P(DataFindDataFile, TakesTheFirstCandidateThatExists) {
    const LookupCase& c = GetParam();
    const std::string name = "lookup-test-file.dat";  // never installed
    TempDir xdg, home;
    fs::create_directories(xdg / "telvaro");
    fs::create_directories(home / ".local/share/telvaro");
    if (c.fileInXdg) testing::WriteFile(xdg / "telvaro" / name, "x");
    if (c.fileInHome) testing::WriteFile(home / ".local/share/telvaro" / name, "x");
    // A relative XDG_DATA_HOME is taken from the working directory, where the
    // file also stands: it must still be ignored.
    const fs::path previous = fs::current_path();
    fs::current_path(xdg.Path());

    const std::optional<std::string> xdgValue =
        c.xdg == Xdg::Unset      ? std::nullopt
        : c.xdg == Xdg::Absolute ? std::optional<std::string>(xdg.Path().string())
                                 : std::optional<std::string>(".");
    ScopedEnvironment xdgVariable("XDG_DATA_HOME", xdgValue);
    ScopedEnvironment homeVariable("HOME", home.Path().string());

    const std::string found = FindDataFile(name);
    fs::current_path(previous);

    const fs::path expected = c.expected == Found::Xdg ? xdg / "telvaro" / name
                              : c.expected == Found::HomeDefault
                                  ? home / ".local/share/telvaro" / name
                                  : InstalledDirectory() / name;
    EXPECT_EQ(found, expected.string());
}

INSTANTIATE_TEST_SUITE_P(
    Data, DataFindDataFile,
    ::testing::Values(
        LookupCase{"XdgFirst", Xdg::Absolute, true, true, Found::Xdg},
        // A set XDG_DATA_HOME replaces the default; ~/.local/share is not looked at.
        LookupCase{"XdgReplacesTheDefault", Xdg::Absolute, false, true, Found::Installed},
        LookupCase{"HomeDefaultWhenUnset", Xdg::Unset, false, true, Found::HomeDefault},
        LookupCase{"RelativeXdgIgnored", Xdg::Relative, true, true, Found::HomeDefault},
        LookupCase{"InstalledWhenNoneExists", Xdg::Absolute, false, false, Found::Installed}),
    [](const auto& info) { return info.param.name; });

TEST(DataFindDataFileBuildTree, FindsTheBuiltDatabaseAndSettingsBesideBin) {
    TempDir xdg;
    ScopedEnvironment xdgVariable("XDG_DATA_HOME", xdg.Path().string());
    EXPECT_EQ(UniversityDatabasePath(), (InstalledDirectory() / "Uni.dat").string());
    EXPECT_EQ(SettingsPath(), (InstalledDirectory() / "telvaro.ini").string());
    EXPECT_TRUE(fs::is_regular_file(UniversityDatabasePath()));
    EXPECT_TRUE(fs::is_regular_file(SettingsPath()));
}

TEST(DataSettings, ReadsUserNameAndPasswordOfTheDatabaseSection) {
    struct Case {
        const char* text;
        const char* userName;
        const char* password;
    };
    const Case cases[] = {
        {"[database]\nUserName=tv\nPassword=tv\n", "tv", "tv"},
        {"; comment\r\n# another\r\n[Other]\r\nUserName=no\r\n [ Database ] \r\n username = ann "
         "\r\nPASSWORD= s3 cret;x \r\n",
         "ann", "s3 cret;x"},
        {"[database]\nUserName=first\nUserName=second\n[other]\nPassword=elsewhere\n", "second",
         ""},
        {"UserName=outside\nPassword=outside\n", "", ""},
        {"[database]\nUserName\nPassword=\n", "", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        TempDir dir;
        testing::WriteFile(dir / "telvaro.ini", c.text);
        const ConnectSettings settings = ReadConnectSettings((dir / "telvaro.ini").string());
        EXPECT_EQ(settings.UserName, c.userName) << c.text;
        EXPECT_EQ(settings.Password, c.password) << c.text;
    }
}

TEST(DataSettings, MissingFileGivesEmptyValues) {
    TempDir dir;
    const ConnectSettings settings = ReadConnectSettings((dir / "absent.ini").string());
    EXPECT_EQ(settings.UserName, "");
    EXPECT_EQ(settings.Password, "");
    EXPECT_EQ(settings.Problem, "");
}

// Reading a named pipe would wait for a writer, and a device may never end.
TEST(DataSettings, DirectoryPipeOrDeviceIsRefusedWithoutWaitingOnIt) {
    TempDir dir;
    ASSERT_EQ(mkfifo((dir / "pipe.ini").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", dir / "device.ini");
    const struct {
        fs::path path;
        std::string kind;
    } cases[] = {{dir.Path(), "a directory"},
                 {dir / "pipe.ini", "a named pipe (FIFO)"},
                 {dir / "device.ini", "a device"}};
    for (const auto& c : cases) {
        const ConnectSettings settings = ReadConnectSettings(c.path.string());
        EXPECT_EQ(settings.UserName, "");
        EXPECT_EQ(settings.Password, "");
        EXPECT_EQ(settings.Problem, "the settings file " + c.path.string() +
                                        " was not read: it is " + c.kind + ", not a file");
    }
}

TEST(DataSettings, DeliveredFileHoldsTheSameTwoLetterValueForBoth) {
    const ConnectSettings settings =
        ReadConnectSettings((InstalledDirectory() / "telvaro.ini").string());
    EXPECT_EQ(settings.UserName, "tv");
    EXPECT_EQ(settings.Password, "tv");
}

}  // namespace
}  // namespace telvaro::data
