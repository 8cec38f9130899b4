/*
 * Runs a Fcitx5 instance in the test process and drives it as a client would. The constructor
 * prepares a scratch folder and the environment, then creates the instance; open() gets input
 * contexts from the testfrontend addon, and key(), type() and click() act on them synchronously.
 * Committed text arrives through a watcher that files it under the matching context, while preedit
 * and candidates are read from the input panel at the moment of asking. The environment is shared
 * by the whole process, so a later instance redirects the folders of an earlier one.
 */
#include "tests/frontends/fcitx5/test_instance.h"

#include <fcitx-utils/keysym.h>
#include <fcitx-utils/testing.h>
#include <fcitx-utils/utf8.h>
#include <fcitx/addonmanager.h>
#include <fcitx/inputcontextmanager.h>
#include <fcitx/inputmethodgroup.h>
#include <fcitx/inputmethodmanager.h>
#include <fcitx/inputpanel.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <system_error>

#include <gtest/gtest.h>

#include "frontends/common/key_script.h"
#include "settings/file_user_defaults.h"
#include "testfrontend_public.h"

namespace numberinput::fcitx5_testing {
namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string, so log() and settingsStarts() work before
// anything was written.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Tries the key code, then the label, then the character: a step labelled "<Tab>" whose code is
// none of the three above the table becomes FcitxKey_Tab, and one labelled "5" is not in the table
// and goes to keyForCharacter().
fcitx::Key keyForStep(const ScriptStep& step) {
  switch (step.event.keyCode) {
    case KeyEvent::kDelete:
      return fcitx::Key(FcitxKey_BackSpace);
    case KeyEvent::kReturn:
      return fcitx::Key(FcitxKey_Return);
    case KeyEvent::kSpace:
      return fcitx::Key(FcitxKey_space);
    default:
      break;
  }
  static const std::map<std::string, fcitx::KeySym> named = {
      {"<Esc>", FcitxKey_Escape}, {"<Tab>", FcitxKey_Tab},   {"<Up>", FcitxKey_Up},
      {"<Down>", FcitxKey_Down},  {"<Left>", FcitxKey_Left}, {"<Right>", FcitxKey_Right},
      {"<Del>", FcitxKey_Delete}};
  if (auto found = named.find(step.label); found != named.end()) return fcitx::Key(found->second);
  return keyForCharacter(step.event.characters);
}

}  // namespace

// Only the first UTF-8 character counts: "5" is U+0035 and gives keysym 0x35.
fcitx::Key keyForCharacter(const std::string& character) {
  return fcitx::Key(fcitx::Key::keySymFromUnicode(fcitx::utf8::getChar(character)));
}

TestContext::TestContext(TestInstance& owner, fcitx::InputContext* inputContext, fcitx::ICUUID uuid)
    : owner_(owner), ic_(inputContext), uuid_(uuid) {}

void TestContext::focusIn() {
  ic_->focusIn();
}

void TestContext::focusOut() {
  ic_->focusOut();
}

// The event is handled inside keyEvent(), so accepted() is final once that call returns; the last
// constructor argument tells a release from a press.
bool TestContext::press(const fcitx::Key& key) {
  fcitx::KeyEvent event(ic_, key, false);
  ic_->keyEvent(event);
  return event.accepted();
}

bool TestContext::release(const fcitx::Key& key) {
  fcitx::KeyEvent event(ic_, key, true);
  ic_->keyEvent(event);
  return event.accepted();
}

bool TestContext::key(const fcitx::Key& key) {
  bool taken = press(key);
  release(key);
  return taken;
}

// The whole script is parsed before any key is sent, so a bad one changes nothing in the context.
// Each key or click adds one result; a <Menu> step adds a test failure and no result.
std::vector<bool> TestContext::type(const std::string& script) {
  std::vector<bool> taken;
  std::string error;
  auto steps = parseKeyScript(script, &error);
  if (!steps) {
    ADD_FAILURE() << "bad key script " << script << ": " << error;
    return taken;
  }
  for (const ScriptStep& step : *steps) {
    switch (step.kind) {
      case ScriptStep::Kind::kKey:
        taken.push_back(key(keyForStep(step)));
        break;
      case ScriptStep::Kind::kClick:
        click(static_cast<int>(step.clickIndex));
        // A click has no accepted flag to read, so it counts as taken.
        taken.push_back(true);
        break;
      case ScriptStep::Kind::kMenu:
        ADD_FAILURE() << "<Menu> is the status action here";
        break;
    }
  }
  return taken;
}

