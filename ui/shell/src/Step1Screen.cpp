/*
 * Builds the window for the GRE question and the academic record, and hands what was entered to
 * the checks. CreateWindow makes the controls and keeps pointers to those that are read later.
 * NextClicked copies their contents into Step1Entries, which go to checks::NextStep1 together with
 * the profile; NextUnless takes the outcome and moves on only if no check failed.
 */
#include "telvaro/shell/Step1Screen.h"

#include <QLabel>
#include <QPushButton>

#include "telvaro/checks/ScreenChecks.h"
#include "telvaro/toolkit/Controls.h"
#include "telvaro/toolkit/Geometry.h"
#include "telvaro/toolkit/TextFit.h"
#include "telvaro/toolkit/Window.h"

namespace telvaro::shell {
namespace {

using toolkit::IndexedName;
using toolkit::MakeLabel;
using toolkit::MakeTextBox;
using toolkit::TwipsRect;

}  // namespace

Step1Screen::Step1Screen(Wizard& wizard) : QuestionScreen(wizard) {}

std::unique_ptr<QWidget> Step1Screen::CreateWindow() {
    auto window = toolkit::MakeFormWindow("Form2", "Step 1 of 4", toolkit::TwipsSize(7635, 5250),
                                          toolkit::StartPosition::CenterScreen);
    QWidget* w = window.get();

    MakeLabel(w, "Label1", "Have you taken the GRE?", TwipsRect(480, 240, 2775, 255));
    // The order of the items matters: NextClicked passes on the position, 0 for "Yes" and 1 for
    // "No", not the word.
    greList_ = toolkit::MakeDropDownList(
        w, "Combo1", {"Yes", "No"}, TwipsRect(3600, 240, 1095, 315), "Have you taken the GRE?");

    QLabel* note = MakeLabel(w, "Label5", "Estimate the following two quantities if unknown",
                             TwipsRect(1560, 960, 4695, 255));
    toolkit::SetTextColour(note, toolkit::Blue());

    MakeLabel(w, IndexedName("Label2", 0), "The highest average percentage in your class ",
              TwipsRect(480, 1440, 2415, 495));
    recordBoxes_[0] = MakeTextBox(w, IndexedName("Text1", 0), TwipsRect(3600, 1560, 1095, 285),
                                  "The highest average percentage in your class");
    MakeLabel(w, IndexedName("Label3", 0), "%", TwipsRect(4920, 1560, 255, 255));

    MakeLabel(w, IndexedName("Label2", 1), "The highest average percentage in your university ",
              TwipsRect(480, 2160, 2415, 495));
    recordBoxes_[1] = MakeTextBox(w, IndexedName("Text1", 1), TwipsRect(3600, 2160, 1095, 285),
                                  "The highest average percentage in your university");
    MakeLabel(w, IndexedName("Label3", 1), "%", TwipsRect(4920, 2160, 255, 255));

    // Rank and class size take indexes 3 and 4 although they stand above the user's own average,
    // index 2. The index says which entry a box is, not its place on the screen; NextClicked
    // copies by index, so swapping two would swap the values the check gets.
    MakeLabel(w, "Label6", "Class Rank", TwipsRect(480, 2880, 2175, 255));
    recordBoxes_[3] =
        MakeTextBox(w, IndexedName("Text1", 3), TwipsRect(3600, 2760, 1095, 285), "Class Rank");
    MakeLabel(w, "Label7", "out of", TwipsRect(4800, 2760, 615, 255));
    recordBoxes_[4] =
        MakeTextBox(w, IndexedName("Text1", 4), TwipsRect(5400, 2760, 735, 285), "out of students");
    MakeLabel(w, "Label8", "students", TwipsRect(6360, 2760, 975, 255));

    MakeLabel(w, "Label4", "Your average percentage till now", TwipsRect(480, 3600, 2295, 495));
    recordBoxes_[2] = MakeTextBox(w, IndexedName("Text1", 2), TwipsRect(3600, 3600, 1095, 285),
                                  "Your average percentage till now");
    MakeLabel(w, IndexedName("Label3", 2), "%", TwipsRect(4920, 3600, 255, 255));

    QPushButton* const cancelButton =
        toolkit::MakeButton(w, "Command2", "Cancel", TwipsRect(3360, 4560, 1215, 375));
    QPushButton* const nextButton =
        toolkit::MakeButton(w, "Command1", "Next >>", TwipsRect(5760, 4560, 1455, 375));

    // With w as the context object the connections end with the window, so the lambdas cannot be
    // called for one that is gone.
    QObject::connect(nextButton, &QPushButton::clicked, w, [this] { NextClicked(); });
    QObject::connect(cancelButton, &QPushButton::clicked, w, [this] { Cancel(); });
    toolkit::FitLabelsToDesign(*w);
    return window;
}

void Step1Screen::NextClicked() {
    checks::Step1Entries entries;
    // currentIndex() is -1 while nothing is chosen, so a list left without a choice reaches the
    // check as -1.
    entries.GreChoice = greList_->currentIndex();
    // The texts go over as typed, an empty box as an empty string; nothing is judged here.
    for (std::size_t index = 0; index < recordBoxes_.size(); ++index) {
        entries.Texts[index] = recordBoxes_[index]->text().toStdString();
    }
    NextUnless(checks::NextStep1(entries, Profile()));
}

}  // namespace telvaro::shell
