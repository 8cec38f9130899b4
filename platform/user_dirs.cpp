/*
 * Chooses a base folder from the environment, read afresh at each call, and consults the password
 * database only when HOME is unset or empty.
 */
#include "platform/user_dirs.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace numberinput {
namespace {

std::string passwordHome() {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf may return -1 for no fixed limit, hence the fallback size.
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  struct passwd entry {};
  struct passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
      !found->pw_dir)
    return "";
  // pw_dir points into buffer, so it is copied into the returned string before buffer is
  // destroyed.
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

}  // namespace numberinput
