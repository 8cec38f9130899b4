// The IBus binding's own rules, without a daemon: key mapping, options, the component file.
#include <gtest/gtest.h>
#include <ibus.h>

#include <sys/socket.h>
#include <syslog.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "frontends/ibus/context_output.h"
#include "frontends/ibus/diagnostics.h"
#include "frontends/ibus/ibus_server.h"
#include "frontends/ibus/key_mapping.h"
#include "frontends/ibus/options.h"
#include "platform/log.h"
#include "settings/file_user_defaults.h"
#include "tests/support/key_mapping_cases.h"

namespace numberinput::ibus {
namespace {

unsigned maskFor(testing::Held held) {
  switch (held) {
    case testing::Held::kNone:
      return 0;
    case testing::Held::kNumLock:
      return IBUS_MOD2_MASK;
    case testing::Held::kShift:
      return IBUS_SHIFT_MASK;
    case testing::Held::kCtrl:
      return IBUS_CONTROL_MASK;
    case testing::Held::kAlt:
      return IBUS_MOD1_MASK;
    case testing::Held::kSuper:
      return IBUS_SUPER_MASK;
    case testing::Held::kHyper:
      return IBUS_HYPER_MASK;
    case testing::Held::kMeta:
      return IBUS_META_MASK;
    case testing::Held::kCapsAndNumLock:
      return IBUS_LOCK_MASK | IBUS_MOD2_MASK;
  }
  return 0;
}

TEST(KeyMapping, KeysymsBecomeTheEnginesKeyEvents) {
  for (const testing::KeyMappingCase& c : testing::keyMappingCases()) {
    SCOPED_TRACE(c.name);
    testing::expectMapped(mapKey(c.keysym, maskFor(c.held) | (c.release ? IBUS_RELEASE_MASK : 0)),
                          c);
  }
  // Super as X servers often deliver it, in the fourth modifier.
  testing::KeyMappingCase mod4{"Super as Mod4",
                               IBUS_KEY_1,
                               testing::Held::kNone,
                               false,
                               KeyEvent::kKeyDown,
                               KeyEvent::kOther,
                               "1",
                               true};
  testing::expectMapped(mapKey(IBUS_KEY_1, IBUS_MOD4_MASK), mod4);
}

struct OptionsCase {
  std::vector<std::string> arguments;
  std::map<std::string, std::string> environment;
  bool ok;
  bool ibusMode;
  std::string resourceDir;
  std::string logTarget;
};

TEST(Options, CommandLineBeatsEnvironmentBeatsInstalledFolder) {
  const OptionsCase cases[] = {
      {{"e"}, {}, true, false, "/installed", ""},
      {{"e", "--ibus"}, {}, true, true, "/installed", ""},
      {{"e"},
       {{"NUMBERINPUT_RESOURCES", "/env"}, {"NUMBERINPUT_LOG", "syslog"}},
       true,
       false,
       "/env",
       "syslog"},
      {{"e", "--resources", "/opt", "--log=/tmp/x.log"},
       {{"NUMBERINPUT_RESOURCES", "/env"}, {"NUMBERINPUT_LOG", "syslog"}},
       true,
       false,
       "/opt",
       "/tmp/x.log"},
      {{"e", "--resources=/opt", "-i"}, {}, true, true, "/opt", ""},
      {{"e", "--resources"}, {}, false, false, "", ""},
      {{"e", "--resources="}, {}, false, false, "", ""},
      {{"e", "--log"}, {}, false, false, "", ""},
      {{"e", "--frobnicate"}, {}, false, false, "", ""},
  };
  for (const OptionsCase& c : cases) {
    std::string joined;
    for (const auto& a : c.arguments) joined += a + " ";
    SCOPED_TRACE(joined);
    auto environment = [&](const std::string& name) -> std::optional<std::string> {
      auto found = c.environment.find(name);
      if (found == c.environment.end()) return std::nullopt;
      return found->second;
    };
    std::string error;
    auto options = parseOptions(c.arguments, environment, "/installed", &error);
    ASSERT_EQ(options.has_value(), c.ok) << error;
    if (!c.ok) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    EXPECT_EQ(options->ibusMode, c.ibusMode);
    EXPECT_EQ(options->resourceDir, c.resourceDir);
    EXPECT_EQ(options->logTarget, c.logTarget);
  }
}

// ibus-daemon starts the exec of the component whose name the engine then claims: a
// mismatch shows only as a timeout on the desktop.
// Its setup is the settings program, which ibus-setup and the desktop's input-source settings
// start as the engine's preferences.
TEST(ComponentFile, DeclaresTheBusNameAndEngineTheProcessUses) {
  const std::pair<std::string, std::string> files[] = {
      {std::string(NUMBERINPUT_IBUS_TEST_COMPONENT_DIR) + "/numberinput.xml",
       NUMBERINPUT_SETTINGS_PROGRAM},
      {NUMBERINPUT_IBUS_INSTALL_COMPONENT, NUMBERINPUT_INSTALLED_SETTINGS_PROGRAM},
  };
  for (const auto& [file, setup] : files) {
    SCOPED_TRACE(file);
    IBusComponent* component = ibus_component_new_from_file(file.c_str());
    ASSERT_NE(component, nullptr);
    EXPECT_STREQ(ibus_component_get_name(component), kBusName);
    std::string exec = ibus_component_get_exec(component);
    EXPECT_EQ(exec.front(), '/') << "the daemon needs an absolute path";
    EXPECT_NE(exec.find("numberinput-ibus --ibus"), std::string::npos);
    GList* engines = ibus_component_get_engines(component);
    ASSERT_EQ(g_list_length(engines), 1u);
    EXPECT_STREQ(ibus_engine_desc_get_name(IBUS_ENGINE_DESC(engines->data)), kEngineName);
    EXPECT_EQ(ibus_engine_desc_get_setup(IBUS_ENGINE_DESC(engines->data)), setup);
    g_list_free(engines);
    g_object_unref(component);
  }
}

TEST(Warnings, ReachTheSystemLogWithDiagnosticsOffAndInPrivateFields) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("numberinput-warn-" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::vector<std::pair<int, std::string>> logged;
  routeWarnings([&](int priority, std::string_view line) { logged.emplace_back(priority, line); });
  ASSERT_TRUE(startDiagnostics(""));  // diagnostics off, as a user runs it
  struct Case {
    const char* name;
    std::string content;
    bool privateField;
    const char* said;
  } cases[] = {
      {"not text", std::string("a\0b", 3), false, "is not text and holds no setting; moved to"},
      {"a bad line", "[defaults]\nnonsense\n", false, "line 2 \"nonsense\""},
      {"while a password field has focus", "[defaults]\nnonsense\n", true, "line 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    logged.clear();
    setPrivateInput(c.privateField);
    std::ofstream(dir / "defaults", std::ios::binary | std::ios::trunc) << c.content;
    FileUserDefaults defaults((dir / "defaults").string());
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].first, LOG_WARNING);
    EXPECT_NE(logged[0].second.find(c.said), std::string::npos) << logged[0].second;
  }
  setPrivateInput(false);
  setWarningSink(nullptr);
  fs::remove_all(dir);
}

// An IBus engine whose D-Bus peer is the test itself, over a socket pair: it sees every signal
// the engine sends, before ibus-daemon could drop a repeated hide or add clears of its own.
class EngineWire {
 public:
  EngineWire() {
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) return;
    GIOStream* engineSide = socketStream(fds[0]);
    GIOStream* testSide = socketStream(fds[1]);
    gchar* guid = g_dbus_generate_guid();
    // Both ends authenticate at once: the engine's end in GLib's worker, the test's end here.
    g_dbus_connection_new(engineSide, guid, G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_SERVER, nullptr,
                          nullptr, onEngineConnection, this);
    test_ =
        g_dbus_connection_new_sync(testSide, nullptr, G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT,
                                   nullptr, nullptr, nullptr);
    g_free(guid);
    g_object_unref(engineSide);
    g_object_unref(testSide);
    while (test_ && !connection_) g_main_context_iteration(nullptr, TRUE);
    if (!test_ || !connection_) return;
    g_dbus_connection_signal_subscribe(test_, nullptr, nullptr, nullptr, nullptr, nullptr,
                                       G_DBUS_SIGNAL_FLAGS_NONE, onSignal, this, nullptr);
    engine_ = IBUS_ENGINE(g_object_new(IBUS_TYPE_ENGINE, "engine-name", "wire", "object-path",
                                       "/org/freedesktop/IBus/Engine/Wire", "connection",
                                       connection_, nullptr));
  }
  ~EngineWire() {
    if (engine_) ibus_object_destroy(IBUS_OBJECT(engine_));
    if (connection_) g_object_unref(connection_);
    if (test_) g_object_unref(test_);
  }

