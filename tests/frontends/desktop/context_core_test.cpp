// The core the IBus and Fcitx5 bindings share, without either framework: what a context
// sends, and its controller's life, on the small fixture tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <variant>

#include <vector>

#include "engine/number_input_controller.h"
#include "frontends/desktop/context_core.h"
#include "frontends/desktop/context_output.h"
#include "frontends/desktop/desktop_server.h"
#include "frontends/desktop/key_table.h"
#include "store/context_order.h"
#include "tests/support/context_rows.h"
#include "tests/support/harness.h"

namespace numberinput::desktop {
namespace {

using testing::FixtureTables;
using testing::MemoryUserDefaults;

// Writes down each send, as "preedit:TEXT", "commit:TEXT", "list:A B|TYPE|PAGE/PAGES", "hide",
// and counts the frames that sent anything.
class RecordingOutput : public ContextOutput {
 public:
  std::vector<std::string> sent;
  int frames = 0;
  std::vector<std::string> take() { return std::exchange(sent, {}); }

 protected:
  void sendPreedit(const std::string& text, size_t) override { sent.push_back("preedit:" + text); }
  void sendCommit(const std::string& text) override { sent.push_back("commit:" + text); }
  void sendCandidates(const PanelFrame& frame) override {
    std::string joined;
    for (const std::string& c : frame.joinedEntries()) joined += (joined.empty() ? "" : " ") + c;
    sent.push_back("list:" + joined + "|" + std::to_string(frame.layout) + "|" +
                   std::to_string(frame.position.page) + "/" +
                   std::to_string(frame.position.pages));
  }
  void sendHideCandidates() override { sent.push_back("hide"); }
  void frameSent() override { ++frames; }
};

// Each change is sent once, nothing unchanged is sent, nothing while detached, and what was
// shown before a detach is not taken as still shown after the next attach. Each step is one
// frame: the engine's calls, then a flush.
TEST(DesktopContextOutput, SendsEachChangeOnceAndNothingElse) {
  RecordingOutput output;
  const int v = CandidatePanel::kVertical;
  const int h = CandidatePanel::kHorizontal;
  ListPanel vertical(output, v);
  ListPanel horizontal(output, h);
  PagePosition where{0, false, true, 2};
  const std::vector<std::string> page{"中", "串"};
  const PageHints none;
  const PageHints hinted{"一丨", {6, 6}};  // 中's strokes left; 串 none
  auto show = [&](const PageHints& hints, int type) {
    ListPanel& panel = type == v ? vertical : horizontal;
    panel.setCandidates(page, hints);
    panel.setPagePosition(where);
    panel.show(CandidatePanel::kBelowInsertionPoint);
  };
  // The page as sent: entries, panel type, position.
  auto list = [&](int type, const char* where) {
    return "list:中 串|" + std::to_string(type) + "|" + where;
  };
  struct Step {
    const char* name;
    std::function<void()> act;
    std::vector<std::string> sent;
  };
  const Step steps[] = {
      {"attach", [&] { output.attach(); }, {}},
      {"a preedit", [&] { output.setMarkedText("2", {}, {}); }, {"preedit:2"}},
      {"the same preedit", [&] { output.setMarkedText("2", {}, {}); }, {}},
      {"a page", [&] { show(none, v); }, {list(v, "0/2")}},
      {"the same page", [&] { show(none, v); }, {}},
      {"the same page, the other way", [&] { show(none, h); }, {list(h, "0/2")}},
      {"the same entries on the next page",
       [&] {
         where = {1, true, false, 2};
         show(none, h);
       },
       {list(h, "1/2")}},
      {"the same entries with stroke hints", [&] { show(hinted, h); }, {"list:中{一丨} 串|3|1/2"}},
      {"the same hints", [&] { show(hinted, h); }, {}},
      {"a hide", [&] { horizontal.hide(); }, {"hide"}},
      {"a hide of the hidden list", [&] { horizontal.hide(); }, {}},
      {"a hide and a show of the same page in one frame",
       [&] {
         show(hinted, h);
         output.flush();
         output.take();
         horizontal.hide();
         show(hinted, h);
       },
       {}},
      {"a commit clears the preedit first",
       [&] { output.insertText("中", {}); },
       {"preedit:", "commit:中"}},
      {"a commit without a preedit", [&] { output.insertText("口", {}); }, {"commit:口"}},
      {"an empty commit", [&] { output.insertText("", {}); }, {}},
      {"two commits and a new code in one frame: one commit, then the code",
       [&] {
         output.setMarkedText("25", {}, {});
         output.flush();
         output.take();
         output.insertText("中", {});
         output.insertText("，", {});
         output.setMarkedText("1", {}, {});
       },
       {"preedit:", "commit:中，", "preedit:1"}},
      {"a detach that leaves the clearing to the framework",
       [&] {
         output.setMarkedText("1", {}, {});
         show(none, v);
         output.flush();
         output.take();
         output.detach(false);
       },
       {}},
      {"nothing while detached",
       [&] {
         output.setMarkedText("12", {}, {});
         show(none, h);
         output.insertText("中", {});
       },
       {}},
      {"attach", [&] { output.attach(); }, {}},
      {"the page shown before the detach is new", [&] { show(none, h); }, {list(h, "1/2")}},
      {"a detach that clears",
       [&] {
         output.setMarkedText("1", {}, {});
         output.flush();
         output.take();
         output.detach(true);
       },
       {"hide", "preedit:"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.act();
    output.flush();
    EXPECT_EQ(output.take(), step.sent);
  }
}

TEST(KeyTable, KeySymbolsBecomeTheEnginesKeyEvents) {
  struct Case {
    uint32_t keysym;
    uint32_t codePoint;
    uint16_t keyCode;
    std::string text;
  };
  const Case cases[] = {
      {0xff08, 0x08, KeyEvent::kDelete, ""},         // BackSpace
      {0xff0d, 0x0d, KeyEvent::kReturn, ""},         // Return
      {0xff8d, 0x0d, KeyEvent::kReturn, ""},         // KP_Enter
      {0xfe34, 0, KeyEvent::kReturn, ""},            // ISO_Enter
      {0x20, 0x20, KeyEvent::kSpace, " "},           // space
      {0xff80, 0x20, KeyEvent::kSpace, " "},         // KP_Space
      {0xff1b, 0x1b, KeyEvent::kEscape, ""},         // Escape
      {0xffe1, 0, KeyEvent::kShift, ""},             // Shift_L
      {0xffe2, 0, KeyEvent::kShift, ""},             // Shift_R
      {0x32, 0x32, KeyEvent::kOther, "2"},           // 2
      {0xffb2, 0x32, KeyEvent::kOther, "2"},         // KP_2
      {0xffff, 0x7f, KeyEvent::kForwardDelete, ""},  // Delete: a control character
      {0xff9f, 0, KeyEvent::kForwardDelete, ""},     // KP_Delete
      {0xffbe, 0, KeyEvent::kOther, ""},             // F1: no text
      {0x1000e2d, 0xe2d, KeyEvent::kOther, "\xe0\xb8\xad"},
      {0x100d800, 0xd800, KeyEvent::kOther, ""},  // a surrogate is no character
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keysym);
    KeyEvent down = keyEventFor(c.keysym, c.codePoint, false);
    EXPECT_EQ(down.type, KeyEvent::kKeyDown);
    EXPECT_EQ(down.keyCode, c.keyCode);
    EXPECT_EQ(down.characters, c.text);
    EXPECT_EQ(keyEventFor(c.keysym, c.codePoint, true).type, KeyEvent::kKeyUp);
  }
}

class ContextCoreTest : public ::testing::Test {
 protected:
  ContextCoreTest()
      : tables(testing::simplifiedFixture(), testing::traditionalFixture()),
        server(std::make_unique<MemoryUserDefaults>(), nullptr,
               ServicePaths::in((home.path() / "numberinput").string())),
        core(server, output) {}

  MemoryUserDefaults& defaults() { return static_cast<MemoryUserDefaults&>(server.userDefaults()); }
  // The panel type of the last list sent; 0 when none was.
  int lastListType() const {
    for (auto it = output.sent.rbegin(); it != output.sent.rend(); ++it) {
      if (it->rfind("list:", 0) != 0) continue;
      const size_t bar = it->find('|');
      return std::stoi(it->substr(bar + 1));
    }
    return 0;
  }
  void type(const std::string& keys) {
    for (char c : keys) core.key(KeyEvent{KeyEvent::kKeyDown, std::string(1, c)}, false);
  }

  testing::TempDir home;  // the user's files: never the real ones
  FixtureTables tables;
  DesktopServer server;
  RecordingOutput output;
  ContextCore core;
};

// Another process changed the orientation: the context follows at its next activation, or,
// once the change is seen, at its next key between two codes, never in the middle of one. The
// controller takes the new values: it is never made anew.
TEST_F(ContextCoreTest, SettingsWrittenElsewhereRenewTheControllerBetweenCodes) {
  testing::LogCapture log;
  // What the context's controller holds, and how many controllers were made so far.
  auto orientation = [&] {
    return std::get<std::string>(
        core.engineController()->settingsWindowController()->getState("switchHorizontal"));
  };
  auto panelType = [&] {
    type("2");  // a list shows in the panel the controller holds
    int shown = lastListType();
    core.dropComposition();
    return shown;
  };
  auto made = [&] { return std::count(log.lines.begin(), log.lines.end(), "init"); };
  core.activate();
  ASSERT_NE(core.engineController(), nullptr);
  EXPECT_EQ(made(), 1);
  type("25");
  ASSERT_TRUE(core.composing());

  defaults().values["switchHorizontal"] = "横排";
  server.defaultsChanged();
  EXPECT_FALSE(core.followSettingsChange());
  EXPECT_EQ(orientation(), "竖排");
  EXPECT_EQ(panelType(), CandidatePanel::kVertical);
  core.dropComposition();
  EXPECT_TRUE(core.followSettingsChange());
  EXPECT_EQ(orientation(), "横排");
  EXPECT_EQ(panelType(), CandidatePanel::kHorizontal);
  EXPECT_FALSE(core.followSettingsChange());  // seen once, done

  core.deactivate(true);
  defaults().values["switchHorizontal"] = "竖排";
  core.activate();
  EXPECT_EQ(orientation(), "竖排");
  EXPECT_EQ(panelType(), CandidatePanel::kVertical);
  // The same values: nothing to take.
  core.deactivate(true);
  core.activate();
  EXPECT_EQ(made(), 1);
}

// The script and the layout changed elsewhere (the settings window, --set) while the field
// keeps the focus with a code open: the code ends as it began; from the next key between two
// codes the same controller types in the new edition on a panel of the new layout, and keeps
// what it holds for the field (the context order's context, its menu).
TEST_F(ContextCoreTest, SettingsWrittenElsewhereKeepTheContextsStateAndCountFromTheNextCode) {
  testing::LogCapture log;
  // After 中 the context order puts 申 before 中 under 2512.
  std::string followers;
  context::packFollower(followers, "申", 1, "2512");
  testing::insertContexts(tables.dir() / "QorUsb.db", {{"中", followers}}, true);
  defaults().values["contextOrder"] = "1";
  core.activate();
  NumberInputController* controller = core.engineController();
  ASSERT_NE(controller, nullptr);
  const Menu* menu = core.menu();
  auto shown = [&] {
    const Page page = controller->shownPage();
    return std::vector<std::string>(page.begin(), page.end());
  };
  auto space = [&] { core.key(KeyEvent{KeyEvent::kKeyDown, " ", KeyEvent::kSpace}, false); };
  type("2512");
  server.services().followers.waitIdle();  // the model is read in the background
  space();
  type("25");

  defaults().values["switchHorizontal"] = "横排";
  server.defaultsChanged();
  EXPECT_FALSE(core.followSettingsChange());
  type("12");
  EXPECT_EQ(controller->enteredText(), "2512");
  EXPECT_EQ(lastListType(), CandidatePanel::kVertical);  // still the panel it began on
  EXPECT_EQ(shown(), (std::vector<std::string>{"申", "中"}));
  type(",2");  // 中 again: the context is 中
  EXPECT_FALSE(core.composing());

  EXPECT_TRUE(core.followSettingsChange());
  EXPECT_EQ(core.engineController(), controller);
  EXPECT_EQ(core.menu(), menu);
  type("2512");
  EXPECT_EQ(lastListType(), CandidatePanel::kHorizontal);
  EXPECT_EQ(shown(), (std::vector<std::string>{"申", "中"})) << "the context stays";
  space();

  defaults().values["switchSimplified"] = "繁體";
  server.defaultsChanged();
  EXPECT_TRUE(core.followSettingsChange());
  type("1");
  EXPECT_EQ(shown(), (std::vector<std::string>{"壹"}));
  EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), "init"), 1);
  core.dropComposition();

