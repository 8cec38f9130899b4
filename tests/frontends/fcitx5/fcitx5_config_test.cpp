// The settings through Fcitx5's configuration interface (org.fcitx.Fcitx.Controller1
// GetConfig/SetConfig, as fcitx5-configtool and KDE's System Settings call it) and a change
// another program makes to the defaults file, against a private fcitx5 daemon on its own bus.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "settings/file_user_defaults.h"
#include "tests/frontends/fcitx5/dbus_fixture.h"

namespace numberinput::fcitx5_testing {
namespace {

constexpr const char* kInputMethodUri = "fcitx://config/inputmethod/numberinput";
constexpr const char* kAddonUri = "fcitx://config/addon/numberinput";
constexpr uint32_t kEscape = 0xff1b;
constexpr uint32_t kBackSpace = 0xff08;
constexpr int kVertical = 1;
constexpr int kHorizontal = 2;

// One option of a configuration's description.
struct OptionDescription {
  std::string type;
  std::string caption;
  std::map<std::string, std::string> properties;  // flattened: "Enum/0", "Tooltip", ...
};

struct Config {
  bool ok = false;
  std::string error;
  std::map<std::string, std::string> values;
  std::map<std::string, OptionDescription> options;  // by option name
};

void flatten(GVariant* dictionary, const std::string& prefix,
             std::map<std::string, std::string>& out) {
  GVariantIter iter;
  g_variant_iter_init(&iter, dictionary);
  const char* key = nullptr;
  GVariant* value = nullptr;
  while (g_variant_iter_next(&iter, "{&sv}", &key, &value)) {
    std::string path = prefix.empty() ? key : prefix + "/" + key;
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING)) {
      out[path] = g_variant_get_string(value, nullptr);
    } else if (g_variant_is_of_type(value, G_VARIANT_TYPE("a{sv}"))) {
      flatten(value, path, out);
    }
    g_variant_unref(value);
  }
}

Config getConfig(GDBusConnection* bus, const char* uri) {
  Config config;
  GError* failure = nullptr;
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.fcitx.Fcitx5", "/controller", "org.fcitx.Fcitx.Controller1", "GetConfig",
      g_variant_new("(s)", uri), G_VARIANT_TYPE("(va(sa(sssva{sv})))"), G_DBUS_CALL_FLAGS_NONE,
      5000, nullptr, &failure);
  if (!reply) {
    config.error = failure ? failure->message : "GetConfig failed";
    g_clear_error(&failure);
    return config;
  }
  GVariant* value = nullptr;
  GVariantIter* types = nullptr;
  g_variant_get(reply, "(va(sa(sssva{sv})))", &value, &types);
  if (g_variant_is_of_type(value, G_VARIANT_TYPE("a{sv}"))) flatten(value, "", config.values);
  g_variant_unref(value);
  const char* typeName = nullptr;
  GVariantIter* options = nullptr;
  while (g_variant_iter_next(types, "(&sa(sssva{sv}))", &typeName, &options)) {
    const char *name = nullptr, *type = nullptr, *caption = nullptr;
    GVariant* defaultValue = nullptr;
    GVariant* properties = nullptr;
    while (g_variant_iter_next(options, "(&s&s&sv@a{sv})", &name, &type, &caption, &defaultValue,
                               &properties)) {
      OptionDescription& option = config.options[name];
      option.type = type;
      option.caption = caption;
      flatten(properties, "", option.properties);
      g_variant_unref(defaultValue);
      g_variant_unref(properties);
    }
    g_variant_iter_free(options);
  }
  g_variant_iter_free(types);
  g_variant_unref(reply);
  config.ok = true;
  return config;
}

bool setConfig(GDBusConnection* bus, const char* uri,
               const std::map<std::string, std::string>& values, std::string* error) {
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("a{sv}"));
  for (const auto& [key, value] : values) {
    g_variant_builder_add(&builder, "{sv}", key.c_str(), g_variant_new_string(value.c_str()));
  }
  GError* failure = nullptr;
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.fcitx.Fcitx5", "/controller", "org.fcitx.Fcitx.Controller1", "SetConfig",
      g_variant_new("(sv)", uri, g_variant_builder_end(&builder)), nullptr, G_DBUS_CALL_FLAGS_NONE,
      5000, nullptr, &failure);
  if (!reply) {
    *error = failure ? failure->message : "SetConfig failed";
    g_clear_error(&failure);
    return false;
  }
  g_variant_unref(reply);
  return true;
}

