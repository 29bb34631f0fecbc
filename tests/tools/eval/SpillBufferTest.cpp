// A buffer that keeps a few bytes in memory and the rest in a temporary
// file: what it writes out is what was appended, in order, whatever was
// taken back on either side of the file's end, and a folder it cannot write
// in is reported with nothing moved.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "eval/base/SpillBuffer.h"
#include "telvaro/fixtures/TemporaryDirectory.h"

namespace telvaro::eval {
namespace {

using ::testing::HasSubstr;

// TMPDIR set for one test, then as it was.
class TemporaryFolder {
  public:
    explicit TemporaryFolder(const std::string& folder) {
        if (const char* old = std::getenv("TMPDIR")) old_ = old;
        ::setenv("TMPDIR", folder.c_str(), 1);
    }
    ~TemporaryFolder() {
        if (old_) {
            ::setenv("TMPDIR", old_->c_str(), 1);
        } else {
            ::unsetenv("TMPDIR");
        }
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  private:
    std::optional<std::string> old_;
};

std::string WrittenOut(SpillBuffer& buffer) {
    StringSink sink;
    buffer.WriteTo(sink);
    return sink.Text();
}

// Appends each piece and spills after it, as a writer does between rows.
void Append(SpillBuffer& buffer, std::initializer_list<std::string> pieces) {
    for (const std::string& piece : pieces) {
        buffer.Text() += piece;
        buffer.SpillIfFull();
    }
}

TEST(ToolsSpillBuffer, WritesOutWhatWasAppendedAndKeepsOnlyTheBoundInMemory) {
    const fixtures::TemporaryDirectory scratch;
    const TemporaryFolder folder(scratch.Path().string());
    SpillBuffer buffer(4);
    Append(buffer, {"ab", "cd", "ef", "g", "hij"});
    EXPECT_EQ(buffer.Size(), 10U);
    EXPECT_LT(buffer.Text().size(), 4U);  // "abcd" and "efghij" went to the file
    EXPECT_EQ(WrittenOut(buffer), "abcdefghij");
    // Emptied, and used again from the start.
    EXPECT_TRUE(buffer.Empty());
    Append(buffer, {"klmno", "p"});
    EXPECT_EQ(WrittenOut(buffer), "klmnop");
}

TEST(ToolsSpillBuffer, TakesBackOnEitherSideOfTheFilesEnd) {
    const fixtures::TemporaryDirectory scratch;
    const TemporaryFolder folder(scratch.Path().string());
    const struct {
        std::uint64_t keep;
        std::string then, expected;
    } cases[] = {
        {9, "", "abcdefghi"},     // inside the bytes in memory
        {6, "", "abcdef"},        // at the file's end
        {3, "", "abc"},           // inside the file
        {0, "", ""},              // everything
        {2, "XYZWV", "abXYZWV"},  // inside the file, then written on over it
        {10, "", "abcdefghij"},   // nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keep);
        SpillBuffer buffer(4);
        Append(buffer, {"abc", "def"});  // "abcdef" in the file
        buffer.Text() += "ghij";         // in memory
        buffer.TakeBack(c.keep);
        EXPECT_EQ(buffer.Size(), c.keep);
        Append(buffer, {c.then});
        EXPECT_EQ(WrittenOut(buffer), c.expected);
    }
}

TEST(ToolsSpillBuffer, AFolderItCannotWriteInIsNamedAndNothingMoves) {
    const fixtures::TemporaryDirectory scratch;
    const std::string missing = (scratch / "missing").string();
    const TemporaryFolder folder(missing);
    SpillBuffer buffer(4);
    buffer.Text() = "abcdef";
    try {
        buffer.SpillIfFull();
        FAIL() << "no failure";
    } catch (const SpillFailure& failure) {
        EXPECT_EQ(failure.Directory(), missing);
        EXPECT_THAT(failure.what(), HasSubstr("cannot write a temporary file in " + missing +
                                              ": No such file or directory"));
    }
    EXPECT_EQ(buffer.Size(), 6U);
    EXPECT_EQ(WrittenOut(buffer), "abcdef");
}

}  // namespace
}  // namespace telvaro::eval
