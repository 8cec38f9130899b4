// The fixture of the IBus engine's end-to-end tests: numberinput-ibus under a private
// ibus-daemon, on the generated code tables, and what the tests read from those tables.
#pragma once

#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "settings/file_user_defaults.h"
#include "tests/frontends/ibus/private_daemon.h"
#include "tests/frontends/ibus/test_context.h"
#include "tests/support/table_queries.h"

namespace numberinput::ibus_testing {

void PrintTo(const Signal& signal, std::ostream* out);

inline constexpr const char* kEngine = "numberinput";

// What the tests read from the generated tables.
using testing::characterRows;
using testing::codeKeepingItsListForOneMoreDigit;
using testing::codeWithLongFirstWord;
using testing::codeWithMoreThan;
using testing::firstPage;
using testing::nonEmpty;
using testing::query;
using testing::twoDigitCodeWithMoreThanOnePage;
std::string firstCharacters(const std::string& text, long count);

// The input mode's label as the context last saw it (中 or A); empty before it did.
inline std::string modeLabel(const TestContext& context) {
  for (const auto& [key, label] : context.properties) {
    if (key == "numberinput.mode") return label;
  }
  return "";
}

// How a test wants its daemon and engine.
struct Start {
  std::map<std::string, std::string> defaults;  // the user defaults before the engine starts
  bool ownPanel = false;
  bool display = false;
  std::string resourceDir = NUMBERINPUT_RESOURCE_DIR;
  std::string words;            // the user's word list
  bool settingsStandIn = true;  // else the engine finds the settings program itself
};

class IbusEngineTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (HasFailure() && daemon_) std::cerr << daemon_->logs();
    contexts_.clear();
    panel_.reset();
    daemon_.reset();
  }

  // A daemon with the build-tree component, the engine selected in a first focused context.
  TestContext& start(const Start& how = {}) {
    PrivateDaemon::Setup setup;
    setup.componentDirs = {NUMBERINPUT_IBUS_TEST_COMPONENT_DIR};
    if (!how.defaults.empty()) setup.defaults = FileUserDefaults::serialize(how.defaults);
    setup.display = how.display;
    setup.resourceDir = how.resourceDir;
    setup.words = how.words;
    setup.settingsStandIn = how.settingsStandIn;
    daemon_ = std::make_unique<PrivateDaemon>(setup);
    std::string error;
    EXPECT_TRUE(daemon_->start(&error)) << error;
    if (how.ownPanel && daemon_->bus()) {
      panel_ = std::make_unique<Panel>(daemon_->bus());
    }
    TestContext& context = open("first");
    EXPECT_TRUE(context.setEngine(kEngine, &error)) << error;
    return context;
  }

  // Another context, focused.
  TestContext& open(const std::string& name) {
    contexts_.push_back(std::make_unique<TestContext>(daemon_->bus(), name));
    TestContext& context = *contexts_.back();
    EXPECT_TRUE(context.valid());
    context.focusIn();
    return context;
  }

  std::string engineLog() const { return readText(daemon_->engineLog()); }

  // The test owns the panel's bus name, as a desktop panel would, to click candidates.
  struct Panel {
    explicit Panel(IBusBus* bus) {
      service = ibus_panel_service_new(ibus_bus_get_connection(bus));
      owned = ibus_bus_request_name(bus, IBUS_SERVICE_PANEL, 0) ==
              IBUS_BUS_REQUEST_NAME_REPLY_PRIMARY_OWNER;
    }
    ~Panel() { g_object_unref(service); }
    IBusPanelService* service = nullptr;
    bool owned = false;
  };

  std::unique_ptr<PrivateDaemon> daemon_;
  std::unique_ptr<Panel> panel_;
  std::vector<std::unique_ptr<TestContext>> contexts_;
};

}  // namespace numberinput::ibus_testing
