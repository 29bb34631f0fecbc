#pragma once
// A workbook's worksheet as the rows the spreadsheet reader takes: .xlsx
// (Office Open XML) and .ods (OpenDocument) read with libzip and expat, the
// sheet streamed as it is unpacked (see SheetText for how each cell reads).

#include <memory>
#include <optional>
#include <string>

#include "eval/base/ByteStreams.h"

namespace telvaro::eval::workbook {

enum class WorkbookForm { Xlsx, Ods };

// The first worksheet, or the one named `sheet`, of the workbook `bytes`.
// Throws WorkbookFault for a workbook that cannot be read (no ZIP archive,
// no such sheet, encrypted, ...); the rows' Read throws StreamFailure with
// the same words for a fault further in.
std::unique_ptr<ByteSource> OpenWorkbookRows(std::string bytes, WorkbookForm form,
                                             const std::optional<std::string>& sheet);

}  // namespace telvaro::eval::workbook
