#pragma once
// The new database is written under a temporary name beside OUT and renamed
// over it only when complete. No such file may outlive its run: a signal
// that ends the run removes it, and one that cannot be caught (kill -9)
// leaves a file that the next run to the same OUT finds and removes. A live
// run holds a lock on its file, so no run removes another's.

#include <string>

namespace telvaro::makedb {

// SIGINT, SIGTERM and SIGHUP remove the temporary file (if any) and then end
// the program as the signal would.
void RemoveTemporaryFileOnSignals();

// Removes the temporary files beside `target` that no running program holds.
void RemoveAbandonedTemporaryFiles(const std::string& target);

class TemporaryFile {
  public:
    // A new empty file beside `target`, locked. Throws WriteError.
    explicit TemporaryFile(const std::string& target);
    ~TemporaryFile();  // removes the file unless it was renamed
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const std::string& Path() const { return path_; }
    int Descriptor() const { return fd_; }

    // Renames the file to `target`; from then on nothing removes it. Throws
    // WriteError.
    void RenameTo(const std::string& target);

  private:
    std::string path_;
    int fd_ = -1;
    bool renamed_ = false;
};

}  // namespace telvaro::makedb
