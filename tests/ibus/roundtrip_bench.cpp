// Key round trip through ibus-daemon: a synchronous ProcessKeyEvent from a client until its
// reply, the engine's signals delivered before it. numberinput-ibus and an engine that does
// nothing run under the same private daemon, measured in the same run, alternating in blocks
// of 200 keys. A third row times numberinput on keys it passes while idle. Then the signals the
// typing context received, per press of each kind of key.
//
//   ibus_roundtrip_bench [keys per engine, default 4000]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/ibus/private_daemon.h"
#include "tests/ibus/test_context.h"

using namespace numberinput::ibus_testing;

namespace {

// Typing as a user does: codes, a page turn, commits by Space, by "," and a digit, by Return.
const char* const kTyping[] = {"2512 ", "1=- ", "25,2", "3412\r", "41 ", "251.,1"};

struct Figures {
  double median = 0;
  double p99 = 0;
  double worst = 0;
};

std::string keyName(char c) {
  if (c >= '0' && c <= '9') return "digit";
  if (c == ' ') return "Space";
  if (c == '\r') return "Return";
  return std::string(1, c);
}

Figures figuresOf(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  auto at = [&](double q) { return samples[static_cast<size_t>(q * (samples.size() - 1))]; };
  return {at(0.5), at(0.99), samples.back()};
}

}  // namespace

int main(int argc, char** argv) {
  const size_t keys = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 4000;
  PrivateDaemon daemon(PrivateDaemon::Setup{
      {NUMBERINPUT_IBUS_TEST_COMPONENT_DIR, NUMBERINPUT_IBUS_NULL_COMPONENT_DIR},
      "",
      false,
      false,
      NUMBERINPUT_RESOURCE_DIR,
      ""});
  std::string error;
  if (!daemon.start(&error)) {
    std::fprintf(stderr, "%s\n%s", error.c_str(), daemon.logs().c_str());
    return 1;
  }
  struct Subject {
    const char* label;
    const char* engine;
    std::string script;
    TestContext* context;
    std::vector<double> samples;
  };
  std::string typing;
  for (const char* typed : kTyping) typing += typed;
  TestContext numberinput(daemon.bus(), "bench-numberinput");
  TestContext idle(daemon.bus(), "bench-idle");
  TestContext null(daemon.bus(), "bench-null");
  Subject subjects[] = {
      {"numberinput", "numberinput", typing, &numberinput, {}},
      // Keys it passes while nothing is composed: its dispatch without any signal back.
      {"numberinput idle", "numberinput", "abcdefgh", &idle, {}},
      {"null engine", "numberinput-null", typing, &null, {}},
  };
  // ibus-daemon 1.5 keeps one engine for all contexts: each block selects its engine first.
  auto select = [&](Subject& subject) {
    subject.context->focusIn();
    if (!subject.context->setEngine(subject.engine, &error)) {
      std::fprintf(stderr, "%s: %s\n%s", subject.engine, error.c_str(), daemon.logs().c_str());
      std::exit(1);
    }
    drainEvents();
    // The engine registers its properties on focus-in: wait for them, so that they are not
    // counted against the first key.
    if (subject.context == &numberinput) {
      waitFor([&] { return !subject.context->properties.empty(); }, 2000ms);
    }
  };
  std::map<std::string, size_t> presses;
  std::map<std::string, std::map<std::string, size_t>> signalsByKey;
  std::map<std::string, size_t> repeatsByKey;
  const size_t block = 200;
  size_t position = 0;
  while (subjects[0].samples.size() < keys) {
    for (Subject& subject : subjects) {
      select(subject);
      for (size_t i = 0; i < block; ++i) {
        char c = subject.script[(position + i) % subject.script.size()];
        const size_t signalsBefore = subject.context->signals.size();
        unsigned keyval = c == '\r' ? IBUS_KEY_Return : ibus_unicode_to_keyval(c);
        auto begin = std::chrono::steady_clock::now();
        subject.context->press(keyval);
        auto end = std::chrono::steady_clock::now();
        subject.samples.push_back(std::chrono::duration<double, std::micro>(end - begin).count());
        subject.context->release(keyval);
        drainEvents();
        if (subject.context == &numberinput) {
          ++presses[keyName(c)];
          for (const auto& [name, count] : countByName(numberinput.signals, signalsBefore)) {
            signalsByKey[keyName(c)][name] += count;
          }
          for (const auto& [name, count] : countRepeats(numberinput.signals, signalsBefore)) {
            repeatsByKey[keyName(c)] += count;
          }
        }
      }
      subject.context->focusOut();
    }
    position += block;
  }

  // Each context was served by its own engine: only the typing one committed anything.
  if (numberinput.commits.empty() || !idle.commits.empty() || !null.commits.empty()) {
    std::fprintf(stderr, "engines crossed: %zu, %zu, %zu commits\n", numberinput.commits.size(),
                 idle.commits.size(), null.commits.size());
    return 1;
  }
  std::printf("key round trip through ibus-daemon, %zu key presses each (microseconds)\n", keys);
  std::printf("%-18s %10s %10s %10s\n", "engine", "median", "p99", "worst");
  for (Subject& subject : subjects) {
    Figures f = figuresOf(subject.samples);
    std::printf("%-18s %10.1f %10.1f %10.1f\n", subject.label, f.median, f.p99, f.worst);
  }
  std::set<std::string> names;
  for (const auto& [key, counts] : signalsByKey) {
    for (const auto& [name, count] : counts) names.insert(name);
  }
  std::printf(
      "\nsignals numberinput's client received per press (press and release); repeats changed "
      "nothing shown\n%-8s %8s",
      "key", "presses");
  for (const std::string& name : names) std::printf(" %19s", name.c_str());
  std::printf(" %8s %8s\n", "all", "repeats");
  for (const auto& [key, count] : presses) {
    std::printf("%-8s %8zu", key.c_str(), count);
    size_t all = 0;
    for (const std::string& name : names) {
      size_t n = signalsByKey[key][name];
      all += n;
      std::printf(" %19.3f", static_cast<double>(n) / static_cast<double>(count));
    }
    std::printf(" %8.3f %8.3f\n", static_cast<double>(all) / static_cast<double>(count),
                static_cast<double>(repeatsByKey[key]) / static_cast<double>(count));
  }
  return 0;
}
