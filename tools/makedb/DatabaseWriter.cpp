#include "makedb/DatabaseWriter.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "telvaro/text/FileUri.h"

namespace telvaro::makedb {
namespace {

namespace fs = std::filesystem;

constexpr const char* kInsert =
    "INSERT INTO universitydatabase (University, reputationa, reputationr, Quantitative, "
    "Analytical, Acceptance, expenditureperfaculty) VALUES (?, ?, ?, ?, ?, ?, ?)";

// The names seen so far go to a scratch database that SQLite keeps in a file
// it deletes at once, so they leave nothing behind and take no more memory
// than its page cache: 16 MiB, which keeps a million-row check quick.
constexpr const char* kScratch =
    "ATTACH DATABASE '' AS scratch; PRAGMA scratch.cache_size = -16384;"
    "CREATE TABLE scratch.names (key TEXT PRIMARY KEY, line INTEGER) WITHOUT ROWID;";
constexpr const char* kInsertDescription =
    "INSERT INTO metadata (name, value) VALUES ('description', ?)";

constexpr const char* kAddName = "INSERT OR IGNORE INTO scratch.names VALUES (?, ?)";
constexpr const char* kFindName = "SELECT line FROM scratch.names WHERE key = ?";

// Links are followed this many times at most, as the system does.
constexpr int kMaxLinks = 40;

std::string SystemError(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a named pipe (FIFO)";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "a special file";
}

// The user's data directory (~/.local/share/telvaro) often does not exist
// yet when someone first puts in their own figures.
void CreateParentDirectories(const std::string& target) {
    const fs::path parent = fs::path(target).parent_path();
    if (parent.empty()) return;
    std::error_code error;
    fs::create_directories(parent, error);
    if (error)
        throw WriteError("cannot create the directory " + parent.string() + ": " + error.message());
}

const std::string& Prepared(const std::string& target) {
    CreateParentDirectories(target);
    RemoveAbandonedTemporaryFiles(target);
    return target;
}

// The mode the database gets: that of the file it replaces, so a private
// database stays private; for a new file, what any new file of the user's
// would get.
mode_t ModeFor(const std::string& target) {
    struct stat info {};
    if (stat(target.c_str(), &info) == 0) return info.st_mode & 07777;
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

void SyncDirectoryOf(const std::string& target) {
    const fs::path parent = fs::path(target).parent_path();
    const std::string directory = parent.empty() ? "." : parent.string();
    const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) throw WriteError(SystemError("the database is in place, but its directory"));
    // Some file systems cannot sync a directory; they need not.
    if (fsync(fd) != 0 && errno != EINVAL) {
        const std::string message = SystemError("the database is in place, but its directory");
        close(fd);
        throw WriteError(message);
    }
    close(fd);
}

}  // namespace

std::string ReplacedFile(const std::string& out) {
    fs::path path(out);
    for (int links = 0;; ++links) {
        struct stat info {};
        if (lstat(path.c_str(), &info) != 0) {
            // A missing file, or a file where a directory should be: making
            // the directories reports that.
            if (errno == ENOENT || errno == ENOTDIR) return path.string();
            throw WriteError(SystemError("cannot look at " + path.string()));
        }
        if (S_ISREG(info.st_mode)) return path.string();
        if (!S_ISLNK(info.st_mode)) {
            throw WriteError(std::string("cannot replace it: it is ") + KindOf(info.st_mode) +
                             ", not a file");
        }
        if (links == kMaxLinks) throw WriteError("cannot replace it: too many symbolic links");
        std::error_code error;
        const fs::path next = fs::read_symlink(path, error);
        if (error)
            throw WriteError("cannot read the link " + path.string() + ": " + error.message());
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
}

DatabaseWriter::DatabaseWriter(const std::string& target, const std::string& schemaSql)
    : target_(target), file_(Prepared(target_)) {
    const std::string uri = text::FileUri(file_.Path()) + "?mode=rw";
    if (sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI, nullptr) !=
        SQLITE_OK) {
        Fail();
    }
    // The file is new and private until renamed: no journal is needed, so
    // none is written beside it. Only the scratch names go to a temporary
    // file, never to memory.
    Execute("PRAGMA journal_mode = OFF; PRAGMA synchronous = FULL; PRAGMA temp_store = FILE;");
    Execute(kScratch);
    Execute("BEGIN");
    Execute(schemaSql.c_str());
    insert_ = Prepare(kInsert);
    addName_ = Prepare(kAddName);
    findName_ = Prepare(kFindName);
}

DatabaseWriter::~DatabaseWriter() {
    CloseDatabase();  // an open transaction ends unfinished; the file goes with file_
}

void DatabaseWriter::Fail() const {
    throw WriteError(db_ != nullptr ? sqlite3_errmsg(db_) : "cannot open the new file");
}

void DatabaseWriter::Execute(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail();
}

sqlite3_stmt* DatabaseWriter::Prepare(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK) Fail();
    return statement;
}

