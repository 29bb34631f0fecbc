// The welcome screen: its texts, the locked disclaimer and the connection
// made from the settings while it opens.
#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QPalette>
#include <QTemporaryDir>
#include <functional>

#include "WizardFixture.h"
#include "telvaro/Version.h"

using telvaro::model::kFalse;
using telvaro::model::kTrue;

#ifndef TELVARO_TEST_DATA_DIR
#error "TELVARO_TEST_DATA_DIR names the build's share/telvaro"
#endif

namespace telvaro::shell::test {
namespace {

using UiShellWelcome = WizardTest;

TEST_F(UiShellWelcome, ShowsTheWholeDisclaimerWithTheDatabaseMissing) {
    const QString expected = QStringLiteral(
        "This is the TELVARO (Orlevance) \r\n\r\n"
        " The evaluation model is still pretty crude. So TELVARO's results are NOT to be taken "
        "seriously, yet.\r\n"
        " So I am not making any warranties on the use of this program or the effect of its "
        "result. \r\n"
        " I will NOT be held responsible in anyway, direct or indirect , for any damage , physical "
        "or pyschological or any other damage which you may incur by the direct or indirect use "
        "of this program.\r\n\r\n"
        " Still, TELVARO is functional enough to make an informed and useful (which I feel) "
        "recommendation based on your data. Play with it and have fun.\r\n\r\n"
        "  See the README for how to reach the maintainers. ");
    EXPECT_EQ(wizard.Connector()->GetConnectStatus(), kFalse);
    EXPECT_EQ(Find<toolkit::LockedTextBox>(Welcome(), "Text1")->Text(), expected);
}

// A database that does not open is said at once, in one "Error" box over
// the welcome screen that names the file and the cause; the wizard goes on.
TEST_F(UiShellWelcome, AFailedConnectionIsReportedOnceOnTheWelcomeScreen) {
    ASSERT_EQ(startupPrompts.size(), 1);
    EXPECT_TRUE(startupPrompts[0].contains("/nonexistent/telvaro-tests/Uni.dat"))
        << startupPrompts[0].toStdString();
    EXPECT_TRUE(startupPrompts[0].contains("could not be opened"))
        << startupPrompts[0].toStdString();
    EXPECT_TRUE(IsShown(Welcome()));
    PassWelcome();
    ProcessEvents();
    EXPECT_TRUE(IsShown(Step1()));
    EXPECT_TRUE(Prompts().isEmpty());
}

// A screen reader finds the long name as one label, not as its fragments.
TEST_F(UiShellWelcome, TheLongNameReadsAsOneName) {
    QStringList names;
    std::function<void(QAccessibleInterface*)> collect = [&](QAccessibleInterface* node) {
        if (node == nullptr) {
            return;
        }
        names.append(node->text(QAccessible::Name));
        for (int i = 0; i < node->childCount(); ++i) {
            collect(node->child(i));
        }
    };
    collect(QAccessible::queryAccessibleInterface(Welcome().Window()));
    EXPECT_EQ(names.count("Grad School Chance Estimator"), 1) << names.join('|').toStdString();
    for (const char* fragment : {"G", "rad", "S", "chool", "C", "hance", "E", "stimator"}) {
        EXPECT_FALSE(names.contains(fragment)) << fragment;
    }
    EXPECT_TRUE(names.contains("TELVARO"));
    EXPECT_TRUE(names.contains("Yes, I agree"));
}

TEST_F(UiShellWelcome, TheDisclaimerCannotBeChanged) {
    const QString before = Find<toolkit::LockedTextBox>(Welcome(), "Text1")->toPlainText();
    Find<toolkit::LockedTextBox>(Welcome(), "Text1")->setFocus();
    QTest::keyClicks(Find<toolkit::LockedTextBox>(Welcome(), "Text1"), "changed");
    QTest::keyClick(Find<toolkit::LockedTextBox>(Welcome(), "Text1"), Qt::Key_Backspace);
    EXPECT_EQ(Find<toolkit::LockedTextBox>(Welcome(), "Text1")->toPlainText(), before);
    EXPECT_TRUE(Find<toolkit::LockedTextBox>(Welcome(), "Text1")->isReadOnly());
}

TEST_F(UiShellWelcome, TheScreenHasItsDesignedTexts) {
    QWidget* window = Welcome().Window();
    EXPECT_EQ(window->windowTitle(), "Form1");
    EXPECT_EQ(window->size(), QSize(580, 402));
    EXPECT_EQ(Find<QLabel>(Welcome(), "Label1")->text(), "TELVARO");
    EXPECT_EQ(Find<QLabel>(Welcome(), "Label1")->palette().color(QPalette::WindowText),
              QColor(0, 0, 255));
    EXPECT_TRUE(Find<QLabel>(Welcome(), "Label1")->font().italic());
    // The project's version, major and minor: "v 1.2" for 1.2.0.
    const std::string version = telvaro::kVersion;
    EXPECT_EQ(window->findChild<QLabel*>("Label2")->text(),
              QString::fromStdString("v " + version.substr(0, version.rfind('.'))));
    EXPECT_EQ(NextButton(Welcome())->text(), "Yes, I agree");
    EXPECT_EQ(CancelButton(Welcome())->text(), "No, I do not agree");

    // The long name: blue initial capitals in the odd labels, the rest of
    // each word in the even ones.
    QString longName;
    for (int number = 3; number <= 10; ++number) {
        auto* label = window->findChild<QLabel*>(QStringLiteral("Label%1").arg(number));
        ASSERT_NE(label, nullptr) << number;
        const bool initial = number % 2 == 1;
        EXPECT_EQ(label->palette().color(QPalette::WindowText) == QColor(0, 0, 255), initial)
            << number;
        if (initial) {
            EXPECT_TRUE(label->text().size() == 1 && label->text().at(0).isUpper()) << number;
            longName += (longName.isEmpty() ? "" : " ") + label->text();
        } else {
            longName += label->text();
        }
    }
    EXPECT_EQ(longName, "Grad School Chance Estimator");
}

// The user name and password come from the settings file; the connector
// keeps the user name once the database has opened.
TEST(UiShellWelcomeSettings, TheConnectionUsesTheSettingsFile) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString dataDir = home.filePath("telvaro");
    ASSERT_TRUE(QDir().mkpath(dataDir));
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(TELVARO_TEST_DATA_DIR "/Uni.dat"), dataDir + "/Uni.dat"));
    QFile ini(dataDir + "/telvaro.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[database]\nUserName=qa\nPassword=qa\n");
    ini.close();

    const QByteArray savedDataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    toolkit::MessageBox::SetAnswerAtOnce(true);
    Wizard wizard;
    wizard.Start();
    ASSERT_NE(wizard.Connector(), nullptr);
    EXPECT_EQ(wizard.Connector()->GetConnectStatus(), kTrue);
    EXPECT_EQ(wizard.Connector()->UserName(), "qa");

    wizard.UnloadAllForms();
    ProcessEvents();
    EXPECT_EQ(wizard.Connector(), nullptr);
    if (savedDataHome.isEmpty()) {
        qunsetenv("XDG_DATA_HOME");
    } else {
        qputenv("XDG_DATA_HOME", savedDataHome);
    }
    toolkit::MessageBox::TakeShownPrompts();
    toolkit::MessageBox::SetAnswerAtOnce(false);
}

