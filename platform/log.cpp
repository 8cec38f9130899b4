/*
 * Formats printf-style lines and hands them to two process-wide sinks, each behind its own mutex.
 * logLine reaches the log sink alone, while warnLine goes to the warning sink or standard error
 * first and then to the log if that is on. Sinks run with their mutex held, so a sink must not
 * log, warn or replace itself through the same mutex.
 */
#include "platform/log.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

namespace numberinput {
namespace {

std::mutex sinkMutex;
// A function-local static is built on first use, so a sink can be set even during static
// initialisation.
LogSink& sinkStorage() {
  static LogSink sink;
  return sink;
}
// Mirrors whether the log sink is non-empty, so that logEnabled needs no lock.
std::atomic<bool> enabled{false};

std::mutex warningMutex;
LogSink& warningStorage() {
  static LogSink sink;
  return sink;
}

std::string formatLine(const char* format, va_list args) {
  char small[256];
  va_list copy;
  // The first vsnprintf uses up args; the copy serves the second pass for text of 256 bytes or
  // more.
  va_copy(copy, args);
  int needed = std::vsnprintf(small, sizeof small, format, args);
  std::string line;
  if (needed < 0) {
    line = format;
  } else if (static_cast<size_t>(needed) < sizeof small) {
    line.assign(small, static_cast<size_t>(needed));
  } else {
    // The extra byte is for vsnprintf's terminator: 300 characters need 301, then the string
    // shrinks back to 300.
    line.resize(static_cast<size_t>(needed) + 1);
    std::vsnprintf(line.data(), line.size(), format, copy);
    line.resize(static_cast<size_t>(needed));
  }
  va_end(copy);
  return line;
}

}  // namespace

void setLogSink(LogSink sink) {
  std::lock_guard lock(sinkMutex);
  sinkStorage() = std::move(sink);
  enabled.store(static_cast<bool>(sinkStorage()), std::memory_order_release);
}

LogSink logFileSink(const std::string& path) {
  // Non-blocking: opening a FIFO without a reader fails at once (ENXIO) instead of waiting for
  // one, and a reader that stops reading costs lines, not the host.
  int fd =
      ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  // std::function copies its target, so the copies share one descriptor, closed when the last copy
  // goes.
  std::shared_ptr<int> file(new int(fd), [](int* f) {
    ::close(*f);
    delete f;
  });
  return [file](std::string_view line) {
    std::string whole(line);
    whole += '\n';
    // One write a line, so that lines of two writers never interleave.
    size_t done = 0;
    while (done < whole.size()) {
      ssize_t n = ::write(*file, whole.data() + done, whole.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;  // full FIFO (EAGAIN), full disk: the line is lost, not the key
      done += static_cast<size_t>(n);
    }
  };
}

bool setLogFile(const std::string& path) {
  LogSink sink = logFileSink(path);
  bool opened = static_cast<bool>(sink);
  // Also runs after a failed open: the empty sink replaces the previous one.
  setLogSink(std::move(sink));
  return opened;
}

bool logEnabled() {
  return enabled.load(std::memory_order_acquire);
}

void logLine(const char* format, ...) {
  if (!logEnabled()) return;
  va_list args;
  va_start(args, format);
  std::string line = formatLine(format, args);
  va_end(args);
  std::lock_guard lock(sinkMutex);
  // Tested again under the lock, since another thread may have cleared the sink after the check
  // above.
  if (sinkStorage()) sinkStorage()(line);
}

void setWarningSink(LogSink sink) {
  std::lock_guard lock(warningMutex);
  warningStorage() = std::move(sink);
}

void warnLine(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string line = formatLine(format, args);
  va_end(args);
  {
    // This scope releases the warning mutex before the log mutex is taken, so the two are not held
    // together here.
    std::lock_guard lock(warningMutex);
    if (warningStorage()) {
      warningStorage()(line);
    } else {
      std::string out = "numberinput: warning: " + line + "\n";
      std::fwrite(out.data(), 1, out.size(), stderr);
    }
  }
  if (logEnabled()) {
    std::lock_guard lock(sinkMutex);
    if (sinkStorage()) sinkStorage()(line);
  }
}

}  // namespace numberinput
