/*
 * Builds a SQLite database in a fresh file next to the target and swaps it in by rename, so the
 * target path holds either its old content or the whole new database. WriteDatabase drives the
 * steps in a fixed order: directories, temporary file, one transaction for schema, rows and
 * description, close, permissions, rename. The temporary file is owned by a scope-bound object, so
 * an exception from a later step removes it on the way out. Failures in SQLite and in system calls
 * both surface as WriteError.
 */
#include "DatabaseWriter.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "telvaro/data/FileUri.h"

namespace telvaro::makedb {
namespace {

// The columns after University must stand in the order of kNumberColumns, because Insert binds by
// position and not by name.
constexpr const char* kInsert =
    "INSERT INTO universitydatabase (University, reputationa, reputationr, Quantitative, "
    "Analytical, Acceptance, expenditureperfaculty) VALUES (?, ?, ?, ?, ?, ?, ?)";

constexpr const char* kInsertDescription =
    "INSERT INTO metadata (name, value) VALUES ('description', ?)";

// Reads errno, so it has to run before another library call can overwrite the cause.
std::string SystemError(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

// A file created beside the output and removed again unless it was kept.
class TemporaryFile {
  public:
    explicit TemporaryFile(const std::string& beside) {
        std::vector<char> name(beside.begin(), beside.end());
        // mkstemp overwrites the six X in place, hence the writable, NUL-terminated copy of the
        // name. Staying in the target's directory keeps both files on one file system, which
        // rename requires.
        const std::string suffix = ".tmp-XXXXXX";
        name.insert(name.end(), suffix.begin(), suffix.end());
        name.push_back('\0');
        const int fd = mkstemp(name.data());
        if (fd < 0) throw WriteError(SystemError("cannot create a new file beside it"));
        close(fd);
        path_ = name.data();
    }
    ~TemporaryFile() {
        if (!kept_) std::remove(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const std::string& Path() const { return path_; }
    void Keep() { kept_ = true; }

  private:
    std::string path_;
    bool kept_ = false;
};

class Database {
  public:
    explicit Database(const std::string& path) {
        // mode=rw opens without creating: mkstemp has already made the file, and SQLite takes a
        // file of zero bytes as an empty database.
        const std::string uri = data::detail::FileUri(path) + "?mode=rw";
        const int rc =
            sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI, nullptr);
        if (rc != SQLITE_OK) Fail();
    }
    ~Database() { sqlite3_close_v2(db_); }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void Execute(const std::string& sql) {
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) Fail();
    }

    void Insert(const std::vector<UniversityRow>& rows) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, kInsert, -1, &statement, nullptr) != SQLITE_OK) Fail();
        for (const UniversityRow& row : rows) {
            sqlite3_bind_text64(statement, 1, row.University.data(), row.University.size(),
                                SQLITE_TRANSIENT, SQLITE_UTF8);
            for (std::size_t i = 0; i < row.numbers.size(); ++i) {
                // SQLite counts parameters from 1 and the name takes the first, so numbers[0]
                // binds to 2 and numbers[5] to 7.
                const int position = static_cast<int>(i) + 2;
                if (row.numbers[i]) {
                    sqlite3_bind_double(statement, position, *row.numbers[i]);
                } else {
                    // Bindings survive sqlite3_reset, so without this an unknown figure would be
                    // stored with the previous row's value.
                    sqlite3_bind_null(statement, position);
                }
            }
            if (sqlite3_step(statement) != SQLITE_DONE) {
                // Copied before the finalize, because the text belongs to the connection and a
                // later SQLite call may replace it.
                const std::string message = sqlite3_errmsg(db_);
                sqlite3_finalize(statement);
                throw WriteError(message);
            }
            sqlite3_reset(statement);
        }
        sqlite3_finalize(statement);
    }

    void InsertDescription(const std::string& description) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, kInsertDescription, -1, &statement, nullptr) != SQLITE_OK)
            Fail();
        sqlite3_bind_text64(statement, 1, description.data(), description.size(), SQLITE_TRANSIENT,
                            SQLITE_UTF8);
        const bool done = sqlite3_step(statement) == SQLITE_DONE;
        const std::string message = done ? std::string() : sqlite3_errmsg(db_);
        sqlite3_finalize(statement);
        if (!done) throw WriteError(message);
    }

    void Close() {
        // Unlike sqlite3_close_v2 in the destructor, this call reports an error while a statement
        // is still open. Clearing the handle afterwards turns the destructor's close into a no-op.
        if (sqlite3_close(db_) != SQLITE_OK) Fail();
        db_ = nullptr;
    }

  private:
    [[noreturn]] void Fail() const { throw WriteError(sqlite3_errmsg(db_)); }

    sqlite3* db_ = nullptr;
};

// mkstemp makes the file private; the database is for everyone to read, as
// any new file of the user's would be.
void GiveUsualPermissions(const std::string& path) {
    // The mask can only be read by setting it, so it is put back at once. With a mask of 022 the
    // file gets 0666 & ~022 = 0644.
    const mode_t mask = umask(0);
    umask(mask);
    if (chmod(path.c_str(), 0666 & ~mask) != 0)
        throw WriteError(SystemError("cannot set permissions"));
}

// The user's data directory (~/.local/share/telvaro) often does not exist
// yet when someone first puts in their own figures.
void CreateParentDirectories(const std::string& out) {
    const std::filesystem::path parent = std::filesystem::path(out).parent_path();
    // A bare name such as Uni.dat has no parent part and goes into the current directory.
    if (parent.empty()) return;
    std::error_code error;
    std::filesystem::create_directories(parent, error);
    if (error)
        throw WriteError("cannot create the directory " + parent.string() + ": " + error.message());
}

}  // namespace

void WriteDatabase(const std::string& out, const std::string& schemaSql,
                   const std::vector<UniversityRow>& rows, const std::string& description) {
    CreateParentDirectories(out);
    // Declared outside the database's block, so the handle is released before the file is renamed
    // or removed.
    TemporaryFile temporary(out);
    {
        Database database(temporary.Path());
        // The file is new and private until renamed: no journal is needed, so
        // none is written beside it.
        database.Execute("PRAGMA journal_mode = OFF; PRAGMA synchronous = FULL;");
        // One transaction around all inserts spares a separate commit, with its sync to disk, for
        // each row.
        database.Execute("BEGIN");
        database.Execute(schemaSql);
        database.Insert(rows);
        if (!description.empty()) database.InsertDescription(description);
        database.Execute("COMMIT");
        database.Close();
    }
    // Done before the rename, so the new database never appears under `out` with the owner-only
    // mode of mkstemp.
    GiveUsualPermissions(temporary.Path());
    if (std::rename(temporary.Path().c_str(), out.c_str()) != 0) {
        throw WriteError(SystemError("cannot replace it"));
    }
    // The temporary name no longer exists after the rename; this stops the destructor from trying
    // to remove it.
    temporary.Keep();
}

}  // namespace telvaro::makedb
