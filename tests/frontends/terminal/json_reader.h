// A small strict JSON reader, so the tests check that each --trace line is JSON and read it.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace numberinput::testing {

struct Json {
  using Array = std::vector<Json>;
  using Object = std::map<std::string, Json>;
  std::variant<std::nullptr_t, bool, double, std::string, Array, Object> value;

  const Json& operator[](const std::string& key) const;
  std::string str() const { return std::get<std::string>(value); }
  bool boolean() const { return std::get<bool>(value); }
  long long integer() const { return static_cast<long long>(std::get<double>(value)); }
  std::vector<std::string> strings() const;
};

// Nothing when text is not exactly one JSON value.
std::optional<Json> parseJson(const std::string& text);

}  // namespace numberinput::testing
