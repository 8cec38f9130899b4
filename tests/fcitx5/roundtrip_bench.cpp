// Key round trip through the fcitx5 daemon as an application's input module makes it: a
// synchronous ProcessKeyEvent over D-Bus until its reply, the signals of the key delivered
// before it. numberinput, an input method that does nothing and Fcitx5's own keyboard-us run
// in the same daemon, measured in the same run, alternating in blocks of 200 keys.
//
//   fcitx5_roundtrip_bench [key presses per input method, default 4000]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/fcitx5/dbus_context.h"
#include "tests/fcitx5/private_fcitx.h"

using namespace numberinput::fcitx5_testing;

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
  PrivateFcitx::Setup setup;
  setup.addonLog = false;
  setup.addons = {"numberinputnull"};
  setup.addonDirs = {NUMBERINPUT_FCITX5_NULL_ADDON_DIR};
  setup.dataDirs = {NUMBERINPUT_FCITX5_NULL_DATA_DIR};
  setup.inputMethods = {"keyboard-us", "numberinputnull", "numberinput"};
  PrivateFcitx daemon(setup);
  std::string error;
  if (!daemon.start(&error)) {
    std::fprintf(stderr, "%s\n%s", error.c_str(), daemon.logs().c_str());
    return 1;
  }
  struct Subject {
    const char* label;
    const char* inputMethod;
    std::string script;
    DbusContext* context;
    std::vector<double> samples;
  };
  std::string typing;
  for (const char* typed : kTyping) typing += typed;
  DbusContext numberinput(daemon.bus(), "bench-numberinput", kToolkit);
  DbusContext idle(daemon.bus(), "bench-idle", kToolkit);
  DbusContext null(daemon.bus(), "bench-null", kToolkit);
  DbusContext keyboard(daemon.bus(), "bench-keyboard", kToolkit);
  Subject subjects[] = {
      {"numberinput", "numberinput", typing, &numberinput, {}},
      // Keys it passes while nothing is composed: its dispatch without any signal back.
      {"numberinput idle", "numberinput", "abcdefgh", &idle, {}},
      {"null engine", "numberinputnull", typing, &null, {}},
      {"keyboard-us", "keyboard-us", typing, &keyboard, {}},
  };
  // The input method is the group's current one: each block chooses it for its context.
  auto select = [&](Subject& subject) {
    subject.context->focusIn();
    if (!daemon.setCurrentInputMethod(subject.inputMethod, &error) ||
        daemon.currentInputMethod() != subject.inputMethod) {
      std::fprintf(stderr, "%s: %s\n%s", subject.inputMethod, error.c_str(), daemon.logs().c_str());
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
        uint32_t keyval = c == '\r' ? 0xff0d : static_cast<unsigned char>(c);
        auto begin = std::chrono::steady_clock::now();
        subject.context->press(keyval);
        auto end = std::chrono::steady_clock::now();
        subject.samples.push_back(std::chrono::duration<double, std::micro>(end - begin).count());
        subject.context->release(keyval);
      }
      subject.context->focusOut();
    }
    position += block;
  }

  // Each context was served by its own input method: only the typing one committed anything.
  if (numberinput.commits.empty() || !idle.commits.empty() || !null.commits.empty()) {
    std::fprintf(stderr, "input methods crossed: %zu, %zu, %zu commits\n",
                 numberinput.commits.size(), idle.commits.size(), null.commits.size());
    return 1;
  }
  std::printf("key round trip through fcitx5 over D-Bus, %zu key presses each (microseconds)\n",
              keys);
  std::printf("%-18s %10s %10s %10s\n", "input method", "median", "p99", "worst");
  Figures base = figuresOf(subjects[2].samples);
  for (Subject& subject : subjects) {
    Figures f = figuresOf(subject.samples);
    std::printf("%-18s %10.1f %10.1f %10.1f   median %.2fx, p99 %.2fx the null engine's\n",
                subject.label, f.median, f.p99, f.worst, f.median / base.median, f.p99 / base.p99);
  }
  return 0;
}
