#include "eval/spreadsheet/CsvAnswers.h"

#include <array>
#include <optional>

#include "telvaro/checks/ScreenChecks.h"
#include "telvaro/text/AsciiText.h"

namespace telvaro::eval {
namespace {

using text::EqualsIgnoringCase;

enum class Control { GreList, Step1Text, Step2Text, Slider, ProjectList, YesNoList };

struct AnswerColumn {
    const char* Name;
    Control Kind;
    std::size_t Index;  // within the screen's indexed group
};

constexpr std::array<AnswerColumn, 25> kAnswerColumns{{
    {"gre", Control::GreList, 0},
    {"class_top_percent", Control::Step1Text, 0},
    {"university_top_percent", Control::Step1Text, 1},
    {"own_percent", Control::Step1Text, 2},
    {"class_rank", Control::Step1Text, 3},
    {"class_size", Control::Step1Text, 4},
    {"verbal", Control::Step2Text, 0},
    {"quantitative", Control::Step2Text, 1},
    {"analytical", Control::Step2Text, 2},
    {"verbal_percentile", Control::Step2Text, 3},
    {"quantitative_percentile", Control::Step2Text, 4},
    {"analytical_percentile", Control::Step2Text, 5},
    {"subject", Control::Step2Text, 6},
    {"literature", Control::Slider, 0},
    {"speaking", Control::Slider, 1},
    {"writing", Control::Slider, 2},
    {"motivation", Control::Slider, 3},
    {"projects", Control::ProjectList, 0},
    {"documented_projects", Control::ProjectList, 1},
    {"published", Control::YesNoList, 0},
    {"work_experience", Control::YesNoList, 1},
    {"teaching_or_research", Control::YesNoList, 2},
    {"can_pay_fees", Control::YesNoList, 3},
    {"cats", Control::YesNoList, 4},
    {"extracurricular", Control::YesNoList, 5},
}};

constexpr std::array<const char*, kAnswerColumns.size()> kNames = [] {
    std::array<const char*, kAnswerColumns.size()> names{};
    for (std::size_t i = 0; i < names.size(); ++i) names[i] = kAnswerColumns[i].Name;
    return names;
}();

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// An offending cell in a message: quoted, and cut short when it is long.
std::string Quoted(std::string_view cell) {
    constexpr std::size_t kShown = 40;
    if (cell.size() <= kShown) return "\"" + std::string(cell) + "\"";
    return "\"" + std::string(cell.substr(0, kShown)) + "...\"";
}

// A list's position for the caption chosen; nothing chosen for an empty cell.
// Captions match without regard to ASCII case or blanks around them.
template <std::size_t N>
std::optional<int> ListPosition(std::string_view cell, const std::array<const char*, N>& items) {
    const std::string_view caption = Trimmed(cell);
    if (caption.empty()) return checks::kNoSelection;
    for (std::size_t i = 0; i < N; ++i) {
        if (EqualsIgnoringCase(caption, items[i])) return static_cast<int>(i);
    }
    return std::nullopt;
}

std::string ProjectScaleText() {
    std::string text;
    for (const char* caption : checks::kProjectScaleCaptions) text += std::string(caption) + ", ";
    return text;
}

// A slider's position: a whole number from 1 to 10; an empty cell leaves the
// slider where it starts.
std::optional<Integer> SliderPosition(std::string_view cell) {
    const std::string_view digits = Trimmed(cell);
    if (digits.empty()) return kHighestRating;
    if (digits.size() > 2) return std::nullopt;
    int value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < kLowestRating || value > kHighestRating) return std::nullopt;
    return static_cast<Integer>(value);
}

}  // namespace

std::span<const char* const> AnswerColumnNames() {
    return kNames;
}

std::variant<CsvLayout, std::string> ReadCsvHeader(const csv::Record& header) {
    CsvLayout layout;
    layout.FieldCount = header.size();
    std::vector<std::optional<std::size_t>> found(kAnswerColumns.size());
    for (std::size_t field = 0; field < header.size(); ++field) {
        const std::string_view name = Trimmed(header[field]);
        bool isAnswer = false;
        for (std::size_t c = 0; c < kAnswerColumns.size(); ++c) {
            if (!EqualsIgnoringCase(name, kAnswerColumns[c].Name)) continue;
            if (found[c]) {
                return "the header names the column " + std::string(kAnswerColumns[c].Name) +
                       " twice";
            }
            found[c] = field;
            isAnswer = true;
        }
        if (!isAnswer) {
            layout.CarriedFields.push_back(field);
            layout.CarriedNames.emplace_back(header[field]);
        }
    }
    for (std::size_t c = 0; c < kAnswerColumns.size(); ++c) {
        if (!found[c]) {
            return "the header has no column " + std::string(kAnswerColumns[c].Name) +
                   " (every answer column must be there, even when empty; see --help)";
        }
        layout.AnswerFields.push_back(*found[c]);
    }
    return layout;
}

std::variant<AnswersRequest, InvalidLine> ReadCsvAnswers(const CsvLayout& layout,
                                                         const csv::Record& row) {
    AnswersRequest request;
    for (std::size_t c = 0; c < kAnswerColumns.size(); ++c) {
        const AnswerColumn& column = kAnswerColumns[c];
        const std::string_view cell = row[layout.AnswerFields[c]];
        const auto refuse = [&](const std::string& expected) {
            return InvalidLine{"column " + std::string(column.Name) + ": expected " + expected +
                               ", not " + Quoted(cell)};
        };
        switch (column.Kind) {
            case Control::Step1Text:
                request.Step1.Texts[column.Index] = cell;
                break;
            case Control::Step2Text:
                request.Step2.Texts[column.Index] = cell;
                break;
            case Control::GreList:
            case Control::YesNoList: {
                const auto position = ListPosition(cell, checks::kYesNoCaptions);
                if (!position) return refuse("Yes, No or nothing");
                if (column.Kind == Control::GreList) {
                    request.Step1.GreChoice = *position;
                } else {
                    request.Step4.YesNo[column.Index] = *position;
                }
                break;
            }
            case Control::ProjectList: {
                const auto position = ListPosition(cell, checks::kProjectScaleCaptions);
                if (!position) return refuse("one of " + ProjectScaleText() + "or nothing");
                request.Step4.Projects[column.Index] = *position;
                break;
            }
            case Control::Slider: {
                const auto position = SliderPosition(cell);
                if (!position) return refuse("a whole number from 1 to 10, or nothing for 10");
                request.Step3.Sliders[column.Index] = *position;
                break;
            }
        }
    }
    return request;
}

bool IsEmptyRow(const csv::Record& row) {
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (!row[i].empty()) return false;
    }
    return true;
}

}  // namespace telvaro::eval
