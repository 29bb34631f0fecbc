#include <sqlite3.h>

#include <memory>

#include "SqliteFailure.h"
#include "Statement.h"
#include "telvaro/data/Database.h"

namespace telvaro::data {
namespace {

void Execute(sqlite3* db, const char* sql) {
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) throw DatabaseError(detail::FailureMessage(db, rc));
}

}  // namespace

// A deferred BEGIN takes no lock yet: the first query takes the read lock,
// and every later one reads under it.
ReadTransaction::ReadTransaction(const std::shared_ptr<Connection>& connection)
    : connection_(connection) {
    Execute(detail::OpenHandleOf(connection_), "BEGIN DEFERRED");
}

ReadTransaction::~ReadTransaction() {
    sqlite3* db = connection_ && connection_->IsOpen() ? connection_->Handle() : nullptr;
    if (db == nullptr || sqlite3_get_autocommit(db) != 0) return;
    // Nothing was written, so ending it cannot lose anything; a rollback
    // ends it even where a commit could not.
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}

std::int64_t ReadTransaction::DataVersion() const {
    const detail::Rows rows =
        detail::RunStatement(detail::OpenHandleOf(connection_), "PRAGMA data_version", {});
    if (rows.rows.empty() || rows.rows[0].empty()) return 0;
    const auto* version = std::get_if<std::int64_t>(&rows.rows[0][0]);
    return version ? *version : 0;
}

}  // namespace telvaro::data
