// "Step 3 of 4": the four rating sliders.
#include "WizardFixture.h"

using telvaro::model::ApplicantProfile;
using telvaro::model::Int16;

namespace telvaro::shell::test {
namespace {

// Covers the rating screen, where there is nothing to refuse: the sliders always hold a value, and
// Next copies their positions to the profile. The fixture passes the earlier screens with their
// default entries. The tests move sliders by key or by value, press Next and read the profile
// back, also after leaving the screen and returning.
class UiShellStep3 : public WizardTest {
  protected:
    void SetUp() override {
        WizardTest::SetUp();
        PassWelcome();
        PassStep1();
        PassStep2();
        ASSERT_TRUE(IsShown(Step3()));
    }
    // Gives the ratings in slider order, so element n belongs to RatingSlider(n).
    std::array<Int16, 4> Ratings() {
        const ApplicantProfile& p = Profile();
        return {p.LiteratureRating, p.SpeakingRating, p.WritingRating, p.MotivationRating};
    }
};

TEST_F(UiShellStep3, OpensWithEverySliderAtTenAndStoresThat) {
    for (int index = 0; index < 4; ++index) {
        const QSlider* slider = RatingSlider(index);
        EXPECT_EQ(slider->minimum(), 1);
        EXPECT_EQ(slider->maximum(), 10);
        EXPECT_EQ(slider->value(), 10);
    }
    Click(NextButton(Step3()));
    EXPECT_EQ(Ratings(), (std::array<Int16, 4>{10, 10, 10, 10}));
    EXPECT_TRUE(IsShown(Step4()));
}

// All sliders start at 10. Home goes to the minimum, 1; Page Down takes off a page of 5, leaving
// 5; two Left presses take off 1 each, leaving 8. Slider 2 is not touched and keeps 10.
TEST_F(UiShellStep3, StoresThePositionsTheUserSet) {
    RatingSlider(0)->setFocus();
    QTest::keyClick(RatingSlider(0), Qt::Key_Home);  // fully left
    RatingSlider(1)->setFocus();
    QTest::keyClick(RatingSlider(1), Qt::Key_PageDown);
    RatingSlider(3)->setFocus();
    QTest::keyClick(RatingSlider(3), Qt::Key_Left);
    QTest::keyClick(RatingSlider(3), Qt::Key_Left);
    Click(NextButton(Step3()));
    EXPECT_EQ(Ratings(), (std::array<Int16, 4>{1, 5, 10, 8}));
}

// The starting value of 10 applies to the first opening only. Coming back from either neighbouring
// screen must keep the 3, or the user's rating would be lost without notice.
TEST_F(UiShellStep3, LaterVisitsDoNotResetTheSliders) {
    RatingSlider(2)->setValue(3);
    Click(NextButton(Step3()));
    Click(BackButton(Step4()));  // back from Step 4
    EXPECT_EQ(RatingSlider(2)->value(), 3);
    Click(BackButton(Step3()));  // back to Step 2 and forward again
    Click(NextButton(Step2()));
    EXPECT_EQ(RatingSlider(2)->value(), 3);
    Click(NextButton(Step3()));
    EXPECT_EQ(Profile().WritingRating, 3);
}

TEST_F(UiShellStep3, TheScreenHasItsDesignedTexts) {
    QWidget* window = Step3().Window();
    EXPECT_EQ(window->windowTitle(), "Step 3 of 4");
    EXPECT_EQ(BackButton(Step3())->text(), "<< Back");
    EXPECT_EQ(NextButton(Step3())->text(), "Next >>");
    EXPECT_EQ(window->findChild<QLabel*>("Label11")->text(), "I Don't Know");
    EXPECT_EQ(RatingSlider(3)->accessibleName(),
              "How strong is your motivation to pursue graduate study");
}

}  // namespace
}  // namespace telvaro::shell::test
