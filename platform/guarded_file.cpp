/*
 * Reads, replaces and sets aside small files with POSIX calls, telling failure by the return value
 * plus an errno or a phrase. The functions take no lock themselves: a caller that reads, merges
 * and writes holds a FolderLock across all of it. replace renames over exactly the name it gets,
 * so a symlink has to go through target first, or the link itself would be replaced.
 */
#include "platform/guarded_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace numberinput::guarded_file {
namespace fs = std::filesystem;

namespace {

const char* kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

// write may take fewer bytes than asked, so the loop goes on from offset until all are out. A
// result of 0 counts as failure, which keeps the loop from spinning.
bool writeAll(int fd, const std::string& text) {
  size_t offset = 0;
  while (offset < text.size()) {
    ssize_t n = ::write(fd, text.data() + offset, text.size() - offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    offset += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

ReadResult read(const std::string& path) {
  ReadResult result;
  auto unreadable = [&](std::string why) {
    result.kind = ReadResult::Kind::kUnreadable;
    result.why = std::move(why);
    // Drops what was read before the failure, so part of a file never passes for the whole.
    result.text.clear();
    return result;
  };
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    // ENOTDIR means that a parent in the path is no folder, so the file cannot exist either;
    // result still says kAbsent.
    if (errno == ENOENT || errno == ENOTDIR) return result;
    return unreadable(std::string("cannot be read (") + std::strerror(errno) + ")");
  }
  if (!S_ISREG(status.st_mode)) return unreadable(std::string("is ") + kindOf(status.st_mode));
  // Non-blocking, in case a FIFO took the file's place since the check above.
  int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return unreadable(std::string("cannot be read (") + std::strerror(errno) + ")");
  bool good = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
  int readErrno = good ? 0 : EINVAL;
  char buffer[8192];
  while (good) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      good = false;
      // Kept now, because close may change errno before the message is made.
      readErrno = errno;
    }
    if (n <= 0) break;
    result.text.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  if (!good) return unreadable(std::string("cannot be read (") + std::strerror(readErrno) + ")");
  result.kind = ReadResult::Kind::kRead;
  return result;
}

std::string target(const std::string& path) {
  fs::path file(path);
  // The bound ends a loop of symlinks.
  for (int depth = 0; depth < 40; ++depth) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(file, error))) break;
    fs::path link = fs::read_symlink(file, error);
    if (error) break;
    // A relative link counts from the folder of the link: /a/b pointing to c/d gives /a/c/d.
    file = link.is_absolute() ? link : file.parent_path() / link;
  }
  return file.string();
}

bool replace(const std::string& file, const std::string& text, unsigned newMode, int* savedErrno) {
  struct stat old {};
  mode_t mode = ::stat(file.c_str(), &old) == 0 ? (old.st_mode & 07777) : newMode;
  // Beside the file, so that the rename stays within one file system; the process id keeps two
  // processes off the same name.
  std::string temporary = file + ".tmp-" + std::to_string(::getpid());
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  // fchmod sets the mode exactly, which open would cut by the umask. fsync comes before the rename
  // so that the name does not reach contents that are not yet on disk.
  bool written = fd >= 0 && ::fchmod(fd, mode) == 0 && writeAll(fd, text) && ::fsync(fd) == 0;
  int error = errno;
  if (fd >= 0) ::close(fd);
  if (written && std::rename(temporary.c_str(), file.c_str()) != 0) {
    written = false;
    error = errno;
  }
  if (!written) {
    // Without a descriptor this call opened no temporary file, so there is none to remove.
    if (fd >= 0) ::unlink(temporary.c_str());
    if (savedErrno) *savedErrno = error;
  }
  return written;
}

bool renameAside(const std::string& from, const std::string& base, std::string* chosen,
                 int* savedErrno) {
  for (int n = 0; n < 1000; ++n) {
    *chosen = n == 0 ? base : base + "-" + std::to_string(n);
    // The kernel checks the name and renames in one step, so no file can appear there in between.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, chosen->c_str(), RENAME_NOREPLACE) == 0)
      return true;
    if (errno == EINVAL || errno == ENOSYS) {
      // A file system without RENAME_NOREPLACE: a hard link fails on an existing name too.
      if (::link(from.c_str(), chosen->c_str()) == 0) {
        ::unlink(from.c_str());
        return true;
      }
    }
    // After a failed link, errno is that of link, so a taken name leads on to the next one on both
    // ways.
    if (errno != EEXIST) break;
  }
  if (savedErrno) *savedErrno = errno;
  return false;
}

FolderLock::FolderLock(const std::string& folder)
    : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  // Waits until the present holder lets go; a signal that interrupts the wait starts it again.
  while (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
  }
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

}  // namespace numberinput::guarded_file
