/*
 * Asks Linux's /proc for the running program's real path, then joins a relative path to its
 * folder.
 */
#include "platform/install_paths.h"

#include <filesystem>
#include <system_error>

namespace numberinput {

std::string executableDir() {
  std::error_code error;
  std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe", error);
  if (error) return "";
  return exe.parent_path().string();
}

std::string dataDirBesideExecutable(const std::string& relativeToProgram,
                                    const std::string& fallback) {
  std::string dir = executableDir();
  if (dir.empty()) return fallback;
  // Dot-dot is folded by text alone: /usr/bin with ../share/x gives /usr/share/x.
  return (std::filesystem::path(dir) / relativeToProgram).lexically_normal().string();
}

}  // namespace numberinput
