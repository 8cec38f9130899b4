// Where an installed program finds its data folder.
#pragma once

#include <string>

namespace numberinput {

// The folder at relativeToProgram from the folder of the running executable, or fallback when
// the executable cannot be located. Resolving against the program itself keeps a tree installed
// with another prefix (or unpacked from a package into another root) working as installed.
std::string dataDirBesideExecutable(const std::string& relativeToProgram,
                                    const std::string& fallback);

// buildDir when the running executable is the one built in buildProgramDir (a program run from
// the build tree uses what the build made), else dataDirBesideExecutable(relativeToProgram,
// fallback).
std::string dataDirForProgram(const std::string& buildProgramDir, const std::string& buildDir,
                              const std::string& relativeToProgram, const std::string& fallback);

// The same for the shared object (a module, an addon) that holds address: buildDir when it is
// the one built in buildModuleDir, else the folder at relativeToModule from its own folder, or
// fallback when it cannot be located.
std::string dataDirForModule(const void* address, const std::string& buildModuleDir,
                             const std::string& buildDir, const std::string& relativeToModule,
                             const std::string& fallback);

// The folder of the running executable ("" when unknown), symlinks resolved.
std::string executableDir();

}  // namespace numberinput
