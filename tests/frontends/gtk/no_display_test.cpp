// Without a display the GTK binding declines to start, says so once per request, and never
// touches GTK again (creating a widget after a failed start crashes).
#include <gtest/gtest.h>

#include <cstdlib>

#include "frontends/gtk/gtk_window_system.h"
#include "tests/support/fakes.h"
#include "tests/support/harness.h"

namespace numberinput::testing {
namespace {

TEST(GtkWithoutDisplay, CreateGivesNullAndOneLogLineAndTheEngineCarriesOn) {
  // No X11 or Wayland display to find, whatever the environment this runs in.
  TempDir runtime;
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);

  for (int attempt = 0; attempt < 2; ++attempt) {
    SCOPED_TRACE(attempt);
    LogCapture log;
    EXPECT_EQ(createGtkWindowSystem("/nonexistent"), nullptr);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], "no display: the settings window cannot open");
  }
  iterateGtkEvents();

  // A host without a window system: the menu item logs and returns.
  FakeServer server;
  server.windows = createGtkWindowSystem("/nonexistent").release();
  ASSERT_EQ(server.windows, nullptr);
  RecordingClient client;
  NumberInputController controller(server, client, server.services);
  controller.activateServer(client);
  LogCapture log;
  controller.menu()->items().front().activate();
  EXPECT_TRUE(log.contains("cannot load window SettingsWindowController"));
  EXPECT_FALSE(controller.settingsWindowController()->isWindowLoaded());
}

}  // namespace
}  // namespace numberinput::testing
