// The overall evaluation: component scores to overall score, acceptance level,
// reputation level, expenditure threshold and the two test-score adjustments.

#include <utility>

#include "telvaro/model/Arithmetic.h"
#include "telvaro/model/Evaluation.h"

namespace telvaro {
namespace {

constexpr double kScaleFactor = 100.0 / 130.0;  // component sums run to about 130
constexpr WideInteger kStartingExpenditureThreshold = 100;

std::function<void()> resultsScreenStep;

// One row of the band table.
struct ScoreBand {
    double AcceptanceLevel;
    WideInteger AnalyticalAdjustment;
    WideInteger QuantitativeAdjustment;
};

// Rows from the top, first match. Rows 2 to 5 have whole-number bounds; a
// value between two rows (60 to 61, 82 to 83, 98 to 99) stays in the
// lower-scoring row, as each row runs on up to where the next one starts.
ScoreBand BandFor(double overall) {
    if (overall < 50) return {0.45, 5, 7};
    if (overall < 61) return {0.35, 8, 9};    // 50 to 60, and the gap up to 61
    if (overall < 83) return {0.29, 9, 9};    // 61 to 82, and the gap up to 83
    if (overall < 99) return {0.29, 12, 10};  // 83 to 98, and the gap up to 99
    if (overall <= 110) return {0.30, 15, 14};
    return {0.21, 17, 16};
}

// Uses only the entered scores and two component scores, none of which the
// corrections change.
double ReputationValue(Integer grade, Integer personal) {
    const ApplicantProfile& profile = control::Profile;
    double reputation = static_cast<double>(WideInteger{grade} + personal) * 0.125 + 0.7;
    const WideInteger enteredSum = WideInteger{profile.AnalyticalScore} + profile.QuantitativeScore;
    if (enteredSum < 1510 && reputation > 4.37) reputation -= 1.33;
    if (reputation >= 5) reputation = 4.3;
    return reputation;
}

// What the corrections work on, starting from the band row.
struct Standing {
    double AcceptanceLevel;
    WideInteger AnalyticalAdjustment;
    WideInteger QuantitativeAdjustment;
    WideInteger ExpenditureThreshold;
};

// Corrections 1 to 12, in order; each sees what the ones before it left.
void ApplyCorrections(Integer personal, Integer academic, Integer achievement, Standing& s) {
    double& level = s.AcceptanceLevel;
    WideInteger& quant = s.QuantitativeAdjustment;
    WideInteger& analytical = s.AnalyticalAdjustment;
    WideInteger& expenditure = s.ExpenditureThreshold;

    if (personal < 11) {  // 1; the analytical allowance follows the new quantitative one
        level = 0.39;
        quant -= 12;
        analytical = quant - 11;
    }
    if (personal >= 18 && personal <= 21) {  // 2; likewise
        level = 0.30;
        quant += 2;
        analytical = quant + 1;
    }
    if (achievement > 35) {  // 3; discards the band row and corrections 1 and 2
        level = 0.12;
        quant = 23;
        analytical = 23;
    }
    if (achievement > 20 && achievement < 25) level -= 0.06;    // 4
    if (achievement >= 25 && achievement <= 35) level -= 0.04;  // 5
    if (academic < 20) {                                        // 6
        level += 0.07;
        quant -= 3;
        analytical -= 3;
    }
    // 7 is the first correction to touch the threshold, so it sets it.
    if (academic >= 20 && academic < 30 && achievement > 23) {  // 7
        level -= 0.20;
        quant += 4;
        analytical += 3;
        expenditure = 140;
    }
    if (academic >= 20 && academic < 30 && achievement > 16 && personal > 22) {  // 8
        level -= 0.18;
        quant += 4;
        analytical += 3;
        expenditure += 20;
    }
    if (academic >= 25 && academic < 30 && achievement < 12) {  // 9
        level += 0.04;
        quant -= 3;
        analytical -= 3;
        expenditure -= 10;
    }
    if (academic >= 30 && achievement < 19) {  // 10
        level -= 0.06;
        quant += 3;
        analytical += 3;
        expenditure -= 3;
    }
    if (academic >= 30 && achievement > 20) {  // 11
        level -= 0.09;
        quant += 5;
        analytical += 4;
        expenditure += 28;
    }
    if (academic >= 35 && achievement > 23) {  // 12
        level -= 0.06;
        quant += 6;
        analytical += 5;
        expenditure += 70;
    }
}

}  // namespace

void CombineComponentScores(Integer personal, Integer academic, Integer achievement,
                            Integer grade) {
    EvaluationResult& result = control::Result;
    result.PersonalScore = personal;
    result.AcademicScore = academic;
    result.AchievementScore = achievement;
    result.GradeScore = grade;
    result.ExpenditureThreshold = kStartingExpenditureThreshold;

    const WideInteger componentSum = WideInteger{academic} + personal + achievement + grade;
    const double overall = static_cast<double>(componentSum) * kScaleFactor;
    const ScoreBand band = BandFor(overall);
    Standing standing{band.AcceptanceLevel, band.AnalyticalAdjustment, band.QuantitativeAdjustment,
                      kStartingExpenditureThreshold};
    const double reputation = ReputationValue(grade, personal);
    ApplyCorrections(personal, academic, achievement, standing);

    // Whatever the scores, the band and the corrections only pick and add
    // small constants: the adjustments stay within -19 to 34 and the threshold
    // within 90 to 198, so they fit 16 bits. The reputation value lies between
    // -8192 and 5, so its rounding always has a value.
    result.AcceptanceLevel = standing.AcceptanceLevel;
    result.ExpenditureThreshold = static_cast<Integer>(standing.ExpenditureThreshold);
    result.ReputationLevel = RoundToInt16(reputation).value_or(0);
    result.OverallScore = overall;
    result.AnalyticalAdjustment = static_cast<Integer>(standing.AnalyticalAdjustment);
    result.QuantitativeAdjustment = static_cast<Integer>(standing.QuantitativeAdjustment);
}

void EvaluateApplicant() {
    EvaluationResult& result = control::Result;
    result.PersonalScore = ScorePersonal();
    result.AcademicScore = ScoreAcademic();  // stored first: ScoreAchievement corrects it
    result.AchievementScore = ScoreAchievement();
    result.GradeScore = ScoreGrades();
    CombineComponentScores(result.PersonalScore, result.AcademicScore, result.AchievementScore,
                           result.GradeScore);
    if (resultsScreenStep) resultsScreenStep();
}

void SetResultsScreenStep(std::function<void()> step) {
    resultsScreenStep = std::move(step);
}

}  // namespace telvaro
