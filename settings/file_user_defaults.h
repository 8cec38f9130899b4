// User defaults kept in one INI file, written atomically (temporary file + rename).
//
// A corrupt or unreadable file is moved aside (kept, never deleted) and the defaults start
// empty; a file that cannot be written leaves the values in memory. Both are logged once.
#pragma once

#include <map>
#include <set>
#include <string>

#include "app/platform/user_defaults.h"

namespace numberinput {

class FileUserDefaults : public UserDefaults {
 public:
  // $XDG_CONFIG_HOME/numberinput/defaults, or ~/.config/numberinput/defaults.
  static std::string defaultPath();

  explicit FileUserDefaults(std::string path);

  std::optional<std::string> stringForKey(const std::string& key) const override;
  bool boolForKey(const std::string& key) const override;
  void setObject(const std::string& value, const std::string& key) override;
  void setBool(bool value, const std::string& key) override;
  // Merges with what other processes wrote meanwhile: keys set here win.
  bool synchronize() override;

  const std::string& path() const { return path_; }

  // The file's text for a set of values, and back. parse() returns false on anything that is
  // not this format.
  static std::string serialize(const std::map<std::string, std::string>& values);
  static bool parse(const std::string& text, std::map<std::string, std::string>& values);

 private:
  enum class LoadResult { kLoaded, kAbsent, kSetAside };
  LoadResult load(std::map<std::string, std::string>& values);

  std::string path_;
  std::map<std::string, std::string> values_;
  std::set<std::string> dirty_;
};

// Booleans are stored as 1 and 0; YES/true and any non-zero number read as true too.
bool parseBool(const std::string& text);

}  // namespace numberinput