  IBusEngine* engine() const { return engine_; }

  // The names of the signals sent since the last call, all of them: a marker sent after them
  // arrives after them.
  std::vector<std::string> sent() {
    g_dbus_connection_emit_signal(connection_, nullptr, "/marker", "test.Marker", "Marker", nullptr,
                                  nullptr);
    marked_ = false;
    while (!marked_) g_main_context_iteration(nullptr, TRUE);
    return std::move(beforeMarker_);
  }

 private:
  static GIOStream* socketStream(int fd) {
    GSocket* socket = g_socket_new_from_fd(fd, nullptr);
    GIOStream* stream = G_IO_STREAM(g_socket_connection_factory_create_connection(socket));
    g_object_unref(socket);
    return stream;
  }
  static void onEngineConnection(GObject*, GAsyncResult* result, gpointer data) {
    static_cast<EngineWire*>(data)->connection_ = g_dbus_connection_new_finish(result, nullptr);
  }
  static void onSignal(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                       const gchar* name, GVariant*, gpointer data) {
    auto* wire = static_cast<EngineWire*>(data);
    if (g_strcmp0(name, "Marker") == 0) {
      // What came after the marker may be handled in the same turn of the main loop: it belongs
      // to the next call.
      wire->beforeMarker_ = std::move(wire->received_);
      wire->received_.clear();
      wire->marked_ = true;
    } else {
      wire->received_.emplace_back(name);
    }
  }

