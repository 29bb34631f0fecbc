#include <sqlite3.h>

#include <string>
#include <utility>

#include "ReadOnlyFile.h"
#include "telvaro/data/Database.h"

namespace telvaro::data {

Connection::Connection() = default;

Connection::~Connection() {
    Close();
}

void Connection::SetCursorLocation(int location) {
    cursorLocation_ = location;
}

int Connection::CursorLocation() const {
    return cursorLocation_;
}

void Connection::SetConnectCompleteHandler(ConnectCompleteHandler handler) {
    onConnectComplete_ = std::move(handler);
}

// The user id, password and options are accepted for the callers' sake: a
// database file has no accounts, so it is opened without credentials. Every
// record set is held in memory whatever the cursor location says.
void Connection::Open(const std::string& connectionString, const std::string& /*userId*/,
                      const std::string& /*password*/, long /*options*/) {
    if (IsOpen()) throw DatabaseError("the connection is already open; close it first");
    std::string error;
    dataSource_.clear();
    try {
        dataSource_ = DataSourceOf(connectionString);
        db_ = detail::OpenReadOnly(dataSource_);
    } catch (const DatabaseError& failure) {
        error = failure.what();
    }
    if (error.empty()) {
        if (onConnectComplete_) onConnectComplete_(nullptr, adStatusOK, *this);
        return;
    }
    if (onConnectComplete_) {
        const ErrorInfo info{error};
        onConnectComplete_(&info, adStatusErrorsOccurred, *this);
        return;
    }
    throw DatabaseError(error, dataSource_, error);
}

void Connection::Close() {
    if (db_ == nullptr) return;
    // Every statement is finalized as soon as its rows are read, so the
    // handle closes at once.
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool Connection::IsOpen() const {
    return db_ != nullptr;
}

const std::string& Connection::DataSource() const {
    return dataSource_;
}

sqlite3* Connection::Handle() const {
    return db_;
}

}  // namespace telvaro::data
