#pragma once
// The results screen, "Your Admission Results !!": the applicant's scores and
// limits, the overall score and acceptance level, and the grid of matching
// universities. Its option buttons and check boxes run the matching query
// again; the query fills the screen through the display step (ShowResults).
//
// Design names (object names) of the members:
//   Form6                 the window
//   DataGrid1             universityGrid_
//   Label2, Label4        analyticalScoreLabel_, analyticalLimitLabel_
//   Label6, Label8        quantitativeScoreLabel_, quantitativeLimitLabel_
//   Label12, Label15      overallScoreLabel_, acceptanceLevelLabel_
//   Label10               universityCountLabel_
//   Option1..Option3      safetyOption_, midRangeOption_, longShotOption_
//   Check1, Check2        reputationBox_, expenditureBox_
//   SampleNote            sampleNote_ (no design name: the fictional-sample line)

#include <QPointer>
#include <QRect>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "telvaro/matching/Matching.h"
#include "telvaro/model/Records.h"
#include "telvaro/results/ResultsExtras.h"
#include "telvaro/toolkit/Form.h"

class QCheckBox;
class QLabel;
class QRadioButton;

namespace telvaro::toolkit {
class DataGrid;
}

namespace telvaro::results {

// Another way for the screen to run the matching query for a kind of target
// and the two conditions (reputation, expenditure), for tests. It fills the
// screen through ShowResults; it throws when the query cannot run
// (MatchingError names the cause).
using MatchingRun =
    std::function<void(matching::Target target, bool matchReputation, bool matchExpenditure)>;

class ResultsScreen final : public toolkit::Form {
  public:
    // The labels show what `records` holds when the rows arrive. Without
    // `run` the screen runs the query itself, on the connector's connection
    // (SetConnector), and shows what the run returns.
    ResultsScreen(toolkit::FormRegistry& forms, const model::Records& records,
                  MatchingRun run = {});

    // The evaluation's last step: loads the screen (nothing when it is
    // loaded), shows it in front and runs the matching query for mid-range
    // targets with neither condition. A query that cannot run is reported in
    // the "Error" box naming the cause; the screen keeps what it showed and
    // the program goes on.
    void ShowWithFirstMatch();

    // The display step: binds the grid to the run's rows and fills the value
    // labels with its texts. Nothing happens while the screen is not loaded.
    void ShowResults(const matching::MatchedUniversities& found);

    // Where the runs, the "Why?", chart, save and print controls find the
    // database; the display step asks it whether its data is a fictional
    // sample, which it then says under the grid.
    void SetConnector(const ConnectorHolder& connector);

    ResultsExtras& Extras() { return extras_; }

  protected:
    std::unique_ptr<QWidget> CreateWindow() override;
    void OnUnload() override;

  private:
    struct Placed {
        QPointer<QWidget> Control;
        QRect Design;  // pixels
    };

    // The window's parts, as CreateWindow makes them.
    void MakeFigureLabels(QWidget& window);
    void MakeGrid(QWidget& window, const QSize& client);
    void MakeChoices(QWidget& window);
    void RememberDesignedPlaces(QWidget& window);

    void OptionFocused(matching::Target target);
    void ReputationBoxClicked();
    void ReputationBoxFocused();
    void ExpenditureBoxClicked();
    void ExpenditureBoxFocused();

    bool MatchReputation() const;   // the reputation box is checked
    bool MatchExpenditure() const;  // the expenditure box is checked
    // The prompt of the "Error" box when the query could not run; nothing
    // when it ran. No exception leaves.
    std::optional<QString> TryMatching(matching::Target target, bool matchReputation,
                                       bool matchExpenditure);
    // Runs the query from one of the screen's events. A failure is reported
    // once the event is over, so the control clicked finishes its click
    // first; a second failure in the same event adds no second box.
    void Run(matching::Target target, bool matchReputation, bool matchExpenditure);

    void FitCaptions();
    const data::DataConnector* Connector() const;  // null when there is none
    void ShowWhetherSampleData();

    const model::Records& records_;
    MatchingRun run_;
    const ConnectorHolder* connector_ = nullptr;

    QPointer<toolkit::DataGrid> universityGrid_;
    QPointer<QLabel> analyticalScoreLabel_, analyticalLimitLabel_;
    QPointer<QLabel> quantitativeScoreLabel_, quantitativeLimitLabel_;
    QPointer<QLabel> overallScoreLabel_, acceptanceLevelLabel_, universityCountLabel_;
    QPointer<QRadioButton> safetyOption_, midRangeOption_, longShotOption_;
    QPointer<QCheckBox> reputationBox_, expenditureBox_;
    QPointer<QLabel> sampleNote_;  // "SampleNote", under the grid
    // The labels of each line of figures, left to right, as designed.
    std::vector<std::vector<Placed>> labelRows_;
    std::vector<Placed> buttons_;
    bool failureReportPending_ = false;
    ShownQuery lastQuery_;  // the target and conditions of the last run asked for
    ResultsExtras extras_{records_};
};

}  // namespace telvaro::results
