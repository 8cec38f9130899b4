#include "settings/file_user_defaults.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/guarded_file.h"
#include "platform/log.h"
#include "platform/user_dirs.h"

namespace numberinput {
namespace fs = std::filesystem;

std::optional<bool> parseSwitch(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (folded == "1" || folded == "true" || folded == "on" || folded == "yes") return true;
  if (folded == "0" || folded == "false" || folded == "off" || folded == "no") return false;
  return std::nullopt;
}

bool parseBool(const std::string& text, bool* senseless) {
  if (std::optional<bool> value = parseSwitch(text)) return *value;
  char* end = nullptr;
  long long number = std::strtoll(text.c_str(), &end, 10);
  bool isNumber = !text.empty() && end != text.c_str() && *end == '\0';
  if (senseless) *senseless = !isNumber;
  return isNumber && number != 0;
}

std::string FileUserDefaults::defaultPath() {
  return (fs::path(userBaseDir("XDG_CONFIG_HOME", ".config")) / "numberinput" / "defaults")
      .string();
}

FileUserDefaults::FileUserDefaults(std::string path) : path_(std::move(path)) {
  std::optional<IniDocument> document;
  load(document, true);
  if (document) values_ = document->values();
}

std::string FileUserDefaults::serialize(const std::map<std::string, std::string>& values) {
  IniDocument document;
  for (const auto& [key, value] : values) document.set(key, value);
  return document.text();
}

bool FileUserDefaults::parse(const std::string& text, std::map<std::string, std::string>& values) {
  std::optional<IniDocument> document = IniDocument::parse(text);
  if (!document) {
    values.clear();
    return false;
  }
  values = document->values();
  return true;
}

std::string FileUserDefaults::target() const {
  return guarded_file::target(path_);
}

FileUserDefaults::LoadResult FileUserDefaults::load(std::optional<IniDocument>& document,
                                                    bool reportLines) {
  document.reset();
  auto leaveAlone = [&](const std::string& why) {
    NI_WARN("settings file %s: %s; it is left alone and the settings stay in memory", path_.c_str(),
            why.c_str());
    writable_ = false;
    return LoadResult::kLeftAlone;
  };
  guarded_file::ReadResult file = guarded_file::read(path_);
  // Absent, or a symlink whose target is absent: the first write creates it.
  if (file.kind == guarded_file::ReadResult::Kind::kAbsent) return LoadResult::kAbsent;
  if (file.kind == guarded_file::ReadResult::Kind::kUnreadable) return leaveAlone(file.why);
  const std::string& text = file.text;

  std::vector<std::string> problems;
  document = IniDocument::parse(text, reportLines ? &problems : nullptr);
  if (document) {
    for (const std::string& problem : problems)
      NI_WARN("settings file %s, %s", path_.c_str(), problem.c_str());
    return LoadResult::kLoaded;
  }

  // Bytes that are no settings file at all: keep them for the user to look at, under a name of its
  // own, and start from the built-in values.
  auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch())
                   .count();
  std::string original = target();
  std::string aside;
  int asideErrno = 0;
  if (!guarded_file::renameAside(original, original + ".corrupt-" + std::to_string(stamp), &aside,
                                 &asideErrno)) {
    return leaveAlone(std::string("is not text and could not be moved aside (") +
                      std::strerror(asideErrno) + ")");
  }
  NI_WARN(
      "settings file %s is not text and holds no setting; moved to %s, using the built-in "
      "settings",
      path_.c_str(), aside.c_str());
  return LoadResult::kSetAside;
}

std::optional<std::string> FileUserDefaults::stringForKey(const std::string& key) const {
  auto found = values_.find(key);
  if (found == values_.end()) return std::nullopt;
  return found->second;
}

bool FileUserDefaults::boolForKey(const std::string& key) const {
  auto found = values_.find(key);
  if (found == values_.end()) return false;
  bool senseless = false;
  bool value = parseBool(found->second, &senseless);
  if (senseless && warnedSwitches_.insert(key).second) {
    NI_WARN(
        "settings file %s: %s=%s is no switch value (1/0, on/off, yes/no, true/false); "
        "read as off",
        path_.c_str(), key.c_str(), found->second.c_str());
  }
  return value;
}

void FileUserDefaults::setObject(const std::string& value, const std::string& key) {
  if (!IniDocument::validKey(key)) {
    NI_LOG("defaults: refusing key %s", key.c_str());
    return;
  }
  values_[key] = value;
  dirty_.insert(key);
}

void FileUserDefaults::setBool(bool value, const std::string& key) {
  setObject(value ? "1" : "0", key);
}

bool FileUserDefaults::synchronize() {
  if (!writable_) {
    // Never overwrite what we could not read: the changes live in memory for this run.
    if (!dirty_.empty())
      NI_LOG("defaults: not writing %s, which was left alone; keeping the settings in memory",
             path_.c_str());
    return dirty_.empty();
  }
  const std::string file = target();
  std::error_code error;
  fs::path folder = fs::path(file).parent_path();
  if (!folder.empty()) fs::create_directories(folder, error);

  // Read, merge and write under one lock, so that a change another process makes between our
  // read and our rename is not lost.
  guarded_file::FolderLock lock(folder.empty() ? "." : folder.string());
  if (!lock.held()) {
    // Unguarded, another process's change made meanwhile would be lost: not written at all.
    NI_WARN("cannot write the settings file %s: its folder %s; keeping the settings in memory",
            path_.c_str(), lock.why().c_str());
    return false;
  }
  std::optional<IniDocument> onDisk;
  if (load(onDisk, false) == LoadResult::kLeftAlone) return false;
  if (onDisk) {
    for (const auto& [key, value] : onDisk->values()) {
      if (!dirty_.count(key)) values_[key] = value;
    }
  }
  if (dirty_.empty()) return true;

  // Our keys change on their own lines; everything else in the file stays as it was. A file
  // that is gone (or was set aside) gets every value we hold.
  IniDocument document = onDisk ? *onDisk : IniDocument();
  for (const auto& [key, value] : values_) {
    if (!onDisk || dirty_.count(key)) document.set(key, value);
  }
  int savedErrno = 0;
  if (!guarded_file::replace(file, document.text(), 0600, &savedErrno)) {
    NI_WARN("cannot write the settings file %s (%s); keeping the settings in memory", path_.c_str(),
            std::strerror(savedErrno));
    return false;
  }
  dirty_.clear();
  return true;
}

}  // namespace numberinput
