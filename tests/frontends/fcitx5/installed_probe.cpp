// Checks an installed Fcitx5 addon from the installed files only: a private fcitx5 daemon with
// the system's addon and data folders loads it, and the keys typed through the D-Bus frontend
// must commit the expected text. Used by the installed-package test.
//   fcitx5_installed_probe KEYS EXPECTED
#include <cstdio>
#include <string>

#include "tests/frontends/fcitx5/dbus_context.h"
#include "tests/frontends/fcitx5/private_fcitx.h"

using namespace numberinput::fcitx5_testing;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s KEYS EXPECTED\n", argv[0]);
    return 2;
  }
  const std::string keys = argv[1], expected = argv[2];
  PrivateFcitx::Setup setup;
  setup.installedOnly = true;
  setup.resourceDir.clear();
  PrivateFcitx fcitx(setup);
  std::string error;
  if (!fcitx.start(&error)) {
    std::fprintf(stderr, "fcitx5: %s\n%s", error.c_str(), fcitx.logs().c_str());
    return 1;
  }
  int status = 0;
  {
    DbusContext context(fcitx.bus(), "installed-probe", kToolkit);
    context.focusIn();
    if (!fcitx.setCurrentInputMethod("numberinput", &error) ||
        fcitx.currentInputMethod() != "numberinput") {
      std::fprintf(stderr, "numberinput not selectable: %s\n%s", error.c_str(),
                   fcitx.logs().c_str());
      status = 1;
    } else {
      std::printf("fcitx5 loaded the installed addon numberinput\n");
      context.type(keys);
      std::string committed;
      for (const std::string& text : context.commits) committed += text;
      std::printf("keys '%s' committed '%s'\n", keys.c_str(), committed.c_str());
      if (committed != expected) {
        std::fprintf(stderr, "expected '%s'\n%s", expected.c_str(), fcitx.logs().c_str());
        status = 1;
      }
    }
  }
  fcitx.stop();
  return status;
}
