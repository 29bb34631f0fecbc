#pragma once
// The fields of the two records by name, in the order of the data model. The
// profile reader and the JSON writer both walk these tables, so a field's name,
// kind and allowed values are written down once.

#include <span>

#include "telvaro/model/Records.h"

namespace telvaro::eval {

enum class FieldKind { Flag, Integer, Real };

struct ProfileField {
    const char* Name;
    FieldKind Kind;
    model::Int16 model::ApplicantProfile::*IntegerMember = nullptr;
    double model::ApplicantProfile::*RealMember = nullptr;
    // Integers only: what a screen can produce.
    int Min = -32768;
    int Max = 32767;
    model::Flag model::ApplicantProfile::*FlagMember = nullptr;
};

struct ResultField {
    const char* Name;
    FieldKind Kind;
    model::Int16 model::EvaluationResult::*IntegerMember = nullptr;
    double model::EvaluationResult::*RealMember = nullptr;
};

std::span<const ProfileField> ProfileFields();
std::span<const ResultField> ResultFields();

}  // namespace telvaro::eval
