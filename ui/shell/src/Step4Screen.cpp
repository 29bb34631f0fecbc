/*
 * Builds the last of the four question screens and hands its answers on when Next is clicked.
 * CreateWindow lays out the controls and stores each drop-down list in projectLists_ or
 * yesNoLists_; NextClicked later reads the chosen positions back from those same two arrays. The
 * list pointers are therefore usable only while the window that owns the controls exists. Judging
 * the answers is left to checks::NextStep4.
 */
#include "telvaro/shell/Step4Screen.h"

#include <QLabel>
#include <QPushButton>
#include <array>

#include "telvaro/checks/ScreenChecks.h"
#include "telvaro/toolkit/Controls.h"
#include "telvaro/toolkit/Geometry.h"
#include "telvaro/toolkit/TextFit.h"
#include "telvaro/toolkit/Window.h"

namespace telvaro::shell {
namespace {

using toolkit::IndexedName;
using toolkit::MakeDropDownList;
using toolkit::MakeLabel;
using toolkit::TwipsRect;

// Keeps the order of the array, so a position in the drop-down list is also the index of its
// caption there.
template <std::size_t N>
QStringList Items(const std::array<const char*, N>& captions) {
    QStringList items;
    for (const char* caption : captions) items << caption;
    return items;
}

const QStringList kProjectScale = Items(checks::kProjectScaleCaptions);
const QStringList kYesNo = Items(checks::kYesNoCaptions);

// One row of the lower block; both rectangles are already in pixels, since TwipsRect converts
// them.
struct Question {
    const char* label;
    const char* caption;
    QRect labelRect;
    QRect listRect;
};

}  // namespace

Step4Screen::Step4Screen(Wizard& wizard) : QuestionScreen(wizard) {}

std::unique_ptr<QWidget> Step4Screen::CreateWindow() {
    auto window = toolkit::MakeFormWindow("Form5", "Step 4 of 4", toolkit::TwipsSize(8775, 7905),
                                          toolkit::StartPosition::CenterScreen);
    // The controls are children of this widget, which stays at the same address when the
    // unique_ptr is returned.
    QWidget* w = window.get();

    // The question text serves twice: as the visible label and as the accessible name of its list.
    const QString projects = "How many projects have you actively participated?";
    MakeLabel(w, "Label1", projects, TwipsRect(360, 360, 2895, 495));
    projectLists_[0] = MakeDropDownList(w, IndexedName("Combo1", 0), kProjectScale,
                                        TwipsRect(5280, 360, 1095, 315), projects);

    const QString documented =
        "For how many of those projects did you prepare a significant part of the project "
        "document?";
    MakeLabel(w, "Label2", documented, TwipsRect(360, 1200, 3615, 495));
    projectLists_[1] = MakeDropDownList(w, IndexedName("Combo1", 1), kProjectScale,
                                        TwipsRect(5280, 1200, 1095, 315), documented);

    const QString extracurricular = "Do you take part in extra curricular activities";
    MakeLabel(w, "Label12", extracurricular, TwipsRect(360, 2040, 2775, 375));
    // Slot 5 is filled here because the loop below takes 0 to 4; a sixth row there would overwrite
    // this entry.
    yesNoLists_[5] = MakeDropDownList(w, IndexedName("Combo2", 5), kYesNo,
                                      TwipsRect(5280, 2040, 1095, 315), extracurricular);

    // From -120 to 8760 twips is -8 to 584 pixels, so the line crosses the 585-pixel window from
    // beyond its left edge.
    toolkit::MakeLine(w, "Line2", toolkit::TwipsPoint(-120, 2760), toolkit::TwipsPoint(8760, 2760));
    toolkit::MakeLine(w, "Line1", toolkit::TwipsPoint(-120, 2880), toolkit::TwipsPoint(8760, 2880));

    const Question questions[] = {
        {"Label3",
         "Were any of your writings accepted and printed by a non trivial journal or magazine?",
         TwipsRect(240, 3120, 3375, 495), TwipsRect(5160, 3240, 1095, 315)},
        {"Label4",
         "Do you have work experience of atleast 8 months related to your undergraduate major?",
         TwipsRect(240, 3960, 3375, 495), TwipsRect(5160, 3990, 1095, 315)},
        {"Label5", "Do you have any academic teaching or research experince?",
         TwipsRect(240, 4800, 3615, 375), TwipsRect(5160, 4740, 1095, 315)},
        {"Label7", "Can you pay the first semester's fees without the help of the university?",
         TwipsRect(240, 5520, 3015, 495), TwipsRect(5160, 5490, 1095, 315)},
        {"Label6", "Do you like cats?", TwipsRect(240, 6360, 2295, 255),
         TwipsRect(5160, 6240, 1095, 315)},
    };
    // The row's place in the table sets both the array slot and the control name: the fourth row
    // becomes yesNoLists_[3] and "Combo2_3". Reordering rows changes which entry an answer lands
    // in.
    for (int index = 0; index < 5; ++index) {
        const Question& question = questions[index];
        MakeLabel(w, question.label, question.caption, question.labelRect);
        yesNoLists_[index] = MakeDropDownList(w, IndexedName("Combo2", index), kYesNo,
                                              question.listRect, question.caption);
    }

    QPushButton* const backButton =
        toolkit::MakeButton(w, "Command2", "<< Back", TwipsRect(4920, 7080, 1335, 375));
    QPushButton* const nextButton =
        toolkit::MakeButton(w, "Command1", "Next >>", TwipsRect(6840, 7080, 1455, 375));

    // With w as context, the connections end when the window is destroyed.
    QObject::connect(nextButton, &QPushButton::clicked, w, [this] { NextClicked(); });
    QObject::connect(backButton, &QPushButton::clicked, w, [this] { Back(); });
    toolkit::FitLabelsToDesign(*w);
    return window;
}

void Step4Screen::NextClicked() {
    // A list left unanswered gives -1, which is passed on unchanged.
    checks::Step4Entries entries;
    for (std::size_t index = 0; index < projectLists_.size(); ++index) {
        entries.Projects[index] = projectLists_[index]->currentIndex();
    }
    for (std::size_t index = 0; index < yesNoLists_.size(); ++index) {
        entries.YesNo[index] = yesNoLists_[index]->currentIndex();
    }
    NextUnless(checks::NextStep4(entries, Profile()));
}

}  // namespace telvaro::shell
