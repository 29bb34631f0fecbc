#include "telvaro/ui/Shell.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <utility>

#include "telvaro/matching/Matching.h"
#include "telvaro/toolkit/Form.h"
#include "telvaro/ui/Screens.h"

namespace telvaro {
namespace {

std::function<void()>& InstalledResultsScreenStep() {
    static std::function<void()> step;
    return step;
}

}  // namespace

void SetResultsScreenStep(std::function<void()> step) {
    InstalledResultsScreenStep() = std::move(step);
}

const std::function<void()>& ResultsScreenStep() {
    return InstalledResultsScreenStep();
}

}  // namespace telvaro

namespace telvaro::ui {

void Main() {
    StartWizard(std::make_unique<data::DataConnector>());
}

void StartWizard(std::unique_ptr<data::DataConnector> connector) {
    control::Connector = std::move(connector);
    // The program ends when no screen is loaded, not when no window is
    // visible: hidden question screens stay loaded.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    toolkit::Form::SetAllUnloadedCallback(&EndProgram);
    Form1.Load();
}

void UnloadAllForms() {
    Form1.Unload();
    Form2.Unload();
    Form3.Unload();
    Form4.Unload();
    Form5.Unload();
}

void EndProgram() {
    control::Connector.reset();
    QCoreApplication::quit();
}

}  // namespace telvaro::ui
