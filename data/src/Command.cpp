/*
 * Holds a statement's text, type, parameters and connection, and runs them together on request.
 * The setters only store what they are given; the command type is checked when Execute runs, so
 * the setters may be called in any order before it.
 */
#include <string>
#include <utility>

#include "Statement.h"
#include "telvaro/data/Database.h"

namespace telvaro::data {

void Command::SetActiveConnection(std::shared_ptr<Connection> connection) {
    connection_ = std::move(connection);
}

const std::shared_ptr<Connection>& Command::ActiveConnection() const {
    return connection_;
}

void Command::SetCommandType(long type) {
    commandType_ = type;
}

long Command::CommandType() const {
    return commandType_;
}

void Command::SetCommandText(std::string text) {
    commandText_ = std::move(text);
}

const std::string& Command::CommandText() const {
    return commandText_;
}

// Only builds the parameter; it takes part in the command once AppendParameter has added it.
Parameter Command::CreateParameter(std::string name, int type, int direction, int size) {
    Parameter parameter;
    parameter.Name = std::move(name);
    parameter.Type = type;
    parameter.Direction = direction;
    parameter.Size = size;
    return parameter;
}

std::vector<Parameter>& Command::Parameters() {
    return parameters_;
}

void Command::DeleteParameter(std::size_t index) {
    // Position 0 of an empty list is refused too. DataConnector::SetupTest counts on this being a
    // DatabaseError, which it catches on its first run.
    if (index >= parameters_.size()) {
        throw DatabaseError("the command has no parameter at position " + std::to_string(index));
    }
    parameters_.erase(parameters_.begin() + static_cast<std::ptrdiff_t>(index));
}

void Command::AppendParameter(Parameter parameter) {
    parameters_.push_back(std::move(parameter));
}

Recordset Command::Execute() {
    if (commandType_ != adCmdText) {
        throw DatabaseError("only text commands can be run (command type " +
                            std::to_string(adCmdText) + ")");
    }
    sqlite3* db = detail::OpenHandleOf(connection_);
    detail::Rows result = detail::RunStatement(db, commandText_, parameters_);
    Recordset records;
    // The rows are moved into the record set, which then owns them apart from this command.
    records.Load(std::move(result.columns), std::move(result.rows));
    return records;
}

}  // namespace telvaro::data