  GDBusConnection* connection_ = nullptr;  // the engine's end
  GDBusConnection* test_ = nullptr;
  IBusEngine* engine_ = nullptr;
  std::vector<std::string> received_;
  std::vector<std::string> beforeMarker_;
  bool marked_ = false;
};

// One context's output, step by step: each change is sent once, nothing unchanged is sent, and
// what was shown before a detach is not taken as still shown after the next attach. The preedit
// and commits go with the call; a page once the main loop runs again, unless a later send of
// the context takes it along first.
TEST(ContextOutput, SendsEachChangeOnceAndNothingElse) {
  EngineWire wire;
  ASSERT_NE(wire.engine(), nullptr);
  ContextOutput output(wire.engine());
  const int vertical = CandidatePanel::kVertical;
  const int horizontal = CandidatePanel::kHorizontal;
  const std::vector<std::string> page{"中", "串"};
  const std::vector<std::string> other{"口"};
  using desktop::ListPanel;
  ListPanel verticalPanel(output, vertical);
  ListPanel horizontalPanel(output, horizontal);
  // A page shown as the engine shows it: entries, position, show.
  auto show = [&](const std::vector<std::string>& entries, int type, PagePosition position = {}) {
    ListPanel& panel = type == vertical ? verticalPanel : horizontalPanel;
    panel.setCandidates(entries, {});
    panel.setPagePosition(position);
    panel.show(CandidatePanel::kBelowInsertionPoint);
  };
  const std::string preedit = "UpdatePreeditText";
  const std::string table = "UpdateLookupTable";
  const std::string hide = "HideLookupTable";
  struct Step {
    const char* name;
    std::function<void()> act;
    std::vector<std::string> sent;  // before the call returns
    std::vector<std::string> later = {};
  };
  const Step steps[] = {
      {"attach", [&] { output.attach(); }, {}},
      {"a preedit", [&] { output.setMarkedText("2", {}, {}); }, {preedit}},
      {"the same preedit", [&] { output.setMarkedText("2", {}, {}); }, {}},
      {"a page", [&] { show(page, vertical); }, {}, {table}},
      {"the same page", [&] { show(page, vertical); }, {}},
      {"the same page, the other way", [&] { show(page, horizontal); }, {}, {table}},
      {"another page", [&] { show(other, horizontal); }, {}, {table}},
      {"the same page at another position: a lookup table shows none",
       [&] {
         show(other, horizontal, {1, true, true, 3});
       },
       {}},
      {"a hide", [&] { horizontalPanel.hide(); }, {hide}},
      {"a hide of the hidden table", [&] { horizontalPanel.hide(); }, {}},
      {"the last page again after a hide", [&] { show(other, horizontal); }, {}, {table}},
      {"a commit clears the preedit first",
       [&] { output.insertText("中", {}); },
       {preedit, "CommitText"}},
      {"an empty preedit when none shows", [&] { output.setMarkedText("", {}, {}); }, {}},
      {"a commit without a preedit", [&] { output.insertText("口", {}); }, {"CommitText"}},
      // Two keys before the main loop runs: the second's sends take the waiting page first.
      {"a waiting page goes before the next preedit",
       [&] {
         show(page, vertical);
         output.flush();
         output.setMarkedText("25", {}, {});
       },
       {table, preedit}},
      {"a waiting page goes before the next commit",
       [&] {
         show(other, vertical);
         output.flush();
         output.insertText("口", {});
       },
       {table, preedit, "CommitText"}},
      {"a waiting page goes before the next hide",
       [&] {
         show(page, vertical);
         output.flush();
         verticalPanel.hide();
       },
       {table, hide}},
      {"a newer page replaces a waiting one",
       [&] {
         show(page, vertical);
         output.flush();
         show(other, vertical);
       },
       {},
       {table}},
      {"a waiting page goes before the engine's properties",
       [&] {
         show(page, horizontal);
         output.flush();
         output.sendPendingPage();
       },
       {table}},
      {"focus leaving drops a waiting page",
       [&] {
         show(other, horizontal);
         output.flush();
         output.detach(false);
         output.dropPendingPage();
       },
       {}},
      {"attach", [&] { output.attach(); }, {}},
      {"a page, then detach while a table shows", [&] { show(page, vertical); }, {}, {table}},
      {"detach while a table shows", [&] { output.detach(false); }, {}},
      {"nothing while detached",
       [&] {
         output.setMarkedText("1", {}, {});
         show(page, vertical);
         horizontalPanel.hide();
         output.insertText("中", {});
       },
       {}},
      {"attach", [&] { output.attach(); }, {}},
      {"the preedit set while detached is new",
       [&] { output.setMarkedText("1", {}, {}); },
       {preedit}},
      {"the page shown before the detach is new", [&] { show(other, horizontal); }, {}, {table}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.act();
    output.flush();
    // The marker is sent before the main loop runs; waiting for it runs the idle callback, whose
    // page the next marker follows.
    EXPECT_EQ(wire.sent(), step.sent);
    EXPECT_EQ(wire.sent(), step.later);
  }
}

// A context that goes while its page waits takes the idle callback with it.
TEST(ContextOutput, AContextGoneWithAPageWaitingSendsNothing) {
  EngineWire wire;
  ASSERT_NE(wire.engine(), nullptr);
  {
    ContextOutput output(wire.engine());
    desktop::ListPanel panel(output, CandidatePanel::kVertical);
    output.attach();
    panel.setCandidates({"中"}, {});
    panel.show(CandidatePanel::kBelowInsertionPoint);
    output.flush();
  }
  EXPECT_EQ(wire.sent(), std::vector<std::string>{});
  EXPECT_EQ(wire.sent(), std::vector<std::string>{});
}

}  // namespace
}  // namespace numberinput::ibus