void TestContext::click(int index) {
  // As a panel does: it holds the list while the entry acts.
  std::shared_ptr<fcitx::CandidateList> list = ic_->inputPanel().candidateList();
  // These assertions return from click() alone; a calling type() goes on with its next step.
  ASSERT_TRUE(list) << "no list to click in";
  ASSERT_LT(index, list->size());
  list->candidate(index).select(ic_);
}

// The client preedit wins when it has text; otherwise the input panel's own preedit is returned,
// so a test need not know which one the context's capabilities led to.
std::string TestContext::preedit() const {
  const fcitx::Text& client = ic_->inputPanel().clientPreedit();
  return client.empty() ? ic_->inputPanel().preedit().toString() : client.toString();
}

std::vector<std::string> TestContext::candidates() const {
  std::vector<std::string> texts;
  if (auto list = ic_->inputPanel().candidateList()) {
    for (int i = 0; i < list->size(); ++i) texts.push_back(list->candidate(i).text().toString());
  }
  return texts;
}

std::vector<std::string> TestContext::labels() const {
  std::vector<std::string> texts;
  if (auto list = ic_->inputPanel().candidateList()) {
    for (int i = 0; i < list->size(); ++i) texts.push_back(list->label(i).toString());
  }
  return texts;
}

// A list without entries counts as not shown, just like no list.
bool TestContext::listShown() const {
  auto list = ic_->inputPanel().candidateList();
  return list && list->size() > 0;
}

