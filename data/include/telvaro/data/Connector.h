#pragma once
// The one connector of the program: opens the university database, reports
// whether it is open and hands its connection to whoever runs a query.

#include <memory>
#include <optional>
#include <string>

#include "telvaro/data/Database.h"
#include "telvaro/model/Records.h"

namespace telvaro::data {

// Where the multi-line text of FillText goes; the screens adapt a text box.
class TextSink {
  public:
    virtual ~TextSink() = default;
    virtual std::string Text() const = 0;
    virtual void SetText(const std::string& text) = 0;
};

class DataConnector {
  public:
    DataConnector();
    ~DataConnector();  // closes an open connection
    DataConnector(const DataConnector&) = delete;
    DataConnector& operator=(const DataConnector&) = delete;

    const std::string& UserName() const;
    void SetUserName(std::string name);
    const std::shared_ptr<Command>& SQLTest() const;
    void SetSQLTest(std::shared_ptr<Command> command);  // SetupTest prepares this one

    Flag GetConnectStatus() const;     // -1 connected, 0 not
    Integer GetSessionStatus() const;  // always 1
    void CloseConnection();            // harmless when not connected
    // 2 when the database opened, 0 otherwise. Only the user name is used.
    Integer ConnectToDataBase(const std::string& user, const std::string& password,
                              const std::string& server);
    void FillText(TextSink& sink, const std::string& query);
    void RollBackTransaction();
    std::shared_ptr<Connection> GetCurrentConnection() const;  // empty before any connect
    void SetupTest();

    // Why the last open failed (kept, never shown here), and the file it tried;
    // the results screen names them when the query cannot run.
    const std::optional<std::string>& LastOpenError() const;
    const std::string& DatabasePath() const;

    // Tests point the connector at a fixture; the program uses the lookup of
    // DataFiles.h.
    void SetDatabasePath(std::string path);

  private:
    void OnConnectComplete(long status);  // the connection's open finished

    std::string userName_;
    std::shared_ptr<Command> sqlTest_;
    std::shared_ptr<Connection> connection_;
    bool isConnected_ = false;
    std::optional<std::string> lastOpenError_;
    std::string databasePath_;  // set by SetDatabasePath; empty: the lookup decides
    std::string triedPath_;     // the file the last ConnectToDataBase opened or tried
};

}  // namespace telvaro::data
