// Tells a desktop engine that a file another process writes may have changed (the defaults
// file, the word list), without reading it at every key: an inotify descriptor that the
// binding hands to its own event loop, and takeChanges() when it is readable.
//
// Each file is watched through its folder, so that a file replaced by a rename (as every
// writer of ours does it) or made later is seen; a folder not made yet is watched through the
// nearest one that exists, and the watch moves down as the folders appear. A file that is a
// symlink is watched where it points as well.
#pragma once

#include <string>
#include <vector>

namespace numberinput::desktop {

class FileWatch {
 public:
  explicit FileWatch(std::vector<std::string> files);
  ~FileWatch();
  FileWatch(const FileWatch&) = delete;
  FileWatch& operator=(const FileWatch&) = delete;

  // -1 when nothing can be watched (the engine then follows changes at focus-in only).
  int descriptor() const { return fd_; }
  // Reads what is pending, without blocking: for each file, in the order given, whether it may
  // have changed since the last call.
  std::vector<bool> takeChanges();

 private:
  struct Target {
    std::string path;
    int folderWatch = -1;
    // The name below the watched folder on the way to the file (the file's own name when the
    // folder is its own).
    std::string next;
    bool ownFolder = false;
    int fileWatch = -1;
  };
  // True when a folder on the way appeared meanwhile (the file may have come with it).
  bool arm(Target& target);

  int fd_ = -1;
  std::vector<Target> targets_;
};

}  // namespace numberinput::desktop
