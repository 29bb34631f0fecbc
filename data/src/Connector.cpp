#include "telvaro/data/Connector.h"

#include <exception>
#include <filesystem>
#include <string>
#include <utility>

#include "telvaro/data/DataFiles.h"
#include "telvaro/failure/Failure.h"

using telvaro::model::Flag;
using telvaro::model::Int16;
using telvaro::model::ToFlag;

namespace telvaro::data {
namespace {

// The provider names the database layer behind the string (the layer ignores
// it); the data source is the file. The string ends with a semicolon.
constexpr const char* kProvider = "Provider=SQLite;";

constexpr const char* kPlaceQuery =
    "SELECT place, Full_Name FROM place where Full_Name LIKE ? ORDER BY Full_Name ";

}  // namespace

DataConnector::DataConnector() = default;

DataConnector::~DataConnector() {
    if (connection_)
        connection_->SetConnectCompleteHandler(nullptr);  // callers may keep the connection
    if (isConnected_) connection_->Close();
}

const std::string& DataConnector::UserName() const {
    return userName_;
}

void DataConnector::SetUserName(std::string name) {
    userName_ = std::move(name);
}

const std::shared_ptr<Command>& DataConnector::SQLTest() const {
    return sqlTest_;
}

void DataConnector::SetSQLTest(std::shared_ptr<Command> command) {
    sqlTest_ = std::move(command);
}

Flag DataConnector::GetConnectStatus() const {
    return ToFlag(isConnected_);
}

Int16 DataConnector::GetSessionStatus() const {
    return 1;
}

void DataConnector::CloseConnection() {
    if (!isConnected_) return;
    connection_->Close();
    isConnected_ = false;
}

// The password and server are accepted and ignored: the file is opened
// without credentials. Nothing here is shown, and only a shortage of memory
// is thrown (as std::bad_alloc); a failed open leaves its description in
// LastOpening for whoever reports it later.
Int16 DataConnector::ConnectToDataBase(const std::string& user, const std::string& /*password*/,
                                       const std::string& /*server*/) {
    lastOpening_ = {};
    lastOpening_.DatabasePath = databasePath_.empty() ? UniversityDatabasePath() : databasePath_;
    try {
        OpenFile(lastOpening_.DatabasePath, user);
        return 2;
    } catch (const failure::Failure& failure) {
        lastOpening_.Failure = failure.what();
    }
    return 0;
}

DataOpening DataConnector::OpenUniversityData(const std::optional<std::string>& databasePath) {
    DataOpening opening;
    if (databasePath) {
        opening.DatabasePath = *databasePath;
    } else if (!databasePath_.empty()) {
        opening.DatabasePath = databasePath_;
    } else {
        opening.Searched = DataFileCandidates("Uni.dat");
        opening.DatabasePath = FindDataFile("Uni.dat");
    }
    lastOpening_ = {};
    lastOpening_.DatabasePath = opening.DatabasePath;
    // The user name and password are settings; they are never shown or logged.
    const ConnectSettings settings = ReadConnectSettings(SettingsPathBeside(opening.DatabasePath));
    try {
        if (!settings.Problem.empty()) {
            opening.SettingsRefused = true;
            throw DatabaseError(settings.Problem);
        }
        OpenFile(opening.DatabasePath, settings.UserName);
    } catch (const failure::Failure& failure) {
        opening.Failure = failure.what();
    }
    if (opening.Failure && !opening.Searched.empty() && !opening.SettingsRefused) {
        std::error_code error;
        if (!std::filesystem::exists(opening.DatabasePath, error)) {
            std::string places;
            for (const std::string& place : opening.Searched) {
                places += (places.empty() ? "" : ", ") + place;
            }
            *opening.Failure += "; looked for in this order: " + places;
        }
    }
    lastOpening_ = opening;
    return opening;
}

void DataConnector::OpenFile(const std::string& path, const std::string& user) {
    const std::string connectionString = std::string(kProvider) + "Data Source=" + path + ";";
    if (connection_) connection_->SetConnectCompleteHandler(nullptr);
    connection_ = std::make_shared<Connection>();
    connection_->SetConnectCompleteHandler(
        [this](const ErrorInfo* error, long status, Connection&) {
            OnConnectComplete(status);
            openError_ = error != nullptr ? error->Description : std::string();
        });
    isConnected_ = false;
    openError_.clear();
    connection_->SetCursorLocation(adUseClient);

    connection_->Open(connectionString, "", "", adOptionUnspecified);
    if (!isConnected_) {
        if (openError_.empty()) openError_ = "the database did not report a successful open";
        throw DatabaseError(openError_, path, openError_);
    }
    userName_ = user;
}

void DataConnector::FillText(TextSink& sink, const std::string& query) {
    Recordset records;
    records.Open(query, connection_, adOpenForwardOnly, adLockReadOnly, adCmdText);
    sink.SetText("");
    sink.SetText("overall\treputation\r\n");
    while (!records.EndOfSet()) {
        sink.SetText(sink.Text() + ValueText(records.Field("overall")) + "\t\t" +
                     ValueText(records.Field("reputationa")) + "\r\n");
        records.MoveNext();
    }
}

// The connector never begins a transaction, so there is nothing to undo.
void DataConnector::RollBackTransaction() {}

std::shared_ptr<Connection> DataConnector::GetCurrentConnection() const {
    return connection_;
}

void DataConnector::SetupTest() {
    if (!sqlTest_) sqlTest_ = std::make_shared<Command>();
    sqlTest_->SetActiveConnection(connection_);
    sqlTest_->SetCommandType(adCmdText);
    sqlTest_->SetCommandText(kPlaceQuery);
    // From here on a failure is of no consequence: the command is rebuilt
    // with one parameter either way.
    try {
        sqlTest_->DeleteParameter(0);
    } catch (const DatabaseError&) {
    }
    try {
        sqlTest_->AppendParameter(Command::CreateParameter("l", adVarChar, adParamInput, 20));
    } catch (const failure::Failure&) {
    }
}

const DataOpening& DataConnector::LastOpening() const {
    return lastOpening_;
}

const std::string& DataConnector::DatabasePath() const {
    return lastOpening_.DatabasePath;
}

void DataConnector::SetDatabasePath(std::string path) {
    databasePath_ = std::move(path);
}

void DataConnector::OnConnectComplete(long status) {
    isConnected_ = status == adStatusOK;
}

}  // namespace telvaro::data
