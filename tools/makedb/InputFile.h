#pragma once
// The CSV as telvaro-makedb reads it: a file named on the command line, or
// standard input for "-".

#include <stdexcept>
#include <string>

#include "makedb/Csv.h"
#include "telvaro/failure/Failure.h"

namespace telvaro::makedb {

// The input could not be read; the message is the system's reason.
class ReadError : public failure::Failure {
  public:
    using Failure::Failure;
};

class InputFile : public ByteSource {
  public:
    // Opens `path` ("-": standard input). Throws ReadError, also for a
    // directory.
    explicit InputFile(const std::string& path);
    ~InputFile() override;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    std::size_t Read(char* buffer, std::size_t size) override;  // throws ReadError

  private:
    int fd_ = -1;
    bool owned_ = false;
};

}  // namespace telvaro::makedb
