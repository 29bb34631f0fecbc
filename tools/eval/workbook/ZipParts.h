#pragma once
// A workbook's container, read with libzip from the bytes of the whole file:
// its parts by name, each unpacked as a stream with a limit on what it may
// unpack to, so a damaged file or a zip bomb is refused, not followed.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "telvaro/failure/Failure.h"

struct zip;
struct zip_file;

namespace telvaro::eval::workbook {

// What is wrong with the workbook, in words for its user.
class WorkbookFault : public failure::Failure {
  public:
    using Failure::Failure;
};

// One part of a workbook may unpack to at most this.
inline constexpr std::size_t kMostPartBytes = std::size_t{256} << 20;
inline constexpr const char* kMostPartText = "256 MiB";

class ZipParts {
  public:
    // Throws WorkbookFault: not a ZIP archive, or an encrypted workbook.
    explicit ZipParts(std::string bytes);
    ~ZipParts();
    ZipParts(const ZipParts&) = delete;
    ZipParts& operator=(const ZipParts&) = delete;

    bool Has(const std::string& name) const;
    // The whole part, or nothing when there is none. Throws WorkbookFault.
    std::optional<std::string> Whole(const std::string& name) const;

    // A part read piece by piece.
    class Stream {
      public:
        Stream(const ZipParts& parts, const std::string& name);  // throws WorkbookFault
        ~Stream();
        Stream(const Stream&) = delete;
        Stream& operator=(const Stream&) = delete;
        // Up to `size` bytes; 0 at the end. Throws WorkbookFault.
        std::size_t Read(char* buffer, std::size_t size);

      private:
        zip_file* file_ = nullptr;
        std::string name_;
        std::size_t read_ = 0;
    };

  private:
    std::string bytes_;
    zip* archive_ = nullptr;
};

}  // namespace telvaro::eval::workbook
