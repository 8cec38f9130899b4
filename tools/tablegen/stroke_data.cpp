/*
 * Turns the text of a stroke dictionary into StrokeData: loadStrokeDict opens the path and hands
 * the stream to parseStrokeDict, which takes rows from nextRimeRow, checks them and collects digit
 * codes by character. A bad row is only counted during the walk; whether the file as a whole is
 * accepted is decided after the last row.
 */
#include "tools/tablegen/stroke_data.h"

#include <algorithm>
#include <fstream>

#include "tools/tablegen/codes.h"
#include "tools/tablegen/input_error.h"
#include "tools/tablegen/rime_rows.h"
#include "tools/tablegen/utf8.h"

namespace numberinput::tablegen {

namespace {

// A handful of bad rows is normal for this data; beyond this share the file
// is something else.
constexpr double kMaxMalformedShare = 0.01;

}  // namespace

StrokeData parseStrokeDict(std::istream& in, const std::string& name) {
  StrokeData data;
  std::string line;
  bool inBody = false;
  while (nextRimeRow(in, line, inBody)) {
    ++data.rows;
    const size_t tab = line.find('\t');
    if (tab == std::string::npos || line.find('\t', tab + 1) != std::string::npos) {
      ++data.malformed;
      continue;
    }
    const std::string character = line.substr(0, tab);
    const std::string letters = line.substr(tab + 1);
    // Tested before the strokes are converted, so a placeholder is not counted as malformed.
    if (letters == kPlaceholderStrokes) {
      ++data.placeholders;
      continue;
    }
    const auto points = splitCodePoints(character);
    const auto digits = strokesToDigits(letters);
    if (!points || points->size() != 1 || !digits) {
      ++data.malformed;
      continue;
    }
    // The entry is created only once a valid code is at hand, so no character has an empty list.
    // File order matters: assignFullCodes breaks ties by it.
    auto& codes = data.codes[character];
    if (std::find(codes.begin(), codes.end(), *digits) == codes.end()) codes.push_back(*digits);
  }
  // Asked first, since a failed read also ends the loop and could pass for a missing header.
  if (in.bad()) throw InputError(name + ": read error");
  if (!inBody) throw InputError(name + ": no end of the YAML header (a line \"...\")");
  if (data.codes.empty()) throw InputError(name + ": no stroke rows");
  // Placeholders count among the rows. Of 250 rows, 2 malformed ones pass (the limit is 2.5) and 3
  // are refused.
  if (static_cast<double>(data.malformed) > kMaxMalformedShare * static_cast<double>(data.rows)) {
    throw InputError(name + ": " + std::to_string(data.malformed) + " of " +
                     std::to_string(data.rows) + " rows are malformed; not a stroke dictionary");
  }
  return data;
}

StrokeData loadStrokeDict(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw InputError(path + ": cannot open the stroke dictionary");
  return parseStrokeDict(in, path);
}

}  // namespace numberinput::tablegen
