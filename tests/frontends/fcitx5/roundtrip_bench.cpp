// Key round trip through the fcitx5 daemon as an application's input module makes it: a
// synchronous ProcessKeyEvent over D-Bus until its reply, the signals of the key delivered
// before it. numberinput, an input method that does nothing and Fcitx5's own keyboard-us run
// in the same daemon, measured in the same run, alternating in blocks of 200 keys.
//
//   fcitx5_roundtrip_bench [key presses per input method, default 4000]
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/frontends/fcitx5/bench_daemon.h"
#include "tests/frontends/fcitx5/dbus_context.h"
#include "tests/frontends/fcitx5/private_fcitx.h"
#include "tests/support/roundtrip_support.h"

using namespace numberinput::fcitx5_testing;
using numberinput::testing::measureInBlocks;
using numberinput::testing::printFigures;
using numberinput::testing::RoundTripSubject;
using numberinput::testing::typingScript;

int main(int argc, char** argv) {
  const size_t keys = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 4000;
  PrivateFcitx daemon(benchSetup(false));
  std::string error;
  if (!daemon.start(&error)) {
    std::fprintf(stderr, "%s\n%s", error.c_str(), daemon.logs().c_str());
    return 1;
  }
  const std::string typing = typingScript();
  DbusContext numberinput(daemon.bus(), "bench-numberinput", kToolkit);
  DbusContext idle(daemon.bus(), "bench-idle", kToolkit);
  DbusContext null(daemon.bus(), "bench-null", kToolkit);
  DbusContext keyboard(daemon.bus(), "bench-keyboard", kToolkit);
  std::vector<RoundTripSubject> subjects = {
      {"numberinput", typing, {}},
      // Keys it passes while nothing is composed: its dispatch without any signal back.
      {"numberinput idle", "abcdefgh", {}},
      {"null engine", typing, {}},
      {"keyboard-us", typing, {}},
  };
  const char* const inputMethods[] = {"numberinput", "numberinput", "numberinputnull",
                                      "keyboard-us"};
  DbusContext* const contexts[] = {&numberinput, &idle, &null, &keyboard};
  auto keyval = [](char c) -> uint32_t {
    return c == '\r' ? 0xff0d : static_cast<unsigned char>(c);
  };
  measureInBlocks(
      subjects, keys,
      {// The input method is the group's current one: each block chooses it for its context.
       [&](size_t s) {
         contexts[s]->focusIn();
         if (!daemon.setCurrentInputMethod(inputMethods[s], &error) ||
             daemon.currentInputMethod() != inputMethods[s]) {
           std::fprintf(stderr, "%s: %s\n%s", inputMethods[s], error.c_str(),
                        daemon.logs().c_str());
           std::exit(1);
         }
         drainEvents();
       },
       [&](size_t s, char c) { contexts[s]->press(keyval(c)); },
       [&](size_t s, char c) { contexts[s]->release(keyval(c)); },
       [&](size_t s) { contexts[s]->focusOut(); }});

  // Each context was served by its own input method: only the typing one committed anything.
  if (numberinput.commits.empty() || !idle.commits.empty() || !null.commits.empty()) {
    std::fprintf(stderr, "input methods crossed: %zu, %zu, %zu commits\n",
                 numberinput.commits.size(), idle.commits.size(), null.commits.size());
    return 1;
  }
  printFigures("key round trip through fcitx5 over D-Bus, " + std::to_string(keys) +
                   " key presses each (microseconds)",
               "input method", subjects, 2);
  return 0;
}
