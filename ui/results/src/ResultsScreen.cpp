#include "telvaro/results/ResultsScreen.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <algorithm>
#include <climits>
#include <exception>
#include <new>
#include <optional>
#include <utility>

#include "FocusGained.h"
#include "WrappingCheckBox.h"
#include "telvaro/data/Description.h"
#include "telvaro/results/GridRows.h"
#include "telvaro/toolkit/AfterClick.h"
#include "telvaro/toolkit/Anchors.h"
#include "telvaro/toolkit/Controls.h"
#include "telvaro/toolkit/DataGrid.h"
#include "telvaro/toolkit/Fonts.h"
#include "telvaro/toolkit/Geometry.h"
#include "telvaro/toolkit/MessageBox.h"
#include "telvaro/toolkit/Window.h"

using telvaro::model::Records;

namespace telvaro::results {

using matching::MatchingError;
using matching::ResultLabels;
using matching::Target;
namespace {

using toolkit::TwipsRect;

const QString kCaption = QStringLiteral("Your Admission Results !!");

struct LabelDesign {
    const char* Name;
    const char* Caption;
    QRect Rect;
};

// Captions that never change.
const LabelDesign kFixedLabels[] = {
    {"Label1", "Your Analytical", TwipsRect(360, 360, 1095, 255)},
    {"Label3", "Effective Analytical", TwipsRect(360, 840, 1455, 255)},
    {"Label5", "Your Quantitative", TwipsRect(3600, 360, 1455, 255)},
    {"Label7", "Effective Quantitative", TwipsRect(3600, 840, 1575, 255)},
    {"Label11", "Your overall score:", TwipsRect(360, 1560, 1575, 255)},
    {"Label13", "out of 100", TwipsRect(3240, 1560, 855, 255)},
    {"Label14", "Your acceptance level", TwipsRect(360, 2040, 1695, 255)},
    {"Label16", "Matching Universities:", TwipsRect(120, 2880, 2175, 375)},
    {"Label9", "No of Universities:", TwipsRect(600, 3480, 1335, 255)},
};

// The value labels show their own names until the first fill; a screen
// reader names each by the fixed label it stands beside.
struct ValueDesign {
    const char* Name;
    const char* Beside;
    QRect Rect;
};
const ValueDesign kValueLabels[] = {
    {"Label2", "Your Analytical", TwipsRect(2280, 360, 1095, 255)},
    {"Label4", "Effective Analytical", TwipsRect(2280, 840, 1215, 255)},
    {"Label6", "Your Quantitative", TwipsRect(5520, 360, 1215, 255)},
    {"Label8", "Effective Quantitative", TwipsRect(5520, 840, 855, 255)},
    {"Label12", "Your overall score:", TwipsRect(2280, 1560, 855, 255)},
    {"Label15", "Your acceptance level", TwipsRect(2280, 2040, 735, 255)},
    {"Label10", "No of Universities:", TwipsRect(2520, 3480, 855, 255)},
};

// The lines of figures, each left to right.
const std::vector<std::vector<const char*>> kLabelRows = {
    {"Label1", "Label2", "Label5", "Label6"},
    {"Label3", "Label4", "Label7", "Label8"},
    {"Label11", "Label12", "Label13"},
    {"Label14", "Label15"},
    {"Label16"},
    {"Label9", "Label10"},
};

// The least room kept between a caption that had to grow and the next one.
constexpr int kCaptionGap = 8;

// Under the grid when the database says it is made up.
const QString kFictionalSampleNote = QStringLiteral(
    "The universities and figures are a fictional sample; see the README to use your own.");
constexpr int kNoteGap = 6;

QLabel* MakeValueLabel(QWidget* window, const ValueDesign& design) {
    const QString name = QString::fromLatin1(design.Name);
    QLabel* label = toolkit::MakeFigureLabel(window, name, name, design.Rect);
    label->setAccessibleName(QString::fromLatin1(design.Beside));
    return label;
}

// A figure reads as its caption and its value ("Your Analytical 680"), so a
// screen reader hears the number and not the caption twice.
void SetFigure(QLabel* label, const std::string& text) {
    const QString value = QString::fromStdString(text);
    label->setText(value);
    for (const ValueDesign& design : kValueLabels) {
        if (label->objectName() == QLatin1String(design.Name)) {
            label->setAccessibleName(QString::fromLatin1(design.Beside) + QLatin1Char(' ') +
                                     value.trimmed());
        }
    }
}

WrappingCheckBox* MakeWrappingCheckBox(QWidget* window, const QString& name, const QString& caption,
                                       const QRect& rect) {
    auto* box = new WrappingCheckBox(caption, window);
    box->setObjectName(name);
    box->setAccessibleName(caption);
    box->setGeometry(rect);
    return box;
}

int SampleNoteHeight(const QWidget& window) {
    return QFontMetrics(window.font()).height() + 2;
}

int CaptionWidth(const QWidget* control) {
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        return label->fontMetrics().horizontalAdvance(label->text()) + 2 * label->margin() + 2;
    }
    return control->sizeHint().width();
}

}  // namespace

