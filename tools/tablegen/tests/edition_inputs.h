// What the edition suites share: a build's inputs as files of one folder, and the rows it
// built looked up by text or by code.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/tablegen/edition.h"

namespace numberinput::tablegen {

// The inputs under the names the suites write them with in `dir`; the others as they default.
inline Sources sourcesIn(const std::filesystem::path& dir) {
  Sources sources;
  sources.strokeDict = (dir / "stroke.dict.yaml").string();
  sources.vocabulary = (dir / "essay.txt").string();
  sources.generalVocabulary = (dir / "dict.txt").string();
  sources.unihanDir = dir.string();
  return sources;
}

inline std::vector<const Row*> rowsOf(const std::vector<Row>& rows, const std::string& text) {
  std::vector<const Row*> out;
  for (const auto& row : rows) {
    if (row.hz == text) out.push_back(&row);
  }
  return out;
}

// The first row of `text`, or null.
inline const Row* rowOf(const std::vector<Row>& rows, const std::string& text) {
  for (const auto& row : rows) {
    if (row.hz == text) return &row;
  }
  return nullptr;
}

// The texts under one code in the order the engine shows them.
inline std::vector<std::string> under(const std::vector<Row>& rows, int64_t code) {
  std::vector<std::string> out;
  for (const auto& row : rows) {
    if (row.srm == code) out.push_back(row.hz);
  }
  return out;
}

}  // namespace numberinput::tablegen
