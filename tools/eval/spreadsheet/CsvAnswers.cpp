/*
 * Turns rows of a spreadsheet into the answers the screens' checks take, and turns a failed check
 * back into the column, cell or JSON path it concerns. One table of answer columns drives both
 * directions, and the layout's AnswerFields and AnswerNames run parallel to it. DetectSeparator
 * picks how the header is split and ReadCsvHeader builds the layout. AddMarkEvidence can then
 * gather the number cells, and SettleDecimalMark must have fixed the mark before ReadCsvAnswers
 * reads a row. ReadCsvAnswers goes through the whole table for each row and gives either a full
 * set of answers or one refusal covering every bad cell.
 */
#include "eval/spreadsheet/CsvAnswers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "telvaro/checks/ScreenChecks.h"
#include "telvaro/text/AsciiText.h"

using telvaro::model::Int16;
using telvaro::model::kHighestRating;
using telvaro::model::kLowestRating;

namespace telvaro::eval::spreadsheet {
namespace {

using text::EqualsIgnoringCase;

// Decides both how a cell is read (a caption, a number kept as text, or a slider position) and
// which part of AnswersRequest receives it.
enum class Control { GreList, Step1Text, Step2Text, Slider, ProjectList, YesNoList };

// A Kind and Index pair must occur once in the table: ColumnOf finds a column by that pair and
// returns the first match.
struct AnswerColumn {
    const char* Name;
    Control Kind;
    std::size_t Index;  // within the screen's indexed group
};

// The order matters beyond this table. A layout's AnswerFields and AnswerNames use the same
// positions, kCatsColumn is a position in it, and ReadCsvAnswers reports the first bad cell in
// this order rather than in the sheet's.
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

// Built at compile time from the table, so the names cannot drift from it, and the span
// AnswerColumnNames returns points at storage that lives as long as the program.
constexpr std::array<const char*, kAnswerColumns.size()> kNames = [] {
    std::array<const char*, kAnswerColumns.size()> names{};
    for (std::size_t i = 0; i < names.size(); ++i) names[i] = kAnswerColumns[i].Name;
    return names;
}();

// Only space and tab count, so a line break inside a quoted cell is not trimmed away.
bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// The result is a view into the caller's text, with nothing copied, so it must not outlive that
// text.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Counted in bytes, not characters; Quoted and CutCell share it, so a cell is shortened at the
// same length in both.
constexpr std::size_t kShown = 40;
// Between what an unreadable cell holds and how it shows.
constexpr char kShownMark = '\x02';

// An offending cell in a message: quoted, and cut short when it is long.
std::string Quoted(std::string_view cell) {
    if (cell.size() <= kShown) return "\"" + std::string(cell) + "\"";
    return "\"" + std::string(cell.substr(0, kShown)) + "...\"";
}

// A list's position for the caption chosen; nothing chosen for an empty cell.
// Captions match without regard to ASCII case or blanks around them.
template <std::size_t N>
std::optional<int> ListPosition(std::string_view cell, const std::array<const char*, N>& items) {
    // Two outcomes must stay apart here: kNoSelection is a valid answer for an empty or blank
    // cell, while nullopt means a caption the list does not have, which StoreAnswer turns into a
    // refusal.
    const std::string_view caption = Trimmed(cell);
    if (caption.empty()) return checks::kNoSelection;
    for (std::size_t i = 0; i < N; ++i) {
        if (EqualsIgnoringCase(caption, items[i])) return static_cast<int>(i);
    }
    return std::nullopt;
}

// Each caption is followed by a comma and a blank, the last one too, because StoreAnswer puts "or
// nothing" straight after it.
std::string ProjectScaleText() {
    std::string text;
    for (const char* caption : checks::kProjectScaleCaptions) text += std::string(caption) + ", ";
    return text;
}

// A slider's position: a whole number from 1 to 10 in any decimal form
// ("10.00" from a number format with decimals); an empty cell leaves the
// slider where it starts.
std::optional<Int16> SliderPosition(std::string_view number) {
    const std::string_view digits = Trimmed(number);
    if (digits.empty()) return kHighestRating;
    // The whole-number test also rejects a NaN, which equals nothing, and the range test rejects
    // an infinity, so the cast below sees only values that fit. "7.00" gives 7; "7.5" differs from
    // its floor 7 and is refused.
    const std::optional<double> value = checks::RealEntry(digits);
    if (!value || *value != std::floor(*value) || *value < kLowestRating ||
        *value > kHighestRating) {
        return std::nullopt;
    }
    return static_cast<Int16>(*value);
}

// The four percentages of Step 1 and the percentiles of Step 2, as a sheet
// formatted as Percent writes them: "90%" is 90.
bool TakesPercentSign(const AnswerColumn& column) {
    // By the table, Step 1's positions 0 to 2 are class_top_percent, university_top_percent and
    // own_percent, and Step 2's 3 to 5 are the three percentiles. Moving an Index in the table
    // means changing these ranges too.
    return (column.Kind == Control::Step1Text && column.Index <= 2) ||
           (column.Kind == Control::Step2Text && column.Index >= 3 && column.Index <= 5);
}

// Columns whose cells go through ReadNumberCell and count as evidence of the decimal mark; the
// list columns are matched by caption instead.
bool IsNumberColumn(const AnswerColumn& column) {
    return column.Kind == Control::Step1Text || column.Kind == Control::Step2Text ||
           column.Kind == Control::Slider;
}

// The one answer column a header may leave out: the evaluation never reads it.
constexpr std::size_t kCatsColumn = 23;
// Stops the build when a column is added or moved before cats, which would otherwise let the
// header omit the wrong column.
static_assert(std::string_view(kAnswerColumns[kCatsColumn].Name) == "cats");

// The answer column of a screen's control.
const AnswerColumn* ColumnOf(const std::string& screen, const checks::CheckFailure& failure) {
    // Returns a pointer into kAnswerColumns itself, not to a copy: callers subtract the table's
    // start from it to get the column's position in the layout.
    const auto find = [&](Control kind, std::size_t index) -> const AnswerColumn* {
        for (const AnswerColumn& column : kAnswerColumns) {
            if (column.Kind == kind && column.Index == index) return &column;
        }
        return nullptr;
    };
    // A negative index, from a control that is not part of an indexed group, is taken as 0 so that
    // the cast to an unsigned type cannot turn it into a huge number.
    const auto index = static_cast<std::size_t>(failure.Index < 0 ? 0 : failure.Index);
    if (screen == "Form2") {
        // Form2 and Form5 each hold two kinds of control, so the group name decides; on Form2
        // anything but Text1 is the GRE list, on Form5 anything but Combo1 is a Yes/No list.
        return failure.Group == "Text1" ? find(Control::Step1Text, index)
                                        : find(Control::GreList, 0);
    }
    if (screen == "Form3") return find(Control::Step2Text, index);
    if (screen == "Form4") return find(Control::Slider, index);
    if (screen == "Form5") {
        return failure.Group == "Combo1" ? find(Control::ProjectList, index)
                                         : find(Control::YesNoList, index);
    }
    // Null for any other screen, as for an index the table lacks; callers answer it with an empty
    // text or kAbsentField.
    return nullptr;
}

// The path is the step's name and the column's Index: writing, a slider with Index 2, gives
// "step3[2]", and published gives "step4.yesno[0]". Only gre stands without an index.
std::string JsonPathOf(const AnswerColumn& column) {
    const std::string index = "[" + std::to_string(column.Index) + "]";
    switch (column.Kind) {
        case Control::GreList:
            return "gre";
        case Control::Step1Text:
            return "step1" + index;
        case Control::Step2Text:
            return "step2" + index;
        case Control::Slider:
            return "step3" + index;
        case Control::ProjectList:
            return "step4.projects" + index;
        case Control::YesNoList:
            break;
    }
    return "step4.yesno" + index;
}

// The score DetectSeparator compares: how many header fields name an answer column. A name given
// twice counts twice, as ReadCsvHeader is the one to refuse it.
std::size_t CountAnswerColumns(const csv::Record& header) {
    std::size_t count = 0;
    for (std::size_t field = 0; field < header.size(); ++field) {
        for (const AnswerColumn& column : kAnswerColumns) {
            if (EqualsIgnoringCase(Trimmed(header[field]), column.Name)) ++count;
        }
    }
    return count;
}

}  // namespace

std::string CutCell(std::string_view cell) {
    if (cell.size() <= kShown) return std::string(cell);
    // The byte at end is the first one dropped; while it continues a character, the cut moves back
    // to that character's first byte. With 39 ASCII bytes and then a two-byte character, byte 40
    // is a continuation, so end becomes 39 and the whole character is left out. The cell is longer
    // than kShown here, so reading that byte is within bounds.
    std::size_t end = kShown;
    // Not inside a UTF-8 sequence: a cut character would read as U+FFFD.
    while (end > 0 && (static_cast<unsigned char>(cell[end]) & 0xC0) == 0x80) --end;
    return std::string(cell.substr(0, end));
}

std::vector<std::pair<std::string, std::string>> AnswersAsRead(const CsvLayout& layout,
                                                               const csv::Record& row) {
    std::vector<std::pair<std::string, std::string>> answers;
    for (std::size_t c = 0; c < kAnswerColumns.size(); ++c) {
        // A layout not yet filled, an absent cats column and a short row all end as an empty
        // value: kAbsentField is the largest size_t, so it fails the comparison with the row's
        // size below.
        const std::size_t field =
            c < layout.AnswerFields.size() ? layout.AnswerFields[c] : kAbsentField;
        answers.emplace_back(kAnswerColumns[c].Name,
                             field < row.size() ? std::string(row[field]) : std::string());
    }
    return answers;
}

std::vector<std::pair<std::string, std::string>> AnswersAsRead(const AnswersRequest& request) {
    // A negative position or one beyond the captions shows as empty rather than indexing outside
    // the list, so answers can be shown before they have been checked.
    const auto caption = [](int position, const auto& captions) -> std::string {
        if (position < 0 || static_cast<std::size_t>(position) >= captions.size()) return {};
        return captions[static_cast<std::size_t>(position)];
    };
    std::vector<std::pair<std::string, std::string>> answers;
    // Follows the table's order, as the overload for a sheet's row does, so both give the same
    // names in the same sequence.
    for (const AnswerColumn& column : kAnswerColumns) {
        std::string value;
        switch (column.Kind) {
            case Control::GreList:
                value = caption(request.Step1.GreChoice, checks::kYesNoCaptions);
                break;
            case Control::Step1Text:
                value = request.Step1.Texts[column.Index];
                break;
            case Control::Step2Text:
                value = request.Step2.Texts[column.Index];
                break;
            case Control::Slider:
                value = std::to_string(request.Step3.Sliders[column.Index]);
                break;
            case Control::ProjectList:
                value =
                    caption(request.Step4.Projects[column.Index], checks::kProjectScaleCaptions);
                break;
            case Control::YesNoList:
                value = caption(request.Step4.YesNo[column.Index], checks::kYesNoCaptions);
                break;
        }
        answers.emplace_back(column.Name, std::move(value));
    }
    return answers;
}

std::span<const char* const> AnswerColumnNames() {
    return kNames;
}

char DetectSeparator(std::string_view start) {
    char best = ',';
    std::size_t bestCount = 0;
    // Each candidate parses the start afresh, and only a strictly higher count replaces the best,
    // so a tie goes to the earlier one and comma stands when nothing matches. For
    // "gre;verbal;subject", a comma gives one field that matches no column, a semicolon gives
    // three matches and wins.
    for (const char separator : {',', ';', '\t'}) {
        csv::ReaderOptions options;
        options.Separator = separator;
        csv::Reader reader(start, options);
        // A header cut short in its quotes is a bad record: nothing found.
        if (reader.Next() != csv::Reader::Result::Record) continue;
        const std::size_t count = CountAnswerColumns(reader.Current());
        if (count > bestCount) {
            best = separator;
            bestCount = count;
        }
    }
    return best;
}

const char* SeparatorName(char separator) {
    if (separator == ';') return "semicolon";
    if (separator == '\t') return "tab";
    return "comma";
}

// Works without a layout, so the name is the table's own spelling; the overload that takes a
// layout gives the header's.
std::string ColumnOfControl(const std::string& screen, const checks::CheckFailure& failure,
                            bool jsonPath) {
    const AnswerColumn* column = ColumnOf(screen, failure);
    if (!column) return {};
    return jsonPath ? JsonPathOf(*column) : std::string(column->Name);
}

// Compares names as ReadCsvHeader does, trimmed and without regard to ASCII case, so a column gets
// the same role in both.
ColumnUse UseOfColumn(std::string_view name) {
    for (const AnswerColumn& column : kAnswerColumns) {
        if (!EqualsIgnoringCase(Trimmed(name), column.Name)) continue;
        return TakesPercentSign(column) ? ColumnUse::Percentage : ColumnUse::Answer;
    }
    return ColumnUse::Carried;
}

// The text is the first mark, what the cell holds, the second mark, then what it shows. The
// one-argument overload below takes it apart again, so the two must change together.
std::string UnreadableCell(std::string_view holds, std::string_view shown) {
    return kUnreadableCellMark + std::string(holds) + kShownMark + std::string(shown);
}

// The position found indexes AnswerFields directly, so the layout must come from ReadCsvHeader,
// which fills an entry for each answer column.
std::size_t FieldOfColumn(const CsvLayout& layout, std::string_view column) {
    for (std::size_t c = 0; c < kAnswerColumns.size(); ++c) {
        if (EqualsIgnoringCase(Trimmed(column), kAnswerColumns[c].Name))
            return layout.AnswerFields[c];
    }
    return kAbsentField;
}

std::string ColumnOfControl(const CsvLayout& layout, const std::string& screen,
                            const checks::CheckFailure& failure) {
    const AnswerColumn* column = ColumnOf(screen, failure);
    if (!column) return {};
    const auto c = static_cast<std::size_t>(column - kAnswerColumns.data());
    // The table's name stands in when the layout has no spelling for the column, so a refusal can
    // still name it.
    return c < layout.AnswerNames.size() && !layout.AnswerNames[c].empty() ? layout.AnswerNames[c]
                                                                           : column->Name;
}

std::size_t FieldOfControl(const CsvLayout& layout, const std::string& screen,
                           const checks::CheckFailure& failure) {
    const AnswerColumn* column = ColumnOf(screen, failure);
    if (!column) return kAbsentField;
    return layout.AnswerFields[static_cast<std::size_t>(column - kAnswerColumns.data())];
}

std::string CellName(std::size_t field, std::int64_t row) {
    if (field == kAbsentField) return {};
    std::string letters;
    // Letters count from 1 with no zero digit, hence the n - 1 in both places, and they come out
    // last letter first. Field 27 starts with n = 28: 27 % 26 = 1 gives B and n becomes 1, which
    // gives A, so the name is "AB". Field 25 is "Z" and field 26 "AA".
    for (std::size_t n = field + 1; n > 0; n = (n - 1) / 26) {
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    }
    return letters + std::to_string(row);
}

// The view points into the row's own text, so it is good only as long as that text is.
std::string_view CellOfControl(const CsvLayout& layout, const csv::Record& row,
                               const std::string& screen, const checks::CheckFailure& failure) {
    const AnswerColumn* column = ColumnOf(screen, failure);
    if (!column) return {};
    const auto c = static_cast<std::size_t>(column - kAnswerColumns.data());
    const std::size_t field = layout.AnswerFields[c];
    return field < row.size() ? row[field] : std::string_view();
}

std::variant<CsvLayout, std::string> ReadCsvHeader(const csv::Record& header, char separator) {
    CsvLayout layout;
    layout.Separator = separator;
    // A first setting from no evidence, so that the layout is usable at once; calling
    // SettleDecimalMark again with the gathered cells or a chosen mark replaces it. Separator has
    // to be set before this, since the output's mark may follow it.
    SettleDecimalMark(layout, MarkEvidence{}, DecimalMark::Unknown);
    layout.FieldCount = header.size();
    std::vector<std::optional<std::size_t>> found(kAnswerColumns.size());
    for (std::size_t field = 0; field < header.size(); ++field) {
        const std::string_view name = Trimmed(header[field]);
        bool isAnswer = false;
        for (std::size_t c = 0; c < kAnswerColumns.size(); ++c) {
            if (!EqualsIgnoringCase(name, kAnswerColumns[c].Name)) continue;
            // Matching ignores case and blanks, so "GRE" and "gre " are the same column named
            // twice. Carried columns are not compared, so they may share a name.
            if (found[c]) {
                return "the header names the column " + std::string(kAnswerColumns[c].Name) +
                       " twice";
            }
            found[c] = field;
            isAnswer = true;
        }
        if (!isAnswer) {
            layout.CarriedFields.push_back(field);
            // Kept with its blanks and case, unlike the answer names, which are trimmed below.
            layout.CarriedNames.emplace_back(header[field]);
        }
    }
    std::vector<std::string> missing;
    // Pushes one entry per answer column whether it was found or not, which keeps AnswerFields and
    // AnswerNames in step with the table. An absent cats gets kAbsentField and the table's own
    // name.
    for (std::size_t c = 0; c < kAnswerColumns.size(); ++c) {
        if (!found[c] && c != kCatsColumn) missing.emplace_back(kAnswerColumns[c].Name);
        layout.AnswerFields.push_back(found[c].value_or(kAbsentField));
        layout.AnswerNames.emplace_back(found[c] ? Trimmed(header[*found[c]])
                                                 : kAnswerColumns[c].Name);
    }
    if (missing.empty()) return layout;
    // Any separator but a comma is named, because a wrong guess at it would itself make columns
    // appear missing: "the header looks semicolon-separated and has no columns verbal, subject".
    std::string message =
        separator == ','
            ? "the header"
            : "the header looks " + std::string(SeparatorName(separator)) + "-separated and";
    message += missing.size() == 1 ? " has no column " : " has no columns ";
    for (std::size_t i = 0; i < missing.size(); ++i) {
        message += (i == 0 ? "" : ", ") + missing[i];
    }
    message += " (every answer column must be there, even when empty; see --help)";
    return message;
}

// Only the answer columns that hold numbers are heard, so commas in names or other carried text
// cannot sway the decimal mark. Fields a short row lacks are passed over.
void AddMarkEvidence(const CsvLayout& layout, const csv::Record& row, MarkEvidence& evidence) {
    for (std::size_t c = 0; c < kAnswerColumns.size(); ++c) {
        const std::size_t field = layout.AnswerFields[c];
        if (IsNumberColumn(kAnswerColumns[c]) && field < row.size()) evidence.Add(row[field]);
    }
}

void SettleDecimalMark(CsvLayout& layout, const MarkEvidence& evidence, DecimalMark chosen) {
    layout.Mark = chosen != DecimalMark::Unknown ? chosen : evidence.Mark();
    // Mark governs reading and may stay Unknown; DecimalComma governs writing and must be one or
    // the other. With an Unknown mark, a semicolon-separated sheet is written with decimal commas
    // and a tab-separated one with points.
    layout.DecimalComma = layout.Mark == DecimalMark::Unknown ? layout.Separator == ';'
                                                              : layout.Mark == DecimalMark::Comma;
}

// A workbook cell the reader could not take, as the workbook layer marks it:
// the text the cell shows and why the column refuses it.
std::pair<std::string_view, std::string> UnreadableCell(std::string_view cell) {
    // The cell must begin with kUnreadableCellMark, which the substr from 1 skips. A cell that
    // holds "a date" and shows "May 5" gives the text "May 5" and the reason "the cell holds a
    // date (May 5), which this column does not take"; with nothing shown, the brackets are
    // dropped. The returned text is a view into the cell.
    const std::size_t shown = cell.find(kShownMark);
    const std::string_view holds = cell.substr(1, shown - 1);
    const std::string_view text =
        shown == std::string_view::npos ? std::string_view() : cell.substr(shown + 1);
    return {text, "the cell holds " + std::string(holds) + (text.empty() ? "" : " (") +
                      std::string(text) + (text.empty() ? "" : ")") +
                      ", which this column does not take"};
}

// Puts one answer where its screen takes it; when the cell cannot be taken,
// what it should have held.
std::optional<std::string> StoreAnswer(const AnswerColumn& column, std::string_view cell,
                                       NumberCell& number, AnswersRequest& request) {
    // Text and slider columns take number.Text, which ReadCsvAnswers has filled, and the list
    // columns take the raw cell. The phrase returned on failure is a fragment, set between
    // "expected " and ", not" by the caller.
    switch (column.Kind) {
        case Control::Step1Text:
            // Stored as text with no range check here; the screens' own checks judge the value
            // later.
            request.Step1.Texts[column.Index] = std::move(number.Text);
            return std::nullopt;
        case Control::Step2Text:
            request.Step2.Texts[column.Index] = std::move(number.Text);
            return std::nullopt;
        case Control::GreList:
        case Control::YesNoList: {
            const auto position = ListPosition(cell, checks::kYesNoCaptions);
            if (!position) return "Yes, No or nothing";
            if (column.Kind == Control::GreList) {
                request.Step1.GreChoice = *position;
            } else {
                request.Step4.YesNo[column.Index] = *position;
            }
            return std::nullopt;
        }
        case Control::ProjectList: {
            const auto position = ListPosition(cell, checks::kProjectScaleCaptions);
            if (!position) return "one of " + ProjectScaleText() + "or nothing";
            request.Step4.Projects[column.Index] = *position;
            return std::nullopt;
        }
        case Control::Slider: {
            const auto position = SliderPosition(number.Text);
            if (!position) return "a whole number from 1 to 10, or nothing for 10";
            request.Step3.Sliders[column.Index] = *position;
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::variant<AnswersRequest, InvalidLine> ReadCsvAnswers(const CsvLayout& layout,
                                                         const csv::Record& row) {
    // The row must have the header's number of fields, because a cell is fetched below by its
    // field without comparing it with the row's size.
    AnswersRequest request;
    std::optional<InvalidLine> first;
    // Must be given an element of kAnswerColumns by reference, since the column's position is
    // worked out from its address.
    const auto refuse = [&](const AnswerColumn& column, std::string_view cell,
                            const std::string& why) {
        const std::string& name =
            layout.AnswerNames[static_cast<std::size_t>(&column - kAnswerColumns.data())];
        // The first refusal carries the full reason; later ones only add to Also. With "maybe" in
        // both gre and published, the message is about gre and Also is "published=maybe".
        if (!first) {
            first = InvalidLine{"column " + name + ": " + why, name, CutCell(cell), {}};
            return;
        }
        first->Also += (first->Also.empty() ? "" : "; ") + name + "=" + CutCell(cell);
    };
    for (std::size_t c = 0; c < kAnswerColumns.size(); ++c) {
        const AnswerColumn& column = kAnswerColumns[c];
        const std::size_t field = layout.AnswerFields[c];
        // An absent cats reads as an empty cell, which its list accepts as no selection, so
        // leaving the column out never refuses a row.
        const std::string_view cell = field == kAbsentField ? std::string_view() : row[field];
        // Tested before any other reading, so a marked cell is refused with what it holds instead
        // of as a bad number or caption. In a CSV file the same byte is ordinary text.
        if (layout.FromWorkbook && cell.starts_with(kUnreadableCellMark)) {
            const auto [text, why] = UnreadableCell(cell);
            refuse(column, text, why);
            continue;
        }
        // Made anew for each column, because StoreAnswer moves its text out.
        NumberCell number;
        if (IsNumberColumn(column)) {
            // The decimal mark and any percent sign are dealt with here, so the text StoreAnswer
            // keeps is ReadNumberCell's, not the raw cell.
            number = ReadNumberCell(cell, layout.Mark, TakesPercentSign(column));
            if (!number.Fault.empty()) {
                refuse(column, cell, number.Fault);
                continue;
            }
        }
        if (const auto expected = StoreAnswer(column, cell, number, request)) {
            refuse(column, cell, "expected " + *expected + ", not " + Quoted(cell));
        }
    }
    // One bad cell is enough to withhold the whole request, so a partly filled one never reaches
    // the caller.
    if (first) return std::move(*first);
    return request;
}

// Cells are not trimmed: one holding just a blank makes the row count as filled. A row with no
// fields is empty.
bool IsEmptyRow(const csv::Record& row) {
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (!row[i].empty()) return false;
    }
    return true;
}

}  // namespace telvaro::eval::spreadsheet
