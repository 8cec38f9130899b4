/*
 * Gathers, for each requested field, the characters that have a row for it. Loading groups the
 * fields by the file that holds them, then decompresses and parses each file. The parser skips
 * rows it can't use and leaves an unseen field empty; the loader turns that empty set into an
 * InputError.
 */
#include "tools/tablegen/unihan.h"

#include <charconv>
#include <sstream>

#include "tools/tablegen/bzip2_file.h"
#include "tools/tablegen/input_error.h"
#include "tools/tablegen/utf8.h"

namespace numberinput::tablegen {

UnihanSets parseUnihan(std::istream& in, const std::vector<std::string>& fields) {
  UnihanSets sets;
  // These entries also act as the filter below: a row whose field has no entry is skipped.
  for (const auto& field : fields) sets[field];
  std::string line;
  while (std::getline(in, line)) {
    if (line.size() < 3 || line.compare(0, 2, "U+") != 0) continue;
    const size_t tab1 = line.find('\t');
    if (tab1 == std::string::npos) continue;
    const size_t tab2 = line.find('\t', tab1 + 1);
    if (tab2 == std::string::npos) continue;
    const auto found = sets.find(line.substr(tab1 + 1, tab2 - tab1 - 1));
    if (found == sets.end()) continue;
    unsigned long cp = 0;
    // The parse must end exactly at the tab: "4E2D" gives 0x4E2D, while "4E2G" would stop at G and
    // the row is skipped.
    const auto [end, ec] = std::from_chars(line.data() + 2, line.data() + tab1, cp, 16);
    if (ec != std::errc() || end != line.data() + tab1) continue;
    std::string character = utf8::encode(static_cast<char32_t>(cp));
    if (!character.empty()) found->second.insert(std::move(character));
  }
  return sets;
}

std::string unihanMappingsPath(const std::string& unihanDir) {
  return unihanDir + "/Unihan_OtherMappings.txt.bz2";
}

std::string unihanPathFor(const std::string& unihanDir, const std::string& field) {
  // The IRG source fields (kIRG_HSource: a Hong Kong source) have a file of their own.
  if (field.rfind("kIRG_", 0) == 0) return unihanDir + "/Unihan_IRGSources.txt.bz2";
  return unihanMappingsPath(unihanDir);
}

UnihanSets loadUnihan(const std::string& unihanDir, const std::vector<std::string>& fields) {
  std::map<std::string, std::vector<std::string>> byFile;
  // Fields sharing a file are collected first, so that it is decompressed and scanned only once.
  for (const auto& field : fields) byFile[unihanPathFor(unihanDir, field)].push_back(field);
  UnihanSets sets;
  for (const auto& [path, fileFields] : byFile) {
    std::istringstream text(readBzip2File(path));
    for (auto& [field, characters] : parseUnihan(text, fileFields)) {
      if (characters.empty()) throw InputError(path + ": no " + field + " entries");
      sets[field] = std::move(characters);
    }
  }
  return sets;
}

}  // namespace numberinput::tablegen
