// The typing workload through a private fcitx5 daemon that runs under callgrind, for the
// instructions the daemon spends a key: numberinput, an input method that does nothing and
// Fcitx5's own keyboard-us, each on its own context of the same daemon. Every key is a press
// and its release over D-Bus, the signals of the key delivered before the reply. For each input
// method, one pass of the typing warms it up uncounted; then the daemon's counts are zeroed
// before its keys and dumped after them (callgrind_control), one dump an input method, in the
// order written to OUT_DIR/subjects. (Switching the instrumentation on and off instead leaves
// wrong totals in the dumps of valgrind 3.19.) Run by bench/fcitx5_daemon_instructions.sh.
//
//   fcitx5_daemon_workload OUT_DIR [key presses per input method, default 1000]
//   (NUMBERINPUT_BENCH_LOG=1: with the addon's diagnostic log on)
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/frontends/fcitx5/bench_daemon.h"
#include "tests/frontends/fcitx5/dbus_context.h"
#include "tests/frontends/fcitx5/private_fcitx.h"
#include "tests/support/roundtrip_support.h"

using namespace numberinput::fcitx5_testing;
using numberinput::testing::typingScript;

namespace {

bool callgrindControl(const std::string& arguments, pid_t daemon) {
  const std::string command =
      "callgrind_control " + arguments + " " + std::to_string(daemon) + " > /dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

uint32_t keyval(char c) {
  return c == '\r' ? 0xff0d : static_cast<unsigned char>(c);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUT_DIR [KEYS]\n", argv[0]);
    return 2;
  }
  const std::string out = argv[1];
  const size_t keys = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 1000;
  // Diagnostics off, as users run it; NUMBERINPUT_BENCH_LOG=1 counts them too.
  const char* log = std::getenv("NUMBERINPUT_BENCH_LOG");
  PrivateFcitx::Setup setup = benchSetup(log && std::string(log) == "1");
  setup.launcher = {"valgrind", "--tool=callgrind",
                    "--callgrind-out-file=" + out + "/callgrind.out"};
  PrivateFcitx daemon(setup);
  std::string error;
  if (!daemon.start(&error)) {
    std::fprintf(stderr, "%s\n%s", error.c_str(), daemon.logs().c_str());
    return 1;
  }
  const std::string typing = typingScript();
  struct Subject {
    const char* inputMethod;
    std::unique_ptr<DbusContext> context;
  };
  std::vector<Subject> subjects;
  for (const char* inputMethod : {"numberinput", "numberinputnull", "keyboard-us"}) {
    subjects.push_back(
        {inputMethod, std::make_unique<DbusContext>(daemon.bus(), inputMethod, kToolkit)});
  }
  std::ofstream names(out + "/subjects");
  for (Subject& subject : subjects) {
    DbusContext& context = *subject.context;
    context.focusIn();
    if (!daemon.setCurrentInputMethod(subject.inputMethod, &error) ||
        daemon.currentInputMethod() != subject.inputMethod) {
      std::fprintf(stderr, "%s: %s\n%s", subject.inputMethod, error.c_str(), daemon.logs().c_str());
      return 1;
    }
    drainEvents();
    auto typeKeys = [&](size_t count) {
      for (size_t i = 0; i < count; ++i) {
        char c = typing[i % typing.size()];
        context.press(keyval(c));
        context.release(keyval(c));
      }
    };
    typeKeys(typing.size());
    if (!callgrindControl("--zero", daemon.daemonPid())) {
      std::fprintf(stderr, "callgrind_control cannot reach the daemon (pid %d)\n",
                   daemon.daemonPid());
      return 1;
    }
    typeKeys(keys);
    if (!callgrindControl("--dump=" + std::string(subject.inputMethod), daemon.daemonPid())) {
      std::fprintf(stderr, "callgrind_control failed after %s\n", subject.inputMethod);
      return 1;
    }
    context.focusOut();
    names << subject.inputMethod << ' ' << keys << '\n';
  }
  // Each context was served by its own input method: only numberinput committed anything.
  if (subjects[0].context->commits.empty() || !subjects[1].context->commits.empty()) {
    std::fprintf(stderr, "input methods crossed: %zu, %zu commits\n",
                 subjects[0].context->commits.size(), subjects[1].context->commits.size());
    return 1;
  }
  subjects.clear();
  return daemon.stop() ? 0 : 1;
}
