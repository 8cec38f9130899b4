// The sync folder in the real settings window, on a display (run under a private Xvfb by
// run_under_xvfb.sh): its entry shows the setting, Return keeps a full path and tells why
// another text is refused, and "sync now" syncs with it at once.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/services.h"
#include "platform/translation.h"
#include "settings/file_user_defaults.h"
#include "settings/settings_window_controller.h"
#include "store/sync/sync_service.h"
#include "tests/frontends/gtk/e2e_window_support.h"
#include "tests/support/harness.h"
#include "tests/support/user_data_support.h"

namespace numberinput::testing {
namespace {

namespace fs = std::filesystem;

TEST(SettingsWindowSyncE2E, TheEntryKeepsAFullPathAndSyncNowSyncsWithIt) {
  bindTranslations(NUMBERINPUT_BUILD_LOCALE_DIR);
  std::unique_ptr<WindowSystem> system = openWindows(NUMBERINPUT_RESOURCE_DIR);
  ASSERT_NE(system, nullptr) << "no display: run through run_under_xvfb.sh";
  TempDir data;
  // The host's (here the settings program's) own services, its sync among them.
  Services services(ServicePaths::in((data.path() / "numberinput").string()));
  const std::string first = (data.path() / "First").string();
  const std::string second = (data.path() / "Second").string();
  fs::create_directories(second);
  fs::remove(FileUserDefaults::defaultPath());
  {
    FileUserDefaults defaults(FileUserDefaults::defaultPath());
    defaults.setObject(first, sync::kSyncFolderKey);
    ASSERT_TRUE(defaults.synchronize());
  }
  FileUserDefaults defaults(FileUserDefaults::defaultPath());
  TestUserData userData(services);
  auto store =
      std::make_unique<SettingsWindowController>(defaults, system.get(), userData.actions());
  Window* window = store->window();
  ASSERT_NE(window, nullptr);
  TextInput* input = window->textInputWithTag(SettingsWindowController::kSyncFolderTag);
  ASSERT_NE(input, nullptr);
  GtkWidget* entry = gtkWidgetOf(*input);
  EXPECT_STREQ(gtk_editable_get_text(GTK_EDITABLE(entry)), first.c_str());

  gtk_editable_set_text(GTK_EDITABLE(entry), "Sync");
  g_signal_emit_by_name(entry, "activate");
  EXPECT_NE(takeDialog().find("must be a full path"), std::string::npos);
  EXPECT_EQ(FileUserDefaults(FileUserDefaults::defaultPath()).stringForKey("syncFolder"), first);

  gtk_editable_set_text(GTK_EDITABLE(entry), (" " + second + " ").c_str());
  // The buttons stand after the entry: choose, then sync now.
  GtkWidget* syncNow = gtk_widget_get_next_sibling(gtk_widget_get_next_sibling(entry));
  g_signal_emit_by_name(syncNow, "clicked");
  EXPECT_EQ(FileUserDefaults(FileUserDefaults::defaultPath()).stringForKey("syncFolder"), second);
  ASSERT_NE(services.sync.service(), nullptr);
  services.sync.service()->waitIdle();
  EXPECT_TRUE(services.sync.service()->lastOutcome().problems.empty());
  services.sync.stop();
  EXPECT_TRUE(fs::is_directory(fs::path(second) / "numberinput"));
  EXPECT_EQ(takeDialog(), "");
  store.reset();
  settle(20);
}

}  // namespace
}  // namespace numberinput::testing