ResultsScreen::ResultsScreen(toolkit::FormRegistry& forms, const Records& records, MatchingRun run)
    : Form(forms), records_(records), run_(std::move(run)) {}

// The fixed captions, the figures' value labels and the line under them.
void ResultsScreen::MakeFigureLabels(QWidget& window) {
    QWidget* const w = &window;
    for (const LabelDesign& design : kFixedLabels) {
        toolkit::MakeLabel(w, QString::fromLatin1(design.Name), QString::fromLatin1(design.Caption),
                           design.Rect);
    }
    toolkit::SetTextColour(w->findChild<QLabel*>(QStringLiteral("Label16")), toolkit::Blue());

    QLabel* values[std::size(kValueLabels)];
    for (std::size_t i = 0; i < std::size(kValueLabels); ++i) {
        values[i] = MakeValueLabel(w, kValueLabels[i]);
    }
    analyticalScoreLabel_ = values[0];
    analyticalLimitLabel_ = values[1];
    quantitativeScoreLabel_ = values[2];
    quantitativeLimitLabel_ = values[3];
    overallScoreLabel_ = values[4];
    acceptanceLevelLabel_ = values[5];
    universityCountLabel_ = values[6];
    for (QLabel* label : {analyticalScoreLabel_.data(), quantitativeScoreLabel_.data(),
                          overallScoreLabel_.data(), acceptanceLevelLabel_.data()}) {
        toolkit::SetTextColour(label, toolkit::Blue());
    }
    for (QLabel* label : {analyticalLimitLabel_.data(), quantitativeLimitLabel_.data()}) {
        toolkit::SetTextColour(label, toolkit::Red());
    }
    universityCountLabel_->setFont(
        toolkit::DesignFont(QStringLiteral("MS Sans Serif"), 9.75, {.Bold = true}));

    toolkit::MakeLine(w, QStringLiteral("Line1"), toolkit::TwipsPoint(120, 3360),
                      toolkit::TwipsPoint(12000, 3360));
}

// The grid of matching universities and the fictional-sample note below it.
void ResultsScreen::MakeGrid(QWidget& window, const QSize& client) {
    QWidget* const w = &window;
    universityGrid_ = new toolkit::DataGrid(w);
    universityGrid_->setObjectName(QStringLiteral("DataGrid1"));
    universityGrid_->setAccessibleName(QStringLiteral("Matching Universities:"));
    universityGrid_->setGeometry(TwipsRect(600, 3840, 10935, 2895));
    universityGrid_->SetColumns(ResultGridColumns());
    // Maximized, the grid takes the room the window has, less the designed margins.
    toolkit::GrowWithWindow(universityGrid_, client);

    sampleNote_ = toolkit::MakeLabel(w, QStringLiteral("SampleNote"), kFictionalSampleNote,
                                     QRect(0, 0, 0, SampleNoteHeight(*w)));
    toolkit::KeepBelow(sampleNote_, universityGrid_, kNoteGap);
    sampleNote_->hide();
}

// The three targets' option buttons and the two condition check boxes, with
// their keyboard order and what focus and clicks on them do.
void ResultsScreen::MakeChoices(QWidget& window) {
    QWidget* const w = &window;
    QGroupBox* frame =
        toolkit::MakeFrame(w, QStringLiteral("Frame1"), QStringLiteral("Probability Type"),
                           TwipsRect(9600, 120, 2055, 2055));
    const auto caption = [](Target target) {
        const std::string_view text = matching::TargetCaption(target);
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    };
    safetyOption_ = toolkit::MakeOptionButton(
        frame, QStringLiteral("Option1"), caption(Target::Safety), TwipsRect(240, 480, 1575, 255));
    midRangeOption_ =
        toolkit::MakeOptionButton(frame, QStringLiteral("Option2"), caption(Target::MidRange),
                                  TwipsRect(240, 960, 1455, 255));
    longShotOption_ =
        toolkit::MakeOptionButton(frame, QStringLiteral("Option3"), caption(Target::LongShot),
                                  TwipsRect(240, 1440, 1335, 195));
    midRangeOption_->setChecked(true);

    reputationBox_ =
        MakeWrappingCheckBox(w, QStringLiteral("Check1"),
                             QStringLiteral("Match my reputation with university's repute."),
                             TwipsRect(7080, 240, 2415, 375));
    expenditureBox_ = MakeWrappingCheckBox(w, QStringLiteral("Check2"),
                                           QStringLiteral("Match research money spendable on me."),
                                           TwipsRect(7080, 960, 2295, 375));

    QWidget::setTabOrder(universityGrid_, safetyOption_);
    QWidget::setTabOrder(safetyOption_, midRangeOption_);
    QWidget::setTabOrder(midRangeOption_, longShotOption_);
    QWidget::setTabOrder(longShotOption_, reputationBox_);
    QWidget::setTabOrder(reputationBox_, expenditureBox_);

    new FocusGained(safetyOption_, [this] { OptionFocused(Target::Safety); });
    new FocusGained(midRangeOption_, [this] { OptionFocused(Target::MidRange); });
    new FocusGained(longShotOption_, [this] { OptionFocused(Target::LongShot); });
    new FocusGained(reputationBox_, [this] { ReputationBoxFocused(); });
    new FocusGained(expenditureBox_, [this] { ExpenditureBoxFocused(); });
    // clicked() comes after the box's state has changed.
    QObject::connect(reputationBox_, &QCheckBox::clicked, reputationBox_,
                     [this] { ReputationBoxClicked(); });
    QObject::connect(expenditureBox_, &QCheckBox::clicked, expenditureBox_,
                     [this] { ExpenditureBoxClicked(); });
}

