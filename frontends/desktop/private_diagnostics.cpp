/*
 * Wraps the chosen log sink in a filter that looks at one shared flag for every line.
 * setPrivateInput() therefore works from the next line on, without installing the sink again.
 * Lines that arrive meanwhile are dropped, not kept for later.
 */
#include "frontends/desktop/private_diagnostics.h"

#include <atomic>

namespace numberinput {
namespace {

std::atomic<bool> privateField{false};

LogSink unlessPrivate(LogSink sink) {
  return [sink = std::move(sink)](std::string_view line) {
    if (privateField.load(std::memory_order_relaxed)) return;
    sink(line);
  };
}

}  // namespace

bool startPrivateAwareDiagnostics(const std::string& target, LogSink systemLog) {
  if (target.empty()) {
    setLogSink(nullptr);
    return true;
  }
  LogSink sink = target == "syslog" ? std::move(systemLog) : logFileSink(target);
  // Also reached when "syslog" is asked for with an empty systemLog.
  if (!sink) {
    setLogSink(nullptr);
    return false;
  }
  setLogSink(unlessPrivate(std::move(sink)));
  return true;
}

void setPrivateInput(bool isPrivate) {
  privateField.store(isPrivate, std::memory_order_relaxed);
}

bool privateInput() {
  return privateField.load(std::memory_order_relaxed);
}

}  // namespace numberinput