// The screen opens the data as telvaro-eval does: a settings file beside the
// database that is no file refuses the open, and the box names it; the
// wizard goes on.
TEST(UiShellWelcomeSettings, ASettingsFileThatIsADirectoryIsReportedInTheBox) {
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    const std::string database = data.filePath("Uni.dat").toStdString();
    ASSERT_TRUE(QFile::copy(QStringLiteral(TELVARO_TEST_DATA_DIR "/Uni.dat"),
                            QString::fromStdString(database)));
    ASSERT_TRUE(QDir().mkpath(data.filePath("telvaro.ini")));

    toolkit::MessageBox::SetAnswerAtOnce(true);
    toolkit::MessageBox::TakeShownPrompts();
    auto connector = std::make_unique<data::DataConnector>();
    connector->SetDatabasePath(database);
    Wizard wizard(std::move(connector));
    wizard.Start();
    ProcessEvents();
    const QStringList prompts = toolkit::MessageBox::TakeShownPrompts();
    ASSERT_EQ(prompts.size(), 1);
    EXPECT_TRUE(
        prompts[0].contains(data.filePath("telvaro.ini") + " was not read: it is a directory"))
        << prompts[0].toStdString();
    EXPECT_EQ(wizard.Connector()->GetConnectStatus(), kFalse);
    wizard.UnloadAllForms();
    ProcessEvents();
    toolkit::MessageBox::SetAnswerAtOnce(false);
}

}  // namespace
}  // namespace telvaro::shell::test