// Where the design puts the captions and buttons, for FitCaptions.
void ResultsScreen::RememberDesignedPlaces(QWidget& window) {
    QWidget* const w = &window;
    labelRows_.clear();
    for (const auto& row : kLabelRows) {
        std::vector<Placed>& placed = labelRows_.emplace_back();
        for (const char* name : row) {
            QWidget* label = w->findChild<QLabel*>(QString::fromLatin1(name));
            placed.push_back({label, label->geometry()});
        }
    }
    buttons_.clear();
    for (QWidget* button : std::initializer_list<QWidget*>{
             safetyOption_, midRangeOption_, longShotOption_, reputationBox_, expenditureBox_}) {
        buttons_.push_back({button, button->geometry()});
    }
}

std::unique_ptr<QWidget> ResultsScreen::CreateWindow() {
    const QSize client = toolkit::TwipsSize(11880, 8205);
    auto window = toolkit::MakeFormWindow(QStringLiteral("Form6"), kCaption, client,
                                          toolkit::StartPosition::CenterScreen);
    // Unlike the wizard's screens this one opens maximized, so it must be
    // resizable; restored, it has its designed size, which is also the
    // least it takes (below it the grid and the sample line are cut off).
    window->setMinimumSize(client);
    window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    window->resize(client);
    window->setWindowState(Qt::WindowMaximized);

    MakeFigureLabels(*window);
    MakeGrid(*window, client);
    MakeChoices(*window);
    RememberDesignedPlaces(*window);
    FitCaptions();
    extras_.AddTo(*window, *universityGrid_);

    universityGrid_->setFocus();  // opening the screen moves no option or check box
    return window;
}

void ResultsScreen::OnUnload() {
    failureReportPending_ = false;
    extras_.Unloaded();
}

void ResultsScreen::SetConnector(const ConnectorHolder& connector) {
    connector_ = &connector;
    extras_.SetConnector(connector);
}

// The layout was designed for a narrower font than most platforms have. A
// caption that does not fit widens its control, and a control that would
// then overlap the next one on its line pushes it along; nothing moves up or
// down, and nothing shrinks below its designed size.
void ResultsScreen::FitCaptions() {
    for (const std::vector<Placed>& row : labelRows_) {
        int previousRight = INT_MIN / 2;
        for (const Placed& placed : row) {
            if (!placed.Control) {
                continue;
            }
            QRect rect = placed.Design;
            rect.setWidth(std::max(rect.width(), CaptionWidth(placed.Control)));
            rect.moveLeft(std::max(rect.left(), previousRight + kCaptionGap));
            rect.setHeight(std::max(rect.height(), placed.Control->fontMetrics().height()));
            placed.Control->setGeometry(rect);
            previousRight = rect.right();
        }
    }
    for (const Placed& placed : buttons_) {
        if (!placed.Control) {
            continue;
        }
        QRect rect = placed.Design;
        if (placed.Control->hasHeightForWidth()) {  // a caption that wraps grows downwards
            rect.setHeight(std::max(rect.height(), placed.Control->heightForWidth(rect.width())));
        } else {
            const QSize hint = placed.Control->sizeHint();
            const QWidget* frame = placed.Control->parentWidget();
            const int room = frame->width() - rect.left() - kCaptionGap / 2;
            rect.setWidth(std::clamp(hint.width(), rect.width(), std::max(rect.width(), room)));
            rect.setHeight(std::max(rect.height(), hint.height()));
        }
        placed.Control->setGeometry(rect);
    }
}

