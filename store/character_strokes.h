// Every stroke code the code tables know for each character: what the word rule needs to code
// the user's own words the way the generator coded the table's. Read once from a table's
// character rows (every code a character is stored under; its stroke codes are those that are
// no prefix of another of its codes), off the typing thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace numberinput {

class CharacterStrokes {
 public:
  // Adds the characters of one table file; false (and *error) when it cannot be read.
  bool addTable(const std::string& path, std::string* error);
  // The stroke codes of one character (its UTF-8 text); null when none.
  const std::vector<std::string>* codes(std::string_view character) const;
  size_t size() const { return codes_.size(); }

 private:
  std::unordered_map<uint32_t, std::vector<std::string>> codes_;  // by code point
};

}  // namespace numberinput
