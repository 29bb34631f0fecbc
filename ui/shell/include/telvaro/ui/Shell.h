#pragma once
// Start-up, the end of the wizard and the end of the program.

#include <functional>
#include <memory>

#include "telvaro/data/Connector.h"

namespace telvaro {

// The last step of the evaluation from Step 4: the program installs one that
// loads and shows the results screen and runs the matching query. Empty by
// default.
void SetResultsScreenStep(std::function<void()> step);
const std::function<void()>& ResultsScreenStep();

}  // namespace telvaro

namespace telvaro::ui {

// The start-up procedure: creates the one connector and loads the welcome
// screen, which shows itself and connects. Returns at once; from then on the
// screens' events drive the program. Needs a QApplication.
void Main();

// Main with a connector made elsewhere (tests point it at a fixture).
void StartWizard(std::unique_ptr<data::DataConnector> connector);

// Unloads the welcome screen and the four question screens, in this order.
// The results screen is not among them.
void UnloadAllForms();

// What happens once no screen is loaded any more: the connector is released,
// which closes the database connection, and the event loop is told to end.
void EndProgram();

}  // namespace telvaro::ui
