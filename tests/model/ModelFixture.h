#pragma once
// Every model test starts from the start-up state: empty records and no
// results-screen step.

#include <gtest/gtest.h>

#include "telvaro/model/Evaluation.h"

namespace telvaro::testing {

class ModelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        control::ResetRecords();
        SetResultsScreenStep({});
    }
    void TearDown() override { SetResultsScreenStep({}); }

    ApplicantProfile& profile = control::Profile;
    EvaluationResult& result = control::Result;
};

template <typename Case>
class ModelTableTest : public ModelTest, public ::testing::WithParamInterface<Case> {};

}  // namespace telvaro::testing
