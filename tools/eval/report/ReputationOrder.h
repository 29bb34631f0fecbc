#pragma once
// One category's universities as a page lists them: best reputation first,
// an empty reputation last, ties in the order they were read. A list of any
// length is sorted within a bounded memory: beyond a few MB the rows are
// sorted in runs kept in a temporary file (made in the report's directory
// and unlinked at once, so nothing is left behind), and the runs are merged
// as the page is written.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace telvaro::eval::report {

class ReputationOrder {
  public:
    // Rows beyond `runBytes` of names and texts go to the temporary file.
    explicit ReputationOrder(std::string spillDirectory, std::size_t runBytes = 8 * 1024 * 1024);
    ~ReputationOrder();
    ReputationOrder(const ReputationOrder&) = delete;
    ReputationOrder& operator=(const ReputationOrder&) = delete;

    // One more row: its reputation, its university's name and its text.
    void Add(std::optional<double> reputation, std::string_view name, std::string_view text);

    // Every row in order. Throws ReportFailure when the temporary file
    // cannot be written or read again.
    void Emit(const std::function<void(std::string_view name, std::string_view text)>& each);

  private:
    struct Row {
        bool Empty;
        double Reputation;
        std::size_t Offset;  // of the name, then the text, in the rows' bytes
        std::uint32_t NameSize, TextSize;
    };
    struct Run {
        std::uint64_t Offset, Size;
    };
    void SortRows();
    void SpillRows();
    [[noreturn]] void Fail(const char* doing) const;

    std::string directory_;
    std::size_t runBytes_;
    std::string bytes_;
    std::vector<Row> rows_;
    std::vector<Run> runs_;
    int spill_ = -1;
    std::uint64_t spilled_ = 0;
};

}  // namespace telvaro::eval::report
