// Persistent key/value settings of the user.
#pragma once

#include <optional>
#include <string>

namespace numberinput {

class UserDefaults {
 public:
  virtual ~UserDefaults() = default;
  virtual std::optional<std::string> stringForKey(const std::string& key) const = 0;
  // Absent reads as false.
  virtual bool boolForKey(const std::string& key) const = 0;
  virtual void setObject(const std::string& value, const std::string& key) = 0;
  virtual void setBool(bool value, const std::string& key) = 0;
  // Writes pending changes out; false when they could not be written (they stay in memory).
  virtual bool synchronize() = 0;
};

}  // namespace numberinput