TestInstance::TestInstance(const Setup& setup) {
  char pattern[] = "/tmp/numberinput-fcitx5-XXXXXX";
  // mkdtemp fills in the X's of pattern in place and returns that same buffer, or null on failure,
  // when a fixed folder is used instead.
  const char* made = mkdtemp(pattern);
  dir_ = made ? made : "/tmp/numberinput-fcitx5-fallback";
  // The folders must exist before writeDefaults() and the log need them, since opening a file for
  // writing does not create its parents.
  for (const char* folder : {"home", "config/numberinput", "data", "cache"}) {
    fs::create_directories(dir_ / folder);
  }
  setenv("HOME", (dir_ / "home").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
  setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
  setenv("XDG_CACHE_HOME", (dir_ / "cache").c_str(), 1);
  // With these set, code in this process could reach the desktop session the tests are started
  // from.
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  setenv("NUMBERINPUT_RESOURCES", setup.resourceDir.c_str(), 1);
  setenv("NUMBERINPUT_LOG", (dir_ / "numberinput.log").c_str(), 1);
  // The settings program: a script that writes down each start.
  const fs::path program = dir_ / "settings-program";
  // The temporary stream closes at the end of the statement, so the script is complete before it
  // can be run. Each start appends its arguments as one line, and a start without arguments
  // appends an empty line.
  std::ofstream(program) << "#!/bin/sh\necho \"$*\" >> '" << (dir_ / "settings-starts").string()
                         << "'\n";
  fs::permissions(program, fs::perms::owner_all);
  setenv("NUMBERINPUT_SETTINGS", program.c_str(), 1);
  if (!setup.defaults.empty()) writeDefaults(setup.defaults);

  fcitx::setupTestingEnvironment(NUMBERINPUT_FCITX5_ADDON_DIR, {NUMBERINPUT_FCITX5_ADDON_DIR},
                                 {std::string(NUMBERINPUT_FCITX5_DATA_DIR) + "/fcitx5"});
  char arg0[] = "fcitx5_addon_test";
  // Everything is disabled except the four addons enabled next, so addons installed on the system
  // do not influence a test.
  char arg1[] = "--disable=all";
  char arg2[] = "--enable=testim,testfrontend,testui,numberinput";
  char* argv[] = {arg0, arg1, arg2};
  instance_ = std::make_unique<fcitx::Instance>(3, argv);
  // The loader has to be registered before initialize(), which loads the addons.
  instance_->addonManager().registerDefaultLoader(nullptr);
  instance_->initialize();

  auto& methods = instance_->inputMethodManager();
  // This is a copy: the edits to its list take effect only when setGroup() hands it back.
  fcitx::InputMethodGroup group = methods.currentGroup();
  group.inputMethodList().clear();
  group.inputMethodList().emplace_back("keyboard-us");
  group.inputMethodList().emplace_back("numberinput");
  group.setDefaultInputMethod("");
  methods.setGroup(std::move(group));

  focusGroup_ = std::make_unique<fcitx::FocusGroup>("test", instance_->inputContextManager());
  // One watcher serves all contexts. It compares input context addresses to find whose commit it
  // is, and copies the text because the event ends with the callback.
  commitWatcher_ =
      instance_->watchEvent(fcitx::EventType::InputContextCommitString,
                            fcitx::EventWatcherPhase::PreInputMethod, [this](fcitx::Event& event) {
                              auto& commit = static_cast<fcitx::CommitStringEvent&>(event);
                              for (auto& context : contexts_) {
                                if (&context->ic() == commit.inputContext())
                                  context->commits.push_back(commit.text());
                              }
                            });
}

TestInstance::~TestInstance() {
  // The watcher goes first because its callback walks contexts_. The input contexts are then
  // destroyed through the frontend while the instance still lives, and the focus group is released
  // before the instance whose context manager it was built on.
  commitWatcher_.reset();
  auto* frontend = instance_->addonManager().addon("testfrontend");
  for (auto& context : contexts_) {
    frontend->call<fcitx::ITestFrontend::destroyInputContext>(context->uuid());
  }
  contexts_.clear();
  focusGroup_.reset();
  instance_.reset();
  std::error_code ignored;
  // Setting NUMBERINPUT_KEEP_RUN, even to an empty value, keeps the folder for inspection. The
  // error code form of remove_all reports failure without throwing, which a destructor must not
  // do.
  if (!getenv("NUMBERINPUT_KEEP_RUN")) fs::remove_all(dir_, ignored);
}

TestContext& TestInstance::open(const std::string& program, fcitx::CapabilityFlags caps,
                                const std::string& inputMethod) {
  auto* frontend = instance_->addonManager().addon("testfrontend");
  fcitx::ICUUID uuid = frontend->call<fcitx::ITestFrontend::createInputContext>(program);
  fcitx::InputContext* ic = instance_->inputContextManager().findByUUID(uuid);
  ic->setCapabilityFlags(caps);
  ic->setFocusGroup(focusGroup_.get());
  // Stored before focusing, so that a commit made during focusIn() or the input method change is
  // already recorded. The list holds pointers, so the returned reference stays valid when later
  // calls make it grow.
  contexts_.push_back(std::make_unique<TestContext>(*this, ic, uuid));
  TestContext& context = *contexts_.back();
  context.focusIn();
  setInputMethod(context, inputMethod);
  return context;
}

void TestInstance::setInputMethod(TestContext& context, const std::string& name) {
  instance_->setCurrentInputMethod(&context.ic(), name, /*local=*/false);
}

std::string TestInstance::inputMethod(TestContext& context) {
  return instance_->inputMethod(&context.ic());
}

void TestInstance::writeDefaults(const std::map<std::string, std::string>& values) {
  // Opening truncates the file, so keys missing from values are gone afterwards, not kept from the
  // earlier contents.
  std::ofstream(dir_ / "config/numberinput/defaults") << FileUserDefaults::serialize(values);
}

std::string TestInstance::log() const {
  return readFile(dir_ / "numberinput.log");
}

std::vector<std::string> TestInstance::settingsStarts() const {
  std::vector<std::string> lines;
  std::istringstream text(readFile(dir_ / "settings-starts"));
  // "a\n\n" gives two entries, "a" and "": the empty one is a start without arguments, and the
  // final newline adds none.
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  return lines;
}

}  // namespace numberinput::fcitx5_testing
