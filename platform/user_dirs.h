// The user's base folders, as the XDG base directory rules give them.
#pragma once

#include <string>

namespace numberinput {

// $variable when it holds an absolute path, else home/underHome (".config", ".local/share"),
// home being $HOME or, when that is unset, the password database's entry ("." at worst).
std::string userBaseDir(const char* variable, const char* underHome);

}  // namespace numberinput