class Fcitx5Config : public Fcitx5DaemonTest {
 protected:
  void start(const std::map<std::string, std::string>& defaults, const std::string& language = "") {
    PrivateFcitx::Setup setup;
    setup.defaults = FileUserDefaults::serialize(defaults);
    setup.language = language;
    startDaemon(setup);
  }

  // The panel's layout after a code, which the orientation setting decides.
  static int layoutAfterCode(DbusContext& context) {
    context.panel = {};
    context.type("2512");
    int layout = context.panel.candidates.empty() ? 0 : context.panel.layout;
    context.key(kEscape);
    return layout;
  }

  // The terminal host run as the user would, on the daemon's folders; true when it exited 0.
  bool runTerminal(const std::vector<std::string>& arguments) const {
    std::vector<const char*> argv = {NUMBERINPUT_TERMINAL_PROGRAM};
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    std::vector<std::string> environment;
    for (const char* folder : {"CONFIG", "DATA", "CACHE"}) {
      std::string name = folder;
      std::transform(name.begin(), name.end(), name.begin(), ::tolower);
      environment.push_back(std::string("XDG_") + folder +
                            "_HOME=" + (daemon_->runDir() / name).string());
    }
    environment.push_back("HOME=" + (daemon_->runDir() / "home").string());
    environment.push_back("LANG=C.UTF-8");
    std::vector<const char*> envp;
    for (const std::string& entry : environment) envp.push_back(entry.c_str());
    envp.push_back(nullptr);
    gint status = -1;
    GError* failure = nullptr;
    if (!g_spawn_sync(nullptr, const_cast<char**>(argv.data()), const_cast<char**>(envp.data()),
                      G_SPAWN_DEFAULT, nullptr, nullptr, nullptr, nullptr, &status, &failure)) {
      ADD_FAILURE() << (failure ? failure->message : "cannot run the terminal host");
      g_clear_error(&failure);
      return false;
    }
    return g_spawn_check_wait_status(status, nullptr);
  }

  std::map<std::string, std::string> defaultsFile() const {
    std::map<std::string, std::string> values;
    FileUserDefaults::parse(readText(defaultsPath()), values);
    return values;
  }
  std::filesystem::path defaultsPath() const {
    return daemon_->runDir() / "config/numberinput/defaults";
  }
};

