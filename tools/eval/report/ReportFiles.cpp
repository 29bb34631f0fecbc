/*
 * Makes the report's directory and puts files into it through PageFile: text gathers in memory,
 * Spill passes it to a temporary file, and Commit sets the mode and renames it.
 * PrepareReportDirectory has to run first, since it fixes the mode the pages share.
 * WriteReportIndex needs the names of the student pages, so it follows them; it writes the views,
 * removes leftovers and replaces the manifest last.
 */
#include "eval/report/ReportFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <set>
#include <string>
#include <utility>

#include "eval/report/ClassIndex.h"

namespace telvaro::eval::report {
namespace {

// Reads errno, so it must be called before any cleanup: a close or unlink in between could change
// the cause reported.
std::string Cause() {
    return std::strerror(errno);
}

bool WriteAll(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0) {
            // A signal before any byte was written is no failure; the same bytes are tried again.
            if (errno == EINTR) continue;
            return false;
        }
        // write may take fewer bytes than offered, so the loop goes on with the rest.
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool IsSafe(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.';
}

// The process's umask, read without changing it (umask(2) can only be read
// by setting it, which would race with the workers writing pages).
mode_t ProcessUmask() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "Umask:") {
            std::string octal;
            status >> octal;
            try {
                return static_cast<mode_t>(std::stoul(octal, nullptr, 8) & 0777);
            } catch (const std::exception&) {
                break;
            }
        }
        status.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }
    // Reached when /proc has no readable Umask line. The mask has to be set to be read, and is put
    // back at once.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

// A page is created as any other file: what the umask leaves of 0666. Read
// once, by the first caller (the directory's preparation, before any worker).
mode_t PageMode() {
    // A umask of 022 gives 0644, one of 077 gives 0600.
    static const mode_t mode = 0666 & ~ProcessUmask();
    return mode;
}

}  // namespace

bool PrepareReportDirectory(const std::string& directory, bool force) {
    PageMode();
    // Trying mkdir first lets the system decide whether the directory is new; a check made
    // beforehand could be out of date by the time of the call.
    if (::mkdir(directory.c_str(), 0777) == 0) return true;
    if (errno != EEXIST) {
        const std::string cause = Cause();
        throw ReportFailure("cannot make the report directory " + directory + ": " + cause,
                            directory, cause);
    }
    struct stat status {};
    // stat follows links, so a symbolic link to a directory counts as a directory.
    if (::stat(directory.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        throw ReportFailure("cannot make the report directory " + directory +
                                ": something else of that name is there",
                            directory, "something else of that name is there");
    }
    if (!force) {
        throw ReportDirectoryExists(
            "the report directory " + directory +
                " exists already: choose another, or add --force to write into it",
            directory, "it exists already");
    }
    return false;
}

PageFile::PageFile(const std::string& directory, const std::string& name)
    : path_(directory + "/" + name), temporary_(directory + "/." + name + ".XXXXXX") {
    // mkstemp writes the chosen name over the X's in temporary_, which the later rename and unlink
    // rely on. The file sits in the target's own directory, so the rename stays within one file
    // system.
    fd_ = ::mkstemp(temporary_.data());
    if (fd_ < 0) {
        const std::string cause = Cause();
        throw ReportFailure("cannot write " + path_ + ": " + cause, path_, cause);
    }
}

PageFile::~PageFile() {
    // -1 means that Commit or Fail has already dealt with the descriptor.
    if (fd_ < 0) return;
    ::close(fd_);
    ::unlink(temporary_.c_str());
}

void PageFile::Fail(const std::string& cause) {
    ::close(fd_);
    // Stops the destructor, which runs as the exception leaves, from closing a descriptor number
    // another thread may hold by then.
    fd_ = -1;
    ::unlink(temporary_.c_str());
    throw ReportFailure("cannot write " + path_ + ": " + cause, path_, cause);
}

void PageFile::Write(std::string_view content) {
    if (!WriteAll(fd_, content)) Fail(Cause());
}

void PageFile::Spill() {
    constexpr std::size_t kSpillBytes = 64 * 1024;
    if (text_.size() < kSpillBytes) return;
    Write(text_);
    text_.clear();
}

void PageFile::Commit() {
    Write(text_);
    text_.clear();
    // mkstemp creates the file for its owner alone, so the page's mode is set before the rename
    // makes it visible.
    if (::fchmod(fd_, PageMode()) != 0) Fail(Cause());
    // Given up before close, whose failure must not lead to a second close in the destructor. From
    // here on the error paths remove the temporary file themselves.
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0) {
        const std::string cause = Cause();
        ::unlink(temporary_.c_str());
        throw ReportFailure("cannot write " + path_ + ": " + cause, path_, cause);
    }
    if (::rename(temporary_.c_str(), path_.c_str()) != 0) {
        const std::string cause = Cause();
        ::unlink(temporary_.c_str());
        throw ReportFailure("cannot write " + path_ + ": " + cause, path_, cause);
    }
}

