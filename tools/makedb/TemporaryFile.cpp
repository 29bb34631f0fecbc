/*
 * Creates the new file beside the target, and sees that it goes away if the run fails or is
 * stopped by a signal. A lock held on the file from creation to close tells other runs that it is
 * in use; the clean-up removes only files whose lock it can get. The path is also kept in a static
 * buffer for the signal handler, so one process can have only one such file guarded at a time.
 */
#include "makedb/TemporaryFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "makedb/DatabaseWriter.h"

namespace telvaro::makedb {
namespace {

// "<OUT>.telvaro-makedb-" and mkstemp's six characters.
constexpr const char* kMarker = ".telvaro-makedb-";
constexpr std::size_t kRandomCharacters = 6;

// The file a signal handler removes: a fixed buffer, as a handler may not
// allocate. Written only while the signals are blocked.
char removeOnSignal[PATH_MAX + 1];

// Calls only functions that are allowed in a signal handler. The signal is blocked while its
// handler runs, so the raised one takes effect on return, now with the default action, and the
// parent sees a program ended by that signal.
void RemoveAndRaise(int signal) {
    if (removeOnSignal[0] != '\0') unlink(removeOnSignal);
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(signal, &standard, nullptr);
    raise(signal);
}

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Keeps the signals away while the name the handler removes changes.
class SignalsBlocked {
  public:
    SignalsBlocked() {
        sigset_t set;
        sigemptyset(&set);
        for (const int signal : kSignals) sigaddset(&set, signal);
        sigprocmask(SIG_BLOCK, &set, &previous_);
    }
    ~SignalsBlocked() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
    SignalsBlocked(const SignalsBlocked&) = delete;
    SignalsBlocked& operator=(const SignalsBlocked&) = delete;

  private:
    sigset_t previous_;
};

void SetRemoveOnSignal(const std::string& path) {
    // The buffer has room for PATH_MAX characters and the closing NUL, which the copy below
    // includes. A longer path is not recorded.
    if (path.size() > PATH_MAX) return;
    std::memcpy(removeOnSignal, path.c_str(), path.size() + 1);
}

std::string SystemError(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

// The length must match exactly too: for base "a.db" the prefix has 20 characters, so only names
// of 26 pass.
bool IsTemporaryNameOf(const std::string& name, const std::string& base) {
    const std::string prefix = base + kMarker;
    return name.size() == prefix.size() + kRandomCharacters && name.starts_with(prefix);
}

// Inode numbers are unique only within one device, so both are compared.
bool SameInode(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

void RemoveTemporaryFileOnSignals() {
    struct sigaction action {};
    action.sa_handler = RemoveAndRaise;
    sigemptyset(&action.sa_mask);
    // All three signals are held back while the handler runs, so a second one cannot interrupt the
    // removal.
    for (const int signal : kSignals) sigaddset(&action.sa_mask, signal);
    for (const int signal : kSignals) sigaction(signal, &action, nullptr);
}

void RemoveAbandonedTemporaryFiles(const std::string& target) {
    const std::filesystem::path path(target);
    const std::string directory = path.has_parent_path() ? path.parent_path().string() : ".";
    const std::string base = path.filename().string();
    DIR* listing = opendir(directory.c_str());
    if (listing == nullptr) return;
    // Names are gathered first and removed after the listing is closed, so the directory does not
    // change while it is read.
    std::vector<std::string> abandoned;
    while (const dirent* entry = readdir(listing)) {
        if (IsTemporaryNameOf(entry->d_name, base)) abandoned.emplace_back(entry->d_name);
    }
    closedir(listing);
    for (const std::string& name : abandoned) {
        const std::string candidate = directory + "/" + name;
        // O_NOFOLLOW refuses a symbolic link of that name, and O_NONBLOCK keeps the open from
        // waiting on a named pipe.
        const int fd = open(candidate.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) continue;
        struct stat info {};
        // A running program holds its file locked; a lock we get means none
        // does.
        if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0) {
            struct stat named {};
            // The name may have come to lead to another file since the open; the lock says nothing
            // about that one, so it is left alone.
            if (lstat(candidate.c_str(), &named) == 0 && SameInode(info, named)) {
                unlink(candidate.c_str());
            }
        }
        close(fd);
    }
}

TemporaryFile::TemporaryFile(const std::string& target) {
    // Another run's clean-up may remove the file between its creation and
    // its lock; then the name no longer leads to it, and we make another.
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::string pattern = target + kMarker + std::string(kRandomCharacters, 'X');
        // Blocked from before the creation until the name is recorded; a signal in between would
        // leave the file behind. The block is lifted at the end of each attempt.
        SignalsBlocked blocked;
        const int fd = mkostemp(pattern.data(), O_CLOEXEC);
        if (fd < 0) throw WriteError(SystemError("cannot create a new file beside it"));
        SetRemoveOnSignal(pattern);
        // A clean-up holds the lock only for a moment.
        const bool locked = flock(fd, LOCK_EX) == 0;
        struct stat opened {};
        struct stat named {};
        const bool ours = fstat(fd, &opened) == 0 && lstat(pattern.c_str(), &named) == 0 &&
                          SameInode(opened, named);
        if (locked && ours) {
            path_ = pattern;
            fd_ = fd;
            return;
        }
        // Removes the name only while it still leads to the file just made, as another file may
        // have taken it.
        if (ours) unlink(pattern.c_str());
        close(fd);
        removeOnSignal[0] = '\0';
    }
    throw WriteError("cannot create a new file beside it: it was removed again and again");
}

TemporaryFile::~TemporaryFile() {
    SignalsBlocked blocked;
    // The name goes before the descriptor is closed, so the lock covers the file as long as it can
    // be found. After a rename there is nothing to remove.
    if (!renamed_) unlink(path_.c_str());
    removeOnSignal[0] = '\0';
    close(fd_);
}

void TemporaryFile::RenameTo(const std::string& target) {
    SignalsBlocked blocked;
    if (std::rename(path_.c_str(), target.c_str()) != 0) {
        // On failure renamed_ stays false and the buffer stays set, so the destructor or the
        // handler still removes the file.
        throw WriteError(SystemError("cannot replace it"));
    }
    renamed_ = true;
    removeOnSignal[0] = '\0';
}

}  // namespace telvaro::makedb
