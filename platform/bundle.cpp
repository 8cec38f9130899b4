/*
 * Finds resources as files of one folder, where name "a" and type "txt" mean a.txt.
 */
#include "platform/bundle.h"

#include <filesystem>
#include <system_error>

namespace numberinput {

DirectoryBundle::DirectoryBundle(std::string directory, std::string identifier)
    : directory_(std::move(directory)), identifier_(std::move(identifier)) {}

std::optional<std::string> DirectoryBundle::pathForResource(const std::string& name,
                                                            const std::string& type) const {
  std::filesystem::path path = std::filesystem::path(directory_) / (name + "." + type);
  // With an error_code a failed lookup does not throw; it counts as absent, as does a folder of
  // that name.
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  return path.string();
}

}  // namespace numberinput
