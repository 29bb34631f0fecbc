#include "telvaro/shell/Wizard.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QString>
#include <algorithm>
#include <exception>
#include <new>
#include <utility>

#include "telvaro/checks/ScreenChecks.h"
#include "telvaro/data/Description.h"
#include "telvaro/model/Evaluation.h"
#include "telvaro/toolkit/MessageBox.h"

using telvaro::model::IsTrue;

namespace telvaro::shell {

using matching::Target;

Wizard::Wizard(std::unique_ptr<data::DataConnector> connector)
    : connector_(std::move(connector)),
      welcome_(*this),
      step1_(*this),
      step2_(*this),
      step3_(*this),
      step4_(*this),
      results_(forms_, records_) {
    forms_.SetAllUnloadedCallback([this] { EndProgram(); });
    results_.SetConnectorSource([this] { return connector_.get(); });
    results_.SetDatabaseDescription([this]() -> std::optional<std::string> {
        if (!connector_) {
            return std::nullopt;
        }
        return data::ReadDescription(connector_->GetCurrentConnection());
    });
}

Wizard::~Wizard() {
    // The end of the program is no longer wanted once its owner goes.
    forms_.SetAllUnloadedCallback({});
}

void Wizard::Start() {
    // The program ends when no screen is loaded, not when no window is
    // visible: hidden question screens stay loaded.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    welcome_.Load();
}

std::array<toolkit::Form*, 5> Wizard::Order() {
    return {&welcome_, &step1_, &step2_, &step3_, &step4_};
}

void Wizard::Next(toolkit::Form& screen) {
    const std::array<toolkit::Form*, 5> order = Order();
    const auto at = std::find(order.begin(), order.end(), &screen);
    if (at == order.end()) return;
    if (at + 1 != order.end()) {
        MoveOn(screen, **(at + 1));
        if (&screen == &step1_)
            step2_.ShowPercentileEntries(checks::PercentileFrameShown(records_.Profile));
    } else {
        // Step 4 stays shown beneath the results. Nothing may escape an event
        // handler: whatever the evaluation or the results step could not do
        // is reported, and the program goes on.
        try {
            EvaluateApplicant();
        } catch (const std::bad_alloc&) {
            toolkit::MessageBox::Error(step4_.Window(),
                                       QString::fromUtf8(toolkit::kOutOfMemoryPrompt));
        } catch (const std::exception& error) {
            toolkit::MessageBox::Error(step4_.Window(), QString::fromUtf8(error.what()));
        }
    }
}

void Wizard::Back(toolkit::Form& screen) {
    const std::array<toolkit::Form*, 5> order = Order();
    const auto at = std::find(order.begin(), order.end(), &screen);
    // No way back from the welcome screen, nor from Step 1 to it.
    if (at == order.end() || at - order.begin() < 2) return;
    screen.Hide();
    (*(at - 1))->Show();
}

void Wizard::Cancel(toolkit::Form& screen) {
    // The welcome screen and Step 1 unload themselves, which unloads the
    // wizard; Steps 2 to 4 unload the whole wizard at once.
    if (&screen == &welcome_) {
        welcome_.Unload();
    } else if (&screen == &step1_) {
        step1_.Unload();
    } else {
        UnloadAllForms();
    }
}

void Wizard::MoveOn(toolkit::Form& from, toolkit::Form& to) {
    if (&from == &welcome_) {
        from.Unload();
    } else {
        from.Hide();
    }
    to.Load();
    to.Show();
}

void Wizard::UnloadAllForms() {
    welcome_.Unload();
    step1_.Unload();
    step2_.Unload();
    step3_.Unload();
    step4_.Unload();
}

void Wizard::EndProgram() {
    connector_.reset();
    QCoreApplication::quit();
}

void Wizard::EvaluateApplicant() {
    telvaro::model::EvaluateApplicant(records_);
    if (resultsStep_) {
        resultsStep_();
    } else {
        results_.ShowWithFirstMatch();
    }
}

void Wizard::ShowMatchingUniversities(Target target, bool matchReputation, bool matchExpenditure) {
    results_.ShowResults(matching::RunMatching(records_, connector_.get(), target, matchReputation,
                                               matchExpenditure));
}

void Wizard::ReplaceResultsStep(std::function<void()> step) {
    resultsStep_ = std::move(step);
}

}  // namespace telvaro::shell
