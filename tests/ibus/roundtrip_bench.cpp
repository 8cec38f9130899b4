// Key round trip through ibus-daemon: a synchronous ProcessKeyEvent from a client until its
// reply, the engine's signals delivered before it. numberinput-ibus and an engine that does
// nothing run under the same private daemon, measured in the same run, alternating in blocks
// of 200 keys. A third row times numberinput on keys it passes while idle.
//
//   ibus_roundtrip_bench [keys per engine, default 4000]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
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
      NUMBERINPUT_RESOURCE_DIR});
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
  };
  const size_t block = 200;
  size_t position = 0;
  while (subjects[0].samples.size() < keys) {
    for (Subject& subject : subjects) {
      select(subject);
      for (size_t i = 0; i < block; ++i) {
        char c = subject.script[(position + i) % subject.script.size()];
        unsigned keyval = c == '\r' ? IBUS_KEY_Return : ibus_unicode_to_keyval(c);
        auto begin = std::chrono::steady_clock::now();
        subject.context->press(keyval);
        auto end = std::chrono::steady_clock::now();
        subject.samples.push_back(std::chrono::duration<double, std::micro>(end - begin).count());
        subject.context->release(keyval);
        drainEvents();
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
  return 0;
}
