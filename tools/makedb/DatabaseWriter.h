#pragma once
// Writes the university database file row by row, in one transaction.

#include <optional>
#include <stdexcept>
#include <string>

#include "makedb/TemporaryFile.h"
#include "makedb/UniversityTable.h"
#include "telvaro/failure/Failure.h"

struct sqlite3;
struct sqlite3_stmt;

namespace telvaro::makedb {

class WriteError : public failure::Failure {
  public:
    using Failure::Failure;
};

// The file that writing to `out` replaces: `out` itself, or the file its
// symbolic links lead to (which need not exist yet). Throws WriteError when
// that is something other than a regular file, or the links go in a circle.
std::string ReplacedFile(const std::string& out);

// Builds the database in a new file beside `target` (see ReplacedFile):
// creates the missing directories above it, removes files that earlier runs
// killed halfway left there, runs `schemaSql`, takes the rows one by one and
// renames the file over `target` on ReplaceTarget. Until then `target` stays
// as it was; a writer that ends without it removes its file. It also remembers
// the names it was given, on disk, for the duplicate check.
class DatabaseWriter : public NameRegister {
  public:
    DatabaseWriter(const std::string& target, const std::string& schemaSql);
    ~DatabaseWriter() override;
    DatabaseWriter(const DatabaseWriter&) = delete;
    DatabaseWriter& operator=(const DatabaseWriter&) = delete;

    // Keeps `description` in the metadata table (nothing when it is empty).
    void SetDescription(const std::string& description);  // throws WriteError
    void Insert(const UniversityRow& row);                // throws WriteError
    std::optional<LineNumber> Add(const std::string& key,
                                  LineNumber line) override;  // throws WriteError
    // Ends the transaction, gives the file the mode `target` had (or the
    // usual mode for a new file) and syncs it: all but replacing `target`.
    void Finish();
    // Renames the finished file over `target` and syncs the directory, so
    // the new database survives a power cut.
    void ReplaceTarget();

  private:
    [[noreturn]] void Fail() const;
    void Execute(const char* sql);
    sqlite3_stmt* Prepare(const char* sql);
    void Step(sqlite3_stmt* statement);
    void CloseDatabase();

    std::string target_;
    TemporaryFile file_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    sqlite3_stmt* addName_ = nullptr;
    sqlite3_stmt* findName_ = nullptr;
};

}  // namespace telvaro::makedb
