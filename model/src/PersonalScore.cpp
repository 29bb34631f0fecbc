// The communication score and the personal score built on it.

#include "ScoreChain.h"
#include "telvaro/model/Arithmetic.h"
#include "telvaro/model/Evaluation.h"

namespace telvaro::model {
namespace {

constexpr WideInteger kExtracurricularPoints = 3;
constexpr Int16 kVerbalForHeadStart = 560;  // above: communication starts with 2
constexpr WideInteger kVerbalHeadStart = 2;

// The rating scales' bands: below the low bound, from it up to the middle
// bound, above that.
constexpr Int16 kLiteratureLowBelow = 3;
constexpr Int16 kLiteratureMiddleUpTo = 5;
constexpr Int16 kSpeakingLowUpTo = 4;
constexpr Int16 kSpeakingMiddleUpTo = 6;
constexpr Int16 kWritingLowBelow = 3;
constexpr Int16 kWritingMiddleUpTo = 5;

// A publication lifts a strong writer to the top and a weak total by one.
constexpr WideInteger kCommunicationForTop = 7;  // at least, with the writing below
constexpr Int16 kWritingForTop = 4;              // at least
constexpr WideInteger kTopCommunication = 12;
constexpr WideInteger kCommunicationForLift = 5;  // at most: add 1

void AddLiterature(ScoreChain& chain, Int16 literature) {
    if (literature < kLiteratureLowBelow)
        return chain.Add(1, [] {
            return Words() + "literature rating below " + Whole(kLiteratureLowBelow) +
                   ": communication";
        });
    if (literature <= kLiteratureMiddleUpTo)
        return chain.Add(2, [] {
            return Words() + "literature rating " + Whole(kLiteratureLowBelow) + " to " +
                   Whole(kLiteratureMiddleUpTo) + ": communication";
        });
    chain.Add(3, [] {
        return Words() + "literature rating above " + Whole(kLiteratureMiddleUpTo) +
               ": communication";
    });
}

void AddSpeaking(ScoreChain& chain, Int16 speaking) {
    if (speaking <= kSpeakingLowUpTo)
        return chain.Add(0, [] {
            return Words() + "speaking rating " + Whole(kSpeakingLowUpTo) +
                   " or less: communication";
        });
    if (speaking <= kSpeakingMiddleUpTo)
        return chain.Add(1, [] {
            return Words() + "speaking rating " + Whole(kSpeakingLowUpTo + 1) + " to " +
                   Whole(kSpeakingMiddleUpTo) + ": communication";
        });
    chain.Add(2, [] {
        return Words() + "speaking rating above " + Whole(kSpeakingMiddleUpTo) + ": communication";
    });
}

// Good writing counts in full only when the grasp of the literature keeps up:
// the middle band wants literature out of its low band, the top band wants
// literature at least at the top of its middle band.
void AddWriting(ScoreChain& chain, Int16 writing, Int16 literature) {
    if (writing < kWritingLowBelow)
        return chain.Add(1, [] {
            return Words() + "writing rating below " + Whole(kWritingLowBelow) + ": communication";
        });
    if (writing <= kWritingMiddleUpTo) {
        if (literature >= kLiteratureLowBelow)
            return chain.Add(2, [] {
                return Words() + "writing rating " + Whole(kWritingLowBelow) + " to " +
                       Whole(kWritingMiddleUpTo) + ": communication";
            });
        return chain.Add(1, [] {
            return Words() + "writing rating " + Whole(kWritingLowBelow) + " to " +
                   Whole(kWritingMiddleUpTo) + " with literature below " +
                   Whole(kLiteratureLowBelow) + ": communication";
        });
    }
    if (literature >= kLiteratureMiddleUpTo)
        return chain.Add(3, [] {
            return Words() + "writing rating above " + Whole(kWritingMiddleUpTo) +
                   ": communication";
        });
    chain.Add(1, [] {
        return Words() + "writing rating above " + Whole(kWritingMiddleUpTo) +
               " with literature below " + Whole(kLiteratureMiddleUpTo) + ": communication";
    });
}

// The communication score's rules, added onto the chain from where it stands.
void AddCommunication(ScoreChain& chain, const ApplicantProfile& profile) {
    const WideInteger start = chain.Value();
    if (profile.VerbalScore > kVerbalForHeadStart)
        chain.Add(kVerbalHeadStart, [] {
            return Words() + "Verbal score above " + Whole(kVerbalForHeadStart) + ": communication";
        });
    AddLiterature(chain, profile.LiteratureRating);
    AddSpeaking(chain, profile.SpeakingRating);
    AddWriting(chain, profile.WritingRating, profile.LiteratureRating);
    if (!IsTrue(profile.HasPublished)) return;

    const WideInteger communication = chain.Value() - start;
    if (communication >= kCommunicationForTop && profile.WritingRating >= kWritingForTop)
        chain.Set(start + kTopCommunication, [] {
            return Words() + "published, with communication at least " +
                   Whole(kCommunicationForTop) + " and writing rating at least " +
                   Whole(kWritingForTop) + ": communication " + Whole(kTopCommunication);
        });
    else if (communication <= kCommunicationForLift)
        chain.Add(1, [] {
            return Words() + "published, with communication at most " +
                   Whole(kCommunicationForLift) + ": communication";
        });
}

}  // namespace

Int16 ScoreCommunication(const ApplicantProfile& profile) {
    ScoreChain chain(nullptr, &Steps::Personal);
    AddCommunication(chain, profile);
    // Each step adds at most 3, so the total stays within 0 to 12.
    return static_cast<Int16>(chain.Value());
}

Int16 ScorePersonal(const ApplicantProfile& profile, Steps* steps) {
    ScoreChain chain(steps, &Steps::Personal);
    if (IsTrue(profile.HasExtracurricular))
        chain.Set(kExtracurricularPoints, [] {
            return Words() + "extracurricular activities: starts from " +
                   Whole(kExtracurricularPoints);
        });
    else
        chain.Set(0, [] { return std::string("no extracurricular activities: starts from 0"); });
    AddCommunication(chain, profile);

    // The motivation rating is 1 to 10 from its slider; any stray value tops
    // out rather than wrapping the score round.
    const Int16 motivation = profile.MotivationRating;
    chain.Set(SaturateToInt16(chain.Value() + motivation), [motivation] {
        return Words() + "motivation rating " + Whole(motivation) + ": " + Signed(motivation);
    });
    return static_cast<Int16>(chain.Value());
}

}  // namespace telvaro::model
