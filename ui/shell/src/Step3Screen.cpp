/*
 * Shows four questions answered by slider and passes the ratings on as numbers. CreateWindow makes
 * the sliders and stores the pointers that OnLoad needs to put them at their starting value. "Next
 * >>" copies the positions into Step3Entries for checks::NextStep3, while "<< Back" leaves without
 * reading them.
 */
#include "telvaro/shell/Step3Screen.h"

#include <QLabel>
#include <QPushButton>

#include "telvaro/checks/ScreenChecks.h"
#include "telvaro/toolkit/Controls.h"
#include "telvaro/toolkit/Geometry.h"
#include "telvaro/toolkit/Slider.h"
#include "telvaro/toolkit/TextFit.h"
#include "telvaro/toolkit/Window.h"

using telvaro::model::Int16;

namespace telvaro::shell {
namespace {

using toolkit::IndexedName;
using toolkit::MakeLabel;
using toolkit::TwipsRect;

// The sliders start from this value, so an untouched screen yields 10 four times.
constexpr int kHighestRating = 10;

}  // namespace

Step3Screen::Step3Screen(Wizard& wizard) : QuestionScreen(wizard) {}

std::unique_ptr<QWidget> Step3Screen::CreateWindow() {
    auto window = toolkit::MakeFormWindow("Form4", "Step 3 of 4", toolkit::TwipsSize(8850, 6585),
                                          toolkit::StartPosition::CenterScreen);
    QWidget* w = window.get();

    toolkit::SetTextColour(
        MakeLabel(w, "Label2", "Answer these questions frankly.", TwipsRect(240, 120, 2295, 255)),
        toolkit::Blue());
    toolkit::SetTextColour(
        MakeLabel(w, "Label3", "Accuracy of the results depend on your frankness",
                  TwipsRect(2760, 120, 3735, 255)),
        toolkit::Blue());
    // These two captions stand over the ends of the sliders, which run from 4440 to 7095 (4440 +
    // 2655), and serve the first three questions. The motivation slider has the same span but
    // captions of its own further down.
    MakeLabel(w, "Label5", "Cannot do it", TwipsRect(3960, 600, 855, 255));
    MakeLabel(w, "Label4", "Very Well", TwipsRect(6840, 600, 855, 255));

    // One string serves both the label and the slider, so the two cannot drift apart.
    const QString literature = "How well do you grasp technical literature?";
    MakeLabel(w, "Label1", literature, TwipsRect(240, 720, 3135, 495));
    ratingSliders_[0] = toolkit::MakeSlider(w, IndexedName("Slider1", 0),
                                            TwipsRect(4440, 840, 2655, 255), literature);

    const QString speaking = "How well can you speak on technical topics?";
    MakeLabel(w, "Label6", speaking, TwipsRect(240, 1560, 3735, 255));
    ratingSliders_[1] = toolkit::MakeSlider(w, IndexedName("Slider1", 1),
                                            TwipsRect(4440, 1560, 2655, 255), speaking);

    const QString writing = "How well can you write about technical topics?";
    MakeLabel(w, "Label7", writing, TwipsRect(240, 2280, 3375, 375));
    ratingSliders_[2] = toolkit::MakeSlider(w, IndexedName("Slider1", 2),
                                            TwipsRect(4440, 2280, 2655, 255), writing);

    MakeLabel(w, "Label10", "Ummm..", TwipsRect(5520, 3360, 615, 255));
    MakeLabel(w, "Label9", "Very Strong", TwipsRect(6960, 3480, 975, 255));
    MakeLabel(w, "Label11", "I Don't Know", TwipsRect(3720, 3600, 1095, 255));
    const QString motivation = "How strong is your motivation to pursue graduate study";
    MakeLabel(w, "Label8", motivation, TwipsRect(360, 3720, 3135, 495));
    ratingSliders_[3] = toolkit::MakeSlider(w, IndexedName("Slider1", 3),
                                            TwipsRect(4440, 3840, 2655, 255), motivation);

    // The names run the other way round than in Steps 1 and 2, where Command1 is "Next >>". Tests
    // find the buttons by these names, so they must not be swapped to match.
    QPushButton* const backButton =
        toolkit::MakeButton(w, "Command1", "<< Back", TwipsRect(4200, 5400, 1575, 375));
    QPushButton* const nextButton =
        toolkit::MakeButton(w, "Command2", "Next >>", TwipsRect(6480, 5400, 1695, 375));

    QObject::connect(backButton, &QPushButton::clicked, w, [this] { Back(); });
    QObject::connect(nextButton, &QPushButton::clicked, w, [this] { NextClicked(); });
    // Comes after the last MakeLabel because it is given the whole window, and a label added later
    // would not be in it yet.
    toolkit::FitLabelsToDesign(*w);
    return window;
}

// Runs on the first visit only; later visits keep the sliders where the
// user left them.
void Step3Screen::OnLoad() {
    ratingSliders_[0]->setMaximum(toolkit::kSliderMax);
    ratingSliders_[0]->setMinimum(toolkit::kSliderMin);
    // QSlider clamps a value to its range, so the loop has to follow the range calls above.
    for (const auto& slider : ratingSliders_) {
        slider->setValue(kHighestRating);
    }
}

void Step3Screen::NextClicked() {
    checks::Step3Entries entries;
    for (std::size_t index = 0; index < ratingSliders_.size(); ++index) {
        // value() gives an int; ratings of at most 10 fit the narrower type without loss.
        entries.Sliders[index] = static_cast<Int16>(ratingSliders_[index]->value());
    }
    NextUnless(checks::NextStep3(entries, Profile()));
}

}  // namespace telvaro::shell
