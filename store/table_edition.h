// The three editions of the code tables and the script setting's value that chooses each.
#pragma once

#include <string_view>

namespace numberinput {

enum class TableEdition { kSimplified, kTaiwan, kHongKong };

// The stored values of the script setting ("switchSimplified"): 简体 the simplified table, the
// Hong Kong value the Hong Kong one, any other value (繁體 and what older files hold) Taiwan's.
inline constexpr const char* kHongKongScript = "香港繁體";

inline TableEdition tableEditionFor(std::string_view script) {
  if (script == "简体") return TableEdition::kSimplified;
  if (script == kHongKongScript) return TableEdition::kHongKong;
  return TableEdition::kTaiwan;
}

inline TableEdition tableEditionFor(bool simplified) {
  return simplified ? TableEdition::kSimplified : TableEdition::kTaiwan;
}

}  // namespace numberinput
