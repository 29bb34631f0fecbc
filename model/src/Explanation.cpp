// The evaluation retold as steps. Each chain follows the score's own rules in
// their order and with their arithmetic (wide sums, the same double
// operations), so its last value is the score; the model's tests hold every
// chain to Evaluate over a large table of random profiles.

#include "telvaro/model/Explanation.h"

#include <charconv>
#include <string>
#include <utility>

#include "RankRatio.h"
#include "telvaro/model/Arithmetic.h"
#include "telvaro/model/Evaluation.h"

namespace telvaro {
namespace {

// std::to_string already writes the minus of a negative value, so only zero and positive values
// need a sign put in front: 0 reads "+0", -4 reads "-4".
std::string Signed(WideInteger value) {
    return (value < 0 ? "" : "+") + std::to_string(value);
}

std::string SignedNumber(double value) {
    return (value < 0 ? "" : "+") + ExplainedNumber(value);
}

// A chain of score steps with its running value.
class ScoreChain {
  public:
    // Goes on from the steps already there, if any.
    explicit ScoreChain(std::vector<ScoreStep>& steps)
        : steps_(steps), value_(steps.empty() ? 0 : steps.back().Value) {}

    // Sets the value outright and always writes a step. A component chain that begins with Start
    // is therefore never empty, which Explain relies on when it reads the last step.
    void Start(std::string rule, WideInteger value) {
        value_ = value;
        steps_.push_back({std::move(rule), value_});
    }
    // Appends the signed points to the rule text, so callers pass the wording without a number for
    // the change. Points of 0 still write a step.
    void Add(std::string rule, WideInteger points) {
        value_ += points;
        steps_.push_back({rule + ": " + Signed(points), value_});
    }
    // Records a fact that changes no score; the step repeats the running value.
    void Note(std::string rule) { steps_.push_back({std::move(rule), value_}); }
    // For rules that replace the value or clamp it, where the new value isn't simply the old one
    // plus points. The text is taken as it is, so the caller must write any change into it.
    void Set(std::string rule, WideInteger value) {
        value_ = value;
        steps_.push_back({std::move(rule), value_});
    }
    WideInteger Value() const { return value_; }

