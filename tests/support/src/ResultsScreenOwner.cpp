/*
 * Builds a results screen on its own forms and records and answers its matching requests, by
 * default with a real matching run whose outcome goes back to the screen.
 */
#include "telvaro/fixtures/ResultsScreenOwner.h"

#include <string>
#include <utility>

namespace telvaro::fixtures {

using matching::Target;

ResultsScreenOwner::ResultsScreenOwner()
    : screen(forms, records, [this](Target target, bool reputation, bool expenditure) {
          // Looked up at each request, so a replacement set after construction still takes effect.
          // The callback holds `this`, so the owner must stay at its address.
          if (replacement_) {
              replacement_(target, reputation, expenditure);
          } else {
              RunMatching(target, reputation, expenditure);
          }
      }) {
    screen.SetConnector(connector);
}

void ResultsScreenOwner::ConnectTo(const std::string& path) {
    connector = std::make_unique<data::DataConnector>();
    connector->OpenUniversityData(path);
}

void ResultsScreenOwner::RunMatching(Target target, bool matchReputation, bool matchExpenditure) {
    screen.ShowResults(
        matching::RunMatching(records, connector.get(), target, matchReputation, matchExpenditure));
}

void ResultsScreenOwner::ReplaceMatchingRun(results::MatchingRun run) {
    replacement_ = std::move(run);
}

}  // namespace telvaro::fixtures
