// One JSON line per key of a scripted run: what the key did and what the panel shows after it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace numberinput {

struct TraceRecord {
  std::string key;  // the key as written in the script
  bool consumed = false;
  std::string marked;
  std::vector<std::string> candidates;  // the shown page
  uint64_t page = 0;                    // 1-based
  uint64_t pages = 0;
  bool horizontal = false;
  bool visible = false;
  std::string committed;  // what the engine committed on this key
};

// A JSON string literal: quotes, backslashes and control characters escaped; other text stays
// UTF-8, and bytes that are not UTF-8 become U+FFFD so the line stays valid JSON.
std::string jsonString(std::string_view text);

// {"key":..,"consumed":..,"marked":..,"candidates":[..],"page":..,"pages":..,
//  "orientation":"vertical"|"horizontal","visible":..,"committed":..}
std::string traceLine(const TraceRecord& record);

}  // namespace numberinput
