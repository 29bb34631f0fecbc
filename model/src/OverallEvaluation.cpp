// The overall evaluation: component scores to overall score, acceptance level,
// reputation level, expenditure threshold and the two test-score adjustments.

#include "telvaro/model/Arithmetic.h"
#include "telvaro/model/Evaluation.h"

namespace telvaro::model {
namespace {

constexpr double kScaleFactor = 100.0 / 130.0;  // component sums run to about 130
constexpr WideInteger kStartingExpenditureThreshold = 100;

// One row of the band table.
struct ScoreBand {
    double AcceptanceLevel;
    WideInteger AnalyticalAdjustment;
    WideInteger QuantitativeAdjustment;
};

// Rows from the top, first match. The middle rows have whole-number bounds; a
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
double ReputationValue(const ApplicantProfile& profile, Integer grade, Integer personal) {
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

// The corrections to the band row, in order; each sees what the ones before
// it left. They look at the personal, academic and achievement scores and move
// the acceptance level and the two allowances; the academic ones also move the
// expenditure threshold. An outstanding achievement score overrides the band
// row and the two personal-score corrections before it.
void ApplyCorrections(Integer personal, Integer academic, Integer achievement, Standing& s) {
    double& level = s.AcceptanceLevel;
    WideInteger& quant = s.QuantitativeAdjustment;
    WideInteger& analytical = s.AnalyticalAdjustment;
    WideInteger& expenditure = s.ExpenditureThreshold;

    // Weak personal score; the analytical allowance follows the new
    // quantitative one.
    if (personal < 11) {
        level = 0.39;
        quant -= 12;
        analytical = quant - 11;
    }
    // Good personal score; likewise.
    if (personal >= 18 && personal <= 21) {
        level = 0.30;
        quant += 2;
        analytical = quant + 1;
    }
    // Outstanding achievement: discards the band row and the two above.
    if (achievement > 35) {
        level = 0.12;
        quant = 23;
        analytical = 23;
    }
    if (achievement > 20 && achievement < 25) level -= 0.06;    // strong achievement
    if (achievement >= 25 && achievement <= 35) level -= 0.04;  // very strong achievement
    // Weak academic score.
    if (academic < 20) {
        level += 0.07;
        quant -= 3;
        analytical -= 3;
    }
    // Middling academic score with a strong achievement score: the first
    // correction to touch the threshold, so it sets it.
    if (academic >= 20 && academic < 30 && achievement > 23) {
        level -= 0.20;
        quant += 4;
        analytical += 3;
        expenditure = 140;
    }
    // Middling academic score, fair achievement and a strong personal score.
    if (academic >= 20 && academic < 30 && achievement > 16 && personal > 22) {
        level -= 0.18;
        quant += 4;
        analytical += 3;
        expenditure += 20;
    }
    // Good academic score with a weak achievement score.
    if (academic >= 25 && academic < 30 && achievement < 12) {
        level += 0.04;
        quant -= 3;
        analytical -= 3;
        expenditure -= 10;
    }
    // High academic score with a modest achievement score.
    if (academic >= 30 && achievement < 19) {
        level -= 0.06;
        quant += 3;
        analytical += 3;
        expenditure -= 3;
    }
    // High academic score with a strong achievement score.
    if (academic >= 30 && achievement > 20) {
        level -= 0.09;
        quant += 5;
        analytical += 4;
        expenditure += 28;
    }
    // Top academic score with a strong achievement score, on top of the one
    // before.
    if (academic >= 35 && achievement > 23) {
        level -= 0.06;
        quant += 6;
        analytical += 5;
        expenditure += 70;
    }
}

}  // namespace

EvaluationResult CombineComponentScores(const ApplicantProfile& profile, Integer personal,
                                        Integer academic, Integer achievement, Integer grade) {
    EvaluationResult result;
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
    const double reputation = ReputationValue(profile, grade, personal);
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
    return result;
}

Evaluation Evaluate(const ApplicantProfile& profile) {
    const Integer personal = ScorePersonal(profile);
    const AchievementScores achievement = ScoreAchievement(profile, ScoreAcademic(profile));
    const Integer grade = ScoreGrades(profile);
    return {CombineComponentScores(profile, personal, achievement.Academic, achievement.Achievement,
                                   grade),
            PercentilesToUse(profile)};
}

void EvaluateApplicant(Records& records, const std::function<void()>& thenShowResults) {
    const Evaluation evaluation = Evaluate(records.Profile);
    ApplicantProfile& profile = records.Profile;
    profile.VerbalPercentile = evaluation.Percentiles.Verbal;
    profile.QuantitativePercentile = evaluation.Percentiles.Quantitative;
    profile.AnalyticalPercentile = evaluation.Percentiles.Analytical;
    records.Result = evaluation.Result;
    if (thenShowResults) thenShowResults();
}

}  // namespace telvaro::model
