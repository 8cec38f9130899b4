// Key round trip through ibus-daemon: a synchronous ProcessKeyEvent from a client until its
// reply, the engine's preedit and commit delivered before it (its lookup table follows the reply
// from an idle callback, in before the key's release, untimed, is answered). numberinput-ibus and
// an engine that does nothing run under the same private daemon, measured in the same run,
// alternating in blocks of 200 keys. A third row times numberinput on keys it passes while idle.
// Then the signals the typing context received, per press of each kind of key.
//
//   ibus_roundtrip_bench [keys per engine, default 4000]
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/frontends/ibus/private_daemon.h"
#include "tests/frontends/ibus/test_context.h"
#include "tests/support/roundtrip_support.h"

using namespace numberinput::ibus_testing;
using numberinput::testing::measureInBlocks;
using numberinput::testing::printFigures;
using numberinput::testing::RoundTripSubject;
using numberinput::testing::typingScript;

namespace {

std::string keyName(char c) {
  if (c >= '0' && c <= '9') return "digit";
  if (c == ' ') return "Space";
  if (c == '\r') return "Return";
  return std::string(1, c);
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
  const std::string typing = typingScript();
  TestContext numberinput(daemon.bus(), "bench-numberinput");
  TestContext idle(daemon.bus(), "bench-idle");
  TestContext null(daemon.bus(), "bench-null");
  std::vector<RoundTripSubject> subjects = {
      {"numberinput", typing, {}},
      // Keys it passes while nothing is composed: its dispatch without any signal back.
      {"numberinput idle", "abcdefgh", {}},
      {"null engine", typing, {}},
  };
  const char* const engines[] = {"numberinput", "numberinput", "numberinput-null"};
  TestContext* const contexts[] = {&numberinput, &idle, &null};
  auto keyval = [](char c) -> unsigned {
    return c == '\r' ? IBUS_KEY_Return : ibus_unicode_to_keyval(c);
  };
  std::map<std::string, size_t> presses;
  std::map<std::string, std::map<std::string, size_t>> signalsByKey;
  std::map<std::string, size_t> repeatsByKey;
  size_t signalsBefore = 0;
  measureInBlocks(
      subjects, keys,
      {// ibus-daemon 1.5 keeps one engine for all contexts: each block selects its engine first.
       [&](size_t s) {
         contexts[s]->focusIn();
         if (!contexts[s]->setEngine(engines[s], &error)) {
           std::fprintf(stderr, "%s: %s\n%s", engines[s], error.c_str(), daemon.logs().c_str());
           std::exit(1);
         }
         drainEvents();
         // The engine registers its properties on focus-in: wait for them, so that they are not
         // counted against the first key.
         if (s == 0) waitFor([&] { return !numberinput.properties.empty(); }, 2000ms);
         signalsBefore = contexts[s]->signals.size();
       },
       [&](size_t s, char c) { contexts[s]->press(keyval(c)); },
       [&](size_t s, char c) {
         contexts[s]->release(keyval(c));
         drainEvents();
         if (s != 0) return;
         ++presses[keyName(c)];
         for (const auto& [name, count] : countByName(numberinput.signals, signalsBefore)) {
           signalsByKey[keyName(c)][name] += count;
         }
         for (const auto& [name, count] : countRepeats(numberinput.signals, signalsBefore)) {
           repeatsByKey[keyName(c)] += count;
         }
         signalsBefore = numberinput.signals.size();
       },
       [&](size_t s) { contexts[s]->focusOut(); }});

  // Each context was served by its own engine: only the typing one committed anything.
  if (numberinput.commits.empty() || !idle.commits.empty() || !null.commits.empty()) {
    std::fprintf(stderr, "engines crossed: %zu, %zu, %zu commits\n", numberinput.commits.size(),
                 idle.commits.size(), null.commits.size());
    return 1;
  }
  printFigures("key round trip through ibus-daemon, " + std::to_string(keys) +
                   " key presses each (microseconds)",
               "engine", subjects);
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