  // The context order turned off elsewhere: nothing of the context is kept.
  type("2512");
  defaults().values["switchSimplified"] = "简体";
  server.defaultsChanged();
  space();
  ASSERT_TRUE(core.followSettingsChange());
  type("2512,2");  // 中 (second after 申): a context to drop
  defaults().values["contextOrder"] = "0";
  server.defaultsChanged();
  EXPECT_TRUE(core.followSettingsChange());
  defaults().values["contextOrder"] = "1";
  server.defaultsChanged();
  EXPECT_TRUE(core.followSettingsChange());
  type("2512");
  EXPECT_EQ(shown(), (std::vector<std::string>{"中", "申"}));
}

TEST_F(ContextCoreTest, ShortcutsBelongToTheApplicationUnlessACodeStands) {
  core.activate();
  const KeyEvent controlC{KeyEvent::kKeyDown, "c"};
  const KeyEvent release{KeyEvent::kKeyUp, "c"};
  EXPECT_FALSE(core.key(controlC, true));
  type("25");
  EXPECT_TRUE(core.key(controlC, true));
  EXPECT_FALSE(core.key(release, true));
  EXPECT_TRUE(core.composing());
}

TEST_F(ContextCoreTest, PasswordFieldsGetTheirKeysAndDropACode) {
  core.activate();
  type("25");
  ASSERT_TRUE(core.composing());
  core.setPrivacy({true, true});
  EXPECT_FALSE(core.composing());
  EXPECT_FALSE(core.key(KeyEvent{KeyEvent::kKeyDown, "2"}, false));
  EXPECT_FALSE(core.composing());
  core.setPrivacy({false, false});
  EXPECT_TRUE(core.key(KeyEvent{KeyEvent::kKeyDown, "2"}, false));
}

