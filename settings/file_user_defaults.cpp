#include "settings/file_user_defaults.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/log.h"
#include "platform/user_dirs.h"

namespace numberinput {
namespace fs = std::filesystem;

namespace {

// The home folder of the user running us, from the password database.
const char* kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

// Renames without ever replacing what stands at the new name: an earlier copy set aside in the
// same second gets a numbered neighbour instead.
bool renameAside(const std::string& from, const std::string& base, std::string& chosen,
                 int& savedErrno) {
  for (int n = 0; n < 1000; ++n) {
    chosen = n == 0 ? base : base + "-" + std::to_string(n);
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, chosen.c_str(), RENAME_NOREPLACE) == 0)
      return true;
    if (errno == EINVAL || errno == ENOSYS) {
      // A file system without RENAME_NOREPLACE: a hard link fails on an existing name too.
      if (::link(from.c_str(), chosen.c_str()) == 0) {
        ::unlink(from.c_str());
        return true;
      }
    }
    if (errno != EEXIST) break;
  }
  savedErrno = errno;
  return false;
}

// Holds an advisory lock on the folder of the settings file for as long as it lives: every
// process that writes the file takes it, and no lock file is left lying about.
class FolderLock {
 public:
  explicit FolderLock(const std::string& folder)
      : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    while (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
  ~FolderLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_;
};

bool writeAll(int fd, const std::string& text) {
  size_t offset = 0;
  while (offset < text.size()) {
    ssize_t n = ::write(fd, text.data() + offset, text.size() - offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    offset += static_cast<size_t>(n);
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
  fs::path file(path_);
  for (int depth = 0; depth < 40; ++depth) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(file, error))) break;
    fs::path link = fs::read_symlink(file, error);
    if (error) break;
    file = link.is_absolute() ? link : file.parent_path() / link;
  }
  return file.string();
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
  struct stat status {};
  if (::stat(path_.c_str(), &status) != 0) {
    // Absent, or a symlink whose target is absent: the first write creates it.
    if (errno == ENOENT || errno == ENOTDIR) return LoadResult::kAbsent;
    return leaveAlone(std::string("cannot be read (") + std::strerror(errno) + ")");
  }
  if (!S_ISREG(status.st_mode)) return leaveAlone(std::string("is ") + kindOf(status.st_mode));
  // Non-blocking, in case a FIFO took the file's place since the check above.
  int fd = ::open(path_.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return leaveAlone(std::string("cannot be read (") + std::strerror(errno) + ")");
  std::string text;
  bool read = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
  int readErrno = read ? 0 : EINVAL;
  char buffer[8192];
  while (read) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      read = false;
      readErrno = errno;
    }
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  if (!read) return leaveAlone(std::string("cannot be read (") + std::strerror(readErrno) + ")");

  std::vector<std::string> problems;
  document = IniDocument::parse(text, reportLines ? &problems : nullptr);
  if (document) {
    for (const std::string& problem : problems)
      NI_WARN("settings file %s, %s", path_.c_str(), problem.c_str());
    return LoadResult::kLoaded;
  }

  // Not text at all: keep it for the user to look at, under a name of its own, and start from
  // the built-in values.
  auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch())
                   .count();
  std::string file = target();
  std::string aside;
  int asideErrno = 0;
  if (!renameAside(file, file + ".corrupt-" + std::to_string(stamp), aside, asideErrno)) {
    return leaveAlone(std::string("is not text and could not be moved aside (") +
                      std::strerror(asideErrno) + ")");
  }
  NI_WARN("settings file %s is not text; moved to %s, using the built-in settings", path_.c_str(),
          aside.c_str());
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
  FolderLock lock(folder.empty() ? "." : folder.string());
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
  struct stat old {};
  mode_t mode = ::stat(file.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0600;

  std::string temporary = file + ".tmp-" + std::to_string(::getpid());
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  bool written =
      fd >= 0 && ::fchmod(fd, mode) == 0 && writeAll(fd, document.text()) && ::fsync(fd) == 0;
  int savedErrno = errno;
  if (fd >= 0) ::close(fd);
  if (written && std::rename(temporary.c_str(), file.c_str()) != 0) {
    written = false;
    savedErrno = errno;
  }
  if (!written) {
    if (fd >= 0) ::unlink(temporary.c_str());
    NI_WARN("cannot write the settings file %s (%s); keeping the settings in memory", path_.c_str(),
            std::strerror(savedErrno));
    return false;
  }
  dirty_.clear();
  return true;
}

}  // namespace numberinput
