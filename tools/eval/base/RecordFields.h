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
    model::Integer model::ApplicantProfile::*IntegerMember = nullptr;  // flags and integers
    double model::ApplicantProfile::*RealMember = nullptr;
    // Integers only: what a screen can produce.
    int Min = -32768;
    int Max = 32767;
};

struct ResultField {
    const char* Name;
    FieldKind Kind;
    model::Integer model::EvaluationResult::*IntegerMember = nullptr;
    double model::EvaluationResult::*RealMember = nullptr;
};

std::span<const ProfileField> ProfileFields();
std::span<const ResultField> ResultFields();

}  // namespace telvaro::eval
