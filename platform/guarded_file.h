// Reading and writing a small file the user owns (the settings file, the word list) so that
// nothing of it is lost: reads refuse what is no regular file, writes replace the file whole
// (temporary file, fsync, rename) under a lock that every writing process takes, and a file
// set aside never replaces another.
#pragma once

#include <chrono>
#include <string>

namespace numberinput::guarded_file {

struct ReadResult {
  enum class Kind { kRead, kAbsent, kUnreadable };
  Kind kind = Kind::kAbsent;
  std::string text;  // kRead: the whole file
  std::string why;   // kUnreadable: for the user, e.g. "is a folder", "cannot be read (...)"
};

// Reads a regular file whole. Absent (also a symlink whose target is absent) is no error; a
// folder, a device, a FIFO or a file that cannot be read is kUnreadable and never blocks.
ReadResult read(const std::string& path);

// The file a path stands for: the final target when it is a symlink, so that writing it keeps
// the symlink.
std::string target(const std::string& path);

// Replaces `file` by `text` atomically, keeping its permissions (newMode for a new file).
// False and *savedErrno when it could not be written; the old file then stands as it was.
bool replace(const std::string& file, const std::string& text, unsigned newMode, int* savedErrno);

// Renames from to base, or base-1, base-2 ... without ever replacing what stands at a name;
// *chosen receives the name used. False and *savedErrno when no name could be had.
bool renameAside(const std::string& from, const std::string& base, std::string* chosen,
                 int* savedErrno);

// Copies from to base, or base-1, base-2 ... (a new file, mode 0600, synced), never over what
// stands at a name; *chosen receives the name used. False and *savedErrno when no whole copy
// could be made (nothing is left of a partial one).
bool copyAside(const std::string& from, const std::string& base, std::string* chosen,
               int* savedErrno);

// Holds an advisory lock on a folder for as long as it lives: every process that reads,
// merges and writes a file of that folder takes it exclusive, and no lock file is left about.
// Shared: several holders at once, none while it is held exclusive. A lock that cannot be had
// (a folder that cannot be opened, mode 0300 say) is not held: the caller must say so and not
// write, rather than write unguarded.
class FolderLock {
 public:
  enum class Mode { kExclusive, kShared };
  // Waits as long as another process holds it.
  explicit FolderLock(const std::string& folder, Mode mode = Mode::kExclusive);
  // Waits at most wait (not held after it).
  FolderLock(const std::string& folder, Mode mode, std::chrono::milliseconds wait);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  bool held() const { return held_; }
  // Why it is not held, for the user: "cannot be opened (Permission denied)", "held by
  // another process".
  const std::string& why() const { return why_; }

 private:
  void take(const std::string& folder, Mode mode, const std::chrono::milliseconds* wait);

  int fd_ = -1;
  bool held_ = false;
  std::string why_;
};

}  // namespace numberinput::guarded_file