void WriteFileWhole(const std::string& directory, const std::string& name,
                    std::string_view content) {
    PageFile file(directory, name);
    file.Text() = content;
    file.Commit();
}

void WriteReportIndex(const std::string& directory, const std::vector<IndexEntry>& entries,
                      const PageFacts& facts) {
    // A set drops duplicates and sorts, so the manifest's order does not depend on that of the
    // entries.
    std::set<std::string> written;
    for (const IndexEntry& entry : entries) written.insert(entry.FileName);
    for (const IndexView& view : kIndexViews) {
        WriteFileWhole(directory, view.FileName, IndexPage(entries, facts, view.Order));
        // Recorded too, or the clean-up below would delete the view as a leftover.
        written.insert(view.FileName);
    }
    // What an earlier run wrote and this one did not: only plain names of
    // regular files, so that an edited manifest reaches nothing else.
    std::ifstream earlier(directory + "/" + kManifestName);
    // With no earlier manifest the stream fails to open and the loop body does not run.
    for (std::string name; std::getline(earlier, name);) {
        if (name.empty() || name.front() == '.' || name.find('/') != std::string::npos ||
            name == kManifestName || written.count(name) != 0)
            continue;
        const std::string path = directory + "/" + name;
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) continue;
        // ENOENT means the file went away after the lstat, which is the wanted result.
        if (::unlink(path.c_str()) != 0 && errno != ENOENT)
            throw ReportFailure("cannot remove the earlier run's " + path + ": " + Cause());
    }
    std::string manifest;
    for (const std::string& name : written) manifest += name + "\n";
    // Written after the removals: if one of them throws, the old manifest remains and still lists
    // the leftovers for the next run.
    WriteFileWhole(directory, kManifestName, manifest);
}

// "..S 01!" with unit "row" and number 2 gives "S_01-row-2.html": the leading dots are skipped,
// the space becomes '_', and the '_' made from '!' is trimmed from the end.
std::string PageFileName(std::string_view firstColumn, std::string_view unit, std::int64_t number) {
    constexpr std::size_t kMostBytes = 48;
    std::string safe;
    for (const char c : firstColumn) {
        // The limit covers this part alone, not the unit, number and extension. What is kept is
        // ASCII, so stopping here cannot split a character.
        if (safe.size() >= kMostBytes) break;
        if (IsSafe(c)) {
            // No leading '.' (a hidden file) or '-' (an option to the
            // commands that list or copy the pages).
            if (safe.empty() && (c == '.' || c == '-')) continue;
            safe += c;
        } else if (!safe.empty() && safe.back() != '_') {
            safe += '_';
        }
    }
    while (!safe.empty() && safe.back() == '_') safe.pop_back();
    const std::string numbered = std::string(unit) + "-" + std::to_string(number);
    return (safe.empty() ? numbered : safe + "-" + numbered) + ".html";
}

}  // namespace telvaro::eval::report
