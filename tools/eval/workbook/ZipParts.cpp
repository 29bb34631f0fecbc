/*
 * Opens a ZIP archive held in memory and unpacks its parts under a size limit. The constructor
 * refuses what is not a readable archive, Stream unpacks one part piece by piece, and Whole
 * gathers a Stream into a string. libzip reads straight from bytes_, and a Stream reads through
 * the archive, so the ZipParts must outlive its Streams. Failures of libzip are turned into
 * WorkbookFault with its own error text.
 */
#include "eval/workbook/ZipParts.h"

#include <zip.h>

namespace telvaro::eval::workbook {
namespace {

// An encrypted Office workbook is no ZIP archive but an OLE compound file.
constexpr std::string_view kCompoundFileMagic = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

// The wording uses kMostPartText while the checks use kMostPartBytes, so the two have to be
// changed together.
std::string TooLarge(const std::string& name) {
    return name + " unpacks to more than " + kMostPartText +
           ", the most one part of a workbook may hold (a damaged file or a zip bomb)";
}

std::string ZipError(zip_error_t* error) {
    const char* text = zip_error_strerror(error);
    return text ? text : "unknown error";
}

}  // namespace

ZipParts::ZipParts(std::string bytes) : bytes_(std::move(bytes)) {
    if (std::string_view(bytes_).starts_with(kCompoundFileMagic)) {
        throw WorkbookFault(
            "the workbook is encrypted (saved with a password), or is an old .xls file: save it "
            "as .xlsx or .ods without a password");
    }
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves the buffer's ownership with bytes_, which therefore must not change while the
    // archive is open.
    zip_source_t* source = zip_source_buffer_create(bytes_.data(), bytes_.size(), 0, &error);
    if (source) archive_ = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!archive_) {
        // zip_open_from_source takes over the source only when it succeeds; after a failure it is
        // still ours to free. The destructor does not run when a constructor throws, so all
        // cleanup happens here.
        if (source) zip_source_free(source);
        const bool notZip = zip_error_code_zip(&error) == ZIP_ER_NOZIP;
        // Copied before zip_error_fini, which releases the memory the error text may lie in.
        const std::string why = ZipError(&error);
        zip_error_fini(&error);
        if (notZip)
            throw WorkbookFault("not a workbook: it is no ZIP archive, as .xlsx and .ods are");
        throw WorkbookFault("the workbook's ZIP archive cannot be read: " + why);
    }
    zip_error_fini(&error);
}

ZipParts::~ZipParts() {
    // Closes the archive without writing anything back, and releases the source with it.
    if (archive_) zip_discard(archive_);
}

bool ZipParts::Has(const std::string& name) const {
    return zip_name_locate(archive_, name.c_str(), 0) >= 0;
}

std::optional<std::string> ZipParts::Whole(const std::string& name) const {
    // Asked first so that a missing part gives nullopt, where Stream would throw. A part that
    // exists but is encrypted, too large or damaged still throws.
    if (!Has(name)) return std::nullopt;
    Stream stream(*this, name);
    std::string text;
    char block[1 << 16];
    while (const std::size_t count = stream.Read(block, sizeof block)) text.append(block, count);
    return text;
}

ZipParts::Stream::Stream(const ZipParts& parts, const std::string& name) : name_(name) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat(parts.archive_, name.c_str(), 0, &stat) != 0) {
        throw WorkbookFault("the workbook has no part " + name);
    }
    // The bits in stat.valid tell which fields libzip filled in; a field without its bit says
    // nothing.
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE) {
        throw WorkbookFault("the workbook is encrypted (" + name + "): save it without a password");
    }
    // Refuses a part by its declared size before unpacking any of it. Exactly 256 MiB still
    // passes.
    if ((stat.valid & ZIP_STAT_SIZE) && stat.size > kMostPartBytes)
        throw WorkbookFault(TooLarge(name));
    file_ = zip_fopen(parts.archive_, name.c_str(), 0);
    if (!file_) {
        throw WorkbookFault("the workbook's part " + name +
                            " cannot be read: " + ZipError(zip_get_error(parts.archive_)));
    }
}

ZipParts::Stream::~Stream() {
    if (file_) zip_fclose(file_);
}

std::size_t ZipParts::Stream::Read(char* buffer, std::size_t size) {
    const zip_int64_t count = zip_fread(file_, buffer, size);
    if (count < 0) {
        throw WorkbookFault("the workbook's part " + name_ +
                            " cannot be unpacked: " + ZipError(zip_file_get_error(file_)));
    }
    // The total runs over all calls, so the limit holds however small the caller's buffer is. It
    // is checked before the count is returned, so the block that crosses the limit is never
    // reported as read.
    read_ += static_cast<std::size_t>(count);
    // The size the archive declares may lie: what is unpacked is counted.
    if (read_ > kMostPartBytes) throw WorkbookFault(TooLarge(name_));
    return static_cast<std::size_t>(count);
}

}  // namespace telvaro::eval::workbook
