// The rows of a Rime dictionary (stroke.dict.yaml, the Cantonese word lists): a YAML header
// up to the line "...", then one row a line; comments and blank lines are no rows.
#pragma once

#include <istream>
#include <string>

namespace numberinput::tablegen {

// Reads the next row into `line` (its carriage return dropped); false at the end. `inBody`
// starts false and tells, between calls, whether the header is passed.
inline bool nextRimeRow(std::istream& in, std::string& line, bool& inBody) {
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!inBody) {
      inBody = line == "...";
      continue;
    }
    if (line.empty() || line[0] == '#') continue;
    return true;
  }
  return false;
}

}  // namespace numberinput::tablegen
