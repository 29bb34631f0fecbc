#pragma once
// The loop the serial runs of JSON lines and of spreadsheet rows share: take
// the reader's items as the input arrives, answer each into a pending block,
// and write the block once it is large and before every read that may wait
// (so a user at a terminal sees each answer at once). The first failure ends
// the run with its one line on `err`; a signal ends it after the answers
// already made are written, before the next item (which may be a line the
// signal cut short).

#include <cstddef>
#include <ostream>
#include <string>

#include "eval/base/ByteStreams.h"
#include "eval/base/SpillBuffer.h"
#include "eval/run/Interruption.h"
#include "eval/run/RunLines.h"

namespace telvaro::eval::run {

inline constexpr std::size_t kOutputBlockBytes = std::size_t{1} << 17;

enum class ItemOutcome { Answered, Invalid, Failed };

// Reader: Next(Item&) -> Reader::Step (End, NeedInput, or an item), Fill().
// answer(item, failure) -> ItemOutcome, appending to `pending` (a long
// reply waits in its file until it is whole); on Failed,
// `failure` holds the message. The exit status is RunLines'.
template <typename Reader, typename Item, typename AnswerItem>
int RunSerially(Reader& reader, ByteSink& out, std::ostream& err, SpillBuffer& pending,
                AnswerItem answer) {
    std::string failure;
    bool anyInvalid = false;
    try {
        Item item;
        for (;;) {
            const typename Reader::Step step = reader.Next(item);
            if (InterruptingSignal() != 0) {
                pending.WriteTo(out);
                return 1;
            }
            if (step == Reader::Step::End) break;
            if (step == Reader::Step::NeedInput) {
                if (!pending.Empty()) pending.WriteTo(out);
                try {
                    reader.Fill();
                } catch (const StreamFailure& failed) {
                    err << kProgramPrefix << "cannot read the input: " << failed.what() << '\n';
                    return 2;
                }
                continue;
            }
            const ItemOutcome outcome = answer(item, failure);
            if (outcome == ItemOutcome::Failed) {
                pending.WriteTo(out);
                err << kProgramPrefix << failure << '\n';
                return 1;
            }
            anyInvalid = anyInvalid || outcome == ItemOutcome::Invalid;
            if (pending.Size() >= kOutputBlockBytes) pending.WriteTo(out);
        }
        pending.WriteTo(out);
    } catch (const StreamFailure& failed) {
        ReportWriteFailure(err, failed.what());
        return 1;
    }
    return anyInvalid ? 2 : 0;
}

}  // namespace telvaro::eval::run
