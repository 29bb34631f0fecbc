#pragma once
// Form6, "Your Admission Results !!": the applicant's scores and limits, the
// overall score and acceptance level, and the grid of matching universities.
// Its option buttons and check boxes run the matching query again; the query
// fills the screen through the display step (MatchDisplay).

#include <QPointer>
#include <QRect>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "telvaro/matching/Matching.h"
#include "telvaro/toolkit/Form.h"

class QCheckBox;
class QLabel;
class QRadioButton;

namespace telvaro::toolkit {
class DataGrid;
}

namespace telvaro::results {

class Form6 final : public toolkit::Form, public MatchDisplay {
  public:
    // The display step: binds the grid to the result and fills the value
    // labels. Nothing happens while the screen is not loaded.
    void ShowResults(const std::shared_ptr<data::Recordset>& resultSet,
                     std::int32_t AnalyticalLimit, std::int32_t QuantitativeLimit) override;

  protected:
    std::unique_ptr<QWidget> CreateWindow() override;
    void Form_Load() override;
    void Form_Unload() override;

  private:
    struct Placed {
        QPointer<QWidget> Control;
        QRect Design;  // pixels
    };

    void Option_GotFocus(Target target);
    void Check1_Click();
    void Check1_GotFocus();
    void Check2_Click();
    void Check2_GotFocus();

    bool Check1State() const;
    bool Check2State() const;
    // Runs the query from one of the screen's events. A failure is reported
    // once the event is over, so the control clicked finishes its click
    // first; a second failure in the same event adds no second box.
    void Run(Target target, bool matchReputation, bool matchExpenditure);

    void FitCaptions();

    QPointer<toolkit::DataGrid> DataGrid1;
    QPointer<QLabel> Label2, Label4, Label6, Label8, Label10, Label12, Label15;
    QPointer<QRadioButton> Option1, Option2, Option3;
    QPointer<QCheckBox> Check1, Check2;
    // The labels of each line of figures, left to right, as designed.
    std::vector<std::vector<Placed>> labelRows_;
    std::vector<Placed> buttons_;
    bool failureReportPending_ = false;
};

}  // namespace telvaro::results
