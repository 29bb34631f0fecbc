// The communication score and the personal score built on it.

#include "telvaro/model/Arithmetic.h"
#include "telvaro/model/Evaluation.h"

namespace telvaro::model {
namespace {

constexpr Integer kVerbalForHeadStart = 560;  // a verbal score above this starts from 2
constexpr Integer kTopCommunication = 12;
constexpr Integer kExtracurricularPoints = 3;

Integer LiteraturePoints(Integer literature) {
    if (literature < 3) return 1;
    if (literature <= 5) return 2;
    return 3;
}

Integer SpeakingPoints(Integer speaking) {
    if (speaking <= 4) return 0;
    if (speaking <= 6) return 1;
    return 2;
}

// Good writing counts in full only when the grasp of the literature keeps up.
Integer WritingPoints(Integer writing, Integer literature) {
    if (writing < 3) return 1;
    if (writing <= 5) return literature >= 3 ? 2 : 1;
    return literature >= 5 ? 3 : 1;
}

// A publication lifts a strong writer to the top and a weak total by one.
Integer WithPublication(Integer total, Integer writing) {
    if (total >= 7 && writing >= 4) return kTopCommunication;
    if (total <= 5) return static_cast<Integer>(total + 1);
    return total;
}

}  // namespace

Integer ScoreCommunication(const ApplicantProfile& profile) {
    // Each step adds at most 3, so the total stays within 0 to 12.
    Integer total = profile.VerbalScore > kVerbalForHeadStart ? 2 : 0;
    total += LiteraturePoints(profile.LiteratureRating);
    total += SpeakingPoints(profile.SpeakingRating);
    total += WritingPoints(profile.WritingRating, profile.LiteratureRating);
    if (IsTrue(profile.HasPublished)) total = WithPublication(total, profile.WritingRating);
    return total;
}

Integer ScorePersonal(const ApplicantProfile& profile) {
    const WideInteger total = (IsTrue(profile.HasExtracurricular) ? kExtracurricularPoints : 0) +
                              WideInteger{ScoreCommunication(profile)} + profile.MotivationRating;
    // The motivation rating is 1 to 10 from its slider; any stray value tops
    // out rather than wrapping the score round.
    return SaturateToInt16(total);
}

}  // namespace telvaro::model
