#pragma once
// What the two workbook forms share: a sheet part unpacked piece by piece
// into XML events that write its rows (SheetText), handed out as asked.

#include <memory>
#include <optional>
#include <string>

#include "eval/base/ByteStreams.h"
#include "eval/workbook/SheetText.h"
#include "eval/workbook/XmlEvents.h"
#include "eval/workbook/ZipParts.h"

namespace telvaro::eval::workbook {

// A sheet's XML events, writing into Rows().
class SheetEvents : public XmlEvents {
  public:
    using XmlEvents::XmlEvents;
    SheetText& Rows() { return rows_; }
    // After the last event: a fault the whole part shows (no such sheet).
    virtual void Finish() {}

  private:
    SheetText rows_;
};

class SheetSource final : public ByteSource {
  public:
    SheetSource(std::unique_ptr<ZipParts> parts, const std::string& part,
                std::unique_ptr<SheetEvents> events);
    std::size_t Read(char* buffer, std::size_t size) override;

  private:
    void Refill();

    std::unique_ptr<ZipParts> parts_;
    ZipParts::Stream stream_;
    std::unique_ptr<SheetEvents> events_;
    std::string text_;
    std::size_t used_ = 0;
    bool parsed_ = false;
};

// Each form's first step: its sheet's rows from its parts (OdsRows.cpp,
// XlsxRows.cpp). Throw WorkbookFault.
std::unique_ptr<ByteSource> OpenXlsxRows(std::unique_ptr<ZipParts> parts,
                                         const std::optional<std::string>& sheet);

}  // namespace telvaro::eval::workbook
