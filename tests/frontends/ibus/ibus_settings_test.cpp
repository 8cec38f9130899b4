// Where the IBus engine's settings come from and where its settings window lives: the defaults
// file another process writes reaches contexts that exist already, the input menu starts the
// settings program, and the daemon offers that program as the engine's setup.
#include <functional>
#include <map>
#include <string>

#include "settings/file_user_defaults.h"
#include "tests/frontends/ibus/engine_fixture.h"

namespace numberinput::ibus_testing {
namespace {

constexpr const char* kMenuTitle = "澄溪输入法设置";

class IbusSettingsTest : public IbusEngineTest {
 protected:
  // The daemon with the build-tree component, the engine chosen in a first focused context.
  TestContext& start(bool display = false, bool ownPanel = false) {
    Start how;
    how.display = display;
    how.ownPanel = ownPanel;
    return IbusEngineTest::start(how);
  }

  // As the settings program does it: from this process, through the file.
  void writeDefaults(const std::map<std::string, std::string>& values) {
    FileUserDefaults defaults(daemon_->defaultsPath().string());
    for (const auto& [key, value] : values) defaults.setObject(value, key);
    ASSERT_TRUE(defaults.synchronize());
  }

  // The orientation of the table a code shows in context, the code then dropped.
  int orientationOf(TestContext& context, const std::string& code) {
    context.type(code);
    if (!waitFor([&] { return context.table.visible && context.preedit.text == code; })) return -1;
    int orientation = context.table.orientation;
    for (size_t i = 0; i < code.size(); ++i) context.key(IBUS_KEY_BackSpace);
    waitFor([&] { return context.preedit.text.empty() && !context.table.visible; });
    return orientation;
  }
};

// Both contexts were made before the change; each follows it at its next focus-in, and a code
// the focused one is composing is left alone until then.
TEST_F(IbusSettingsTest, SettingsWrittenElsewhereReachExistingContextsAtTheirNextFocus) {
  TestContext& first = start();
  ASSERT_EQ(orientationOf(first, "2512"), IBUS_ORIENTATION_VERTICAL);
  first.focusOut();
  TestContext& second = open("second");
  ASSERT_EQ(orientationOf(second, "2512"), IBUS_ORIENTATION_VERTICAL);

  second.type("25");
  writeDefaults({{"switchHorizontal", "横排"}});
  second.type("12");
  ASSERT_TRUE(waitFor([&] { return second.preedit.text == "2512" && second.table.visible; }));
  EXPECT_EQ(second.table.orientation, IBUS_ORIENTATION_VERTICAL);
  for (int i = 0; i < 4; ++i) second.key(IBUS_KEY_BackSpace);
  second.focusOut();

  first.focusIn();
  EXPECT_EQ(orientationOf(first, "2512"), IBUS_ORIENTATION_HORIZONTAL);
  first.focusOut();
  second.focusIn();
  EXPECT_EQ(orientationOf(second, "2512"), IBUS_ORIENTATION_HORIZONTAL);
  // Back as it was: the focused field follows at a key between two codes, once the engine has
  // seen the file change (a file monitor, so no time is fixed here).
  writeDefaults({{"switchHorizontal", "竖排"}});
  int orientation = -1;
  for (int attempt = 0; attempt < 50 && orientation != IBUS_ORIENTATION_VERTICAL; ++attempt) {
    waitFor([] { return false; }, 100ms);
    orientation = orientationOf(second, "2512");
  }
  EXPECT_EQ(orientation, IBUS_ORIENTATION_VERTICAL);
}

// The layout written elsewhere while the focused field has a code open: the code ends as it
// began, and at a key between two codes the field's own controller takes the new layout, with
// no focus change and no controller made anew.
TEST_F(IbusSettingsTest, SettingsWrittenElsewhereWhileACodeIsOpenReachTheFocusedFieldsController) {
  TestContext& context = start();
  ASSERT_EQ(orientationOf(context, "2512"), IBUS_ORIENTATION_VERTICAL);
  const std::string before = engineLog();
  const size_t made = countLines(before, "init");
  ASSERT_GE(made, 1u);  // the controller, made at the first focus
  context.type("25");
  writeDefaults({{"switchHorizontal", "横排"}});
  waitFor([] { return false; }, 300ms);  // time for the engine to see the file change
  context.type("12");
  ASSERT_TRUE(waitFor([&] { return context.preedit.text == "2512" && context.table.visible; }));
  EXPECT_EQ(context.table.orientation, IBUS_ORIENTATION_VERTICAL);
  const size_t commits = context.commits.size();
  context.type(" ");
  ASSERT_TRUE(waitFor([&] { return context.commits.size() > commits; }));
  EXPECT_EQ(context.commits.back(), "中");
  // A file monitor: no time is fixed, a few tries are made.
  int orientation = -1;
  for (int attempt = 0; attempt < 50 && orientation != IBUS_ORIENTATION_HORIZONTAL; ++attempt) {
    if (attempt > 0) waitFor([] { return false; }, 100ms);
    orientation = orientationOf(context, "2512");
  }
  EXPECT_EQ(orientation, IBUS_ORIENTATION_HORIZONTAL);
  const std::string after = engineLog();
  EXPECT_EQ(countLines(after, "init"), made);
  EXPECT_EQ(countLines(after, "settings applied"), 1u);
}

// A word added or removed with the terminal host while a field keeps the focus reaches it at
// its next key, with no focus change (the daemon's folders are this process's environment).
TEST_F(IbusSettingsTest, WordListChangedElsewhereReachesTheFocusedContextAtItsNextKey) {
  Start how;
  how.defaults = {{"autoChineseDigits", "0"}};
  TestContext& context = IbusEngineTest::start(how);
  auto typed = [&] {
    context.commits.clear();
    context.type("122534. ");
    waitFor([&] { return !context.commits.empty(); });
    return context.commits.empty() ? std::string() : context.commits.back();
  };
  ASSERT_NE(typed(), "");
  ASSERT_NE(typed(), "赵贵翁");
  const size_t activations = countLines(engineLog(), "activateServer");
  auto run = [](const char* option) {
    const char* argv[] = {NUMBERINPUT_TERMINAL_PROGRAM, option, "赵贵翁", nullptr};
    gint status = -1;
    return g_spawn_sync(nullptr, const_cast<char**>(argv), nullptr, G_SPAWN_DEFAULT, nullptr,
                        nullptr, nullptr, nullptr, &status, nullptr) &&
           g_spawn_check_wait_status(status, nullptr);
  };
  // The engine sees the file change on its loop; the keys that follow find the new list.
  auto followed = [&](const std::function<bool()>& shown) {
    // Up to 15 s: the list is coded on its own thread, which a loaded machine may hold back.
    for (int attempt = 0; attempt < 150; ++attempt) {
      if (shown()) return true;
      waitFor([] { return false; }, 100ms);
    }
    return false;
  };
  ASSERT_TRUE(run("--add-word"));
  EXPECT_TRUE(followed([&] { return typed() == "赵贵翁"; }));
  ASSERT_TRUE(run("--remove-word"));
  EXPECT_TRUE(followed([&] { return typed() != "赵贵翁"; }));
  EXPECT_EQ(countLines(engineLog(), "activateServer"), activations);  // no focus change
}

// The Hong Kong edition chosen elsewhere (the settings window, --set) reaches the running engine
// at a key between two codes: 411125 and the second entry give 説 there, 說 in Taiwan's edition.
TEST_F(IbusSettingsTest, TheHongKongEditionWrittenElsewhereTypesItsFormsAtTheNextKey) {
  TestContext& context = start();
  auto commitOf = [&](const std::string& keys) {
    const size_t before = context.commits.size();
    context.type(keys);
    waitFor([&] { return context.commits.size() > before; });
    return context.commits.size() > before ? context.commits.back() : std::string();
  };
  // The engine sees the file change through a monitor: no time is fixed, a few tries are made.
  // The first change may come before the engine watches the file: a new focus reads it.
  auto typedOnceSeen = [&](const std::string& keys, const std::string& wanted, bool refocus) {
    std::string typed;
    for (int attempt = 0; attempt < 50 && typed != wanted; ++attempt) {
      if (attempt > 0) waitFor([] { return false; }, 100ms);
      if (refocus) {
        context.focusOut();
        context.focusIn();
      }
      typed = commitOf(keys);
    }
    return typed;
  };
  // A first commit: the engine has made its settings (and written what was missing) before this
  // process writes the file, so neither write undoes the other.
  ASSERT_EQ(commitOf("2512 "), "中");
  writeDefaults({{"switchSimplified", "繁體"}});
  ASSERT_EQ(typedOnceSeen("411125,2", "說", true), "說");
  // The running engine, the focus kept: at a key between two codes.
  writeDefaults({{"switchSimplified", "香港繁體"}});
  EXPECT_EQ(typedOnceSeen("411125,2", "説", false), "説");
  EXPECT_EQ(commitOf("412511 "), "裏");
}

// The input menu starts the settings program (a stand-in that writes down its arguments) once
// per click, and the engine process never maps the toolkit, even with a display there.
TEST_F(IbusSettingsTest, MenuItemStartsTheSettingsProgramAndTheEngineLoadsNoToolkit) {
  const bool display = [] {
    gchar* xvfb = g_find_program_in_path("Xvfb");
    g_free(xvfb);
    return xvfb != nullptr;
  }();
  TestContext& context = start(display);
  ASSERT_TRUE(waitFor([&] { return !context.properties.empty(); }));
  ASSERT_EQ(context.properties.size(), 2u);  // the menu, then the input mode
  EXPECT_EQ(context.properties[0].second, kMenuTitle);
  EXPECT_EQ(countLines(engineLog(), "openSettings"), 0u);
  EXPECT_TRUE(daemon_->settingsStarts().empty());

  const std::string expected = std::string("--resources ") + NUMBERINPUT_RESOURCE_DIR;
  for (size_t click = 1; click <= 2; ++click) {
    ibus_input_context_property_activate(context.context(), context.properties[0].first.c_str(),
                                         PROP_STATE_CHECKED);
    ASSERT_TRUE(waitFor([&] { return daemon_->settingsStarts().size() == click; }));
    EXPECT_EQ(daemon_->settingsStarts().back(), expected);
  }
  EXPECT_EQ(countLines(engineLog(), "openSettings"), 2u);
  context.type("2512 ");
  EXPECT_TRUE(waitFor([&] { return context.commits == std::vector<std::string>{"中"}; }));

  std::vector<pid_t> engines = daemon_->children();
  ASSERT_EQ(engines.size(), 1u);
  std::string maps = readText("/proc/" + std::to_string(engines[0]) + "/maps");
  ASSERT_FALSE(maps.empty());
  EXPECT_EQ(maps.find("libgtk"), std::string::npos);
  EXPECT_EQ(maps.find("libgdk"), std::string::npos);
}

// Opening the panel's menu (the tray) moves the daemon's focus to its own context: the items
// still act. The settings item starts the settings program, the mode item switches the mode of
// the field that gets the focus back.
TEST_F(IbusSettingsTest, MenuItemsActWhileThePanelsMenuHasTheFocus) {
  TestContext& context = start(false, true);
  ASSERT_TRUE(panel_->owned);
  ASSERT_TRUE(waitFor([&] { return context.properties.size() == 2u; }));
  const std::string settingsItem = context.properties[0].first;
  context.type("25");
  ASSERT_TRUE(waitFor([&] { return context.preedit.text == "25"; }));
  context.focusOut();
  ASSERT_TRUE(waitFor([&] { return engineLog().find("(fake)") != std::string::npos; }));

  ibus_panel_service_property_activate(panel_->service, settingsItem.c_str(), PROP_STATE_CHECKED);
  ASSERT_TRUE(waitFor([&] { return daemon_->settingsStarts().size() == 1u; }));
  EXPECT_EQ(daemon_->settingsStarts().back(),
            std::string("--resources ") + NUMBERINPUT_RESOURCE_DIR);

  ibus_panel_service_property_activate(panel_->service, "numberinput.mode", PROP_STATE_CHECKED);
  ASSERT_TRUE(waitFor([&] { return engineLog().find("no context focused") != std::string::npos; }));
  context.focusIn();
  ASSERT_TRUE(waitFor([&] { return modeLabel(context) == "A"; }));
  EXPECT_EQ(context.type("2"), 0);  // the application's
  // The code dropped at the focus loss was not typed as digits by the switch.
  EXPECT_TRUE(context.commits.empty());
  context.focusOut();
  ibus_panel_service_property_activate(panel_->service, "numberinput.mode", PROP_STATE_CHECKED);
  ASSERT_TRUE(waitFor([&] { return countLines(engineLog(), "property numberinput.mode") == 2u; }));
  context.focusIn();
  ASSERT_TRUE(waitFor([&] { return modeLabel(context) == "中"; }));
  context.type("2512 ");
  EXPECT_TRUE(waitFor([&] { return context.commits == std::vector<std::string>{"中"}; }));
}

// Run from the build tree with no program named, the engine starts the settings program built
// beside it.
TEST_F(IbusSettingsTest, EngineOfTheBuildTreeStartsTheSettingsProgramBuiltBesideIt) {
  Start how;
  how.settingsStandIn = false;
  TestContext& context = IbusEngineTest::start(how);
  ASSERT_TRUE(waitFor([&] { return !context.properties.empty(); }));
  ibus_input_context_property_activate(context.context(), context.properties[0].first.c_str(),
                                       PROP_STATE_CHECKED);
  const std::string line = std::string("starting ") + NUMBERINPUT_SETTINGS_PROGRAM;
  EXPECT_TRUE(waitFor([&] { return countLines(engineLog(), line) == 1u; })) << line;
}

// The daemon's engine description names the settings program as the engine's setup: that is
// what ibus-setup and the desktop's input-source settings offer as the engine's preferences.
TEST_F(IbusSettingsTest, DaemonOffersTheSettingsProgramAsTheEnginesSetup) {
  start();
  const gchar* names[] = {kEngine, nullptr};
  IBusEngineDesc** found = ibus_bus_get_engines_by_names(daemon_->bus(), names);
  ASSERT_NE(found, nullptr);
  ASSERT_NE(found[0], nullptr);
  EXPECT_STREQ(ibus_engine_desc_get_setup(found[0]), NUMBERINPUT_SETTINGS_PROGRAM);
  for (IBusEngineDesc** desc = found; *desc; ++desc) g_object_unref(*desc);
  g_free(found);
}

}  // namespace
}  // namespace numberinput::ibus_testing
