// The list saved from the screen against telvaro-eval on the same applicant
// and database: the same figures in the same number forms, and the same
// universities with the same values.

#include <QString>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "telvaro/fixtures/ComponentExampleApplicant.h"
#include "telvaro/fixtures/RunProgram.h"
#include "telvaro/fixtures/TemporaryDirectory.h"
#include "telvaro/model/Evaluation.h"
#include "telvaro/results/ResultsExtras.h"

namespace telvaro::results::test {
namespace {

// The component example applicant, as telvaro-eval reads it.
constexpr const char* kProfileLine =
    R"({"profile": {"HasTakenGre": true, "ClassTopPercent": 88, "UniversityTopPercent": 92, )"
    R"("OwnPercent": 82.5, "ClassRank": 3, "ClassSize": 60, "ClassGrade": 3.75, )"
    R"("UniversityGrade": 3.5869565217391304, "VerbalScore": 600, "QuantitativeScore": 760, )"
    R"("AnalyticalScore": 700, "VerbalPercentile": 85, "QuantitativePercentile": 92, )"
    R"("AnalyticalPercentile": 88, "SubjectScore": 700, "LiteratureRating": 7, )"
    R"("SpeakingRating": 6, "WritingRating": 5, "MotivationRating": 8, "CanPayFees": true, )"
    R"("HasPublished": false, "HasWorkExperience": true, "HasExtracurricular": true, )"
    R"("HasTeachingOrResearch": false, "ProjectCountChoice": -1, "DocumentedProjectChoice": -1}})"
    "\n";

// The fields of one CSV line (quotes as telvaro-eval writes them).
std::vector<std::string> Fields(const std::string& line) {
    // Starts with one empty field, so an empty line gives one empty string, and fields.back() is
    // valid from the first character on.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // Inside quotes, a doubled quote stands for one literal quote, and the extra step skips
        // its second half. This test must come before the plain quote below, which would otherwise
        // end the quoted part. For example, "a""b",c gives the two fields a"b and c.
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
            fields.back() += '"';
            ++i;
        } else if (c == '"') {
            // A single quote is not stored; it only switches whether commas separate fields.
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            // A comma at the end of the line leaves an empty last field, so the column count stays
            // right.
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

// Cuts the text at line breaks before looking at quotes, so each record must fit on one line. The
// header is row 0, and a final line break adds no row.
std::vector<std::vector<std::string>> Rows(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) rows.push_back(Fields(line));
    return rows;
}

// Copies count cells beginning at from, without a bounds check: the row must hold at least from +
// count cells.
std::vector<std::string> Slice(const std::vector<std::string>& row, std::size_t from,
                               std::size_t count) {
    return {row.begin() + static_cast<std::ptrdiff_t>(from),
            row.begin() + static_cast<std::ptrdiff_t>(from + count)};
}

// Gives the position of a header name, so that the test need not fix where telvaro-eval puts its
// columns. A missing name is recorded as a failure; ASSERT_NE cannot be used in a function that
// returns a value.
std::size_t Column(const std::vector<std::string>& header, const std::string& name) {
    const auto at = std::find(header.begin(), header.end(), name);
    EXPECT_NE(at, header.end()) << name;
    return static_cast<std::size_t>(at - header.begin());
}

// Saves the list from the screen, then runs telvaro-eval twice on the same input: once for the
// figures and once for the universities. The bundled database takes the place of the small one
// that SetUp connected.
TEST_F(ResultsScreenTest, SavedListEqualsTelvaroEvalsRows) {
    ConnectTo(TELVARO_BUNDLED_DATABASE);
    // Must stay the same applicant as kProfileLine. The evaluation comes before OpenScreen because
    // opening the screen already runs the first match.
    fixtures::SetComponentExampleApplicant(records.Profile);
    EvaluateApplicant(records);
    OpenScreen();  // mid range, neither condition
    fixtures::TemporaryDirectory directory;
    const std::filesystem::path path = directory.Path() / "list.csv";
    ASSERT_TRUE(Screen().Extras().SaveListTo(QString::fromStdString(path.string())));
    std::ifstream in(path);
    std::stringstream saved;
    saved << in.rdbuf();
    const auto mine = Rows(saved.str());
    // The header and at least two universities, so that the loops below cannot pass on an empty
    // list.
    ASSERT_GT(mine.size(), 2u);

    const fixtures::ProgramRun figures = fixtures::RunProgram(
        TELVARO_EVAL_PATH, {"--database", TELVARO_BUNDLED_DATABASE, "--output", "csv"},
        kProfileLine);
    ASSERT_EQ(figures.ExitCode, 0) << figures.Err;
    const auto figureRows = Rows(figures.Out);
    ASSERT_EQ(figureRows.size(), 2u);
    // The status columns, then the nine figure columns.
    const std::size_t figuresAt = Column(figureRows[0], "OverallScore");
    // In the saved list, columns 0 to 8 hold the figures and 9 to 14 the university. The header
    // names are compared as well as the values.
    EXPECT_EQ(Slice(mine[0], 0, 9), Slice(figureRows[0], figuresAt, 9));
    // Each saved row repeats the applicant's figures, so all are held against the single figure
    // row.
    for (std::size_t r = 1; r < mine.size(); ++r) {
        EXPECT_EQ(Slice(mine[r], 0, 9), Slice(figureRows[1], figuresAt, 9)) << r;
    }

    const fixtures::ProgramRun all = fixtures::RunProgram(
        TELVARO_EVAL_PATH,
        {"--database", TELVARO_BUNDLED_DATABASE, "--output", "csv", "--target", "all"},
        kProfileLine);
    ASSERT_EQ(all.ExitCode, 0) << all.Err;
    const auto allRows = Rows(all.Out);
    const std::size_t universityAt = Column(allRows[0], "University");
    EXPECT_EQ(Slice(mine[0], 9, 6), Slice(allRows[0], universityAt, 6));
    // The mid-range list is the rows telvaro-eval files under safety or mid.
    std::set<std::vector<std::string>> expected, listed;
    for (std::size_t r = 1; r < allRows.size(); ++r) {
        const std::string& category = allRows[r][universityAt + 1];
        if (category == "safety" || category == "mid") {
            std::vector<std::string> university = Slice(allRows[r], universityAt, 6);
            // The screen labels its whole list with the range asked for, so a row filed under
            // safety is relabelled before the comparison; rows of other categories are left out.
            university[1] = "mid";
            expected.insert(university);
        }
    }
    for (std::size_t r = 1; r < mine.size(); ++r) listed.insert(Slice(mine[r], 9, 6));
    // Sets ignore the order of the rows, which may differ between the two outputs.
    EXPECT_EQ(listed, expected);
    // A set drops duplicates, so the sizes agree only if no university was saved twice.
    EXPECT_EQ(listed.size(), mine.size() - 1);
}

}  // namespace
}  // namespace telvaro::results::test
