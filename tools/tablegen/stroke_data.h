// Stroke orders of characters, read from the stroke dictionary
// (a YAML header up to "...", then "char<TAB>letters" rows).
#pragma once

#include <cstddef>
#include <istream>
#include <map>
#include <string>
#include <vector>

namespace numberinput::tablegen {

struct StrokeData {
  // Character -> its stroke codes as digit strings, in file order, no
  // duplicates. Several entries when the character has several stroke orders.
  std::map<std::string, std::vector<std::string>> codes;
  size_t rows = 0;          // data rows seen (blank and comment lines excluded)
  size_t placeholders = 0;  // rows carrying the placeholder code, dropped
  size_t malformed = 0;     // rows that are not one character and stroke letters, dropped
};

// The code some characters carry in place of their real stroke order; their
// real codes are given by other rows.
inline constexpr const char* kPlaceholderStrokes = "szhhhshspnhszs";

// Throws InputError when the header never ends or too many rows are malformed
// (the file is then not a stroke dictionary).
StrokeData parseStrokeDict(std::istream& in, const std::string& name);
StrokeData loadStrokeDict(const std::string& path);

}  // namespace numberinput::tablegen
