// Checks an installed IBus engine from its installed component file only: a private daemon
// reads the component folder given, must list the engine, and the keys typed through it must
// commit the expected text. Used by the installed-package test.
//   ibus_installed_probe COMPONENT_DIR ENGINE KEYS EXPECTED
#include <cstdio>
#include <string>

#include "tests/frontends/ibus/private_daemon.h"
#include "tests/frontends/ibus/test_context.h"

using namespace numberinput::ibus_testing;

namespace {

bool engineListed(IBusBus* bus, const std::string& name) {
  GList* engines = ibus_bus_list_engines(bus);
  bool found = false;
  for (GList* item = engines; item; item = item->next) {
    IBusEngineDesc* desc = IBUS_ENGINE_DESC(item->data);
    if (name == ibus_engine_desc_get_name(desc)) found = true;
    g_object_unref(desc);
  }
  g_list_free(engines);
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s COMPONENT_DIR ENGINE KEYS EXPECTED\n", argv[0]);
    return 2;
  }
  const std::string engine = argv[2], keys = argv[3], expected = argv[4];
  ibus_init();
  PrivateDaemon::Setup setup;
  setup.componentDirs = {argv[1]};
  PrivateDaemon daemon(setup);
  std::string error;
  if (!daemon.start(&error)) {
    std::fprintf(stderr, "daemon: %s\n", error.c_str());
    return 1;
  }
  int status = 0;
  if (!engineListed(daemon.bus(), engine)) {
    std::fprintf(stderr, "engine %s not listed from %s\n%s", engine.c_str(), argv[1],
                 daemon.logs().c_str());
    status = 1;
  } else {
    std::printf("engine %s listed from %s\n", engine.c_str(), argv[1]);
    TestContext context(daemon.bus(), "installed-probe");
    context.focusIn();
    if (!context.setEngine(engine, &error)) {
      std::fprintf(stderr, "SetEngine: %s\n%s", error.c_str(), daemon.logs().c_str());
      status = 1;
    } else {
      context.type(keys);
      waitFor([&] { return !context.commits.empty(); }, 3000ms);
      std::string committed;
      for (const std::string& text : context.commits) committed += text;
      std::printf("keys '%s' committed '%s'\n", keys.c_str(), committed.c_str());
      if (committed != expected) {
        std::fprintf(stderr, "expected '%s'\n%s", expected.c_str(), daemon.logs().c_str());
        status = 1;
      }
    }
  }
  daemon.stop();
  return status;
}
