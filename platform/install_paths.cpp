#include "platform/install_paths.h"

#include <dlfcn.h>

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
  return (std::filesystem::path(dir) / relativeToProgram).lexically_normal().string();
}

namespace {

std::string dataDirFrom(const std::string& dir, const std::string& buildDir,
                        const std::string& builtDataDir, const std::string& relative,
                        const std::string& fallback) {
  if (dir.empty()) return fallback;
  std::error_code error;
  if (std::filesystem::equivalent(dir, buildDir, error)) return builtDataDir;
  return (std::filesystem::path(dir) / relative).lexically_normal().string();
}

}  // namespace

std::string dataDirForProgram(const std::string& buildProgramDir, const std::string& buildDir,
                              const std::string& relativeToProgram, const std::string& fallback) {
  return dataDirFrom(executableDir(), buildProgramDir, buildDir, relativeToProgram, fallback);
}

std::string dataDirForModule(const void* address, const std::string& buildModuleDir,
                             const std::string& buildDir, const std::string& relativeToModule,
                             const std::string& fallback) {
  Dl_info info{};
  std::string dir;
  if (dladdr(address, &info) && info.dli_fname) {
    std::error_code error;
    std::filesystem::path module = std::filesystem::canonical(info.dli_fname, error);
    if (!error) dir = module.parent_path().string();
  }
  return dataDirFrom(dir, buildModuleDir, buildDir, relativeToModule, fallback);
}

}  // namespace numberinput
