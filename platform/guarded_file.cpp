/*
 * Reads, replaces and sets aside files through POSIX calls, and reports failure by a return value
 * with an errno or a text for the user. None of the file functions takes the folder lock or checks
 * it: the caller takes it first and holds it from the read to the end of the write. A path that
 * may be a symlink is resolved before it is replaced, because a rename puts the new file at the
 * very name it is given. A failed write or copy removes its partial file.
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
#include <thread>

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

// One write may take fewer bytes than it was offered, so the loop resumes at offset: of 10 bytes
// with 4 taken, the next call offers the last 6.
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
  // Clears the text gathered so far, so that a read failing midway never hands out half a file.
  auto unreadable = [&](std::string why) {
    result.kind = ReadResult::Kind::kUnreadable;
    result.why = std::move(why);
    result.text.clear();
    return result;
  };
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    // ENOTDIR means that a parent in the path is no folder, so the file cannot exist either;
    // result still has its initial kAbsent.
    if (errno == ENOENT || errno == ENOTDIR) return result;
    return unreadable(std::string("cannot be read (") + std::strerror(errno) + ")");
  }
  if (!S_ISREG(status.st_mode)) return unreadable(std::string("is ") + kindOf(status.st_mode));
  // Non-blocking, in case a FIFO took the file's place since the check above.
  int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return unreadable(std::string("cannot be read (") + std::strerror(errno) + ")");
  // Checks the opened descriptor itself, since the name may have come to stand for something else
  // after the stat.
  bool good = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
  int readErrno = good ? 0 : EINVAL;
  char buffer[8192];
  while (good) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      good = false;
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
  // The limit ends the walk when symlinks form a loop.
  for (int depth = 0; depth < 40; ++depth) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(file, error))) break;
    fs::path link = fs::read_symlink(file, error);
    if (error) break;
    // A relative link counts from the folder that holds it: /a/b pointing to c becomes /a/c.
    file = link.is_absolute() ? link : file.parent_path() / link;
  }
  return file.string();
}

bool replace(const std::string& file, const std::string& text, unsigned newMode, int* savedErrno) {
  struct stat old {};
  // The mask drops the file type bits, so 0100644 becomes 0644.
  mode_t mode = ::stat(file.c_str(), &old) == 0 ? (old.st_mode & 07777) : newMode;
  // The temporary file stands beside the target because rename cannot cross file systems; the
  // process id keeps two processes off one name.
  std::string temporary = file + ".tmp-" + std::to_string(::getpid());
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  // fchmod sets the exact mode, which the umask could have narrowed in open. The fsync comes
  // before the rename, or a crash could leave the name on content that never reached the disk.
  bool written = fd >= 0 && ::fchmod(fd, mode) == 0 && writeAll(fd, text) && ::fsync(fd) == 0;
  // Saved now, as the close and unlink below may change errno.
  int error = errno;
  if (fd >= 0) ::close(fd);
  if (written && std::rename(temporary.c_str(), file.c_str()) != 0) {
    written = false;
    error = errno;
  }
  if (!written) {
    if (fd >= 0) ::unlink(temporary.c_str());
    if (savedErrno) *savedErrno = error;
  }
  return written;
}

bool renameAside(const std::string& from, const std::string& base, std::string* chosen,
                 int* savedErrno) {
  for (int n = 0; n < 1000; ++n) {
    *chosen = n == 0 ? base : base + "-" + std::to_string(n);
    // The kernel checks the name and renames in one step, so no other process can take the name in
    // between.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, chosen->c_str(), RENAME_NOREPLACE) == 0)
      return true;
    if (errno == EINVAL || errno == ENOSYS) {
      // A file system without RENAME_NOREPLACE: a hard link fails on an existing name too.
      if (::link(from.c_str(), chosen->c_str()) == 0) {
        ::unlink(from.c_str());
        return true;
      }
    }
    // Only a taken name is worth the next number. errno is that of the link when the fallback ran.
    if (errno != EEXIST) break;
  }
  if (savedErrno) *savedErrno = errno;
  return false;
}

bool copyAside(const std::string& from, const std::string& base, std::string* chosen,
               int* savedErrno) {
  int source = ::open(from.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (source < 0) {
    if (savedErrno) *savedErrno = errno;
    return false;
  }
  int target = -1;
  for (int n = 0; n < 1000 && target < 0; ++n) {
    *chosen = n == 0 ? base : base + "-" + std::to_string(n);
    // O_EXCL makes open fail with EEXIST on a taken name, a symlink included.
    target = ::open(chosen->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (target < 0 && errno != EEXIST) break;
  }
  int error = target < 0 ? errno : 0;
  char buffer[65536];
  while (target >= 0 && error == 0) {
    ssize_t n = ::read(source, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = errno;
    if (n <= 0) break;
    if (!writeAll(target, std::string(buffer, static_cast<size_t>(n)))) error = errno ? errno : EIO;
  }
  if (target >= 0 && error == 0 && ::fsync(target) != 0) error = errno;
  ::close(source);
  if (target >= 0) {
    // close can be the first to report a failed write, so it too decides whether the copy is
    // whole.
    if (::close(target) != 0 && error == 0) error = errno;
    if (error != 0) ::unlink(chosen->c_str());
  }
  if (error != 0 && savedErrno) *savedErrno = error;
  return error == 0;
}

FolderLock::FolderLock(const std::string& folder, Mode mode) {
  take(folder, mode, nullptr);
}

FolderLock::FolderLock(const std::string& folder, Mode mode, std::chrono::milliseconds wait) {
  take(folder, mode, &wait);
}

void FolderLock::take(const std::string& folder, Mode mode, const std::chrono::milliseconds* wait) {
  fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) {
    why_ = std::string("cannot be opened (") + std::strerror(errno) + ")";
    return;
  }
  const int operation = mode == Mode::kShared ? LOCK_SH : LOCK_EX;
  const auto until = wait ? std::chrono::steady_clock::now() + *wait
                          : std::chrono::steady_clock::time_point::max();
  for (;;) {
    // Without a wait flock itself blocks. With one it returns at once and the loop tries again
    // every 5 ms, at least once even for a wait of zero.
    if (::flock(fd_, operation | (wait ? LOCK_NB : 0)) == 0) {
      held_ = true;
      return;
    }
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= until) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  why_ = errno == EWOULDBLOCK ? "held by another process"
                              : std::string("cannot be locked (") + std::strerror(errno) + ")";
  ::close(fd_);
  fd_ = -1;
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

}  // namespace numberinput::guarded_file
