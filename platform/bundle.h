// The application's resources.
#pragma once

#include <optional>
#include <string>

namespace numberinput {

class Bundle {
 public:
  virtual ~Bundle() = default;
  // The path of resource name.type, or nothing when it does not exist.
  virtual std::optional<std::string> pathForResource(const std::string& name,
                                                     const std::string& type) const = 0;
  virtual std::string bundleIdentifier() const = 0;
};

// Resources are the files of one folder.
class DirectoryBundle : public Bundle {
 public:
  DirectoryBundle(std::string directory, std::string identifier);
  std::optional<std::string> pathForResource(const std::string& name,
                                             const std::string& type) const override;
  std::string bundleIdentifier() const override { return identifier_; }
  const std::string& directory() const { return directory_; }

 private:
  std::string directory_;
  std::string identifier_;
};

}  // namespace numberinput
