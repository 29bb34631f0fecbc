// The "Why?" view as a reader uses it: it says that the counts overlap and
// what would change the list, keeps the reader's place when a run renews
// it, opens beside the results window and takes its keys.

#include <QKeySequence>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QShortcut>
#include <QTest>
#include <QTextCursor>
#include <filesystem>
#include <regex>

#include "ScreenFixture.h"
#include "telvaro/fixtures/RunProgram.h"
#include "telvaro/fixtures/TemporaryDirectory.h"
#include "telvaro/results/ResultsExtras.h"

namespace telvaro::results::test {
namespace {

class WhyViewTest : public ResultsScreenTest {
  protected:
    QPlainTextEdit* OpenWhy() {
        OpenScreen();
        Click("WhyButton");
        return Find("WhyView")->findChild<QPlainTextEdit*>("WhyText");
    }
};

TEST_F(WhyViewTest, SaysTheCountsOverlapAndWhatWouldChangeTheList) {
    QPlainTextEdit* text = OpenWhy();
    ASSERT_NE(text, nullptr);
    const QString why = text->toPlainText();
    EXPECT_TRUE(
        why.contains("One university can be turned away by several conditions, so the "
                     "counts above may add up to more than the 2 turned away."));
    EXPECT_TRUE(why.contains("What would change the list (Mid range)"));
    EXPECT_TRUE(
        why.contains("Your limits: universities expecting a Quantitative score up to 769 "
                     "and an Analytical score up to 709 (your scores with their "
                     "allowances); universities admitting at least 29 % of applicants."));
    Click("Option3");
    EXPECT_TRUE(text->toPlainText().contains("What would change the list (Long Shot)"));
}

TEST_F(WhyViewTest, KeepsTheCaretAndTheScrollPositionAcrossRuns) {
    QPlainTextEdit* text = OpenWhy();
    ASSERT_NE(text, nullptr);
    text->resize(300, 120);  // a text longer than the view
    QTextCursor cursor = text->textCursor();
    cursor.setPosition(240);
    text->setTextCursor(cursor);
    QScrollBar* bar = text->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 10);
    bar->setValue(bar->maximum() / 2);
    const int scrolled = bar->value();
    Click("Option1");
    Click("Option2");
    EXPECT_EQ(text->textCursor().position(), 240);
    QTRY_COMPARE(bar->value(), scrolled);
    QTest::qWait(20);  // and it stays there
    EXPECT_EQ(bar->value(), scrolled);
}

TEST_F(WhyViewTest, TakesTheResultsWindowsKeys) {
    OpenWhy();
    std::vector<QKeySequence> keys;
    for (const QShortcut* shortcut : Find("WhyView")->findChildren<QShortcut*>())
        keys.push_back(shortcut->key());
    EXPECT_NE(std::find(keys.begin(), keys.end(), QKeySequence(QKeySequence::Save)), keys.end());
    EXPECT_NE(std::find(keys.begin(), keys.end(), QKeySequence(QKeySequence::Print)), keys.end());
}

// The saved PDF tells the same: what would change the list, figures rounded
// for reading.
TEST_F(WhyViewTest, TheSavedReportSaysWhatWouldChangeTheList) {
    if (!std::filesystem::exists("/usr/bin/pdftotext")) GTEST_SKIP() << "no pdftotext";
    OpenScreen();
    const fixtures::TemporaryDirectory directory;
    const std::filesystem::path path = directory.Path() / "report.pdf";
    ASSERT_TRUE(Screen().Extras().SaveListTo(QString::fromStdString(path.string())));
    const fixtures::ProgramRun text =
        fixtures::RunProgram("/usr/bin/pdftotext", {path.string(), "-"});
    ASSERT_EQ(text.ExitCode, 0) << text.Err;
    EXPECT_NE(text.Out.find("What would change the list"), std::string::npos) << text.Out;
    EXPECT_NE(text.Out.find("universities admitting at least 29 % of applicants fit"),
              std::string::npos)
        << text.Out;
    EXPECT_FALSE(std::regex_search(text.Out, std::regex("\\d\\.\\d{5,}"))) << text.Out;
}

// Beside the window, where its buttons and grid stay in sight.
TEST(WhyViewPlace, BesideTheResultsWindow) {
    const QRect screen(0, 0, 1920, 1080);
    const QSize view(640, 560);
    struct Case {
        QRect window;
        QPoint place;
    };
    const Case cases[] = {
        {QRect(100, 50, 780, 600), QPoint(888, 50)},    // to its right
        {QRect(1200, 50, 700, 600), QPoint(552, 50)},   // no room right: to its left
        {QRect(400, 50, 1100, 600), QPoint(1280, 50)},  // neither: the screen's right edge
        {QRect(100, 900, 780, 600), QPoint(888, 520)},  // kept on the screen
    };
    for (const Case& c : cases) EXPECT_EQ(PlaceBeside(c.window, view, screen), c.place);
}

}  // namespace
}  // namespace telvaro::results::test
