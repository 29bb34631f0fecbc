#pragma once
// Writes the university database file.

#include <stdexcept>
#include <string>
#include <vector>

#include "UniversityTable.h"

namespace telvaro::makedb {

class WriteError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Creates the missing directories above `out`, builds the database from
// `schemaSql` and `rows`, with `description` in its metadata table unless it
// is empty, in a new file beside `out`
// and renames it over `out` only once it is complete; on any failure the new
// file is removed and `out` is left as it was. Throws WriteError.
void WriteDatabase(const std::string& out, const std::string& schemaSql,
                   const std::vector<UniversityRow>& rows, const std::string& description);

}  // namespace telvaro::makedb
