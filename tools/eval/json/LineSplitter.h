#pragma once
// Cuts the input into lines. LF, CR LF and a lone CR each end a line. A line
// longer than the limit is never held whole: it is passed over up to its end
// and reported as too long. The buffer holds at most one block plus one line.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "eval/base/ByteStreams.h"

namespace telvaro::eval::json {

inline constexpr std::size_t kDefaultMaxLineBytes = std::size_t{1} << 20;

struct InputLine {
    std::string_view Text;     // without its line end; empty when TooLong
    std::uint64_t Number = 0;  // 1 for the first line; blank lines count
    bool TooLong = false;
};

class LineSplitter {
  public:
    LineSplitter(ByteSource& source, std::size_t maxLineBytes);

    enum class Step { Line, NeedInput, End };
    // Line: `line` holds the next line, valid until the next call.
    // NeedInput: call Fill (the caller may first write what it has answered,
    // as the read may wait).
    Step Next(InputLine& line);
    void Fill();  // StreamFailure from the source passes through

  private:
    static constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

    ByteSource& source_;
    std::size_t maxLineBytes_;
    // Grown as needed and never cleared: zeroing a block per read would cost
    // more than the read.
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_ = 0;
    std::size_t begin_ = 0;    // the current line's first byte
    std::size_t scanned_ = 0;  // searched for a line end up to here
    std::size_t end_ = 0;      // bytes read up to here
    std::uint64_t lineNumber_ = 0;
    bool ended_ = false;        // the source is at its end
    bool passingOver_ = false;  // inside a line that is too long
    bool afterCr_ = false;      // the last line ended with a CR that may pair with an LF
};

}  // namespace telvaro::eval::json
