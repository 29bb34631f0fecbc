#include "telvaro/shell/WelcomeScreen.h"

#include <QLabel>
#include <QMetaObject>
#include <QPushButton>

#include "telvaro/Version.h"
#include "telvaro/data/Connector.h"
#include "telvaro/matching/Matching.h"
#include "telvaro/shell/Wizard.h"
#include "telvaro/toolkit/Controls.h"
#include "telvaro/toolkit/Fonts.h"
#include "telvaro/toolkit/Geometry.h"
#include "telvaro/toolkit/MessageBox.h"
#include "telvaro/toolkit/NameRow.h"
#include "telvaro/toolkit/TextFit.h"
#include "telvaro/toolkit/Window.h"

namespace telvaro::shell {

using matching::DatabaseNotOpenMessage;
namespace {

using toolkit::TwipsRect;

const QString kCrLf = QStringLiteral("\r\n");

// The long name, one word to a pair of labels: the blue initial capital,
// then the rest of the word.
struct NameWord {
    const char* initial;
    int initialLeft;
    const char* rest;
    int restLeft;
    int restWidth;
};
constexpr NameWord kLongName[] = {
    {"G", 3840, "rad", 3990, 390},
    {"S", 4560, "chool", 4710, 540},
    {"C", 5430, "hance", 5580, 630},
    {"E", 6330, "stimator", 6480, 735},
};
constexpr int kLongNameTop = 240;
constexpr int kLongNameHeight = 255;
constexpr int kInitialWidth = 150;
constexpr int kLongNameLeft = 3840;

}  // namespace

WelcomeScreen::WelcomeScreen(Wizard& wizard) : Form(wizard.Forms()), wizard_(wizard) {}

QString WelcomeScreen::DisclaimerText() {
    // Built paragraph by paragraph, each appended to what came before.
    QString text = QStringLiteral("This is the TELVARO (Orlevance) ") + kCrLf + kCrLf;
    text += QStringLiteral(
                " The evaluation model is still pretty crude. So TELVARO's results are NOT to be "
                "taken seriously, yet.") +
            kCrLf;
    text += QStringLiteral(
                " So I am not making any warranties on the use of this program or the effect of "
                "its result. ") +
            kCrLf;
    text += QStringLiteral(
                " I will NOT be held responsible in anyway, direct or indirect , for any damage , "
                "physical or pyschological or any other damage which you may incur by the direct "
                "or indirect use of this program.") +
            kCrLf + kCrLf;
    text += QStringLiteral(
                " Still, TELVARO is functional enough to make an informed and useful (which I "
                "feel) recommendation based on your data. Play with it and have fun.") +
            kCrLf + kCrLf;
    text += QStringLiteral("  ") +
            QStringLiteral("See the README for how to reach the maintainers.") +
            QStringLiteral(" ");
    return text;
}

std::unique_ptr<QWidget> WelcomeScreen::CreateWindow() {
    auto window = toolkit::MakeFormWindow("Form1", "Form1", toolkit::TwipsSize(8700, 6030),
                                          toolkit::StartPosition::CenterScreen);
    QWidget* w = window.get();

    QLabel* const titleLabel =
        toolkit::MakeLabel(w, "Label1", "TELVARO", TwipsRect(1440, 0, 1455, 615));
    titleLabel->setFont(toolkit::DesignFont("Comic Sans MS", 20.25, {.Bold = false, .Italic = true},
                                            toolkit::FontKind::Casual));
    toolkit::SetTextColour(titleLabel, toolkit::Blue());

    QLabel* version = toolkit::MakeLabel(w, "Label2", QStringLiteral("v ") + kShortVersion,
                                         TwipsRect(2880, 240, 855, 255));
    version->setFont(toolkit::DesignFont("MS Sans Serif", 9.75, {.Bold = true, .Italic = true}));

    // The row reaches the window's right edge, so a label in it may grow as
    // far as it could on the window itself; its labels are placed relative to it.
    const QRect rowRect(toolkit::TwipsPoint(kLongNameLeft, kLongNameTop),
                        QPoint(w->width() - 1, toolkit::TwipsToPixels(kLongNameTop) +
                                                   toolkit::TwipsToPixels(kLongNameHeight) - 1));
    auto* longName =
        new toolkit::NameRow(w, QStringLiteral("Grad School Chance Estimator"), rowRect);
    const auto inRow = [&](int left, int width) {
        return TwipsRect(left, kLongNameTop, width, kLongNameHeight).translated(-rowRect.topLeft());
    };
    int labelNumber = 3;
    for (const NameWord& word : kLongName) {
        QLabel* initial = toolkit::MakeLabel(longName, QStringLiteral("Label%1").arg(labelNumber++),
                                             word.initial, inRow(word.initialLeft, kInitialWidth));
        toolkit::SetTextColour(initial, toolkit::Blue());
        initial->setAlignment(Qt::AlignRight | Qt::AlignTop);  // against the rest of its word
        toolkit::MakeLabel(longName, QStringLiteral("Label%1").arg(labelNumber++), word.rest,
                           inRow(word.restLeft, word.restWidth));
    }

    toolkit::MakeLabel(w, "Label11", "Written by the TELVARO developers",
                       TwipsRect(5160, 600, 2295, 495));

    disclaimerBox_ =
        toolkit::MakeLockedTextBox(w, "Text1", TwipsRect(1463, 1328, 5775, 3375), "Disclaimer");
    QPushButton* const disagreeButton =
        toolkit::MakeButton(w, "Command2", "No, I do not agree", TwipsRect(960, 5280, 2535, 495));
    QPushButton* const agreeButton =
        toolkit::MakeButton(w, "Command1", "Yes, I agree", TwipsRect(5280, 5280, 2295, 495));

    QObject::connect(agreeButton, &QPushButton::clicked, w, [this] { AgreeClicked(); });
    QObject::connect(disagreeButton, &QPushButton::clicked, w, [this] { DisagreeClicked(); });
    toolkit::FitLabelsToDesign(*w);
    return window;
}

void WelcomeScreen::OnLoad() {
    Show();
    bool connected = true;
    if (data::DataConnector* connector = wizard_.Connector()) {
        connected = connector->OpenUniversityData().Opened();
    }
    disclaimerBox_->SetText(DisclaimerText());
    if (!connected) {
        ReportConnectFailure();
    }
}

// A database that did not open is said at once, over the disclaimer, rather
// than after four screens of answers. The wizard goes on as before: the
// results screen reports it again when its query cannot run.
void WelcomeScreen::ReportConnectFailure() {
    const QString prompt = QString::fromStdString(DatabaseNotOpenMessage(*wizard_.Connector()));
    // Once the screen is up and the event loop runs, not inside the load.
    QMetaObject::invokeMethod(
        Window(), [this, prompt] { toolkit::MessageBox::Error(Window(), prompt); },
        Qt::QueuedConnection);
}

void WelcomeScreen::OnUnload() {
    wizard_.UnloadAllForms();
}

void WelcomeScreen::AgreeClicked() {
    wizard_.Next(*this);
}

void WelcomeScreen::DisagreeClicked() {
    wizard_.Cancel(*this);
}

}  // namespace telvaro::shell
