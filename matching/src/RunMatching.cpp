// Runs the matching query on the connector's connection and returns the rows
// to its caller, with the labels the results screen shows beside them.

#include <cmath>
#include <memory>
#include <string>
#include <string_view>

#include "telvaro/data/Connector.h"
#include "telvaro/data/Database.h"
#include "telvaro/matching/Matching.h"

using telvaro::model::Records;

namespace telvaro::matching {

namespace {

std::string InParentheses(const std::string& path) {
    return path.empty() ? std::string() : " (" + path + ")";
}

// Why there is no open connection, as far as the connector knows.
std::string NotOpenMessage(const data::DataConnector& connector, bool hasConnection) {
    const std::string where = InParentheses(connector.DatabasePath());
    if (const auto& failure = connector.LastOpening().Failure)
        return "The university database could not be opened" + where + ": " + *failure;
    if (!hasConnection) return "The university database was never opened" + where + ".";
    return "The university database is not open" + where + "; its connection was closed.";
}

// The name after SQLite's "no such table: " or "no such column: " in its own
// words (`sqliteCause`), if any.
bool NamesMissing(std::string_view sqliteCause, std::string_view marker, std::string& name) {
    const std::size_t at = sqliteCause.find(marker);
    if (at == std::string_view::npos) return false;
    const std::string_view rest = sqliteCause.substr(at + marker.size());
    name = std::string(rest.substr(0, rest.find_first_of(" \t\r\n")));
    return true;
}

std::string QueryFailureMessage(const data::DatabaseError& error) {
    const std::string databaseMessage = error.what();
    std::string name;
    if (NamesMissing(error.Cause(), "no such table: ", name))
        return "The university database has no table " + name + " (" + databaseMessage + ")";
    if (NamesMissing(error.Cause(), "no such column: ", name))
        return "The university database has no column " + name + " (" + databaseMessage + ")";
    return "The matching query could not run on the university database: " + databaseMessage;
}

}  // namespace

std::string DatabaseNotOpenMessage(const data::DataConnector& connector) {
    return NotOpenMessage(connector, connector.GetCurrentConnection() != nullptr);
}

namespace {

// The open connection a query of `query`'s runs on; MatchingError when there
// is none, or the limits could not make a query.
std::shared_ptr<data::Connection> ConnectionFor(const MatchingQuery& query,
                                                const data::DataConnector* connector) {
    // The evaluation never yields such a level; a query with one would fail
    // with a misleading "no such column".
    if (!std::isfinite(query.AcceptanceLimit))
        throw MatchingError("The acceptance level is not a finite number (" +
                            NumberText(query.AcceptanceLimit) + "); no query was run.");
    if (connector == nullptr)
        throw MatchingError("The university database is not available: no connector was created.");
    std::shared_ptr<data::Connection> connection = connector->GetCurrentConnection();
    if (!connection || !connection->IsOpen())
        throw MatchingError(NotOpenMessage(*connector, connection != nullptr),
                            connector->DatabasePath(),
                            connector->LastOpening().Failure.value_or(""));
    return connection;
}

}  // namespace

std::int64_t ForEachMatchingRow(const MatchingQuery& query, const data::DataConnector* connector,
                                const std::function<void(std::span<const data::Value>)>& each) {
    const std::shared_ptr<data::Connection> connection = ConnectionFor(query, connector);
    try {
        return data::ForEachRow(query.Text, connection, each);
    } catch (const data::DatabaseError& error) {
        throw MatchingError(QueryFailureMessage(error), error.Path(), error.Cause());
    }
}

std::shared_ptr<data::Recordset> FindMatchingUniversities(const MatchingQuery& query,
                                                          const data::DataConnector* connector) {
    const std::shared_ptr<data::Connection> connection = ConnectionFor(query, connector);
    auto resultSet = std::make_shared<data::Recordset>();
    try {
        resultSet->Open(query.Text, connection, data::adOpenUnspecified, data::adLockUnspecified,
                        data::adOptionUnspecified);
    } catch (const data::DatabaseError& error) {
        throw MatchingError(QueryFailureMessage(error), error.Path(), error.Cause());
    }
    return resultSet;
}

MatchedUniversities RunMatching(const Records& records, const data::DataConnector* connector,
                                Target target, bool matchReputation, bool matchExpenditure) {
    MatchedUniversities found;
    found.Query = BuildMatchingQuery(records.Profile, records.Result, target, matchReputation,
                                     matchExpenditure);
    found.Universities = FindMatchingUniversities(found.Query, connector);
    found.Labels =
        ComputeResultLabels(records.Profile, records.Result, found.Query.AnalyticalLimit,
                            found.Query.QuantitativeLimit, found.Universities->RecordCount());
    return found;
}

}  // namespace telvaro::matching
