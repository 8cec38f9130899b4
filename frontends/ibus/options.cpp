/*
 * Builds the start-up settings of the IBus engine in layers: the environment or the defaults fill
 * them first, then the command line overwrites them from left to right, so the last of a repeated
 * option wins. Parsing stops at the first bad argument. The environment comes in as a function, so
 * nothing here reads the process environment directly.
 */
#include "frontends/ibus/options.h"

namespace numberinput::ibus {

std::optional<Options> parseOptions(const std::vector<std::string>& arguments,
                                    const Environment& environment,
                                    const std::string& installedResourceDir, std::string* error) {
  Options options;
  options.resourceDir = environment("NUMBERINPUT_RESOURCES").value_or(installedResourceDir);
  options.logTarget = environment("NUMBERINPUT_LOG").value_or("");
  auto fail = [&](const std::string& message) -> std::optional<Options> {
    if (error) *error = message;
    return std::nullopt;
  };
  // Accepts "--name value" and "--name=value".
  auto takeValue = [&](size_t& i, const std::string& name, std::string& into) {
    const std::string& argument = arguments[i];
    // For the name "--log", the argument "--log=syslog" matches in its first 6 characters and
    // leaves "syslog". A bare "--log=" leaves an empty value and still succeeds.
    if (argument.size() > name.size() && argument.compare(0, name.size() + 1, name + "=") == 0) {
      into = argument.substr(name.size() + 1);
      return true;
    }
    if (argument != name) return false;
    if (i + 1 >= arguments.size()) return false;
    // i refers to the loop's own counter, so advancing it makes the loop skip the value.
    into = arguments[++i];
    return true;
  };
  // Index 0 is the program name.
  for (size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--ibus" || argument == "-i") {
      options.ibusMode = true;
    } else if (argument == "--help" || argument == "-h") {
      options.help = true;
    } else if (argument.rfind("--resources", 0) == 0) {
      // The prefix test also lets in names such as "--resourcesX"; takeValue refuses them, so they
      // get this message. An empty folder is refused too, while an empty --log value is accepted
      // and means no log.
      if (!takeValue(i, "--resources", options.resourceDir) || options.resourceDir.empty()) {
        return fail("--resources needs a folder");
      }
    } else if (argument.rfind("--log", 0) == 0) {
      if (!takeValue(i, "--log", options.logTarget)) return fail("--log needs a file or syslog");
    } else {
      return fail("unknown option: " + argument);
    }
  }
  return options;
}

std::string usage(const std::string& program) {
  return "Usage: " + program +
         " [--ibus] [--resources DIR] [--log FILE|syslog]\n"
         "  --ibus            started by ibus-daemon: claim the bus name of the component file\n"
         "  --resources DIR   code tables and layouts (default: the installed folder;\n"
         "                    environment NUMBERINPUT_RESOURCES)\n"
         "  --log FILE|syslog diagnostic lines, off by default (environment NUMBERINPUT_LOG).\n"
         "                    They contain candidates and committed text; never written\n"
         "                    while a password or PIN field has focus.\n";
}

}  // namespace numberinput::ibus
