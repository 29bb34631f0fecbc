#pragma once
// The figures of universitydatabase must hold fractions: the matching query
// divides the sum of the two ratings by 2, and a column that keeps 3 and 4 as
// whole numbers gives 3 instead of 3.5.

struct sqlite3;

namespace telvaro::data::detail {

// Throws DatabaseError naming the first number column of universitydatabase
// whose declared type does not make SQLite store its values as reals, or that
// holds an infinity (naming the row's University), and the remedy. A database without the table, or
// a table without the column, passes: the query that needs them reports that.
void RequireRealFigures(sqlite3* db);

}  // namespace telvaro::data::detail
