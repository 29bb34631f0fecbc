/*
 * Holds a query's whole result in memory and walks it with a row index. Open runs the statement to
 * its end and passes columns and rows to Load; after that, moving and reading work on the copy
 * alone. ForEachRow stands apart: it streams rows to a callback and stores none.
 */
#include <string>
#include <utility>

#include "Statement.h"
#include "telvaro/data/Database.h"
#include "telvaro/text/AsciiText.h"

namespace telvaro::data {
namespace {

using text::EqualsIgnoringCase;

}  // namespace

// The cursor type, lock type and options do not change anything: every set
// is a static, read-only copy of the rows held in memory.
void Recordset::Open(const std::string& source, const std::shared_ptr<Connection>& activeConnection,
                     int /*cursorType*/, int /*lockType*/, long /*options*/) {
    if (open_) throw DatabaseError("the record set is already open; close it first");
    sqlite3* db = detail::OpenHandleOf(activeConnection);
    detail::Rows result = detail::RunStatement(db, source, {});
    // Load comes last, so a query that throws leaves the set closed and Open can be called again.
    Load(std::move(result.columns), std::move(result.rows));
}

std::int64_t ForEachRow(const std::string& source, const std::shared_ptr<Connection>& connection,
                        const std::function<void(std::span<const Value>)>& each) {
    return detail::StreamStatement(detail::OpenHandleOf(connection), source, each);
}

void Recordset::Load(std::vector<std::string> columns, std::vector<std::vector<Value>> rows) {
    columns_ = std::move(columns);
    rows_ = std::move(rows);
    // With no rows, 0 already equals rows_.size(), so an empty result starts at its end.
    position_ = 0;
    open_ = true;
}

void Recordset::Close() {
    open_ = false;
    position_ = 0;
    columns_.clear();
    rows_.clear();
}

bool Recordset::IsOpen() const {
    return open_;
}

bool Recordset::EndOfSet() const {
    return !open_ || position_ >= rows_.size();
}

void Recordset::MoveNext() {
    if (!open_) throw DatabaseError("the record set is not open");
    if (position_ >= rows_.size()) throw DatabaseError("the record set is already at its end");
    // With 3 rows the index may go from 2 to 3, which EndOfSet reports as the end; another call
    // throws.
    ++position_;
}

void Recordset::MoveFirst() {
    if (!open_) throw DatabaseError("the record set is not open");
    position_ = 0;
}

// When two columns share a name, the leftmost one wins.
std::optional<std::size_t> Recordset::ColumnIndex(std::string_view name) const {
    for (std::size_t column = 0; column < columns_.size(); ++column) {
        if (EqualsIgnoringCase(columns_[column], name)) return column;
    }
    return std::nullopt;
}

// The reference points into rows_, so it dies with Close or the next Load. The name is checked
// before the position, so an unknown column is reported even on an empty result.
const Value& Recordset::Field(const std::string& name) const {
    if (!open_) throw DatabaseError("the record set is not open");
    const std::optional<std::size_t> column = ColumnIndex(name);
    if (!column) throw DatabaseError("the result has no column named \"" + name + "\"");
    if (position_ >= rows_.size()) {
        throw DatabaseError("no current row: the record set is at its end");
    }
    return rows_[position_][*column];
}

std::int32_t Recordset::RecordCount() const {
    if (!open_) throw DatabaseError("the record set is not open");
    return static_cast<std::int32_t>(rows_.size());  // bounded when the rows are read
}

// Does not throw on a closed set: after Close the list is empty.
const std::vector<std::string>& Recordset::ColumnNames() const {
    return columns_;
}

const std::vector<std::vector<Value>>& Recordset::Rows() const {
    return rows_;
}

}  // namespace telvaro::data
