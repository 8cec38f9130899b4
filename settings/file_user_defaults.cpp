#include "settings/file_user_defaults.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include "app/platform/log.h"
#include "app/platform/text.h"

namespace numberinput {
namespace fs = std::filesystem;

namespace {

constexpr char kHeader[] = "[defaults]";

std::string escape(const std::string& value) {
  std::string out;
  for (char c : value) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
  return out;
}

bool unescape(const std::string& text, std::string& out) {
  out.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    if (++i == text.size()) return false;
    switch (text[i]) {
      case '\\':
        out += '\\';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      default:
        return false;
    }
  }
  return true;
}

bool validKey(const std::string& key) {
  if (key.empty()) return false;
  for (char c : key) {
    if (c == '=' || c == '[' || c == '\n' || c == '\r' || c == ' ' || c == '\t' || c == '#' ||
        c == ';')
      return false;
  }
  return true;
}

}  // namespace

bool parseBool(const std::string& text) {
  if (text.empty()) return false;
  char first = text[0];
  if (first == 'Y' || first == 'y' || first == 'T' || first == 't') return true;
  char* end = nullptr;
  long long number = std::strtoll(text.c_str(), &end, 10);
  return end != text.c_str() && number != 0;
}

std::string FileUserDefaults::defaultPath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  fs::path base;
  if (config && *config == '/') {
    base = config;
  } else {
    const char* home = std::getenv("HOME");
    base = fs::path(home && *home ? home : ".") / ".config";
  }
  return (base / "numberinput" / "defaults").string();
}

FileUserDefaults::FileUserDefaults(std::string path) : path_(std::move(path)) {
  load(values_);
}

std::string FileUserDefaults::serialize(const std::map<std::string, std::string>& values) {
  std::string text = std::string(kHeader) + "\n";
  for (const auto& [key, value] : values) text += key + "=" + escape(value) + "\n";
  return text;
}

bool FileUserDefaults::parse(const std::string& text, std::map<std::string, std::string>& values) {
  values.clear();
  if (!text::isValidUtf8(text) || text.find('\0') != std::string::npos) return false;
  std::istringstream lines(text);
  std::string line;
  bool sawHeader = false;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    if (line[0] == '[') {
      if (line != kHeader) return false;
      sawHeader = true;
      continue;
    }
    size_t equals = line.find('=');
    if (!sawHeader || equals == std::string::npos) return false;
    std::string key = line.substr(0, equals);
    std::string value;
    if (!validKey(key) || !unescape(line.substr(equals + 1), value)) return false;
    values[key] = value;
  }
  return true;
}

FileUserDefaults::LoadResult FileUserDefaults::load(std::map<std::string, std::string>& values) {
  values.clear();
  std::error_code error;
  if (!fs::exists(path_, error)) return LoadResult::kAbsent;
  std::stringstream buffer;
  // Anything but a regular file (a folder, a device) is unreadable as settings.
  bool readOk = fs::is_regular_file(path_, error);
  if (readOk) {
    std::ifstream in(path_, std::ios::binary);
    readOk = in.is_open();
    if (readOk && in.peek() != std::ifstream::traits_type::eof()) {
      buffer << in.rdbuf();
      readOk = !in.bad();
    }
  }
  if (readOk && parse(buffer.str(), values)) return LoadResult::kLoaded;
  values.clear();

  // Keep the bad file for the user to look at; start from the defaults.
  auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch())
                   .count();
  std::string aside = path_ + ".corrupt-" + std::to_string(stamp);
  fs::rename(path_, aside, error);
  if (error) {
    NI_LOG(
        "defaults file %s is unreadable or corrupt and could not be moved aside (%s); "
        "using built-in defaults",
        path_.c_str(), error.message().c_str());
  } else {
    NI_LOG("defaults file %s is unreadable or corrupt; moved to %s, using built-in defaults",
           path_.c_str(), aside.c_str());
  }
  return LoadResult::kSetAside;
}

std::optional<std::string> FileUserDefaults::stringForKey(const std::string& key) const {
  auto found = values_.find(key);
  if (found == values_.end()) return std::nullopt;
  return found->second;
}

bool FileUserDefaults::boolForKey(const std::string& key) const {
  auto found = values_.find(key);
  return found != values_.end() && parseBool(found->second);
}

void FileUserDefaults::setObject(const std::string& value, const std::string& key) {
  if (!validKey(key)) {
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
  // Pick up what other processes wrote since we read the file; our own changes win.
  std::map<std::string, std::string> onDisk;
  if (load(onDisk) == LoadResult::kLoaded) {
    for (const auto& [key, value] : onDisk) {
      if (!dirty_.count(key)) values_[key] = value;
    }
  }
  if (dirty_.empty()) return true;

  std::error_code error;
  fs::path target(path_);
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), error);
  std::string temporary = path_ + ".tmp-" + std::to_string(::getpid());
  std::string text = serialize(values_);
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  bool written = fd >= 0;
  size_t offset = 0;
  while (written && offset < text.size()) {
    ssize_t n = ::write(fd, text.data() + offset, text.size() - offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      written = false;
    else
      offset += static_cast<size_t>(n);
  }
  int savedErrno = errno;
  if (fd >= 0) {
    if (written && ::fsync(fd) != 0) written = false, savedErrno = errno;
    ::close(fd);
  }
  if (written && std::rename(temporary.c_str(), path_.c_str()) != 0) {
    written = false;
    savedErrno = errno;
  }
  if (!written) {
    if (fd >= 0) ::unlink(temporary.c_str());
    NI_LOG("defaults: cannot write %s (%s); keeping the settings in memory", path_.c_str(),
           std::strerror(savedErrno));
    return false;
  }
  dirty_.clear();
  return true;
}

}  // namespace numberinput
