/*
 * Holds one process-wide sink behind a mutex, and an atomic flag that mirrors whether it is set.
 * logLine tests the flag first and takes the lock only once its line is formatted; setLogSink
 * changes both under that lock, so no line is being written during the exchange.
 */
#include "app/platform/log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

namespace numberinput {
namespace {

std::mutex sinkMutex;
LogSink& sinkStorage() {
  // Built at first use, so the order in which static objects start up does not matter.
  static LogSink sink;
  return sink;
}
std::atomic<bool> enabled{false};

}  // namespace

void setLogSink(LogSink sink) {
  std::lock_guard lock(sinkMutex);
  sinkStorage() = std::move(sink);
  enabled.store(static_cast<bool>(sinkStorage()), std::memory_order_release);
}

LogSink logFileSink(const std::string& path) {
  // std::function copies its target, so the copies share the stream and the last one closes it. A
  // shared_ptr runs its deleter even for null, hence the check.
  std::shared_ptr<std::FILE> file(std::fopen(path.c_str(), "ae"), [](std::FILE* f) {
    if (f) std::fclose(f);
  });
  if (!file) return nullptr;
  return [file](std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), file.get());
    std::fputc('\n', file.get());
    std::fflush(file.get());
  };
}

bool setLogFile(const std::string& path) {
  LogSink sink = logFileSink(path);
  bool opened = static_cast<bool>(sink);
  setLogSink(std::move(sink));
  return opened;
}

bool logEnabled() {
  return enabled.load(std::memory_order_acquire);
}

void logLine(const char* format, ...) {
  if (!logEnabled()) return;
  char small[256];
  va_list args;
  va_start(args, format);
  va_list copy;
  // The first vsnprintf uses up args, so the second pass needs its own copy.
  va_copy(copy, args);
  int needed = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  std::string line;
  if (needed < 0) {
    line = format;
  } else if (static_cast<size_t>(needed) < sizeof small) {
    line.assign(small, static_cast<size_t>(needed));
  } else {
    // A 300-byte line gets 301 bytes, one for the null, and is then cut back to 300.
    line.resize(static_cast<size_t>(needed) + 1);
    std::vsnprintf(line.data(), line.size(), format, copy);
    line.resize(static_cast<size_t>(needed));
  }
  va_end(copy);
  std::lock_guard lock(sinkMutex);
  // Asked again under the lock, since the sink may have been removed after the flag was read.
  if (sinkStorage()) sinkStorage()(line);
}

}  // namespace numberinput
