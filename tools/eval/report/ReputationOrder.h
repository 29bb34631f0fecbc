#pragma once
// One category's universities as a page lists them: best reputation first,
// an empty reputation last, ties in the order they were read, sorted in
// bounded memory through a temporary file in the report's directory. A file
// that fails is the report's failure.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "eval/base/FigureOrder.h"
#include "eval/base/SpillBuffer.h"
#include "eval/report/ReportFiles.h"

namespace telvaro::eval::report {

class ReputationOrder {
  public:
    explicit ReputationOrder(std::string spillDirectory,
                             std::size_t runBytes = kFigureOrderRunBytes)
        : order_(std::move(spillDirectory), true, runBytes) {}

    void Add(std::optional<double> reputation, std::string_view name, std::string_view text) {
        AsReportFailure([&] { order_.Add(reputation, name, text); });
    }
    void Emit(const std::function<void(std::string_view name, std::string_view text)>& each) {
        AsReportFailure([&] { order_.Emit(each); });
    }

  private:
    template <typename Step>
    static void AsReportFailure(const Step& step) {
        try {
            step();
        } catch (const SpillFailure& failure) {
            throw ReportFailure(failure.what(), failure.Directory(), failure.Cause());
        }
    }

    FigureOrder order_;
};

}  // namespace telvaro::eval::report
