// An Office Open XML workbook (.xlsx): the workbook part names the sheets in
// order and their parts through its relationships; the shared strings and
// the cell styles (which number format says Percent or a date) are read
// whole, the sheet streamed.

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

#include "eval/workbook/SheetSource.h"
#include "eval/workbook/WorkbookRows.h"

namespace telvaro::eval::workbook {
namespace {

// Transitional and strict Office Open XML alike: names are compared by their
// local part, the relationship id by its namespace's end.
constexpr std::string_view kRelationships = "relationships";

// Lets the small parts be read with lambdas in place of a class for each. The start callback is
// called unchecked and must be given; the other two may be left out. The lambdas below capture
// locals of the function that builds the object, so it must not outlive that function.
class Events final : public XmlEvents {
  public:
    using StartFn = std::function<void(std::string_view, const char*, const char**)>;
    using EndFn = std::function<void(std::string_view)>;
    using TextFn = std::function<void(std::string_view)>;
    Events(std::string part, StartFn start, EndFn end = {}, TextFn text = {})
        : XmlEvents(std::move(part)),
          start_(std::move(start)),
          end_(std::move(end)),
          text_(std::move(text)) {}

  protected:
    void Start(const char* name, const char** attributes) override {
        start_(LocalName(name), name, attributes);
    }
    void End(const char* name) override {
        if (end_) end_(LocalName(name));
    }
    void Text(std::string_view text) override {
        if (text_) text_(text);
    }

