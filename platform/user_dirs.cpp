#include "platform/user_dirs.h"

#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace numberinput {
namespace {

std::string passwordHome() {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  struct passwd entry {};
  struct passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
      !found->pw_dir)
    return "";
  return found->pw_dir;
}

}  // namespace

std::string userBaseDir(const char* variable, const char* underHome) {
  const char* value = std::getenv(variable);
  if (value && *value == '/') return value;
  const char* home = std::getenv("HOME");
  std::string folder = home && *home ? home : passwordHome();
  return (std::filesystem::path(folder.empty() ? "." : folder) / underHome).string();
}

FolderLock::FolderLock(const std::string& folder)
    : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  while (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
  }
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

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

}  // namespace numberinput
