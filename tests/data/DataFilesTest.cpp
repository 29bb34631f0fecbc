// Where the data files are found, and the settings file.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "Fixtures.h"
#include "telvaro/data/DataFiles.h"

namespace telvaro::data {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for the test's length.
class ScopedEnvironment {
  public:
    // A nullopt value unsets the variable, while an empty string sets it to empty; the lookup
    // tests need both states. The old value is copied into a string before the change, because the
    // pointer from getenv may not survive setenv. The name is kept as a bare pointer, so it must
    // outlive the object, as a string literal does.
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
    // A copy would restore the variable a second time, possibly after a later change.
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  private:
    const char* name_;
    // Stays empty if the variable did not exist before, which tells the destructor to unset it and
    // not to leave an empty value behind.
    std::optional<std::string> saved_;
};

// Follows the link to the running test binary and goes up two levels: for /build/bin/test this
// gives /build/share/telvaro. It therefore depends on where the binary lies, not on the working
// directory.
fs::path InstalledDirectory() {
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "share" / "telvaro";
}

// The places a case can put the file, each a directory under one temporary
// root: "home" is $HOME/.local/share, the others stand for XDG directories.
// In the variables' values "@" stands for that root; "installed" is the
// directory beside the test's own bin/.
struct LookupCase {
    std::string name;
    // nullopt leaves the variable unset during the case.
    std::optional<std::string> dataHome;
    std::optional<std::string> dataDirs;
    std::vector<std::string> holding;  // where the file is
    // A place name as in holding, but without the trailing slash, since PlaceDirectory turns it
    // into the expected path.
    std::string expected;
};

void PrintTo(const LookupCase& c, std::ostream* out) {
    *out << c.name;
}

// Replaces each "@" by the root: with the root /tmp/r, "@/site:@/vendor" becomes
// "/tmp/r/site:/tmp/r/vendor". The search goes on behind the inserted text, so an "@" within the
// root's own path is not expanded again, which would never end.
std::optional<std::string> Expand(const std::optional<std::string>& value, const fs::path& root) {
    if (!value) return std::nullopt;
    std::string text = *value;
    for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at)) {
        text.replace(at, 1, root.string());
        at += root.string().size();
    }
    return text;
}

fs::path PlaceDirectory(const std::string& place, const fs::path& root) {
    if (place == "installed") return InstalledDirectory();
    if (place == "home") return root / "home/.local/share/telvaro";
    return root / place / "telvaro";
}

class DataFindDataFile : public ::testing::TestWithParam<LookupCase> {};

TEST_P(DataFindDataFile, TakesTheFirstDirectoryThatHoldsTheFile) {
    const LookupCase& c = GetParam();
    const std::string name = "lookup-test-file.dat";  // never installed
    fixtures::TemporaryDirectory root;
    // The directories are made in advance, even those that stay empty, so an existing directory
    // without the file must be passed over. The installed directory is left alone.
    for (const char* place : {"home", "user", "site", "vendor", "relative"}) {
        fs::create_directories(PlaceDirectory(place, root.Path()));
    }
    for (const std::string& place : c.holding) {
        // "place/": a directory of the file's name stands there instead.
        if (place.ends_with('/')) {
            fs::create_directories(PlaceDirectory(place.substr(0, place.size() - 1), root.Path()) /
                                   name);
        } else {
            test::WriteFile(PlaceDirectory(place, root.Path()) / name, "x");
        }
    }
    // Relative entries are taken from the working directory, where the file
    // also stands ("relative/telvaro/" and "telvaro/"): they must be ignored.
    fs::create_directories(root / "telvaro");
    test::WriteFile(root / "telvaro" / name, "x");
    test::WriteFile(root / "relative" / "telvaro" / name, "x");
    // The working directory belongs to the whole process, so it is put back before the expectation
    // runs and before the temporary root is removed.
    const fs::path previous = fs::current_path();
    fs::current_path(root.Path());

    // HOME points into the root too, so the default ~/.local/share is the "home" place and the
    // real user's files cannot affect the result.
    ScopedEnvironment homeVariable("HOME", (root / "home").string());
    ScopedEnvironment dataHome("XDG_DATA_HOME", Expand(c.dataHome, root.Path()));
    ScopedEnvironment dataDirs("XDG_DATA_DIRS", Expand(c.dataDirs, root.Path()));
    const std::string found = FindDataFile(name);
    fs::current_path(previous);

    // When no directory holds the file, the path in the installed directory is still returned,
    // although nothing exists there.
    EXPECT_EQ(found, (PlaceDirectory(c.expected, root.Path()) / name).string());
}

