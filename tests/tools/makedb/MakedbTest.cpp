// telvaro-makedb: a CSV becomes the university database; bad input names the
// file and line, fails, and leaves OUT as it was.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "telvaro/data/Database.h"
#include "telvaro/data/Description.h"
#include "telvaro/fixtures/Files.h"
#include "telvaro/fixtures/RunProgram.h"
#include "telvaro/fixtures/TemporaryDirectory.h"

namespace telvaro::data {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Ends in a newline, so a test appends its rows straight to it. The row literals follow this
// column order: the name, two ratings, two scores, the acceptance share, then the money.
const std::string kHeader =
    "University,reputationa,reputationr,Quantitative,Analytical,Acceptance,expenditureperfaculty\n";

// Runs the tool to its end and hands back exit code and both outputs without asserting anything,
// so the same helper serves runs meant to succeed and runs meant to fail.
fixtures::ProgramRun MakeDb(const std::vector<std::string>& arguments,
                            const std::string& input = "") {
    return fixtures::RunProgram(TELVARO_MAKEDB, arguments, input);
}

// Reads the result through the project's own database classes. The recordset comes back standing
// on its first row, so callers read fields at once and use MoveNext only for the second row.
Recordset Query(const fs::path& database, const std::string& sql) {
    auto connection = std::make_shared<Connection>();
    connection->Open("Provider=SQLite;Data Source=" + database.string() + ";", "", "", -1);
    Recordset records;
    records.Open(sql, connection, -1, -1, -1);
    return records;
}

// The iterator promises no order, so the names are sorted to compare with a literal list. The
// order is by byte, which puts "Uni.dat" before "in.csv". Hidden files are listed too, so a
// forgotten temporary file would make an exact comparison fail.
std::vector<std::string> EntriesOf(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// One CSV holds the liberties the reader allows: a byte order mark, a comment, CRLF line ends,
// columns in another order, spaces round names and figures, a quoted comma, doubled quotes, a
// blank line, empty fields, a plus sign and an exponent.
TEST(DataMakedb, BuildsTheTablesFromAHeaderInAnyOrder) {
    fixtures::TemporaryDirectory dir;
    fixtures::WriteFile(dir / "in.csv",
                        "\xEF\xBB\xBF# invented figures\r\n"
                        "Acceptance, University ,Quantitative,Analytical,reputationr,reputationa,"
                        "expenditureperfaculty\r\n"
                        "0.25,\"Aldermoor University, North \"\"Campus\"\"\",700,650,4,3,120\r\n"
                        "\r\n"
                        ",Birchvale College, 600 ,,2.5,+1.5,1e2\r\n");
    const auto run = MakeDb({(dir / "in.csv").string(), (dir / "Uni.dat").string()});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(run.Err, "");

    // The sum is worked out in SQL to show that each rating reached its own column as a number: (3
    // + 4) / 2 gives 3.5 for the first row, where whole-number division would give 3, and (1.5 +
    // 2.5) / 2 gives 2 for the second.
    Recordset rows =
        Query(dir / "Uni.dat",
              "SELECT University, (reputationa + reputationr) /2 AS Reputation, "
              "Quantitative, Analytical, Acceptance, expenditureperfaculty, "
              "typeof(Quantitative) AS kind FROM universitydatabase ORDER BY University");
    ASSERT_EQ(rows.RecordCount(), 2);
    EXPECT_EQ(ValueText(rows.Field("University")), "Aldermoor University, North \"Campus\"");
    EXPECT_EQ(ValueText(rows.Field("Reputation")), "3.5");
    EXPECT_EQ(ValueText(rows.Field("Acceptance")), "0.25");
    // The CSV says 700 without a decimal point, yet the column holds a floating-point value.
    EXPECT_EQ(ValueText(rows.Field("kind")), "real");
    rows.MoveNext();
    EXPECT_EQ(ValueText(rows.Field("University")), "Birchvale College");
    EXPECT_EQ(ValueText(rows.Field("Reputation")), "2");
    EXPECT_EQ(ValueText(rows.Field("Quantitative")), "600");
    EXPECT_TRUE(IsNull(rows.Field("Analytical")));  // empty field: unknown
    EXPECT_TRUE(IsNull(rows.Field("Acceptance")));
    EXPECT_EQ(ValueText(rows.Field("expenditureperfaculty")), "100");

    // The CSV carries nothing about places, so these rows are ones the tool supplies itself.
    EXPECT_GT(Query(dir / "Uni.dat", "SELECT * FROM place").RecordCount(), 0);
    // The exact list also proves that no temporary file stayed behind beside OUT.
    EXPECT_EQ(EntriesOf(dir.Path()), (std::vector<std::string>{"Uni.dat", "in.csv"}));
    struct stat info {};
    ASSERT_EQ(stat((dir / "Uni.dat").c_str(), &info), 0);
    // Only the owner's bits are checked here; those for group and others depend on the umask the
    // test runs under.
    EXPECT_NE(info.st_mode & S_IRUSR, 0u);
    EXPECT_NE(info.st_mode & S_IWUSR, 0u);
}

// One CSV the tool must refuse. The name becomes part of the test's name, so it must be unique and
// made of letters, digits or underscores. The line is the one the message must give, counted from
// 1, and the words are a piece of that message.
struct BadInput {
    std::string name;
    std::string csv;
    int line;
    std::string words;
};

// GoogleTest finds this overload by the argument's type and uses it to show the parameter. Without
// it the object's raw bytes would be dumped; the name alone says which case failed.
void PrintTo(const BadInput& c, std::ostream* out) {
    *out << c.name;
}

std::vector<BadInput> BadInputs() {
    const std::string ok = "Alder,3,4,700,650,0.3,100\n";
    return {
        {"EmptyFile", "", 1, "empty"},
        {"OnlyComments", "# nothing here\n", 1, "empty"},
        {"MissingColumn", "University,reputationa,reputationr,Quantitative,Analytical,Acceptance\n",
         1, "lacks the column expenditureperfaculty"},
        {"UnknownColumn",
         "Universty,reputationa,reputationr,Quantitative,Analytical,Acceptance,"
         "expenditureperfaculty\n",
         1, "unknown column \"Universty\""},
        {"ColumnTwice", kHeader.substr(0, kHeader.size() - 1) + ",Acceptance\n", 1,
         "appears twice"},
        {"NotANumber", kHeader + ok + "Birch,3,4,seven hundred,650,0.3,100\n", 3,
         "Quantitative is not a number: \"seven hundred\""},
        {"NumberWithTrailingText", kHeader + "Birch,3,4,700,650,0.3,100k\n", 2,
         "expenditureperfaculty is not a number"},
        {"NotFinite", kHeader + "Birch,3,4,inf,650,0.3,100\n", 2, "not a number"},
        {"TooFewFields", kHeader + ok + "Birch,3,4,700,650,0.3\n", 3,
         "expected 7 fields as in the header, found 6"},
        {"TooManyFields", kHeader + "Birch,3,4,700,650,0.3,100,9\n", 2, "found 8"},
        {"RatingAboveFive", kHeader + "Birch,5.1,4,700,650,0.3,100\n", 2,
         "reputationa 5.1 is outside 1 to 5"},
        {"RatingBelowOne", kHeader + "Birch,3,0.5,700,650,0.3,100\n", 2,
         "reputationr 0.5 is outside 1 to 5"},
        {"AcceptanceAboveOne", kHeader + "Birch,3,4,700,650,1.2,100\n", 2,
         "Acceptance 1.2 is outside 0 to 1"},
        {"NegativeAcceptance", kHeader + "Birch,3,4,700,650,-0.1,100\n", 2, "outside 0 to 1"},
        {"ScoreAboveTheScale", kHeader + ok + "Birch,3,4,1600,650,0.3,100\n", 3,
         "Quantitative 1600 is outside 200 to 800 (a score on the test's scale)"},
        {"ScoreBelowTheScale", kHeader + "Birch,3,4,700,150,0.3,100\n", 2,
         "Analytical 150 is outside 200 to 800"},
        {"NegativeMoney", kHeader + ok + "Birch,3,4,700,650,0.3,-5\n", 3,
         "expenditureperfaculty -5 is below 0 (research money per faculty member)"},
        // The name would be cut at the NUL wherever it is shown.
        {"NulInName", kHeader + ok + "Bir" + std::string(1, '\0') + "ch,3,4,700,650,0.3,100\n", 3,
         "a NUL byte is not text"},
        {"NulInQuotedFigure",
         kHeader + "Birch,3,4,\"700" + std::string(1, '\0') + "\",650,0.3,100\n", 2, "NUL byte"},
        {"Utf16", std::string("U\0n\0i\0", 6), 1, "is the file UTF-16?"},
        // Comments become the description; a flood of them is no description.
        {"CommentFlood",
         [] {
             std::string flood;
             for (int i = 0; i < (1 << 20) + 5; ++i) flood += "#\n";
             // A valid header follows the flood, so the size of the comments is the only thing
             // wrong with this input.
             return flood + kHeader;
         }(),
         (1 << 20) + 1, "the comment lines before the header are longer than 1 MiB in all"},
        {"OverlongLine", kHeader + ok + "\"Birch " + std::string(3 << 20, 'x') + "\",3,4\n", 3,
         "the line is longer than 1 MiB"},
        {"DuplicateUniversity",
         kHeader + ok + "Birch,3,4,700,650,0.3,100\n" + " alder ,2,2,600,600,0.5,50\n", 4,
         "duplicate university \"alder\" (first on line 2)"},
        {"EmptyName", kHeader + ",3,4,700,650,0.3,100\n", 2, "name is empty"},
        {"NotUtf8", kHeader + "Ald\xE9r,3,4,700,650,0.3,100\n", 2, "not UTF-8"},
        {"UnclosedQuote", kHeader + ok + "\"Birch,3,4,700,650,0.3,100\n", 3, "not closed"},
        {"TextAfterQuote", kHeader + "\"Birch\" Hall,3,4,700,650,0.3,100\n", 2,
         "after a closing quote"},
        // The quoted name spans two lines; the next record's line is counted right.
        {"LineCountAfterQuotedBreak",
         kHeader + "\"Birch\nHall\",3,4,700,650,0.3,100\nCedar,9,4,700,650,0.3,100\n", 4,
         "outside 1 to 5"},
        // The same with lone CR line ends, inside the quotes too.
        {"LineCountAfterQuotedLoneCr",
         kHeader + "\"Birch\rHall\",3,4,700,650,0.3,100\rCedar,9,4,700,650,0.3,100\r", 4,
         "outside 1 to 5"},
    };
}

class DataMakedbBadInput : public ::testing::TestWithParam<BadInput> {};

// Runs once for each entry of BadInputs and checks the whole promise for a refused CSV: a failing
// exit, one message that names the place, and a directory that looks as it did before.
TEST_P(DataMakedbBadInput, NamesFileAndLineAndLeavesOutUntouched) {
    const BadInput& bad = GetParam();
    fixtures::TemporaryDirectory dir;
    const fs::path csv = dir / "figures.csv";
    const fs::path out = dir / "Uni.dat";
    fixtures::WriteFile(csv, bad.csv);
    // This text is no database, so OUT being replaced, emptied or removed would show in the
    // comparison below.
    fixtures::WriteFile(out, "the previous database");

    const auto run = MakeDb({csv.string(), out.string()});

    EXPECT_NE(run.ExitCode, 0);
    EXPECT_THAT(run.Err, HasSubstr(csv.string() + ":" + std::to_string(bad.line) + ": "));
    EXPECT_THAT(run.Err, HasSubstr(bad.words));
    // Exactly one line break means one message: the tool reports a single fault and does not go on
    // to list others.
    EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
    EXPECT_EQ(fixtures::ReadFile(out), "the previous database");
    EXPECT_EQ(EntriesOf(dir.Path()), (std::vector<std::string>{"Uni.dat", "figures.csv"}));
}

// The lambda names each test after its case instead of by index, so a failure can be found, or run
// alone, by that name.
INSTANTIATE_TEST_SUITE_P(Data, DataMakedbBadInput, ::testing::ValuesIn(BadInputs()),
                         [](const auto& info) { return info.param.name; });

// The comment lines before the header become the database's description,
// which is how the bundled sample tells the results screen it is made up.
TEST(DataMakedb, KeepsTheLeadingCommentsAsTheDescription) {
    // An absent description is kept apart from an empty one, hence the optional.
    struct Case {
        const char* name;
        std::string csv;
        std::optional<std::string> description;
    };
    // In the first case the byte order mark and the CR vanish, and one space after each "#" is
    // dropped: "#by hand" has none to lose, while "#   indented" keeps two of its three. The blank
    // line neither ends the comments nor appears in the text.
    const Case cases[] = {
        {"comments",
         "\xEF\xBB\xBF# FICTIONAL SAMPLE: all invented.\r\n#by hand\n\n#   indented\n" + kHeader +
             "Aldermoor University,3,4,700,650,0.25,120\n",
         "FICTIONAL SAMPLE: all invented.\nby hand\n  indented"},
        {"none", kHeader + "Aldermoor University,3,4,700,650,0.25,120\n", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::TemporaryDirectory dir;
        fixtures::WriteFile(dir / "in.csv", c.csv);
        const auto run = MakeDb({(dir / "in.csv").string(), (dir / "Uni.dat").string()});
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        auto connection = std::make_shared<Connection>();
        connection->Open("Provider=SQLite;Data Source=" + (dir / "Uni.dat").string() + ";", "", "",
                         -1);
        // Both sides are optional, so the case without comments passes only when no description is
        // stored; an empty string would fail.
        EXPECT_EQ(ReadDescription(connection), c.description);
        // The comment lines must not turn into rows of the table.
        EXPECT_EQ(Query(dir / "Uni.dat", "SELECT * FROM universitydatabase").RecordCount(), 1);
    }
}

// The failures come from what the paths are, not from permission bits, so they occur for a
// privileged user as well.
TEST(DataMakedb, UnreadableInputOrUnwritableOutputFailsCleanly) {
    fixtures::TemporaryDirectory dir;
    const fs::path csv = dir / "figures.csv";
    fixtures::WriteFile(csv, kHeader + "Alder,3,4,700,650,0.3,100\n");
    // A directory with something in it stands where OUT should go. The file inside shows
    // afterwards that the directory was not cleared to make room.
    fs::create_directory(dir / "occupied");
    fixtures::WriteFile(dir / "occupied" / "keep", "x");
    const struct {
        fs::path in;
        fs::path out;
        std::string words;
    } cases[] = {
        {dir / "absent.csv", dir / "Uni.dat", "cannot read the file: No such file"},
        {dir.Path(), dir / "Uni.dat", "cannot read the file: Is a directory"},
        {csv, csv / "Uni.dat", "cannot create the directory"},  // a file stands in the way
        {csv, dir / "occupied", "cannot replace it"},
        {csv, csv, "is the CSV itself"},
    };
    // The cases share one directory, so each must leave it exactly as it was. The listing is taken
    // after every run, which pins a leftover on the case that made it.
    for (const auto& c : cases) {
        const auto run = MakeDb({c.in.string(), c.out.string()});
        EXPECT_NE(run.ExitCode, 0) << c.words;
        EXPECT_THAT(run.Err, HasSubstr(c.words));
        EXPECT_EQ(EntriesOf(dir.Path()), (std::vector<std::string>{"figures.csv", "occupied"}))
            << c.words;
    }
    // The last case gives the CSV as its own OUT; replacing it would destroy the only copy of the
    // figures.
    EXPECT_EQ(fixtures::ReadFile(csv), kHeader + "Alder,3,4,700,650,0.3,100\n");
    EXPECT_EQ(fixtures::ReadFile(dir / "occupied" / "keep"), "x");
}

TEST(DataMakedb, CreatesTheMissingDirectoriesAboveOut) {
    fixtures::TemporaryDirectory dir;
    fixtures::WriteFile(dir / "figures.csv", kHeader + "Alder,3,4,700,650,0.3,100\n");
    // Four levels are missing, from "home" down to "telvaro", so making just the parent directory
    // would not be enough.
    const fs::path out = dir / "home" / ".local" / "share" / "telvaro" / "Uni.dat";
    const auto run = MakeDb({(dir / "figures.csv").string(), out.string()});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(Query(out, "SELECT * FROM universitydatabase").RecordCount(), 1);
    // The new directory holds the database alone, with no temporary file left in it.
    EXPECT_EQ(EntriesOf(out.parent_path()), std::vector<std::string>{"Uni.dat"});
}

TEST(DataMakedb, ReadsStandardInputForADash) {
    fixtures::TemporaryDirectory dir;
    const auto run = MakeDb({"-", (dir / "Uni.dat").string()},
                            kHeader + "Alder,3,4,700,650,0.3,100\nBirch,2,2,600,600,0.5,50\n");
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(Query(dir / "Uni.dat", "SELECT * FROM universitydatabase").RecordCount(), 2);

    // The row has three fields and also a rating of 9. The message speaks of the fields, so their
    // number is checked before the values. In place of a path it says "standard input", with the
    // line counted in the same way.
    const auto bad = MakeDb({"-", (dir / "Uni.dat").string()}, kHeader + "Cedar,9,4\n");
    EXPECT_EQ(bad.ExitCode, 1);
    EXPECT_THAT(bad.Err, HasSubstr("standard input:2: expected 7 fields"));
}

// Closed, it is not an empty file: without the mend the temporary database
// took descriptor 0 and was read as the CSV.
TEST(DataMakedb, ClosedStandardInputIsSaidToBeClosed) {
    fixtures::TemporaryDirectory dir;
    // The shell closes descriptor 0 and then becomes the tool through exec, so the exit code is
    // the tool's own. "$0" is the program and "$1" is OUT.
    const auto run = fixtures::RunProgram(
        "/bin/sh", {"-c", "exec \"$0\" - \"$1\" <&-", TELVARO_MAKEDB, (dir / "Uni.dat").string()});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Err,
              "telvaro-makedb: standard input is closed; name the CSV file instead of -\n");
    // The run gives up without leaving a database or a temporary file.
    EXPECT_TRUE(EntriesOf(dir.Path()).empty());
}

// A private database stays private, and a new one gets the usual mode.
TEST(DataMakedb, KeepsTheModeOfTheFileItReplaces) {
    fixtures::TemporaryDirectory dir;
    fixtures::WriteFile(dir / "figures.csv", kHeader + "Alder,3,4,700,650,0.3,100\n");
    fixtures::WriteFile(dir / "Uni.dat", "the previous database");
    // 0600 is narrower than what the usual umask gives a new file, so a result made without regard
    // to the old mode would stand out.
    ASSERT_EQ(chmod((dir / "Uni.dat").c_str(), 0600), 0);
    ASSERT_EQ(MakeDb({(dir / "figures.csv").string(), (dir / "Uni.dat").string()}).ExitCode, 0);
    struct stat info {};
    ASSERT_EQ(stat((dir / "Uni.dat").c_str(), &info), 0);
    // The mask 07777 keeps the set-id and sticky bits in the comparison, beyond the nine
    // permission bits.
    EXPECT_EQ(info.st_mode & 07777, 0600u);

    // The umask can only be read by setting it, so it is put back at once. The tool starts after
    // that and inherits the restored value.
    const mode_t mask = umask(0);
    umask(mask);
    ASSERT_EQ(MakeDb({(dir / "figures.csv").string(), (dir / "New.dat").string()}).ExitCode, 0);
    ASSERT_EQ(stat((dir / "New.dat").c_str(), &info), 0);
    // With a umask of 022, for example, the new file must have mode 0644.
    EXPECT_EQ(info.st_mode & 07777, 0666u & ~mask);
}

// The link stays a link; the file it leads to (existing or not yet) is
// replaced, beside itself.
TEST(DataMakedb, SymlinkedOutReplacesTheFileTheLinkLeadsTo) {
    fixtures::TemporaryDirectory dir;
    fixtures::WriteFile(dir / "figures.csv", kHeader + "Alder,3,4,700,650,0.3,100\n");
    fs::create_directory(dir / "data");
    fixtures::WriteFile(dir / "data" / "Uni.dat", "the previous database");
    // A relative target is resolved from the directory that holds the link, so this leads to the
    // file in "data" whatever the working directory is.
    fs::create_symlink("data/Uni.dat", dir / "Uni.dat");
    // This link dangles: its target does not exist until the tool writes it.
    fs::create_symlink("data/Later.dat", dir / "Later.dat");

    for (const char* link : {"Uni.dat", "Later.dat"}) {
        const auto run = MakeDb({(dir / "figures.csv").string(), (dir / link).string()});
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        // is_symlink looks at the link itself. Renaming the new database onto the given path would
        // have put a plain file in the link's place.
        EXPECT_TRUE(fs::is_symlink(dir / link));
        // The database is opened by its real path, so the rows are known to be in the target.
        EXPECT_EQ(Query(dir / "data" / link, "SELECT * FROM universitydatabase").RecordCount(), 1);
    }
    // The target's directory is the one to look in for leftovers, as the new file is made beside
    // the target.
    EXPECT_EQ(EntriesOf(dir / "data"), (std::vector<std::string>{"Later.dat", "Uni.dat"}));
}

TEST(DataMakedb, OutThatIsNoFileIsRefusedAndLeftAlone) {
    fixtures::TemporaryDirectory dir;
    fixtures::WriteFile(dir / "figures.csv", kHeader + "Alder,3,4,700,650,0.3,100\n");
    // Nothing reads this pipe, so a tool that simply opened it for writing would block instead of
    // failing.
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    // The device is reached through a link, so the message shows that the tool judges what the
    // link leads to, not the link.
    fs::create_symlink("/dev/null", dir / "device");
    for (const auto& [out, words] :
         {std::pair{dir / "pipe", "it is a named pipe (FIFO), not a file"},
          std::pair{dir / "device", "it is a device, not a file"}}) {
        const auto run = MakeDb({(dir / "figures.csv").string(), out.string()});
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_THAT(run.Err, HasSubstr("cannot replace it: " + std::string(words)));
    }
    EXPECT_EQ(EntriesOf(dir.Path()), (std::vector<std::string>{"device", "figures.csv", "pipe"}));
    // A run with enough rights could really put a plain file in the device's place, which would
    // harm the whole system, so this is checked too.
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST(DataMakedb, VersionAndWriteErrorsOnStandardOutput) {
    const auto version = MakeDb({"--version"});
    EXPECT_EQ(version.ExitCode, 0);
    EXPECT_EQ(version.Out, "telvaro-makedb " + std::string(TELVARO_VERSION) + "\n");

    fixtures::TemporaryDirectory dir;
    fixtures::WriteFile(dir / "figures.csv", kHeader + "Alder,3,4,700,650,0.3,100\n");
    // The first entry spells out its type so that the bare brace lists after it are taken as
    // string vectors as well.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--version"},
          {"--help"},
          {(dir / "figures.csv").string(), (dir / "Uni.dat").string()}}) {
        // /dev/full opens normally and refuses each write with "No space left on device". Buffered
        // output may meet that error only when it is flushed, so exit code 1 shows that the
        // failure is noticed even then, for the short version line as for a real conversion.
        const auto full = fixtures::RunProgram(TELVARO_MAKEDB, arguments, "", {}, "/dev/full");
        EXPECT_EQ(full.ExitCode, 1) << arguments[0];
        EXPECT_THAT(full.Err, HasSubstr("cannot write to standard output: No space left"));
    }
}

// The closing line is written before OUT is replaced: when it cannot be,
// the run fails and OUT is as it was, with nothing left beside it.
TEST(DataMakedb, AClosingLineThatCannotBeWrittenLeavesOutAsItWas) {
    // The last is a pipe whose reader has gone before the program starts:
    // a named pipe opened for reading and writing, then for writing alone,
    // and its reading end closed (a reader like "head -c0" may still be
    // there when the line is written, and then the write succeeds).
    for (const char* redirection : {">&-", ">/dev/full", "3<>\"$3\" 4>\"$3\" 3<&- >&4 4>&-"}) {
        SCOPED_TRACE(redirection);
        fixtures::TemporaryDirectory dir;
        // The pipe gets a directory of its own, so that the listing of the other one can be
        // compared exactly.
        fixtures::TemporaryDirectory pipes;
        fixtures::WriteFile(dir / "figures.csv", kHeader + "Alder,3,4,700,650,0.3,100\n");
        fixtures::WriteFile(dir / "Uni.dat", "the old database");
        ASSERT_EQ(::mkfifo((pipes / "out").c_str(), 0600), 0);
        // The redirection is pasted into the command as shell text, where "$3" is the pipe. The
        // shell works from left to right: descriptor 3 must be open for reading before 4 opens for
        // writing, or that open would wait for a reader. Closing 3 then removes the last reader, 4
        // becomes standard output, and its spare copy is closed.
        const auto run = fixtures::RunProgram(
            "/bin/bash",
            {"-c", std::string("\"$0\" \"$1\" \"$2\" ") + redirection, TELVARO_MAKEDB,
             (dir / "figures.csv").string(), (dir / "Uni.dat").string(), (pipes / "out").string()});
        // For the pipe this also shows that the tool reports the failed write itself instead of
        // being ended by SIGPIPE.
        EXPECT_EQ(run.ExitCode, 1) << run.Err;
        // The three outputs fail for different reasons, so only the common part of the message is
        // compared.
        EXPECT_THAT(run.Err, HasSubstr("cannot write to standard output"));
        EXPECT_EQ(fixtures::ReadFile(dir / "Uni.dat"), "the old database");
        EXPECT_EQ(EntriesOf(dir.Path()), (std::vector<std::string>{"Uni.dat", "figures.csv"}));
    }
    fixtures::TemporaryDirectory dir;
    fixtures::WriteFile(dir / "figures.csv", kHeader + "Alder,3,4,700,650,0.3,100\n");
    // The same conversion with a working output succeeds, so the failures above come from the
    // output alone. A count of one is worded "1 university".
    const auto one = MakeDb({(dir / "figures.csv").string(), (dir / "Uni.dat").string()});
    EXPECT_EQ(one.Out,
              "telvaro-makedb: wrote 1 university to " + (dir / "Uni.dat").string() + "\n");
}

// "--" ends the options, as for telvaro-eval.
TEST(DataMakedb, DoubleDashEndsTheOptions) {
    fixtures::TemporaryDirectory dir;
    fixtures::WriteFile(dir / "figures.csv", kHeader + "Alder,3,4,700,650,0.3,100\n");
    // Three arguments go in, but "--" does not count as a file: the two after it are CSV and OUT.
    // Three plain names are refused in the usage test below.
    const auto run = MakeDb({"--", (dir / "figures.csv").string(), (dir / "Uni.dat").string()});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(Query(dir / "Uni.dat", "SELECT * FROM universitydatabase").RecordCount(), 1);
}

TEST(DataMakedb, HelpPrintsUsageAndWrongArgumentsFail) {
    const auto help = MakeDb({"--help"});
    EXPECT_EQ(help.ExitCode, 0);
    EXPECT_THAT(help.Out, HasSubstr("Usage: telvaro-makedb CSV OUT"));
    EXPECT_THAT(help.Out, HasSubstr("expenditureperfaculty"));
    // It fits a terminal of 80 columns, the column list too.
    std::size_t start = 0;
    // Each round measures one line, from start up to its line break, which is not counted. A line
    // of 79 characters passes and one of 80 fails; start then moves just past the break.
    for (std::size_t end; (end = help.Out.find('\n', start)) != std::string::npos;
         start = end + 1) {
        EXPECT_LE(end - start, 79u) << help.Out.substr(start, end - start);
    }

    // Too few names, too many, an empty name in either place, and "--" with one name after it,
    // which shows that the marker does not stand in for a missing file.
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{},
                                                      {"only-one"},
                                                      {"a", "b", "c"},
                                                      {"", "b"},
                                                      {"a", ""},
                                                      {"--", "only-one"}}) {
        const auto run = MakeDb(arguments);
        // Wrong arguments give 2, while the failures with well-formed arguments that are checked
        // by exact code in this suite give 1, so a script can tell them apart.
        EXPECT_EQ(run.ExitCode, 2);
        EXPECT_THAT(run.Err,
                    HasSubstr("Usage: telvaro-makedb CSV OUT\nTry 'telvaro-makedb --help'"));
    }
}

}  // namespace
}  // namespace telvaro::data
