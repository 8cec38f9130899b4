// The input menu and the settings window, through a window system without a display.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "tests/frontends/gtk/fake_window_system.h"
#include "tests/support/fakes.h"

namespace numberinput::testing {
namespace {

// A server whose controllers can open windows, and a way to make clients for it.
class SettingsWindowTest : public ::testing::Test {
 protected:
  // The server gets only a pointer, so the window system must outlive it and the controllers; the
  // order of the members below sees to that.
  SettingsWindowTest() { server.windows = &system; }

  // A controller that has been activated, as the platform does before anything else.
  NumberInputController& activeController() {
    // The client is stored first because the controller takes a reference to it. Both vectors hold
    // unique_ptr, so the objects stay where they are when a vector grows, and a reference returned
    // earlier remains valid after further calls.
    clients.push_back(std::make_unique<RecordingClient>());
    controllers.push_back(
        std::make_unique<NumberInputController>(server, *clients.back(), server.services));
    controllers.back()->activateServer(*clients.back());
    return *controllers.back();
  }

  // The settings item is the first one in the menu.
  static void openFromMenu(NumberInputController& controller) {
    controller.menu()->items().front().activate();
  }

  // Members are destroyed in reverse order: controllers go before the clients and the server they
  // refer to, and the window system goes last.
  FakeWindowSystem system;
  FakeServer server;
  std::vector<std::unique_ptr<RecordingClient>> clients;
  std::vector<std::unique_ptr<NumberInputController>> controllers;
};

// The item is held by reference across both activations, which relies on menu() returning the same
// menu each time, as the loop checks first.
TEST_F(SettingsWindowTest, MenuHoldsOneItemHoweverOftenAskedAndItOpensTheWindow) {
  NumberInputController& controller = activeController();
  Menu* first = controller.menu();
  for (int i = 0; i < 3; ++i) ASSERT_EQ(controller.menu(), first);
  ASSERT_EQ(first->items().size(), 1u);
  const MenuItem& item = first->items().front();
  EXPECT_EQ(item.title(), "澄溪输入法设置");
  EXPECT_TRUE(item.isEnabled());
  EXPECT_TRUE(system.windows.empty()) << "the window loads only when first shown";

  item.activate();
  ASSERT_EQ(system.windows.size(), 1u);
  FakeWindow& window = *system.windows.front();
  EXPECT_EQ(window.layout, "SettingsWindowController");
  EXPECT_EQ(&window.owner, controller.settingsWindowController());
  // The first opening may bring the window forward more than once, since both the load and the
  // show do so. The count is therefore remembered, and only the increase by exactly one is checked
  // for the second opening.
  const int shownOnce = window.frontCount;
  EXPECT_GE(shownOnce, 1);

  // Asking again shows the same window again rather than loading another.
  item.activate();
  EXPECT_EQ(system.windows.size(), 1u);
  EXPECT_EQ(window.frontCount, shownOnce + 1);
  EXPECT_EQ(
      std::count(system.calls.begin(), system.calls.end(), "loadWindow SettingsWindowController"),
      1);
}

// Ownership is compared by address: each window must name the settings controller of the client
// that opened it.
TEST_F(SettingsWindowTest, TwoClientsOpenTwoWindowsEachWithItsOwnStore) {
  NumberInputController& a = activeController();
  NumberInputController& b = activeController();
  openFromMenu(a);
  openFromMenu(b);
  ASSERT_EQ(system.windows.size(), 2u);
  EXPECT_EQ(&system.windows[0]->owner, a.settingsWindowController());
  EXPECT_EQ(&system.windows[1]->owner, b.settingsWindowController());
  EXPECT_NE(a.settingsWindowController(), b.settingsWindowController());
}

// The controller is built by hand because activeController() would activate it and so create the
// store already.
TEST_F(SettingsWindowTest, OpeningBeforeTheFirstActivationCreatesTheStore) {
  clients.push_back(std::make_unique<RecordingClient>());
  NumberInputController controller(server, *clients.back(), server.services);
  ASSERT_EQ(controller.settingsWindowController(), nullptr);
  LogCapture log;
  openFromMenu(controller);
  EXPECT_TRUE(log.contains("create new window"));
  ASSERT_NE(controller.settingsWindowController(), nullptr);
  EXPECT_EQ(system.windows.size(), 1u);
}

// A control's change reaches its own store and the defaults at once; stores that exist
// already keep what they read, stores made afterwards read the change.
TEST_F(SettingsWindowTest, AChangeReachesItsStoreAndLaterStoresButNotExistingOthers) {
  // Tags 0 and 1 are combo boxes that take the label itself; the others are switches, for which
  // "1" is what flipping on must store.
  struct Case {
    int tag;
    const char* key;
    const char* value;  // a switch's value is "1"
  } cases[] = {{4, "autoRead", "1"},
               {3, "autoChineseDigits", "1"},
               {2, "autoComplete", "1"},
               {0, "switchSimplified", "繁體"},
               {1, "switchHorizontal", "横排"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // New for each case, so that a value stored by one case is not already there when the next one
    // starts.
    FakeWindowSystem localSystem;
    FakeServer localServer;
    localServer.windows = &localSystem;
    RecordingClient clientA, clientB, clientC;
    NumberInputController a(localServer, clientA, localServer.services),
        b(localServer, clientB, localServer.services);
    // Both stores must exist before the change, or b would read the new value when it is created
    // and the check that it keeps its old one would fail.
    a.activateServer(clientA);
    b.activateServer(clientB);
    const std::string before = b.settingsWindowController()->getText(c.key);
    openFromMenu(a);
    ASSERT_EQ(localSystem.windows.size(), 1u);
    FakeWindow& window = *localSystem.windows.front();
    // Taken after the window has opened, so that only the control's change can raise the count.
    int synchronized = localServer.defaults.synchronizeCount;

    if (c.tag < 2) {
      window.combos[c.tag]->choose(c.value);
    } else {
      window.switches[c.tag]->flip(Switch::kOn);
    }

    EXPECT_EQ(a.settingsWindowController()->getText(c.key), c.value);
    EXPECT_EQ(localServer.defaults.values[c.key], c.value);
    EXPECT_GT(localServer.defaults.synchronizeCount, synchronized) << "written out at once";
    EXPECT_EQ(b.settingsWindowController()->getText(c.key), before);
    // Created and activated after the change, so its store starts from the new value in the shared
    // defaults.
    NumberInputController later(localServer, clientC, localServer.services);
    later.activateServer(clientC);
    EXPECT_EQ(later.settingsWindowController()->getText(c.key), c.value);
  }
}

// The stored "1" has to be in place before activeController(), since the store reads the defaults
// when it is created. Switching off writes "0" and does not remove the key.
TEST_F(SettingsWindowTest, SwitchingOffIsStoredAsFalse) {
  server.defaults.values["autoRead"] = "1";
  NumberInputController& controller = activeController();
  openFromMenu(controller);
  FakeSwitch& readAloud = *system.windows.front()->switches[4];
  ASSERT_EQ(readAloud.value, Switch::kOn);
  readAloud.flip(Switch::kOff);
  EXPECT_FALSE(controller.settingsWindowController()->getBool("autoRead"));
  EXPECT_EQ(server.defaults.values["autoRead"], "0");
}

// The controls show the defaults as they are when the window loads, which may be newer than
// what this controller's store read at its creation.
TEST_F(SettingsWindowTest, WindowDidLoadFillsTheControlsFromTheDefaultsNotTheStates) {
  // Activated before the defaults change, which leaves the store with the old values. At the end
  // the horizontal layout is 横排 in the combo box but still 竖排 in the store: loading the window
  // fills the controls without updating the store.
  NumberInputController& controller = activeController();
  server.defaults.values["switchHorizontal"] = "横排";
  server.defaults.values["autoChineseDigits"] = "1";
  server.defaults.values["switchSimplified"] = "正體";  // a label the layout may not offer
  LogCapture log;
  openFromMenu(controller);

  ASSERT_EQ(system.windows.size(), 1u);
  FakeWindow& window = *system.windows.front();
  EXPECT_EQ(window.combos[0]->value, "正體");
  EXPECT_EQ(window.combos[1]->value, "横排");
  EXPECT_EQ(window.switches[2]->value, Switch::kOff);
  EXPECT_EQ(window.switches[3]->value, Switch::kOn);
  EXPECT_EQ(window.switches[4]->value, Switch::kOff);
  EXPECT_EQ(controller.settingsWindowController()->getText("switchHorizontal"), "竖排");
  EXPECT_FALSE(controller.settingsWindowController()->getBool("autoChineseDigits"));

  EXPECT_EQ(window.level, Window::kFloatingLevel);
  // The exact order is part of the test: level and position are set before the window is brought
  // to the front, so it does not first appear in the wrong place, and the application is activated
  // after that.
  const std::vector<std::string> expected = {"loadWindow SettingsWindowController", "setLevel",
                                             "center", "makeKeyAndOrderFront",
                                             "activateIgnoringOtherApps",
                                             // showWindow after the load
                                             "makeKeyAndOrderFront"};
  EXPECT_EQ(system.calls, expected);
  EXPECT_TRUE(log.contains("windowDidLoad"));
  EXPECT_TRUE(log.contains("Is key window: 1"));
}

// The flag must be set before the window opens, because the key state is logged during the load.
TEST_F(SettingsWindowTest, AWindowThatCannotBecomeKeyIsLoggedAsSuch) {
  system.windowsCanBecomeKey = false;
  NumberInputController& controller = activeController();
  LogCapture log;
  openFromMenu(controller);
  EXPECT_TRUE(log.contains("Is key window: 0"));
  EXPECT_FALSE(log.contains("Is key window: 1"));
}

// No display (no window system) or a layout that will not load: the request is logged, the
// store keeps working, and later requests do not retry.
TEST_F(SettingsWindowTest, WithoutAWindowOpenSettingsLogsAndReturns) {
  // failLoads is set in both rounds but matters only in the second; in the first the server has no
  // window system, so failing is never called.
  for (bool haveSystem : {false, true}) {
    SCOPED_TRACE(haveSystem ? "layout fails to load" : "no window system");
    FakeWindowSystem failing;
    failing.failLoads = true;
    FakeServer localServer;
    localServer.windows = haveSystem ? &failing : nullptr;
    RecordingClient client;
    NumberInputController controller(localServer, client, localServer.services);
    controller.activateServer(client);
    LogCapture log;
    controller.menu()->items().front().activate();
    EXPECT_TRUE(log.contains("openSettings"));
    EXPECT_TRUE(log.contains("cannot load window SettingsWindowController"));
    EXPECT_FALSE(log.contains("windowDidLoad"));
    ASSERT_NE(controller.settingsWindowController(), nullptr);
    EXPECT_FALSE(controller.settingsWindowController()->isWindowLoaded());
    // The fallback value is still readable, so the store does not depend on the window having
    // loaded.
    EXPECT_EQ(controller.settingsWindowController()->getText("switchSimplified"), "简体");

    // Cleared so that the checks below see only the second request. It must not report the failure
    // again, and the number of calls must stay at the one failed load, or at zero where there is
    // no window system to ask.
    log.lines.clear();
    openFromMenu(controller);
    EXPECT_FALSE(log.containsText("cannot load window"));
    EXPECT_EQ(failing.calls.size(), haveSystem ? 1u : 0u);
  }
}

}  // namespace
}  // namespace numberinput::testing
