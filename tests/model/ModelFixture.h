#pragma once
// Every model test starts from fresh records of its own.

#include <gtest/gtest.h>

#include "telvaro/model/Evaluation.h"

namespace telvaro::test {

class ModelTest : public ::testing::Test {
  protected:
    Records records;
    ApplicantProfile& profile = records.Profile;
    EvaluationResult& result = records.Result;
};

template <typename Case>
class ModelTableTest : public ModelTest, public ::testing::WithParamInterface<Case> {};

}  // namespace telvaro::test
