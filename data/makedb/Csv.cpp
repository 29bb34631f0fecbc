#include "Csv.h"

#include <string>
#include <string_view>
#include <vector>

namespace telvaro::makedb {
namespace {

class CsvParser {
  public:
    explicit CsvParser(const std::string& text) : text_(text) {
        if (text_.starts_with("\xEF\xBB\xBF"))
            position_ = 3;  // a byte-order mark from a spreadsheet
    }

    std::vector<CsvRecord> Records() {
        std::vector<CsvRecord> records;
        while (!AtEnd()) {
            if (AtLineEnd()) {
                SkipLineEnd();
                continue;
            }
            if (records.empty() && text_[position_] == '#') {
                SkipToNextLine();
                continue;
            }
            records.push_back(Record());
        }
        return records;
    }

  private:
    bool AtEnd() const { return position_ >= text_.size(); }
    bool AtLineEnd() const {
        return !AtEnd() && (text_[position_] == '\n' || text_[position_] == '\r');
    }

    void SkipLineEnd() {
        if (text_[position_] == '\r') ++position_;
        if (!AtEnd() && text_[position_] == '\n') ++position_;
        ++line_;
    }

    void SkipToNextLine() {
        while (!AtEnd() && !AtLineEnd()) ++position_;
        if (!AtEnd()) SkipLineEnd();
    }

    CsvRecord Record() {
        CsvRecord record;
        record.line = line_;
        for (;;) {
            record.fields.push_back(Field(record.line));
            if (AtEnd()) break;
            if (AtLineEnd()) {
                SkipLineEnd();
                break;
            }
            ++position_;  // the comma
        }
        return record;
    }

    std::string Field(int recordLine) {
        if (!AtEnd() && text_[position_] == '"') return QuotedField(recordLine);
        std::string field;
        while (!AtEnd() && !AtLineEnd() && text_[position_] != ',') {
            if (text_[position_] == '"') {
                throw InputError(line_,
                                 "a quote inside an unquoted field (quote the whole field "
                                 "and double the quote)");
            }
            field += text_[position_++];
        }
        return field;
    }

    std::string QuotedField(int recordLine) {
        ++position_;  // the opening quote
        std::string field;
        for (;;) {
            if (AtEnd()) throw InputError(recordLine, "a quoted field is not closed");
            const char c = text_[position_];
            if (c == '"') {
                if (position_ + 1 < text_.size() && text_[position_ + 1] == '"') {
                    field += '"';
                    position_ += 2;
                    continue;
                }
                ++position_;
                break;
            }
            // A line break inside the quotes still ends a line of the file:
            // LF, CR LF (counted at its LF) or a lone CR, as between records.
            const bool crBeforeLf =
                c == '\r' && position_ + 1 < text_.size() && text_[position_ + 1] == '\n';
            if (c == '\n' || (c == '\r' && !crBeforeLf)) ++line_;
            field += c;
            ++position_;
        }
        if (!AtEnd() && !AtLineEnd() && text_[position_] != ',') {
            throw InputError(line_, "unexpected text after a closing quote");
        }
        return field;
    }

    const std::string& text_;
    std::size_t position_ = 0;
    int line_ = 1;
};

}  // namespace

std::vector<CsvRecord> ParseCsv(const std::string& text) {
    return CsvParser(text).Records();
}

std::vector<std::string> LeadingComments(const std::string& text) {
    std::vector<std::string> comments;
    std::size_t position = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    while (position < text.size()) {
        std::size_t end = text.find_first_of("\r\n", position);
        if (end == std::string::npos) end = text.size();
        const std::string_view line(text.data() + position, end - position);
        if (!line.empty()) {  // blank lines are skipped, as by the parser
            if (line.front() != '#') break;
            std::string_view comment = line.substr(1);
            if (comment.starts_with(' ')) comment.remove_prefix(1);
            comments.emplace_back(comment);
        }
        position = end;
        if (position < text.size() && text[position] == '\r') ++position;
        if (position < text.size() && text[position] == '\n') ++position;
    }
    return comments;
}

}  // namespace telvaro::makedb