  private:
    // Held by reference: the steps go straight into the caller's vector, which must outlive the
    // chain.
    std::vector<ScoreStep>& steps_;
    WideInteger value_ = 0;
};

// --- Personal score -------------------------------------------------------

void ExplainPersonal(const ApplicantProfile& p, std::vector<ScoreStep>& steps) {
    ScoreChain chain(steps);
    const bool extracurricular = IsTrue(p.HasExtracurricular);
    chain.Start(extracurricular ? "extracurricular activities: starts from 3"
                                : "no extracurricular activities: starts from 0",
                extracurricular ? 3 : 0);
    // The score before any communication points. The steps show the whole personal score, but the
    // publication rule below looks at communication alone, so it subtracts this base.
    const WideInteger base = chain.Value();

    if (p.VerbalScore > 560) chain.Add("Verbal score above 560: communication", 2);
    const Integer literature = p.LiteratureRating;
    if (literature < 3)
        chain.Add("literature rating below 3: communication", 1);
    else if (literature <= 5)
        chain.Add("literature rating 3 to 5: communication", 2);
    else
        chain.Add("literature rating above 5: communication", 3);

    const Integer speaking = p.SpeakingRating;
    // A low speaking rating earns nothing but still writes a "+0" step, so the reader sees that
    // the rating was considered.
    if (speaking <= 4)
        chain.Add("speaking rating 4 or less: communication", 0);
    else if (speaking <= 6)
        chain.Add("speaking rating 5 to 6: communication", 1);
    else
        chain.Add("speaking rating above 6: communication", 2);

    const Integer writing = p.WritingRating;
    // Writing points depend on the literature rating too. With literature 4, a writing rating of 5
    // earns 2 points but a writing rating of 6 earns only 1, because the upper band asks for
    // literature of at least 5.
    if (writing < 3)
        chain.Add("writing rating below 3: communication", 1);
    else if (writing <= 5)
        chain.Add(literature >= 3 ? "writing rating 3 to 5: communication"
                                  : "writing rating 3 to 5 with literature below 3: communication",
                  literature >= 3 ? 2 : 1);
    else
        chain.Add(literature >= 5 ? "writing rating above 5: communication"
                                  : "writing rating above 5 with literature below 5: communication",
                  literature >= 5 ? 3 : 1);

    // Publication lifts strong communication to a flat 12 or adds 1 to weak communication. With a
    // base of 3 and 2 + 3 + 2 + 3 = 10 points so far, the score goes from 13 to 15. Communication
    // of exactly 6, or of 7 and more with a writing rating below 4, matches neither branch and
    // writes no step.
    if (IsTrue(p.HasPublished)) {
        const WideInteger communication = chain.Value() - base;
        if (communication >= 7 && writing >= 4)
            chain.Set(
                "published, with communication at least 7 and writing rating at least 4: "
                "communication 12",
                base + 12);
        else if (communication <= 5)
            chain.Add("published, with communication at most 5: communication", 1);
    }

    // The rating is added in the wide type and then held to the 16-bit range, which Add would not
    // do. The text shows the rating as entered, even if the score tops out.
    const WideInteger withMotivation = chain.Value() + p.MotivationRating;
    chain.Set("motivation rating " + std::to_string(p.MotivationRating) + ": " +
                  Signed(p.MotivationRating),
              SaturateToInt16(withMotivation));
}

// --- Academic score -------------------------------------------------------

void ExplainAcademic(const ApplicantProfile& p, std::vector<ScoreStep>& steps) {
    ScoreChain chain(steps);
    const WideInteger greTotal =
        WideInteger{p.VerbalScore} + p.QuantitativeScore + p.AnalyticalScore;
    const WideInteger quantAnalytical = WideInteger{p.QuantitativeScore} + p.AnalyticalScore;
    const std::string total = std::to_string(greTotal);
    const std::string pair = std::to_string(quantAnalytical);

    // The chain needs a first step either way, so a total without the head start also writes one.
    // A total of exactly 1850 starts from 0.
    if (greTotal > 1850)
        chain.Start("GRE total " + total + " above 1850: starts from 3", 3);
    else
        chain.Start("GRE total " + total + " at most 1850: starts from 0", 0);
    // This bonus and the bands further down read the same sum and add up: 1210 earns 5 here and 3
    // below, 1220 earns 5 and 5.
    if (quantAnalytical > 1200)
        chain.Add("Quantitative and Analytical together " + pair + ", above 1200", 5);
    if (greTotal >= 2010) chain.Add("GRE total at least 2010", 1);

    if (quantAnalytical >= 1550)
        chain.Add("Quantitative and Analytical together at least 1550", 12);
    else if (quantAnalytical >= 1390)
        chain.Add("Quantitative and Analytical together 1390 to 1549", 8);
    else if (quantAnalytical >= 1220)
        chain.Add("Quantitative and Analytical together 1220 to 1389", 5);
    else
        chain.Add("Quantitative and Analytical together below 1220", 3);

    const double rankRatio = RankRatio(p);
    // Each branch relies on the ones before it having failed, so the order must stay ascending. A
    // NaN ratio fails every comparison and ends in the last branch.
    if (rankRatio < 0.06)
        chain.Add("class rank in the top 6 %", 7);
    else if (rankRatio < 0.09)
        chain.Add("class rank in the top 9 %", 5);
    else if (rankRatio < 0.1)
        chain.Add("class rank in the top 10 %", 4);
    else if (rankRatio <= 0.15)
        chain.Add("class rank in the top 15 %", 3);
    else
        chain.Add("class rank below the top 15 %", 2);

    // Applies on top of the rank points: a ratio of 0.065 in a class of 40 earns 5 above and loses
    // 1 here. In a class of 50 it gains 1 instead.
    if (rankRatio < 0.07 && p.ClassSize < 50)
        chain.Add("top 7 % of a class of fewer than 50", -1);
    else
        chain.Add("class rank and class size", 1);

    // The bands meet without gaps: exactly 77 earns 2, 79.995 earns 3, and both 80 and 85 earn 4.
    const double own = p.OwnPercent;
    if (own >= 73.8 && own <= 77)
        chain.Add("own average 73.8 to 77 %", 2);
    else if (own > 77 && own < 80)
        chain.Add("own average above 77 and below 80 %", 3);
    else if (own >= 80 && own <= 85)
        chain.Add("own average 80 to 85 %", 4);
    else if (own > 85)
        chain.Add("own average above 85 %", 6);
    else
        chain.Add("own average below 73.8 %", 0);
}

// --- Achievement score and the academic correction ------------------------

struct Correction {
    // A string literal, so nothing owns or frees it. Null means that no correction applied, and
    // callers test this rather than the points.
    const char* Rule;
    WideInteger Academic;
    WideInteger Achievement;
};

// At most one rule can match, and some pairs match none: an average of exactly 85, or an average
// of 87 with a ratio of 0.05. The conditions and points must stay equal to those in
// AchievementScore.cpp, or the chains drift away from the evaluation.
Correction CorrectionFor(double pairAverage, double rankRatio) {
    if (pairAverage <= 80 && rankRatio < 0.059)
        return {
            "top 6 % of the class, Quantitative and Analytical percentiles averaging 80 or "
            "less",
            -4, -2};
    if (pairAverage > 80 && pairAverage < 85 && rankRatio < 0.059)
        return {
            "top 6 % of the class, Quantitative and Analytical percentiles averaging above "
            "80 and below 85",
            -2, -1};
    if (pairAverage > 85 && rankRatio > 0.089)
        return {
            "class rank below the top 9 %, Quantitative and Analytical percentiles "
            "averaging above 85",
            3, 2};
    if (pairAverage > 89 && rankRatio <= 0.089)
        return {
            "top 9 % of the class, Quantitative and Analytical percentiles averaging above "
            "89",
            5, 5};
    return {nullptr, 0, 0};
}

// Takes the whole Explanation because it writes two chains. It must run after ExplainAcademic,
// whose last value it corrects, and before the overall figures, which need the corrected value.
void ExplainAchievement(const ApplicantProfile& p, Explanation& explanation) {
    ScoreChain chain(explanation.Achievement);
    if (IsTrue(p.HasPublished))
        chain.Start("published: starts from 16", 16);
    else
        chain.Start("not published: starts from 6", 6);
    if (IsTrue(p.HasWorkExperience)) chain.Add("work experience", 5);
    if (IsTrue(p.HasTeachingOrResearch)) chain.Add("teaching or research experience", 10);
    if (IsTrue(p.CanPayFees)) chain.Add("can pay the first semester's fees", 4);

    const GrePercentiles percentiles = PercentilesToUse(p);
    // Adds no points, but shows the percentiles the next rules work on, since without the GRE they
    // are not the ones entered.
    if (!IsTrue(p.HasTakenGre))
        chain.Note("no GRE taken, percentiles estimated from the scores: Verbal " +
                   std::to_string(percentiles.Verbal) + ", Quantitative " +
                   std::to_string(percentiles.Quantitative) + ", Analytical " +
                   std::to_string(percentiles.Analytical));
    const WideInteger percentileSum =
        WideInteger{percentiles.Verbal} + percentiles.Quantitative + percentiles.Analytical;
    // Division by 3.0 keeps the fraction: a sum of 232 averages 77.33 and earns the points, where
    // integer division would give 77 and miss them.
    if (percentileSum / 3.0 > 77)
        chain.Add(
            "GRE percentiles averaging " + ExplainedNumber(percentileSum / 3.0) + ", above 77", 2);
    const double pairAverage =
        (WideInteger{percentiles.Quantitative} + percentiles.Analytical) / 2.0;
    if (pairAverage > 83)
        chain.Add("Quantitative and Analytical percentiles averaging " +
                      ExplainedNumber(pairAverage) + ", above 83",
                  6);
    // One correction feeds both chains. With a pair average of 78 and a ratio of 0.05, achievement
    // loses 2 here and academic loses 4 below.
    const Correction correction = CorrectionFor(pairAverage, RankRatio(p));
    if (correction.Rule != nullptr) chain.Add(correction.Rule, correction.Achievement);
    if (p.SubjectScore > 680) chain.Add("subject GRE score above 680", 2);

    // The same rule corrects the academic score in place.
    ScoreChain academic(explanation.Academic);
    // Without a correction nothing is appended, and the last step of ExplainAcademic remains the
    // final academic score.
    if (correction.Rule != nullptr) {
        const WideInteger before = static_cast<Integer>(academic.Value());
        academic.Set(std::string(correction.Rule) + ": " + Signed(correction.Academic),
                     SaturateToInt16(before + correction.Academic));
    }
}

// --- Grade score ----------------------------------------------------------

void ExplainGrade(const ApplicantProfile& p, std::vector<ScoreStep>& steps) {
    ScoreChain chain(steps);
    // Both conditions must hold for 7 points: grades of 3.5 (university) and 3.9 (class) differ by
    // -0.4, and 3.5 is above 3.32. The next branch compares the two doubles exactly, so grades
    // that differ in the last digit don't count as the same.
    if (p.UniversityGrade - p.ClassGrade < -0.32 && p.UniversityGrade > 3.32)
        chain.Start(
            "grade against the university's best above 3.32 and more than 0.32 below the "
            "grade against the class's best: starts from 7",
            7);
    else if (p.UniversityGrade == p.ClassGrade && p.ClassSize > 80)
        chain.Start(
            "same grade against the class's and the university's best, class above 80: "
            "starts from 5",
            5);
    else
        chain.Start("grades against the class's and the university's best: starts from 3", 3);

    // Class sizes up to 40 and from 60 to 65 earn nothing here and write no step.
    if (p.ClassGrade >= 3.5) {
        if (p.ClassSize > 40 && p.ClassSize < 60)
            chain.Add("grade of at least 3.5 in a class of 41 to 59", 3);
        else if (p.ClassSize > 65)
            chain.Add("grade of at least 3.5 in a class above 65", 4);
    }
    if (IsTrue(p.HasPublished)) chain.Add("published", 4);
}

// --- Overall figures ------------------------------------------------------

class OverallChain {
  public:
    explicit OverallChain(std::vector<OverallStep>& steps) : steps_(steps) {}
    // Gives write access to the running figures. A rule changes them first and calls Step
    // afterwards, because Step stores a copy of the figures as they stand at that moment.
    OverallFigures& Figures() { return figures_; }
    void Step(std::string rule) { steps_.push_back({std::move(rule), figures_}); }