  private:
    StartFn start_;
    EndFn end_;
    TextFn text_;
};

void ParseWhole(Events& events, const std::string& text) {
    // The text goes in as one piece marked as the last, so a caller can use what its callbacks
    // gathered as soon as this returns.
    events.Feed(text, true);
}

// A missing attribute and an empty one both read as "". Where the difference matters, as for a
// cell's r and s, Attribute is called directly.
std::string Value(const char** attributes, std::string_view local, std::string_view uriEnd = {}) {
    const char* value = Attribute(attributes, local, uriEnd);
    return value ? value : "";
}

struct SheetEntry {
    std::string Name;
    std::string Relation;
};

struct Relation {
    std::string Target;
    std::string Type;
};

std::vector<SheetEntry> SheetsOf(const std::string& workbook) {
    std::vector<SheetEntry> sheets;
    Events events("xl/workbook.xml", [&](std::string_view local, const char*, const char** a) {
        // The order of the entries is kept because OpenXlsxRows takes the first worksheet when no
        // name is given. The namespace end picks out the relationship id, which is the key into
        // the map from RelationsOf.
        if (local == "sheet") sheets.push_back({Value(a, "name"), Value(a, "id", kRelationships)});
    });
    ParseWhole(events, workbook);
    return sheets;
}

// Keyed by Id, the value a sheet entry holds in Relation; an Id that occurs twice keeps its last
// target.
std::map<std::string, Relation> RelationsOf(const std::string& part, const std::string& text) {
    std::map<std::string, Relation> relations;
    Events events(part, [&](std::string_view local, const char*, const char** a) {
        if (local == "Relationship")
            relations[Value(a, "Id")] = {Value(a, "Target"), Value(a, "Type")};
    });
    ParseWhole(events, text);
    return relations;
}

// A relationship's target as a part name: relative to xl/, or from the root.
std::string PartName(const std::string& target) {
    // "/xl/worksheets/sheet1.xml" and "worksheets/sheet1.xml" both give
    // "xl/worksheets/sheet1.xml", since archive part names have no leading slash.
    if (target.starts_with('/')) return target.substr(1);
    return "xl/" + target;
}

enum class Style : unsigned char { Plain, Percent, Date };

// A number format's code: Percent when a section shows "%", a date or time
// when one shows y, d, h or s (outside quotes, escapes and brackets: "[Red]").
Style StyleOfCode(std::string_view code) {
    bool quoted = false, bracket = false;
    bool percent = false, date = false;
    // One pass over all sections of the code, skipping what is only literal text: in 0" days"% the
    // quotes hide the d, y and s, and the % outside them makes it Percent.
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (quoted) {
            quoted = c != '"';
        } else if (bracket) {
            bracket = c != ']';
        } else if (c == '"') {
            quoted = true;
        } else if (c == '[') {
            bracket = true;
        } else if (c == '\\' || c == '_' || c == '*') {
            // Each of these three takes the character after it as a literal, a width or a filler,
            // so that one says nothing about the format. At the end of the code the extra step
            // just ends the loop.
            ++i;
        } else if (c == '%') {
            percent = true;
        } else if (std::string_view("yYdDhHsS").find(c) != std::string_view::npos) {
            date = true;
        }
    }
    // A date wins over a percent sign, so a code showing both is treated as a date and not read as
    // a number.
    if (date) return Style::Date;
    return percent ? Style::Percent : Style::Plain;
}

// The built-in formats: 9 and 10 are Percent; 14 to 22, 45 to 47 and the
// East Asian 27 to 36 and 50 to 58 dates and times.
Style StyleOfBuiltIn(long id) {
    if (id == 9 || id == 10) return Style::Percent;
    if ((id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) ||
        (id >= 50 && id <= 58)) {
        return Style::Date;
    }
    return Style::Plain;
}

long Number(const std::string& text) {
    // from_chars leaves the value alone when it fails, so missing, unreadable or out-of-range text
    // gives -1, which callers treat as no valid index or format. Characters after the digits are
    // ignored.
    long value = -1;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// The result is indexed by a cell's s attribute, so it needs one entry for each xf of cellXfs, in
// order. Without a styles part it is empty and every cell counts as Plain.
std::vector<Style> StylesOf(const std::optional<std::string>& text) {
    std::vector<Style> styles;
    if (!text) return styles;
    std::map<long, Style> custom;
    bool inCellFormats = false;
    Events events(
        "xl/styles.xml",
        [&](std::string_view local, const char*, const char** a) {
            if (local == "numFmt")
                custom[Number(Value(a, "numFmtId"))] = StyleOfCode(Value(a, "formatCode"));
            if (local == "cellXfs") inCellFormats = true;
            // cellStyleXfs holds xf elements too; counting those would shift every index a cell
            // uses.
            if (local == "xf" && inCellFormats) {
                const long id = Number(Value(a, "numFmtId"));
                const auto found = custom.find(id);
                // The workbook's own formats are looked up first, so a numFmt that redefines a
                // built-in id is honoured. This relies on numFmts standing before cellXfs in the
                // part, as the format's schema orders them.
                styles.push_back(found != custom.end() ? found->second : StyleOfBuiltIn(id));
            }
        },
        [&](std::string_view local) {
            if (local == "cellXfs") inCellFormats = false;
        });
    ParseWhole(events, *text);
    return styles;
}

std::vector<std::string> SharedStringsOf(const std::optional<std::string>& text) {
    std::vector<std::string> strings;
    if (!text) return strings;
    int phonetic = 0;  // inside a reading aid (rPh), whose text is not the cell's
    bool inText = false;
    Events events(
        "xl/sharedStrings.xml",
        [&](std::string_view local, const char*, const char**) {
            // Added even if the entry turns out to have no text, because cells name strings by
            // position.
            if (local == "si") strings.emplace_back();
            if (local == "rPh") ++phonetic;
            // The test for an empty list keeps the text callback from calling back() when a <t>
            // comes before the first <si>.
            if (local == "t") inText = phonetic == 0 && !strings.empty();
        },
        [&](std::string_view local) {
            if (local == "rPh") --phonetic;
            if (local == "t") inText = false;
        },
        [&](std::string_view text) {
            // Appended, not assigned: a string with mixed formatting comes as several <t> runs,
            // and the parser may deliver one run in pieces.
            if (inText) strings.back() += text;
        });
    ParseWhole(events, *text);
    return strings;
}

// A date's serial number as the day it counts to (from 1899-12-30, as
// spreadsheets count): 45413 is 2024-05-01. A time of day shows as its serial.
std::string DateText(double serial) {
    // Written as a negated range so that NaN falls in here as well. The bounds also make the cast
    // to long below safe and keep z positive, so plain integer division rounds down as the steps
    // need.
    if (!(serial >= 1 && serial < 3e6) || serial != std::floor(serial)) {
        char text[32];
        return std::string(text, static_cast<std::size_t>(
                                     std::to_chars(text, text + sizeof text, serial).ptr - text));
    }
    // Days to a civil date (the proleptic Gregorian calendar), from 1970-01-01.
    const long z = static_cast<long>(serial) - 25569 + 719468;
    // An era is 400 years, or 146097 days, after which the calendar repeats. Here era is 5 and
    // doe, the day within it, is 8827.
    const long era = z / 146097;
    const long doe = z - era * 146097;
    // Takes out the leap days before dividing by 365: (8827 - 6) / 365 gives year 24 of the era,
    // and the next line leaves day 61 of that year.
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Years are counted from 1 March, so a leap day falls at the end and the months follow one
    // pattern of lengths. Day 61 gives mp 2, which is May, and day 1.
    const long mp = (5 * doy + 2) / 153;
    const long day = doy - (153 * mp + 2) / 5 + 1;
    const long month = mp < 10 ? mp + 3 : mp - 9;
    // January and February are months 10 and 11 of a year that began the March before, so they
    // belong to the next calendar year. The example ends as 24 + 2000 + 0 = 2024.
    const long year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    const auto two = [](long n) { return std::string(n < 10 ? "0" : "") + std::to_string(n); };
    return std::to_string(year) + "-" + two(month) + "-" + two(day);
}

// The sheet part: rows of cells, each with its reference, style and type,
// and a value, a formula or an inline string.
class XlsxSheet final : public SheetEvents {
  public:
    XlsxSheet(std::string part, std::vector<std::string> strings, std::vector<Style> styles)
        : SheetEvents(std::move(part)), strings_(std::move(strings)), styles_(std::move(styles)) {}

  protected:
    // A <c> resets the cell's state, the elements inside it set flags and switch on collecting,
    // Text gathers the value, and the closing tag hands the finished cell to Rows().
    void Start(const char* name, const char** attributes) override {
        const std::string_view local = LocalName(name);
        if (local == "row") {
            const char* r = Attribute(attributes, "r");
            // A row may leave out its number or hold an unreadable one; from_chars then leaves the
            // default, the row after the last. StartRow refuses numbers that go back.
            std::int64_t row = Rows().NextRow();
            if (r) std::from_chars(r, r + std::strlen(r), row);
            Rows().StartRow(row);
            row_ = row;
            column_ = 0;
        } else if (local == "c") {
            const char* r = Attribute(attributes, "r");
            const std::int64_t column = r ? ColumnOfReference(r) : -1;
            // A cell without a usable reference stands just right of the one before it: after C7,
            // column_ is 3, so it is read as D7.
            cellColumn_ = column >= 0 ? column : column_;
            type_ = Value(attributes, "t");
            const char* s = Attribute(attributes, "s");
            // A missing style means style 0, the first entry of cellXfs, while an unreadable one
            // becomes -1 and is read as Plain.
            style_ = s ? Number(s) : 0;
            value_.clear();
            hasValue_ = hasFormula_ = false;
        } else if (local == "v") {
            hasValue_ = true;
            collecting_ = true;
        } else if (local == "f") {
            // Only noted: collecting_ stays off, so the formula's own text never gets into the
            // value.
            hasFormula_ = true;
        } else if (local == "is") {
            // Set here and not at <t>, so an inline string without any text still counts as a
            // value.
            hasValue_ = true;
        } else if (local == "t") {
            collecting_ = true;
        } else if (local == "rPh") {
            ++phonetic_;
        }
    }
    void End(const char* name) override {
        const std::string_view local = LocalName(name);
        if (local == "v" || local == "t") {
            collecting_ = false;
        } else if (local == "rPh") {
            --phonetic_;
        } else if (local == "c") {
            // The cell is read only when it closes, since its type is known at the start but its
            // value and formula come as child elements.
            Rows().Cell(cellColumn_, CellRead());
            column_ = cellColumn_ + 1;
        } else if (local == "row") {
            Rows().EndRow();
        } else if (local == "sheetData") {
            // Once stopped, SheetSource::Refill reads no more of the part and goes on to Finish.
            Stop();  // the rest of the part holds no cells
        }
    }
    void Text(std::string_view text) override {
        // A value can arrive in several pieces or runs, so they are joined; text inside a reading
        // aid is left out.
        if (collecting_ && phonetic_ == 0) value_ += text;
    }

  private:
    SheetCell CellRead() const {
        SheetCell cell;
        const auto unreadable = [&](const char* holds, std::string shown) {
            cell.What = SheetCell::Kind::Unreadable;
            cell.Holds = holds;
            cell.Text = std::move(shown);
            return cell;
        };
        // A formula's value is saved in <v>; some writers leave it empty.
        if (!hasValue_ || (value_.empty() && type_ != "str" && type_ != "inlineStr")) {
            if (hasFormula_) {
                return unreadable("a formula with no saved value (open the workbook and save it)",
                                  "");
            }
            // Neither value nor formula: a blank that carries only a style, returned as Empty so
            // that it does not widen the row.
            return cell;
        }
        if (type_ == "s") {
            const long index = Number(value_);
            // An index that is no number is -1 from Number and is refused here too.
            if (index < 0 || static_cast<std::size_t>(index) >= strings_.size()) {
                throw WorkbookFault("cell " + CellReference(cellColumn_, row_) +
                                    " names shared string " + value_ + ", but the workbook has " +
                                    std::to_string(strings_.size()) + " (a damaged file)");
            }
            cell.What = SheetCell::Kind::Text;
            cell.Text = strings_[static_cast<std::size_t>(index)];
            return cell;
        }
        if (type_ == "str" || type_ == "inlineStr") {
            // A formula that gave "" is saved as type str with an empty value; it is a blank cell,
            // not an unreadable one.
            cell.What = value_.empty() ? SheetCell::Kind::Empty : SheetCell::Kind::Text;
            cell.Text = value_;
            return cell;
        }
        if (type_ == "b") return unreadable("a truth value", value_ == "1" ? "TRUE" : "FALSE");
        if (type_ == "e") return unreadable("an error value", value_);
        if (type_ == "d") return unreadable("a date", value_);
        // Any type not handled above, or none, is taken as a number, and SavedNumber throws if the
        // text is not one.
        const double number = SavedNumber(value_, cellColumn_, row_);
        // A style index outside the table falls back to Plain, so the number is used as saved.
        const Style style = style_ >= 0 && static_cast<std::size_t>(style_) < styles_.size()
                                ? styles_[static_cast<std::size_t>(style_)]
                                : Style::Plain;
        if (style == Style::Date) return unreadable("a date or time", DateText(number));
        cell.What = SheetCell::Kind::Number;
        cell.Number = number;
        cell.Percent = style == Style::Percent;
        return cell;
    }

    std::vector<std::string> strings_;
    std::vector<Style> styles_;
    std::int64_t row_ = 0, column_ = 0, cellColumn_ = 0;
    std::string type_, value_;
    long style_ = 0;
    bool hasValue_ = false, hasFormula_ = false, collecting_ = false;
    int phonetic_ = 0;
};

std::string SheetNames(const std::vector<SheetEntry>& sheets) {
    std::string names;
    for (const SheetEntry& sheet : sheets) names += (names.empty() ? "" : ", ") + sheet.Name;
    return names;
}

}  // namespace

// Picks the sheet, then reads strings and styles whole, because cells refer to them by index while
// the sheet is streamed. Faults found here are thrown as WorkbookFault before any row is read.
std::unique_ptr<ByteSource> OpenXlsxRows(std::unique_ptr<ZipParts> parts,
                                         const std::optional<std::string>& sheet) {
    const auto workbook = parts->Whole("xl/workbook.xml");
    if (!workbook) {
        throw WorkbookFault(parts->Has("content.xml")
                                ? "an OpenDocument file, not .xlsx: name it .ods or add --input ods"
                                : "a ZIP archive without a workbook (no xl/workbook.xml): not an "
                                  ".xlsx file");
    }
    const std::vector<SheetEntry> sheets = SheetsOf(*workbook);
    const auto relationsText = parts->Whole("xl/_rels/workbook.xml.rels");
    const std::map<std::string, Relation> relations =
        relationsText ? RelationsOf("xl/_rels/workbook.xml.rels", *relationsText)
                      : std::map<std::string, Relation>{};
    const SheetEntry* chosen = nullptr;
    for (const SheetEntry& entry : sheets) {
        const auto relation = relations.find(entry.Relation);
        // Only the end of the type is compared, since transitional and strict files start it with
        // different addresses.
        const bool worksheet =
            relation != relations.end() && relation->second.Type.ends_with("/worksheet");
        // A given name matches a sheet of any kind, so that asking for a chart sheet gets the
        // message below that says so and not "no sheet named". Without a name the first real
        // worksheet is taken.
        if (sheet ? entry.Name == *sheet : worksheet) {
            chosen = &entry;
            break;
        }
    }
    if (!chosen && sheet) {
        throw WorkbookFault("no sheet named \"" + *sheet + "\"; the workbook's sheets are " +
                            SheetNames(sheets));
    }
    if (!chosen) throw WorkbookFault("the workbook has no worksheet");
    const auto relation = relations.find(chosen->Relation);
    if (relation == relations.end() || !relation->second.Type.ends_with("/worksheet")) {
        throw WorkbookFault("the sheet \"" + chosen->Name + "\" is no worksheet (a chart?)");
    }
    const std::string part = PartName(relation->second.Target);
    if (!parts->Has(part)) {
        throw WorkbookFault("the sheet \"" + chosen->Name + "\" has no part " + part +
                            " (a damaged file)");
    }
    // The usual name stands unless a relationship gives another target.
    std::string stringsPart = "xl/sharedStrings.xml";
    for (const auto& [id, other] : relations) {
        if (other.Type.ends_with("/sharedStrings")) stringsPart = PartName(other.Target);
    }
    // Both parts must be read before the next line moves the archive into the SheetSource, after
    // which `parts` is null.
    auto events = std::make_unique<XlsxSheet>(part, SharedStringsOf(parts->Whole(stringsPart)),
                                              StylesOf(parts->Whole("xl/styles.xml")));
    return std::make_unique<SheetSource>(std::move(parts), part, std::move(events));
}

}  // namespace telvaro::eval::workbook