void DatabaseWriter::Step(sqlite3_stmt* statement) {
    const int rc = sqlite3_step(statement);
    const std::string message = rc == SQLITE_DONE ? "" : sqlite3_errmsg(db_);
    sqlite3_reset(statement);
    if (rc != SQLITE_DONE) throw WriteError(message);
}

void DatabaseWriter::SetDescription(const std::string& description) {
    if (description.empty()) return;
    sqlite3_stmt* statement = Prepare(kInsertDescription);
    sqlite3_bind_text64(statement, 1, description.data(), description.size(), SQLITE_TRANSIENT,
                        SQLITE_UTF8);
    try {
        Step(statement);
    } catch (const WriteError&) {
        sqlite3_finalize(statement);
        throw;
    }
    sqlite3_finalize(statement);
}

void DatabaseWriter::Insert(const UniversityRow& row) {
    sqlite3_bind_text64(insert_, 1, row.University.data(), row.University.size(), SQLITE_TRANSIENT,
                        SQLITE_UTF8);
    for (std::size_t i = 0; i < row.numbers.size(); ++i) {
        const int position = static_cast<int>(i) + 2;
        if (row.numbers[i]) {
            sqlite3_bind_double(insert_, position, *row.numbers[i]);
        } else {
            sqlite3_bind_null(insert_, position);
        }
    }
    Step(insert_);
}

std::optional<LineNumber> DatabaseWriter::Add(const std::string& key, LineNumber line) {
    sqlite3_bind_text64(addName_, 1, key.data(), key.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    sqlite3_bind_int64(addName_, 2, line);
    Step(addName_);
    if (sqlite3_changes(db_) == 1) return std::nullopt;
    sqlite3_bind_text64(findName_, 1, key.data(), key.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    const int rc = sqlite3_step(findName_);
    const LineNumber first = rc == SQLITE_ROW ? sqlite3_column_int64(findName_, 0) : 0;
    const std::string message = rc == SQLITE_ROW ? "" : sqlite3_errmsg(db_);
    sqlite3_reset(findName_);
    if (rc != SQLITE_ROW) throw WriteError(message);
    return first;
}

void DatabaseWriter::CloseDatabase() {
    for (sqlite3_stmt* statement : {insert_, addName_, findName_}) sqlite3_finalize(statement);
    insert_ = addName_ = findName_ = nullptr;
    if (db_ != nullptr) sqlite3_close_v2(db_);
    db_ = nullptr;
}

void DatabaseWriter::Finish() {
    Execute("COMMIT");
    for (sqlite3_stmt* statement : {insert_, addName_, findName_}) sqlite3_finalize(statement);
    insert_ = addName_ = findName_ = nullptr;
    if (sqlite3_close(db_) != SQLITE_OK) Fail();
    db_ = nullptr;
    if (fchmod(file_.Descriptor(), ModeFor(target_)) != 0) {
        throw WriteError(SystemError("cannot set permissions"));
    }
    if (fsync(file_.Descriptor()) != 0) throw WriteError(SystemError("cannot write it out"));
}

void DatabaseWriter::ReplaceTarget() {
    file_.RenameTo(target_);
    SyncDirectoryOf(target_);
}

}  // namespace telvaro::makedb
