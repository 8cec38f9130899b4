// The command line of numberinput.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace numberinput {

struct CliOptions {
  std::optional<std::string> keys;       // --keys: a scripted run
  bool trace = false;                    // --trace
  std::vector<std::string> settings;     // --set, as written
  std::vector<std::string> addWords;     // --add-word, as written
  std::vector<std::string> removeWords;  // --remove-word
  bool listWords = false;                // --list-words
  std::string resources;                 // --resources, empty for the default
  std::string defaults;                  // --defaults, empty for the default
  std::string logFile;                   // --log, empty for no log
  bool help = false;
};

// Accepts "--name value" and "--name=value". Nothing and a message in *error on a bad line.
std::optional<CliOptions> parseCli(const std::vector<std::string>& arguments, std::string* error);

std::string helpText();

}  // namespace numberinput
