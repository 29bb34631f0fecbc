#pragma once
// A profile whose every field holds a value no screen writes, so a test can
// tell exactly which fields a "Next >>" stored.

#include "telvaro/model/Records.h"

namespace telvaro::checks {

inline model::ApplicantProfile SentinelProfile() {
    model::ApplicantProfile p;
    p.HasTakenGre = model::FlagFromStored(7);
    p.ClassTopPercent = -111.0;
    p.UniversityTopPercent = -112.0;
    p.OwnPercent = -113.0;
    p.ClassRank = -114;
    p.ClassSize = -115;
    p.ClassGrade = -116.0;
    p.UniversityGrade = -117.0;
    p.VerbalScore = -118;
    p.QuantitativeScore = -119;
    p.AnalyticalScore = -120;
    p.VerbalPercentile = -121;
    p.QuantitativePercentile = -122;
    p.AnalyticalPercentile = -123;
    p.SubjectScore = -124;
    p.LiteratureRating = -125;
    p.SpeakingRating = -126;
    p.WritingRating = -127;
    p.MotivationRating = -128;
    p.CanPayFees = model::FlagFromStored(7);
    p.HasPublished = model::FlagFromStored(7);
    p.HasWorkExperience = model::FlagFromStored(7);
    p.HasExtracurricular = model::FlagFromStored(7);
    p.HasTeachingOrResearch = model::FlagFromStored(7);
    p.ProjectCountChoice = -129;
    p.DocumentedProjectChoice = -130;
    return p;
}

}  // namespace telvaro::checks
