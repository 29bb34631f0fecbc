#pragma once
// Small database files built by the tests with the SQLite C library, removed
// again when the fixture ends, and a direct reader of the university table
// that does not go through the program's database layer.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "telvaro/fixtures/TemporaryDirectory.h"
#include "telvaro/fixtures/UniversityTable.h"

namespace telvaro::fixtures {

class FixtureDatabase {
  public:
    // Runs `script` (SQL statements) on a new file in a fresh directory.
    explicit FixtureDatabase(const std::string& script);
    // A file with the given bytes, which need not be a database at all.
    static FixtureDatabase WithBytes(const std::string& bytes);
    FixtureDatabase(FixtureDatabase&& other) noexcept = default;
    FixtureDatabase(const FixtureDatabase&) = delete;
    FixtureDatabase& operator=(const FixtureDatabase&) = delete;
    FixtureDatabase& operator=(FixtureDatabase&&) = delete;

    std::string Path() const { return (directory_ / "Uni.dat").string(); }
    // A path in the fixture's directory where no file exists.
    std::string MissingPath() const { return (directory_ / "absent.dat").string(); }

  private:
    FixtureDatabase() = default;

    TemporaryDirectory directory_;
};

// One row of the university table; an empty optional is a null value.
struct UniversityRow {
    std::string University;
    std::optional<double> reputationa, reputationr, Quantitative, Analytical, Acceptance,
        expenditureperfaculty;
};
std::vector<UniversityRow> ReadUniversities(const std::string& path);

// The hand-made table with boundary values, empty figures and a mean
// reputation of 2.5 against the worked applicant's mid-range limits (769,
// 709, 0.29; reputation 3; 140): eleven rows.
std::string BoundaryUniversityRows();

}  // namespace telvaro::fixtures
