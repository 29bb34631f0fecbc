#pragma once
// Rows ordered by one figure each, highest or lowest first, an empty figure
// last, ties in the order they were added: a stable sort. A list of any
// length is sorted within a bounded memory: beyond a few MB the rows are
// sorted in runs kept in a temporary file (made in the given folder and
// unlinked at once, so nothing is left behind), and the runs are merged as
// the rows are taken out. Each row is a name and a text, both opaque bytes.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace telvaro::eval {

inline constexpr std::size_t kFigureOrderRunBytes = std::size_t{8} << 20;

class FigureOrder {
  public:
    // Rows beyond `runBytes` of names and texts go to the temporary file.
    FigureOrder(std::string spillDirectory, bool highestFirst,
                std::size_t runBytes = kFigureOrderRunBytes);
    ~FigureOrder();
    FigureOrder(const FigureOrder&) = delete;
    FigureOrder& operator=(const FigureOrder&) = delete;

    // One more row: its figure, its name and its text.
    void Add(std::optional<double> figure, std::string_view name, std::string_view text);

    // Every row in order, then holds none. Add and Emit throw SpillFailure
    // when the temporary file cannot be made, written or read again.
    void Emit(const std::function<void(std::string_view name, std::string_view text)>& each);

  private:
    struct Row {
        bool Empty;
        double Figure;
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
    bool highestFirst_;
    std::size_t runBytes_;
    std::string bytes_;
    std::vector<Row> rows_;
    std::vector<Run> runs_;
    int spill_ = -1;
    std::uint64_t spilled_ = 0;
};

}  // namespace telvaro::eval