// What configtool shows for the input method, and for the addon in its addon list: every
// setting with its value from the file, captioned in the daemon's language.
TEST_F(Fcitx5Config, TheConfigurationShowsEverySettingFromTheDefaultsFileInTheReadersLanguage) {
  struct Case {
    std::string language;
    std::string layoutCaption, simplifiedCaption, learningTooltip;
  };
  const Case cases[] = {{"", "Candidate layout", "Simplified",
                         "Characters and words chosen before come earlier next time"},
                        {"zh_TW", "候選排列", "簡體", "選過的字詞下次排得更靠前"},
                        {"zh_CN", "候选排列", "简体", "选过的字词下次排得更靠前"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    start({{"switchSimplified", "繁體"}, {"switchHorizontal", "竖排"}, {"autoRead", "1"}},
          c.language);
    open("editor");
    for (const char* uri : {kInputMethodUri, kAddonUri}) {
      SCOPED_TRACE(uri);
      Config config = getConfig(daemon_->bus(), uri);
      ASSERT_TRUE(config.ok) << config.error;
      std::map<std::string, std::string> expected = {
          {"switchSimplified", "繁體"}, {"switchHorizontal", "竖排"},
          {"autoComplete", "False"},    {"autoChineseDigits", "False"},
          {"autoRead", "True"},         {"chinesePunctuation", "False"},
          {"learning", "False"},        {"strokeHints", "False"},
          {"readCandidates", "False"},  {"readingLookup", "off"}};
      // The sync folder, a free text beside them: off.
      expected["syncFolder"] = "";
      expected.emplace("contextOrder", "False");
      for (const auto& [key, value] : expected) EXPECT_EQ(config.values[key], value) << key;
      ASSERT_EQ(config.options.size(), expected.size());
      // The two text settings are a choice among their stored values.
      OptionDescription& script = config.options["switchSimplified"];
      EXPECT_EQ(script.type, "String");
      EXPECT_EQ(script.properties["IsEnum"], "True");
      EXPECT_EQ(script.properties["Enum/0"], "简体");
      EXPECT_EQ(script.properties["Enum/1"], "繁體");
      EXPECT_EQ(script.properties["Enum/2"], "香港繁體");
      // The lookup by reading: off or the script of its readings.
      OptionDescription& reading = config.options["readingLookup"];
      EXPECT_EQ(reading.properties["IsEnum"], "True");
      EXPECT_EQ(reading.properties["Enum/0"], "off");
      EXPECT_EQ(reading.properties["Enum/2"], "jyutping");
      EXPECT_EQ(script.properties["EnumI18n/0"], c.simplifiedCaption);
      EXPECT_EQ(config.options["switchHorizontal"].properties["Enum/1"], "横排");
      EXPECT_EQ(config.options["switchHorizontal"].caption, c.layoutCaption);
      EXPECT_EQ(config.options["learning"].type, "Boolean");
      EXPECT_EQ(config.options["learning"].properties["Tooltip"], c.learningTooltip);
      for (auto& [name, option] : config.options) {
        EXPECT_NE(option.caption, name) << "a setting without its caption";
        EXPECT_FALSE(option.properties["Tooltip"].empty()) << name;
      }
    }
    contexts_.clear();
    daemon_.reset();
  }
}

TEST_F(Fcitx5Config, AValueSetThereIsWrittenAndTheNextKeyFollowsIt) {
  start({{"switchHorizontal", "竖排"}, {"learning", "1"}});
  DbusContext& context = open("editor");
  ASSERT_EQ(layoutAfterCode(context), kVertical) << context.lastError;

  std::string error;
  ASSERT_TRUE(setConfig(daemon_->bus(), kInputMethodUri,
                        {{"switchHorizontal", "横排"}, {"autoChineseDigits", "True"}}, &error))
      << error;
  std::map<std::string, std::string> written = defaultsFile();
  EXPECT_EQ(written["switchHorizontal"], "横排");
  EXPECT_EQ(written["autoChineseDigits"], "1");
  EXPECT_EQ(written["learning"], "1") << "an option left out keeps its value";
  // No focus change: the focused field follows at its next key.
  EXPECT_EQ(layoutAfterCode(context), kHorizontal);
  EXPECT_EQ(getConfig(daemon_->bus(), kInputMethodUri).values["switchHorizontal"], "横排");

  // A text that is none of the setting's values changes nothing.
  ASSERT_TRUE(
      setConfig(daemon_->bus(), kInputMethodUri, {{"switchHorizontal", "diagonal"}}, &error))
      << error;
  EXPECT_EQ(defaultsFile()["switchHorizontal"], "横排");
  EXPECT_EQ(getConfig(daemon_->bus(), kInputMethodUri).values["switchHorizontal"], "横排");
  EXPECT_EQ(layoutAfterCode(context), kHorizontal);

  // The sync folder: a full path is kept, any other text is refused.
  const std::string folder = (daemon_->runDir() / "Sync").string();
  std::filesystem::create_directories(folder);
  ASSERT_TRUE(setConfig(daemon_->bus(), kInputMethodUri, {{"syncFolder", folder}}, &error))
      << error;
  EXPECT_EQ(defaultsFile()["syncFolder"], folder);
  ASSERT_TRUE(setConfig(daemon_->bus(), kInputMethodUri, {{"syncFolder", "Sync"}}, &error))
      << error;
  EXPECT_EQ(defaultsFile()["syncFolder"], folder);
  EXPECT_EQ(getConfig(daemon_->bus(), kInputMethodUri).values["syncFolder"], folder);
}

// The Hong Kong edition chosen in fcitx5's configuration: the focused field types its forms at
// its next key (説 second under 411125, where Taiwan's edition has 說).
TEST_F(Fcitx5Config, TheHongKongEditionChosenThereTypesItsFormsAtTheNextKey) {
  start({{"switchSimplified", "繁體"}});
  DbusContext& context = open("editor");
  context.type("411125,2");
  ASSERT_TRUE(waitFor([&] { return !context.commits.empty(); })) << context.lastError;
  EXPECT_EQ(context.commits.back(), "說");

  std::string error;
  ASSERT_TRUE(
      setConfig(daemon_->bus(), kInputMethodUri, {{"switchSimplified", "香港繁體"}}, &error))
      << error;
  EXPECT_EQ(defaultsFile()["switchSimplified"], "香港繁體");
  context.type("411125,2");
  ASSERT_TRUE(waitFor([&] { return context.commits.size() == 2; }));
  EXPECT_EQ(context.commits.back(), "説");
  context.type("412511 ");
  ASSERT_TRUE(waitFor([&] { return context.commits.size() == 3; }));
  EXPECT_EQ(context.commits.back(), "裏");
}

// Another program (the terminal host's --set, the settings window) writes the defaults file:
// contexts that exist already follow it at their next focus-in.
TEST_F(Fcitx5Config, AnotherProgramsChangeReachesExistingContextsAtTheirNextFocus) {
  start({{"switchHorizontal", "竖排"}});
  DbusContext& first = open("first");
  ASSERT_EQ(layoutAfterCode(first), kVertical);
  first.focusOut();
  DbusContext& second = open("second");
  ASSERT_EQ(layoutAfterCode(second), kVertical);
  // The user goes to another program and changes a setting there.
  second.focusOut();

  ASSERT_TRUE(runTerminal({"--set", "switchHorizontal=横排"}));
  ASSERT_EQ(defaultsFile()["switchHorizontal"], "横排");

  first.focusIn();
  EXPECT_EQ(layoutAfterCode(first), kHorizontal);
  first.focusOut();
  second.focusIn();
  EXPECT_EQ(layoutAfterCode(second), kHorizontal);
}

// The same change while a field keeps the focus: the field follows at its next key, with no
// focus change, and so does a word added or removed with the terminal host.
TEST_F(Fcitx5Config, AnotherProgramsChangeReachesTheFocusedContextAtItsNextKey) {
  start({{"switchHorizontal", "竖排"}, {"autoChineseDigits", "0"}});
  DbusContext& context = open("focused");
  ASSERT_EQ(layoutAfterCode(context), kVertical);
  context.type("122534. ");
  ASSERT_EQ(context.commits.size(), 1u);
  ASSERT_NE(context.commits.back(), "赵贵翁");
  const size_t activations = testing::countLines(addonLog(), "activate context");

  // The daemon sees the file change on its own loop; the keys that follow find it.
  auto followed = [&](const std::function<bool()>& shown) {
    // Up to 15 s: the list is coded on its own thread, which a loaded machine may hold back.
    for (int attempt = 0; attempt < 150; ++attempt) {
      if (shown()) return true;
      waitFor([] { return false; }, 100ms);
    }
    return false;
  };
  ASSERT_TRUE(runTerminal({"--set", "switchHorizontal=横排"}));
  EXPECT_TRUE(followed([&] { return layoutAfterCode(context) == kHorizontal; }));
  ASSERT_TRUE(runTerminal({"--add-word", "赵贵翁"}));
  auto typed = [&] {
    context.commits.clear();
    context.type("122534. ");
    return context.commits.empty() ? std::string() : context.commits.back();
  };
  EXPECT_TRUE(followed([&] { return typed() == "赵贵翁"; }));
  ASSERT_TRUE(runTerminal({"--remove-word", "赵贵翁"}));
  EXPECT_TRUE(followed([&] { return typed() != "赵贵翁"; }));
  EXPECT_EQ(testing::countLines(addonLog(), "activate context"), activations);  // no focus change
}

}  // namespace
// The same change while the focused field has a code open: the code ends as it began, and at a
// key between two codes the field's own controller takes the new layout (none is made anew).
TEST_F(Fcitx5Config, AnotherProgramsChangeWhileACodeIsOpenReachesTheFocusedFieldsController) {
  start({{"switchHorizontal", "竖排"}});
  DbusContext& context = open("focused");
  // The layout of 2512's list, the code then erased.
  auto layoutOfACode = [&] {
    context.panel = {};
    context.type("2512");
    const int layout = context.panel.candidates.empty() ? 0 : context.panel.layout;
    for (int i = 0; i < 4; ++i) context.key(kBackSpace);
    return layout;
  };
  ASSERT_EQ(layoutOfACode(), kVertical) << context.lastError;
  const size_t made = testing::countLines(addonLog(), "init");
  ASSERT_GE(made, 1u);  // the controller, made at the first focus
  context.type("25");
  ASSERT_TRUE(runTerminal({"--set", "switchHorizontal=横排"}));
  waitFor([] { return false; }, 300ms);  // time for the daemon to see the file change
  context.panel = {};
  context.type("12");
  EXPECT_EQ(context.panel.layout, kVertical);
  EXPECT_EQ(context.preedit.text, "2512");
  const size_t commits = context.commits.size();
  context.type(" ");
  ASSERT_TRUE(waitFor([&] { return context.commits.size() > commits; })) << context.lastError;
  int layout = 0;
  for (int attempt = 0; attempt < 50 && layout != kHorizontal; ++attempt) {
    if (attempt > 0) waitFor([] { return false; }, 100ms);
    layout = layoutOfACode();
  }
  EXPECT_EQ(layout, kHorizontal);
  const std::string log = addonLog();
  EXPECT_EQ(testing::countLines(log, "init"), made);
  EXPECT_EQ(testing::countLines(log, "settings applied"), 1u);
}

}  // namespace numberinput::fcitx5_testing