void ResultsScreen::ShowResults(const matching::MatchedUniversities& found) {
    if (!IsLoaded() || !found.Universities) {
        return;
    }
    const ResultLabels& labels = found.Labels;
    universityGrid_->SetDataSource(GridRowsOf(*found.Universities));
    SetFigure(analyticalScoreLabel_, labels.AnalyticalScore);
    SetFigure(analyticalLimitLabel_, labels.AnalyticalLimit);
    SetFigure(quantitativeScoreLabel_, labels.QuantitativeScore);
    SetFigure(quantitativeLimitLabel_, labels.QuantitativeLimit);
    SetFigure(universityCountLabel_, labels.UniversityCount);
    SetFigure(overallScoreLabel_, labels.OverallScore);
    SetFigure(acceptanceLevelLabel_, labels.AcceptanceLevel);
    FitCaptions();
    ShowWhetherSampleData();
    extras_.Shown(lastQuery_, found.Query);
}

const data::DataConnector* ResultsScreen::Connector() const {
    return connector_ ? connector_->get() : nullptr;
}

void ResultsScreen::ShowWhetherSampleData() {
    const data::DataConnector* connector = Connector();
    const std::optional<std::string> description =
        connector ? data::ReadDescription(connector->GetCurrentConnection()) : std::nullopt;
    sampleNote_->setVisible(description && data::DescribesFictionalSample(*description));
}

bool ResultsScreen::MatchReputation() const {
    return reputationBox_ && reputationBox_->isChecked();
}
bool ResultsScreen::MatchExpenditure() const {
    return expenditureBox_ && expenditureBox_->isChecked();
}

// The focus and the selection move together: a press that gives an option
// the focus selects it, so that a press dragged off before the release
// leaves the option shown selected whose figures the screen shows.
void ResultsScreen::OptionFocused(Target target) {
    QRadioButton* option = target == Target::Safety     ? safetyOption_.data()
                           : target == Target::LongShot ? longShotOption_.data()
                                                        : midRangeOption_.data();
    if (option && !option->isChecked()) option->setChecked(true);
    Run(target, MatchReputation(), MatchExpenditure());
}

// The check boxes always ask for mid-range targets, whatever option is
// selected. A box runs the query on its click only while the other box is
// checked, and on gaining the focus only while it is checked itself.
void ResultsScreen::ReputationBoxClicked() {
    if (MatchExpenditure()) {
        Run(Target::MidRange, MatchReputation(), true);
    }
}

void ResultsScreen::ReputationBoxFocused() {
    if (MatchReputation()) {
        Run(Target::MidRange, true, MatchExpenditure());
    }
}

void ResultsScreen::ExpenditureBoxClicked() {
    if (MatchReputation()) {
        Run(Target::MidRange, true, MatchExpenditure());
    }
}

void ResultsScreen::ExpenditureBoxFocused() {
    if (MatchExpenditure()) {
        Run(Target::MidRange, MatchReputation(), true);
    }
}

std::optional<QString> ResultsScreen::TryMatching(Target target, bool matchReputation,
                                                  bool matchExpenditure) {
    try {
        lastQuery_ = {target, matchReputation, matchExpenditure};
        if (run_) {
            run_(target, matchReputation, matchExpenditure);
        } else {
            ShowResults(matching::RunMatching(records_, Connector(), target, matchReputation,
                                              matchExpenditure));
        }
        return std::nullopt;
    } catch (const MatchingError& error) {
        return QString::fromStdString(error.what());  // names the cause itself
    } catch (const std::bad_alloc&) {
        return QString::fromUtf8(toolkit::kOutOfMemoryPrompt);
    } catch (const std::exception& error) {
        return QStringLiteral("The matching universities could not be listed: ") +
               QString::fromStdString(error.what());
    } catch (...) {
        return QStringLiteral(
            "The matching universities could not be listed because of an unexpected error.");
    }
}

void ResultsScreen::ShowWithFirstMatch() {
    Show();
    if (const auto failure = TryMatching(Target::MidRange, false, false)) {
        toolkit::MessageBox::Error(Window(), *failure);
    }
}

void ResultsScreen::Run(Target target, bool matchReputation, bool matchExpenditure) {
    const std::optional<QString> failure = TryMatching(target, matchReputation, matchExpenditure);
    if (!failure || failureReportPending_ || !IsLoaded()) {
        return;
    }
    // Shown once the click is over: a box opened while the mouse button is
    // still down would swallow its release and leave the control half clicked.
    failureReportPending_ = true;
    toolkit::WhenClickIsOver(Window(), [this, prompt = *failure] {
        failureReportPending_ = false;
        toolkit::MessageBox::Error(Window(), prompt);
    });
}

}  // namespace telvaro::results
