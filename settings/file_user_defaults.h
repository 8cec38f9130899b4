// User defaults kept in one INI file, written atomically (temporary file + rename).
//
// What the user owns is never lost: a line that is not text is skipped and kept as it stands; a
// file of which not one line is a settings line (some other file, or wreckage) is moved aside
// under a name no earlier copy has (kept, never deleted) and the defaults start empty; a file
// that cannot be read, or a path that is no regular file (a folder, a device, a FIFO), is left
// alone and not written in this run; a symlink stays a symlink (its target is written); comments,
// unknown keys and other sections survive a write. Each of these is one warning (NI_WARN).
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/user_defaults.h"
#include "settings/ini_document.h"

namespace numberinput {

class FileUserDefaults : public UserDefaults {
 public:
  // $XDG_CONFIG_HOME/numberinput/defaults, or ~/.config/numberinput/defaults, the home folder
  // taken from HOME or else from the password database.
  static std::string defaultPath();

  explicit FileUserDefaults(std::string path);

  std::optional<std::string> stringForKey(const std::string& key) const override;
  bool boolForKey(const std::string& key) const override;
  void setObject(const std::string& value, const std::string& key) override;
  void setBool(bool value, const std::string& key) override;
  // Read, merge and write as one step among processes (a lock file beside the file): what
  // other processes wrote meanwhile is kept, keys set here win.
  bool synchronize() override;

  const std::string& path() const { return path_; }

  // The file's text for a set of values, and back. parse() returns false only on what is no
  // settings file at all; lines that make no sense or are not text are skipped.
  static std::string serialize(const std::map<std::string, std::string>& values);
  static bool parse(const std::string& text, std::map<std::string, std::string>& values);

 private:
  enum class LoadResult { kLoaded, kAbsent, kSetAside, kLeftAlone };
  LoadResult load(std::optional<IniDocument>& document, bool reportLines);
  // The file the path stands for: the final target when it is a symlink.
  std::string target() const;

  std::string path_;
  std::map<std::string, std::string> values_;
  std::set<std::string> dirty_;
  // False once the file could not be read or is no regular file: it is never written then.
  bool writable_ = true;
  // Keys whose value was found to be no switch value, warned of once.
  mutable std::set<std::string> warnedSwitches_;
};

// A switch's value as a user writes it (and --set takes it): 1/0, true/false, on/off or yes/no,
// in any case; nothing for any other text.
std::optional<bool> parseSwitch(std::string_view text);
// Booleans are stored as 1 and 0; what parseSwitch() takes, and any non-zero number, read as
// true too. Anything else is false (and *senseless set, when given).
bool parseBool(const std::string& text, bool* senseless = nullptr);

}  // namespace numberinput
