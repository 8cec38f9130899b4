// Writing the code tables into an SQLite file.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/tablegen/table_rows.h"

struct sqlite3;

namespace numberinput::tablegen {

class WriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Creates tables zimb and cimb (SRM, HZ, PD) with their indexes and inserts the rows in the
// given order, which must be storage order; then derives from them zimb_lists and cimb_lists,
// each code's candidate list in one row, and zimb_wildcards and cimb_wildcards, the merged list
// of each wildcard pattern of three wildcards or more. The file is built beside `path` and
// renamed over it only when complete, so a failure leaves any previous file untouched and no
// partial one behind. Throws WriteError.
// `more`, when given, writes further tables into the same file before it is completed (the
// reading lists, the context model).
void writeCodeTables(const std::string& path, const std::vector<Row>& characters,
                     const std::vector<Row>& words,
                     const std::function<void(sqlite3*, const std::string&)>& more = {});

}  // namespace numberinput::tablegen