INSTANTIATE_TEST_SUITE_P(
    Data, DataFindDataFile,
    ::testing::Values(
        LookupCase{"DataHomeFirst", "@/user", "@/site", {"user", "site", "home"}, "user"},
        // A set XDG_DATA_HOME replaces the default; ~/.local/share is not looked at.
        LookupCase{"DataHomeReplacesTheDefault", "@/user", "@/site", {"home"}, "installed"},
        LookupCase{"HomeDefaultWhenUnset", std::nullopt, "@/site", {"home", "site"}, "home"},
        LookupCase{"RelativeDataHomeIgnored", ".", "@/site", {"home"}, "home"},
        LookupCase{"DataDirsAfterDataHome", "@/user", "@/site:@/vendor", {"vendor"}, "vendor"},
        LookupCase{"DataDirsInTheirOrder", "@/user", "@/site:@/vendor", {"vendor", "site"}, "site"},
        LookupCase{"RelativeAndEmptyDataDirsIgnored",
                   "@/user",
                   "relative::.:@/vendor:",
                   {"vendor"},
                   "vendor"},
        // The open refuses it with a message; a later directory is not used silently.
        LookupCase{"ADirectoryOfTheNameIsTakenToo", "@/user", "@/site", {"user/", "site"}, "user"},
        LookupCase{"InstalledWhenNoneHoldsIt", "@/user", "@/site", {}, "installed"}),
    [](const auto& info) { return info.param.name; });

TEST(DataDirectories, UnsetOrEmptyDataDirsGiveTheDefaultBeforeTheInstallation) {
    // The two values are an unset variable and an empty one; both must give the same default
    // directories.
    for (const std::optional<std::string>& value : {std::optional<std::string>(), {""}}) {
        ScopedEnvironment dataHome("XDG_DATA_HOME", "/home/someone/data");
        ScopedEnvironment dataDirs("XDG_DATA_DIRS", value);
        EXPECT_EQ(DataDirectories(), (std::vector<std::string>{
                                         "/home/someone/data/telvaro", "/usr/local/share/telvaro",
                                         "/usr/share/telvaro", InstalledDirectory().string()}));
    }
}

// The variable is set here, so the default site directories do not come back even though both of
// its entries are dropped.
TEST(DataDirectories, DataDirsOfOnlyRelativeEntriesNameNoSiteDirectory) {
    ScopedEnvironment dataHome("XDG_DATA_HOME", "/home/someone/data");
    ScopedEnvironment dataDirs("XDG_DATA_DIRS", "share:.");
    EXPECT_EQ(DataDirectories(), (std::vector<std::string>{"/home/someone/data/telvaro",
                                                           InstalledDirectory().string()}));
}

// The settings file is read beside the database in use, even where another
// directory earlier in the order holds a settings file of its own.
TEST(DataSettingsPath, IsBesideTheDatabaseThatWasFound) {
    // The user directory comes before the site directory in the lookup order, but at first it
    // holds settings and no database.
    fixtures::TemporaryDirectory user, site;
    fs::create_directories(user / "telvaro");
    fs::create_directories(site / "telvaro");
    test::WriteFile(user / "telvaro" / "telvaro.ini", "[database]\nUserName=user\n");
    test::MakeUniversityDatabase(site / "telvaro" / "Uni.dat", {});
    test::WriteFile(site / "telvaro" / "telvaro.ini", "[database]\nUserName=site\n");
    ScopedEnvironment dataHome("XDG_DATA_HOME", user.Path().string());
    ScopedEnvironment dataDirs("XDG_DATA_DIRS", site.Path().string());

    EXPECT_EQ(UniversityDatabasePath(), (site / "telvaro" / "Uni.dat").string());
    EXPECT_EQ(SettingsPath(), (site / "telvaro" / "telvaro.ini").string());
    EXPECT_EQ(ReadConnectSettings(SettingsPath()).UserName, "site");

    // A user's own database without settings beside it gets none, not the
    // site's.
    test::MakeUniversityDatabase(user / "telvaro" / "Uni.dat", {});
    // With its settings removed, the user's directory has a database alone. SettingsPath still
    // names the file that would stand beside it, and reading that absent file gives an empty name.
    fs::remove(user / "telvaro" / "telvaro.ini");
    EXPECT_EQ(SettingsPath(), (user / "telvaro" / "telvaro.ini").string());
    EXPECT_EQ(ReadConnectSettings(SettingsPath()).UserName, "");
}