// Leaving drops the code uncommitted, unless the binding asks for its digits; a framework that
// clears the client itself is sent nothing.
TEST_F(ContextCoreTest, DeactivationDropsTheCodeOrCommitsItsDigits) {
  struct Case {
    bool clearShown;
    bool commitCode;
    std::vector<std::string> sent;
  };
  const Case cases[] = {
      {false, false, {}},
      {true, false, {"hide", "preedit:"}},
      {true, true, {"preedit:", "commit:25", "hide"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.clearShown) + std::to_string(c.commitCode));
    core.activate();
    type("25");
    ASSERT_TRUE(core.composing());
    output.take();
    core.deactivate(c.clearShown, c.commitCode);
    EXPECT_FALSE(core.composing());
    EXPECT_EQ(output.take(), c.sent);
  }
}

// A key's calls reach the framework as one frame when the key returns; a key that changes
// nothing sends none. The list goes with its position as far as the engine built the list to
// show it: the page count only once the last page was built.
TEST_F(ContextCoreTest, EachKeySendsOneFrameAndAKeyThatChangesNothingNone) {
  core.activate();
  output.take();
  output.frames = 0;
  const std::string first = "list:甲 乙 丙 丁 戊 己 庚 辛 壬|1|";
  const std::string second = "list:癸 子 丑 寅 卯 辰 巳 午 未|1|";
  struct Step {
    std::function<void()> act;
    const char* name;
    int frames;
    std::vector<std::string> sent;
  };
  const Step steps[] = {
      {[&] { type("4"); }, "a digit", 1, {"preedit:4", first + "0/0"}},
      {[&] { type("-"); }, "page up on the first page", 0, {}},
      {[&] { core.nextPage(); }, "the page button", 1, {second + "1/0"}},
      {[&] { type("="); }, "the last page", 1, {"list:申 酉|1|2/3"}},
      {[&] { type("="); }, "page down on the last page", 0, {}},
      {[&] { core.previousPage(); }, "back", 1, {second + "1/3"}},
      {[&] { core.candidateClicked(1); }, "a click", 1, {"preedit:", "commit:子", "hide"}},
      {[&] { type("4"); }, "the digit again", 1, {"preedit:4", first + "0/0"}},
      {[&] { core.dropComposition(); }, "the client's reset", 1, {"hide", "preedit:"}},
      {[&] { core.dropComposition(); }, "nothing to drop", 0, {}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.act();
    EXPECT_EQ(output.frames, step.frames);
    EXPECT_EQ(output.take(), step.sent);
    output.frames = 0;
  }
}

}  // namespace
}  // namespace numberinput::desktop
