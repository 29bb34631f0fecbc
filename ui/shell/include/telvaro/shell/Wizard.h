#pragma once
// The desktop program's one owner: the run's records, the connector, the form
// registry and every screen, and the wiring between them. app/main.cpp makes
// one after the QApplication; tests make their own. A value can be followed
// from a screen's entries (its checks write the records) through
// EvaluateApplicant to the results screen, which runs the matching query on
// the connector it is given (RunMatching) and shows what the run returns.

#include <functional>
#include <memory>

#include "telvaro/data/Connector.h"
#include "telvaro/matching/Matching.h"
#include "telvaro/model/Records.h"
#include "telvaro/results/ResultsScreen.h"
#include "telvaro/shell/Step1Screen.h"
#include "telvaro/shell/Step2Screen.h"
#include "telvaro/shell/Step3Screen.h"
#include "telvaro/shell/Step4Screen.h"
#include "telvaro/shell/WelcomeScreen.h"
#include "telvaro/toolkit/Form.h"

namespace telvaro::shell {

class Wizard {
  public:
    // Needs a QApplication that outlives it. Without a connector given, the
    // program's own (the database of the data-file lookup); tests point one
    // at a fixture.
    explicit Wizard(
        std::unique_ptr<data::DataConnector> connector = std::make_unique<data::DataConnector>());
    ~Wizard();
    Wizard(const Wizard&) = delete;
    Wizard& operator=(const Wizard&) = delete;

    // The start-up procedure: loads the welcome screen, which shows itself and
    // connects. Returns at once; from then on the screens' events drive the
    // program.
    void Start();

    // Navigation: the screens report what the user asked for, the wizard
    // decides which screen comes and loads it. Next: "Yes, I agree" or a
    // question screen's "Next >>" once its checks passed (Step 4's runs the
    // evaluation). Back: "<< Back". Cancel: "No, I do not agree" or "Cancel".
    void Next(toolkit::Form& screen);
    void Back(toolkit::Form& screen);
    void Cancel(toolkit::Form& screen);

    // Unloads the welcome screen and the four question screens, in this order.
    // The results screen is not among them.
    void UnloadAllForms();

    // What happens once no screen is loaded any more: the connector is
    // released, which closes the database connection, and the event loop is
    // told to end.
    void EndProgram();

    // Step 4's "Next >>" once its checks passed: the evaluation of the
    // records, then the results step.
    void EvaluateApplicant();

    // A matching run as the results screen makes it, the query on the
    // records and the connector, its rows on the results screen (for tests
    // that drive the wizard). Throws MatchingError.
    void ShowMatchingUniversities(matching::Target target, bool matchReputation,
                                  bool matchExpenditure);

    // The results step shows the results screen and runs the first query.
    // Tests put a stand-in in its place; an empty function puts it back.
    void ReplaceResultsStep(std::function<void()> step);

    model::Records& SharedRecords() { return records_; }
    data::DataConnector* Connector() const { return connector_.get(); }  // null once ended
    toolkit::FormRegistry& Forms() { return forms_; }

    WelcomeScreen& Welcome() { return welcome_; }
    Step1Screen& Step1() { return step1_; }
    Step2Screen& Step2() { return step2_; }
    Step3Screen& Step3() { return step3_; }
    Step4Screen& Step4() { return step4_; }
    results::ResultsScreen& Results() { return results_; }

  private:
    // Hides (or, for the welcome screen, unloads) `from` and loads and shows `to`.
    void MoveOn(toolkit::Form& from, toolkit::Form& to);

    model::Records records_;
    std::unique_ptr<data::DataConnector> connector_;
    std::function<void()> resultsStep_;
    // The registry outlives the screens, which are declared after it.
    toolkit::FormRegistry forms_;
    WelcomeScreen welcome_;
    Step1Screen step1_;
    Step2Screen step2_;
    Step3Screen step3_;
    Step4Screen step4_;
    results::ResultsScreen results_;
};

}  // namespace telvaro::shell
