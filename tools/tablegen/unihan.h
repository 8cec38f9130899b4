// Character sets from Unihan mapping fields ("U+4E2D<TAB>kGB0<TAB>5448").
#pragma once

#include <istream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace numberinput::tablegen {

// Field name -> the characters (UTF-8) that have a value for it. Every asked
// field has an entry, empty when the field never occurs.
using UnihanSets = std::map<std::string, std::set<std::string>>;

UnihanSets parseUnihan(std::istream& in, const std::vector<std::string>& fields);

// The file of `unihanDir` that holds the mapping fields used here.
std::string unihanMappingsPath(const std::string& unihanDir);

// The file of `unihanDir` that holds `field`.
std::string unihanPathFor(const std::string& unihanDir, const std::string& field);

// Reads the compressed files of the fields; throws InputError when it is missing,
// corrupt, or lacks one of the fields.
UnihanSets loadUnihan(const std::string& unihanDir, const std::vector<std::string>& fields);

}  // namespace numberinput::tablegen
