// Where an installed program finds its data folder.
#pragma once

#include <string>

namespace numberinput {

// The folder at relativeToProgram from the folder of the running executable, or fallback when
// the executable cannot be located. Resolving against the program itself keeps a tree installed
// with another prefix (or unpacked from a package into another root) working as installed.
std::string dataDirBesideExecutable(const std::string& relativeToProgram,
                                    const std::string& fallback);

// The folder of the running executable ("" when unknown), symlinks resolved.
std::string executableDir();

}  // namespace numberinput
