// Command line and environment of numberinput-ibus.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace numberinput::ibus {

struct Options {
  // Started by ibus-daemon from the component file: claim the bus name. Without it the
  // engine registers its own component, which lets it run under a debugger.
  bool ibusMode = false;
  // The folder of the code tables and window layouts.
  std::string resourceDir;
  // Where diagnostic lines go: empty (nowhere), "syslog", or a file path.
  std::string logTarget;
  bool help = false;
};

using Environment = std::function<std::optional<std::string>(const std::string& name)>;

// Options win over the environment (NUMBERINPUT_RESOURCES, NUMBERINPUT_LOG), which wins
// over the installed resource folder. Returns nothing and sets *error on a bad option.
std::optional<Options> parseOptions(const std::vector<std::string>& arguments,
                                    const Environment& environment,
                                    const std::string& installedResourceDir, std::string* error);

std::string usage(const std::string& program);

}  // namespace numberinput::ibus