  private:
    std::vector<OverallStep>& steps_;
    OverallFigures figures_;
};

// The limits must match those of BandOf, or a step would name one band and show the figures of
// another. The score is a real: 60.77 is below 61 and so belongs to "50 to 60".
const char* BandName(double overall) {
    if (overall < 50) return "overall score below 50";
    if (overall < 61) return "overall score 50 to 60";
    if (overall < 83) return "overall score 61 to 82";
    if (overall < 99) return "overall score 83 to 98";
    if (overall <= 110) return "overall score 99 to 110";
    return "overall score above 110";
}

// The starting acceptance level and the two allowances of a score band; later rules adjust or
// replace them.
struct Band {
    double Level;
    WideInteger Analytical;
    WideInteger Quantitative;
};

Band BandOf(double overall) {
    if (overall < 50) return {0.45, 5, 7};
    if (overall < 61) return {0.35, 8, 9};
    if (overall < 83) return {0.29, 9, 9};
    if (overall < 99) return {0.29, 12, 10};
    if (overall <= 110) return {0.30, 15, 14};
    return {0.21, 17, 16};
}

// Reads the figures when called, so a rule must have finished changing them before it builds its
// text.
std::string Allowances(const OverallFigures& f) {
    return "analytical allowance " + std::to_string(f.AnalyticalAdjustment) +
           ", quantitative allowance " + std::to_string(f.QuantitativeAdjustment);
}

// Expects the academic score as already corrected by the achievement rules. The rules run in a
// fixed order, because some assign a figure and others add to what is there: moving an assignment
// later would wipe out earlier changes.
void ExplainOverall(const ApplicantProfile& p, Integer personal, Integer academic,
                    Integer achievement, Integer grade, std::vector<OverallStep>& steps) {
    OverallChain chain(steps);
    OverallFigures& f = chain.Figures();

    const WideInteger sum = WideInteger{academic} + personal + achievement + grade;
    // Multiplying by the quotient in parentheses is deliberate to keep: sum * 100 / 130 can differ
    // in the last bit and tip a score that lies on a band limit. Scores of 28, 18, 29 and 7 sum to
    // 82 and give about 63.08.
    f.OverallScore = static_cast<double>(sum) * (100.0 / 130.0);
    f.ExpenditureThreshold = 100;
    chain.Step("component scores " + std::to_string(academic) + " + " + std::to_string(personal) +
               " + " + std::to_string(achievement) + " + " + std::to_string(grade) + " = " +
               std::to_string(sum) + ", times 100/130: overall score " +
               ExplainedNumber(f.OverallScore) + "; expenditure threshold starts from 100");

    const Band band = BandOf(f.OverallScore);
    f.AcceptanceLevel = band.Level;
    f.AnalyticalAdjustment = band.Analytical;
    f.QuantitativeAdjustment = band.Quantitative;
    chain.Step(std::string(BandName(f.OverallScore)) + ": acceptance level " +
               ExplainedNumber(f.AcceptanceLevel) + ", " + Allowances(f));

    const WideInteger repSum = WideInteger{grade} + personal;
    f.Reputation = static_cast<double>(repSum) * 0.125 + 0.7;
    chain.Step("grade and personal scores together " + std::to_string(repSum) +
               ", times 0.125, plus 0.7: reputation " + ExplainedNumber(f.Reputation));
    const WideInteger entered = WideInteger{p.AnalyticalScore} + p.QuantitativeScore;
    // Must come before the limit at 5. A sum of 36 gives 5.2, which drops to 3.87 here; limited to
    // 4.3 first, it would no longer exceed 4.37 and would keep the higher value.
    if (entered < 1510 && f.Reputation > 4.37) {
        f.Reputation -= 1.33;
        chain.Step("Analytical and Quantitative together " + std::to_string(entered) +
                   ", below 1510, with reputation above 4.37: reputation -1.33");
    }
    if (f.Reputation >= 5) {
        f.Reputation = 4.3;
        chain.Step("reputation 5 or more: reputation 4.3");
    }

    // References into the chain's figures, so every change below is visible to the next Step.
    double& level = f.AcceptanceLevel;
    std::int32_t& quant = f.QuantitativeAdjustment;
    std::int32_t& analytical = f.AnalyticalAdjustment;
    std::int32_t& expenditure = f.ExpenditureThreshold;
    // Only words the change; the rule itself must apply it to the level.
    auto levelChange = [&](double change) { return "acceptance level " + SignedNumber(change); };

    // The analytical allowance is derived from the quantitative one after its reduction, and the
    // band's own value is dropped: 9 becomes -3, and analytical becomes -14.
    if (personal < 11) {
        level = 0.39;
        quant -= 12;
        analytical = quant - 11;
        chain.Step(
            "weak personal score, below 11: acceptance level 0.39, quantitative allowance "
            "-12, analytical allowance 11 below it");
    }
    // In the example of 82, the band gave 0.29, 9 and 9; a personal score of 18 turns this into
    // level 0.30, quantitative 11 and analytical 12.
    if (personal >= 18 && personal <= 21) {
        level = 0.30;
        quant += 2;
        analytical = quant + 1;
        chain.Step(
            "good personal score, 18 to 21: acceptance level 0.3, quantitative allowance "
            "+2, analytical allowance 1 above it");
    }
    // Overwrites whatever the band and the personal score gave. The academic rules below still
    // adjust these figures.
    if (achievement > 35) {
        level = 0.12;
        quant = 23;
        analytical = 23;
        chain.Step("outstanding achievement score, above 35: acceptance level 0.12, allowances 23");
    }
    if (achievement > 20 && achievement < 25) {
        level -= 0.06;
        chain.Step("strong achievement score, 21 to 24: " + levelChange(-0.06));
    }
    if (achievement >= 25 && achievement <= 35) {
        level -= 0.04;
        chain.Step("very strong achievement score, 25 to 35: " + levelChange(-0.04));
    }
    // Uses the corrected score: an academic score of 22 that lost 4 points counts as 18 and lands
    // here.
    if (academic < 20) {
        level += 0.07;
        quant -= 3;
        analytical -= 3;
        chain.Step("weak academic score: acceptance level +0.07, allowances -3");
    }
    // Assigns 140 where the later rules add. The example has academic 28 and achievement 29, so
    // its level goes from 0.26 to 0.06 and both allowances reach 15.
    if (academic >= 20 && academic < 30 && achievement > 23) {
        level -= 0.20;
        quant += 4;
        analytical += 3;
        expenditure = 140;
        chain.Step(
            "middling academic score, 20 to 29, with achievement above 23: acceptance level "
            "-0.2, quantitative allowance +4, analytical allowance +3, expenditure "
            "threshold 140");
    }
    // Can apply together with the rule above: academic 25, achievement 30 and personal 23 take
    // both, for a threshold of 140 + 20 = 160. With achievement 17 only this one applies, giving
    // 120.
    if (academic >= 20 && academic < 30 && achievement > 16 && personal > 22) {
        level -= 0.18;
        quant += 4;
        analytical += 3;
        expenditure += 20;
        chain.Step(
            "middling academic score, 20 to 29, with achievement above 16 and personal "
            "above 22: acceptance level -0.18, quantitative allowance +4, analytical "
            "allowance +3, expenditure threshold +20");
    }
    if (academic >= 25 && academic < 30 && achievement < 12) {
        level += 0.04;
        quant -= 3;
        analytical -= 3;
        expenditure -= 10;
        chain.Step(
            "good academic score, 25 to 29, with achievement below 12: acceptance level "
            "+0.04, allowances -3, expenditure threshold -10");
    }
    // This rule and the next leave out achievement scores of 19 and 20, which change nothing for a
    // high academic score.
    if (academic >= 30 && achievement < 19) {
        level -= 0.06;
        quant += 3;
        analytical += 3;
        expenditure -= 3;
        chain.Step(
            "high academic score, 30 or more, with achievement below 19: acceptance level "
            "-0.06, allowances +3, expenditure threshold -3");
    }
    if (academic >= 30 && achievement > 20) {
        level -= 0.09;
        quant += 5;
        analytical += 4;
        expenditure += 28;
        chain.Step(
            "high academic score, 30 or more, with achievement above 20: acceptance level "
            "-0.09, quantitative allowance +5, analytical allowance +4, expenditure "
            "threshold +28");
    }
    // Adds to the rule above, which holds here as well: academic 35 with achievement 24 takes the
    // threshold from 100 to 128 and then to 198.
    if (academic >= 35 && achievement > 23) {
        level -= 0.06;
        quant += 6;
        analytical += 5;
        expenditure += 70;
        chain.Step(
            "top academic score, 35 or more, with achievement above 23: acceptance level "
            "-0.06, quantitative allowance +6, analytical allowance +5, expenditure "
            "threshold +70");
    }

    // Rounded only now, because the comparisons above need the real value; 3.825 becomes 4. Two
    // 16-bit scores times 0.125 stay far inside the 16-bit range, so the fallback of 0 just
    // satisfies the optional.
    f.Reputation = RoundToInt16(f.Reputation).value_or(0);
    chain.Step("reputation rounded: reputation level " + ExplainedNumber(f.Reputation) +
               "; acceptance level " + ExplainedNumber(level) + ", " + Allowances(f) +
               ", expenditure threshold " + std::to_string(expenditure));
}

}  // namespace

// Fifteen digits hide the binary remainder of sums such as 0.29 - 0.06, which reads 0.23. The
// longest such text, with sign, point and exponent, fits the buffer with room to spare. Negative
// zero is written as plain "0".
std::string ExplainedNumber(double value) {
    char buffer[32];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    if (error != std::errc()) return "?";
    std::string text(buffer, end);
    return text == "-0" ? "0" : text;
}

// The order matters: the achievement step rewrites the end of the academic chain, and the overall
// figures read the last value of all four component chains.
Explanation Explain(const ApplicantProfile& profile) {
    Explanation explanation;
    ExplainPersonal(profile, explanation.Personal);
    ExplainAcademic(profile, explanation.Academic);
    ExplainAchievement(profile, explanation);
    ExplainGrade(profile, explanation.Grade);
    // back() needs a non-empty chain, which the Start call at the head of each component
    // guarantees. The values fit 16 bits: personal and corrected academic are saturated, the
    // others are sums of small constants.
    auto last = [](const std::vector<ScoreStep>& steps) {
        return static_cast<Integer>(steps.back().Value);
    };
    ExplainOverall(profile, last(explanation.Personal), last(explanation.Academic),
                   last(explanation.Achievement), last(explanation.Grade), explanation.Overall);
    return explanation;
}

}  // namespace telvaro
