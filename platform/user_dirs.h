// The user's base folders, as the XDG base directory rules give them.
#pragma once

#include <string>

namespace numberinput {

// $variable when it holds an absolute path, else home/underHome (".config", ".local/share"),
// home being $HOME or, when that is unset, the password database's entry ("." at worst).
std::string userBaseDir(const char* variable, const char* underHome);

// Holds an advisory lock on a folder for as long as it lives: every process that replaces or
// sets aside a file of the user's in it takes it, and no lock file is left lying about.
class FolderLock {
 public:
  explicit FolderLock(const std::string& folder);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_;
};

// Renames from to base, never replacing what stands there: an earlier copy set aside under
// the same name gets a numbered neighbour (base-1, base-2, ...) instead. chosen is the name
// used; false (savedErrno set) when none could be.
bool renameAside(const std::string& from, const std::string& base, std::string& chosen,
                 int& savedErrno);

}  // namespace numberinput