TEST(DataFindDataFileBuildTree, FindsTheBuiltDatabaseAndSettingsBesideBin) {
    // Both variables point to one empty directory, so the lookup falls through to the installed
    // directory. The build must have put the database and the settings there before this test
    // runs.
    fixtures::TemporaryDirectory xdg;
    ScopedEnvironment xdgVariable("XDG_DATA_HOME", xdg.Path().string());
    ScopedEnvironment dataDirs("XDG_DATA_DIRS", xdg.Path().string());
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
    // The cases fix the format: section and key names match in any letter case, blanks around them
    // and around values are dropped, and CR LF is accepted. A semicolon inside a value is kept, so
    // "s3 cret;x" is read whole. Of repeated keys the last wins, and keys outside the section or
    // without "=" give nothing.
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
        fixtures::TemporaryDirectory dir;
        test::WriteFile(dir / "telvaro.ini", c.text);
        const ConnectSettings settings = ReadConnectSettings((dir / "telvaro.ini").string());
        EXPECT_EQ(settings.UserName, c.userName) << c.text;
        EXPECT_EQ(settings.Password, c.password) << c.text;
    }
}

TEST(DataSettings, HighContrastIsReadFromTheDisplaySection) {
    struct Case {
        const char* text;
        bool highContrast;
        const char* unknown;
    };
    // Here too the last of repeated keys wins, so 1 followed by off gives false. A word that is
    // not recognised leaves the setting off and is handed back in UnknownValue, so that a caller
    // can report it.
    const Case cases[] = {
        {"[display]\nhigh_contrast=true\n", true, ""},
        {"[Display]\r\n High_Contrast = Yes \r\n", true, ""},
        {"[display]\nhigh_contrast=1\nhigh_contrast=off\n", false, ""},
        {"[database]\nhigh_contrast=true\n", false, ""},
        {"[display]\nhigh_contrast=maybe\n", false, "maybe"},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        fixtures::TemporaryDirectory dir;
        test::WriteFile(dir / "telvaro.ini", c.text);
        const DisplaySettings settings = ReadDisplaySettings((dir / "telvaro.ini").string());
        EXPECT_EQ(settings.HighContrast, c.highContrast) << c.text;
        EXPECT_EQ(settings.UnknownValue, c.unknown) << c.text;
    }
}

// Having no settings file is a normal state, so Problem stays empty as well; the next test shows
// the files that do fill it.
TEST(DataSettings, MissingFileGivesEmptyValues) {
    fixtures::TemporaryDirectory dir;
    const ConnectSettings settings = ReadConnectSettings((dir / "absent.ini").string());
    EXPECT_EQ(settings.UserName, "");
    EXPECT_EQ(settings.Password, "");
    EXPECT_EQ(settings.Problem, "");
}

// Reading a named pipe would wait for a writer, and a device or a huge file
// may never end.
TEST(DataSettings, DirectoryPipeDeviceOrHugeFileIsRefusedWithoutWaitingOnIt) {
    fixtures::TemporaryDirectory dir;
    // Nothing ever opens this pipe for writing, so a plain blocking open for reading would hang
    // the test.
    ASSERT_EQ(mkfifo((dir / "pipe.ini").c_str(), 0600), 0);
    // A link needs no special rights, unlike making a device node, and shows that the check looks
    // at the link's target.
    fs::create_symlink("/dev/zero", dir / "device.ini");
    // The file starts with a valid user name and goes on for 1 MiB, well over the 64 KiB limit.
    // The empty UserName expected below shows that the beginning of a refused file is not used
    // either.
    test::WriteFile(dir / "large.ini", "[database]\nUserName=tv\n" + std::string(1 << 20, ';'));
    const struct {
        fs::path path;
        std::string reason;
    } cases[] = {{dir.Path(), "it is a directory, not a file"},
                 {dir / "pipe.ini", "it is a named pipe (FIFO), not a file"},
                 {dir / "device.ini", "it is a device, not a file"},
                 {dir / "large.ini", "it is larger than 64 KiB, too large for a settings file"}};
    for (const auto& c : cases) {
        const ConnectSettings settings = ReadConnectSettings(c.path.string());
        EXPECT_EQ(settings.UserName, "");
        EXPECT_EQ(settings.Password, "");
        EXPECT_EQ(settings.Problem,
                  "the settings file " + c.path.string() + " was not read: " + c.reason);
    }
}

// Reads the settings file in the installed directory, not a temporary one, so changing the
// delivered values means changing this test with them.
TEST(DataSettings, DeliveredFileHoldsTheSameTwoLetterValueForBoth) {
    const ConnectSettings settings =
        ReadConnectSettings((InstalledDirectory() / "telvaro.ini").string());
    EXPECT_EQ(settings.UserName, "tv");
    EXPECT_EQ(settings.Password, "tv");
}

}  // namespace
}  // namespace telvaro::data
