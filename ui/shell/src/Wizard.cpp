#include "telvaro/shell/Wizard.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <utility>

#include "telvaro/data/Description.h"
#include "telvaro/model/Evaluation.h"

namespace telvaro::shell {

using matching::Target;

Wizard::Wizard(std::unique_ptr<data::DataConnector> connector)
    : connector_(std::move(connector)),
      welcome_(*this),
      step1_(*this),
      step2_(*this),
      step3_(*this),
      step4_(*this),
      results_(forms_, records_, [this](Target target, bool reputation, bool expenditure) {
          ShowMatchingUniversities(target, reputation, expenditure);
      }) {
    forms_.SetAllUnloadedCallback([this] { EndProgram(); });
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
    telvaro::EvaluateApplicant(records_, [this] {
        if (resultsStep_) {
            resultsStep_();
        } else {
            results_.ShowWithFirstMatch();
        }
    });
}

void Wizard::ShowMatchingUniversities(Target target, bool matchReputation, bool matchExpenditure) {
    matching::ShowMatchingUniversities(records_, connector_.get(), results_, target,
                                       matchReputation, matchExpenditure);
}

void Wizard::ReplaceResultsStep(std::function<void()> step) {
    resultsStep_ = std::move(step);
}

}  // namespace telvaro::shell
