#pragma once
// The report's directory and its files: the directory is made afresh (one
// that exists is refused unless forced), and each file is written whole,
// to a temporary name beside it and then renamed, so a reader never sees
// half a page. Failures name the path and the cause.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "eval/report/Page.h"
#include "eval/report/StudentReport.h"
#include "telvaro/failure/Failure.h"

namespace telvaro::eval::report {

// A directory or page that could not be made: Path() is it, Cause() the
// system's reason (or what stands in the way).
class ReportFailure : public failure::Failure {
  public:
    using Failure::Failure;
};
// The directory is there already and --force was not given: a usage error.
class ReportDirectoryExists : public ReportFailure {
  public:
    using ReportFailure::ReportFailure;
};

// Makes `directory` (its parent must exist); true when this call made it. An
// existing directory is refused unless `force`; anything else of that name
// always is. Pages are then written with 0666 less the umask.
bool PrepareReportDirectory(const std::string& directory, bool force);

void WriteFileWhole(const std::string& directory, const std::string& name,
                    std::string_view content);

// A file of the report written as it is made, so that a long page is never
// held whole: to a temporary name beside it, renamed into place by Commit,
// removed when it is never committed. Throws ReportFailure as WriteFileWhole.
class PageFile {
  public:
    PageFile(const std::string& directory, const std::string& name);
    ~PageFile();
    PageFile(const PageFile&) = delete;
    PageFile& operator=(const PageFile&) = delete;

    // The text not yet written; Spill writes it once it has grown large.
    std::string& Text() { return text_; }
    void Spill();
    // Writes the rest and puts the file in place.
    void Commit();

  private:
    void Write(std::string_view content);
    [[noreturn]] void Fail(const std::string& cause);

    std::string path_, temporary_, text_;
    int fd_ = -1;
};

// The class's index.html and its sorted views, then the manifest: the list
// of every file this run wrote. A file the directory's earlier manifest
// lists and this run did not write (a student no longer in the sheet) is
// removed; a file no manifest lists is never touched.
void WriteReportIndex(const std::string& directory, const std::vector<IndexEntry>& entries,
                      const PageFacts& facts);

// The manifest's name in the report's directory.
inline constexpr const char* kManifestName = "manifest.txt";

// The page's file name: the student's first carried column made safe (ASCII
// letters, digits, '-', '_' and '.'; any other run of bytes one '_'; at most
// 48 bytes; no leading '.' or '-'), then the row or line number, which keeps every
// name apart: "S01-row-2.html"; "row-2.html" when nothing is left of it.
std::string PageFileName(std::string_view firstColumn, std::string_view unit, std::int64_t number);

}  // namespace telvaro::eval::report
