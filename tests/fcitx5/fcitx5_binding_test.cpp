// The Fcitx5 binding's own rules, without a daemon: key mapping, the settings program's
// start, and the two .conf files the daemon reads.
#include <fcitx-utils/keysym.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frontends/fcitx5/key_mapping.h"
#include "frontends/fcitx5/settings_program.h"
#include "tests/harness.h"

namespace numberinput::fcitx5 {
namespace {

namespace fs = std::filesystem;
using fcitx::Key;
using fcitx::KeyState;
using fcitx::KeyStates;

// Each row goes through `mapKey` on its own, so rows are independent and a new key needs only a
// new row. Several rows pin pairs that are easy to confuse: Return, keypad Enter and ISO Enter
// share one key code, while forward Delete stays `kOther` and does not become `kDelete`.
TEST(KeyMapping, KeysBecomeTheEnginesKeyEvents) {
  struct Case {
    const char* name;
    Key key;
    bool release;
    int type;
    uint16_t keyCode;
    // Empty for keys that type nothing, even where the key has a control character, such as Tab or
    // Escape. With `kOther` as the key code, this text alone tells a digit from an arrow.
    std::string characters;
    // Shift, Caps Lock and Num Lock leave this false; Ctrl, Alt, Super, Hyper and Meta set it. The
    // text is kept either way: Ctrl+c gives "c" and true.
    bool shortcut;
  };
  const int down = KeyEvent::kKeyDown;
  const uint16_t other = KeyEvent::kOther;
  // Key symbols of 0x1000000 and up carry a Unicode code point: 0x1004E2D is 0x1000000 + 0x4E2D,
  // which is 中. 0xFFFFFF lies just below that range and must yield no text.
  const Case cases[] = {
      {"digit", Key(FcitxKey_5), false, down, other, "5", false},
      {"keypad digit", Key(FcitxKey_KP_3, KeyState::NumLock), false, down, other, "3", false},
      {"Arabic-Indic digit", Key(Key::keySymFromUnicode(0x0663)), false, down, other, "\u0663",
       false},
      {"BackSpace", Key(FcitxKey_BackSpace), false, down, KeyEvent::kDelete, "", false},
      {"Return", Key(FcitxKey_Return), false, down, KeyEvent::kReturn, "", false},
      {"keypad Enter", Key(FcitxKey_KP_Enter), false, down, KeyEvent::kReturn, "", false},
      {"ISO Enter", Key(FcitxKey_ISO_Enter), false, down, KeyEvent::kReturn, "", false},
      {"space", Key(FcitxKey_space), false, down, KeyEvent::kSpace, " ", false},
      {"keypad space", Key(FcitxKey_KP_Space), false, down, KeyEvent::kSpace, " ", false},
      {"equal", Key(FcitxKey_equal), false, down, other, "=", false},
      {"comma", Key(FcitxKey_comma), false, down, other, ",", false},
      {"shifted period", Key(FcitxKey_greater, KeyState::Shift), false, down, other, ">", false},
      {"Escape types nothing", Key(FcitxKey_Escape), false, down, KeyEvent::kEscape, "", false},
      {"Tab types nothing", Key(FcitxKey_Tab), false, down, other, "", false},
      {"forward Delete types nothing", Key(FcitxKey_Delete), false, down, other, "", false},
      {"arrow", Key(FcitxKey_Left), false, down, other, "", false},
      {"left Shift", Key(FcitxKey_Shift_L), false, down, KeyEvent::kShift, "", false},
      {"right Shift released", Key(FcitxKey_Shift_R, KeyState::Shift), true, KeyEvent::kKeyUp,
       KeyEvent::kShift, "", false},
      {"bare modifier", Key(FcitxKey_Control_L), false, down, other, "", false},
      {"no key symbol", Key(FcitxKey_None), false, down, other, "", false},
      {"out of range", Key(static_cast<fcitx::KeySym>(0xFFFFFF)), false, down, other, "", false},
      {"Chinese character", Key(static_cast<fcitx::KeySym>(0x1004E2D)), false, down, other, "中",
       false},
      {"release", Key(FcitxKey_5), true, KeyEvent::kKeyUp, other, "5", false},
      {"Ctrl", Key(FcitxKey_c, KeyState::Ctrl), false, down, other, "c", true},
      {"Alt", Key(FcitxKey_1, KeyState::Alt), false, down, other, "1", true},
      {"Super", Key(FcitxKey_1, KeyState::Super), false, down, other, "1", true},
      {"Hyper", Key(FcitxKey_1, KeyState::Hyper), false, down, other, "1", true},
      {"Meta", Key(FcitxKey_1, KeyState::Meta), false, down, other, "1", true},
      {"Caps and Num Lock are no shortcut",
       Key(FcitxKey_1, KeyStates{KeyState::CapsLock, KeyState::NumLock}), false, down, other, "1",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MappedKey mapped = mapKey(c.key, c.release);
    EXPECT_EQ(mapped.event.type, c.type);
    EXPECT_EQ(mapped.event.keyCode, c.keyCode);
    EXPECT_EQ(mapped.event.characters, c.characters);
    EXPECT_EQ(mapped.shortcut, c.shortcut);
    // What handling beyond the engine's event needs stays with it.
    EXPECT_EQ(mapped.release, c.release);
    EXPECT_EQ(mapped.key.sym(), c.key.sym());
    EXPECT_EQ(mapped.key.states(), c.key.states());
  }
}

// The temporary stream closes at the end of its statement, so the content is written before the
// mode changes. The parent directory must already exist.
fs::path executable(const fs::path& path) {
  std::ofstream(path) << "#!/bin/sh\n";
  fs::permissions(path, fs::perms::owner_all);
  return path;
}

TEST(SettingsProgram, FoundByPathOrInPath) {
  testing::TempDir dir;
  const fs::path program = executable(dir.path() / "numberinput-settings");
  const fs::path plain = dir.path() / "not-executable";
  std::ofstream(plain) << "text\n";
  // The value is copied into a string before `setenv` runs, because the pointer from `getenv` may
  // not survive a change to the variable.
  const char* saved = getenv("PATH");
  std::string path = saved ? saved : "";
  // The missing directory comes first, so a lookup by bare name has to go on past an entry that
  // fails. Replacing the whole variable keeps programs installed on the machine out of the result.
  setenv("PATH", ("/nonexistent:" + dir.path().string()).c_str(), 1);
  EXPECT_EQ(resolveProgram(program.string()), program.string());
  EXPECT_EQ(resolveProgram("numberinput-settings"), program.string());
  // The file exists but has no execute permission, so existence alone must not be enough, whether
  // it is named by path or found through PATH.
  EXPECT_EQ(resolveProgram(plain.string()), std::nullopt);
  EXPECT_EQ(resolveProgram("not-executable"), std::nullopt);
  EXPECT_EQ(resolveProgram((dir.path() / "absent").string()), std::nullopt);
  EXPECT_EQ(resolveProgram(""), std::nullopt);
  // The environment belongs to the whole process, so later tests would otherwise search the
  // temporary directory. The checks above are EXPECTs, which let a failing run still reach this
  // line.
  setenv("PATH", path.c_str(), 1);
}

// The launcher is a lambda that records its arguments, so no process is started. A request stays
// pending until `startRequested` takes it.
TEST(SettingsProgram, EveryRequestOfOneActionStartsItOnce) {
  testing::TempDir dir;
  const fs::path program = executable(dir.path() / "settings");
  std::vector<std::vector<std::string>> started;
  // Captured by reference, so changing it later changes what the launcher reports.
  bool launches = true;
  SettingsProgram settings(program.string(), "/resources",
                           [&](const std::vector<std::string>& argv) {
                             started.push_back(argv);
                             return launches;
                           });
  // With nothing pending the result is true and the launcher is not called: true means that no
  // start failed, not that one happened.
  EXPECT_TRUE(settings.startRequested());
  EXPECT_TRUE(started.empty());

  // Loading and showing a window ask twice: one start.
  WindowController store("SettingsWindowController", &settings);
  store.showWindow();
  ASSERT_NE(store.window(), nullptr);
  EXPECT_TRUE(settings.startRequested());
  // An ASSERT, because the next line indexes the first element.
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0], (std::vector<std::string>{program.string(), "--resources", "/resources"}));
  // The earlier call used up the request, so asking again launches nothing.
  EXPECT_TRUE(settings.startRequested());
  EXPECT_EQ(started.size(), 1u);

  store.showWindow();
  // The launcher is still called, which brings the count to two, but its false is passed on as the
  // result.
  launches = false;
  EXPECT_FALSE(settings.startRequested());
  EXPECT_EQ(started.size(), 2u);

  // No other window is offered.
  WindowController menu("MainMenu", &settings);
  EXPECT_EQ(menu.window(), nullptr);
}

// The launcher would report success, so the false result and the empty list show that the path is
// checked before anything is launched.
TEST(SettingsProgram, AMissingProgramIsNotStarted) {
  std::vector<std::vector<std::string>> started;
  SettingsProgram settings("/nonexistent/numberinput-settings", "/resources",
                           [&](const std::vector<std::string>& argv) {
                             started.push_back(argv);
                             return true;
                           });
  settings.requestShow();
  EXPECT_FALSE(settings.startRequested());
  EXPECT_TRUE(started.empty());
}

// Keys keep their section's brackets: `Type=SharedLibrary` under `[Addon]` is stored as
// `[Addon]Type`. A file that cannot be opened gives an empty map, and a repeated key keeps its
// last value.
std::map<std::string, std::string> confValues(const fs::path& file) {
  std::map<std::string, std::string> values;
  std::ifstream in(file);
  std::string section;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      section = line;
      continue;
    }
    // The first equals sign splits the line, so a value may contain more of them. Nothing is
    // trimmed.
    size_t equals = line.find('=');
    if (equals != std::string::npos)
      values[section + line.substr(0, equals)] = line.substr(equals + 1);
  }
  return values;
}

// The daemon finds the addon's library by the .conf's Library, the input method's addon by its
// Addon, and names both by their file names.
TEST(ConfFiles, NameTheBuiltLibraryAndTheAddon) {
  const fs::path share = fs::path(NUMBERINPUT_FCITX5_DATA_DIR) / "fcitx5";
  // Looking up an absent key yields an empty string, so a missing file or entry fails the
  // comparisons below.
  auto addon = confValues(share / "addon/numberinput.conf");
  EXPECT_EQ(addon["[Addon]Category"], "InputMethod");
  EXPECT_EQ(addon["[Addon]Type"], "SharedLibrary");
  EXPECT_TRUE(
      fs::exists(fs::path(NUMBERINPUT_FCITX5_ADDON_DIR) / (addon["[Addon]Library"] + ".so")));
  auto method = confValues(share / "inputmethod/numberinput.conf");
  EXPECT_EQ(method["[InputMethod]Name"], "NumberInput");
  EXPECT_EQ(method["[InputMethod]Addon"], "numberinput");
  EXPECT_EQ(method["[InputMethod]LangCode"], "zh_CN");
  EXPECT_FALSE(method["[InputMethod]Label"].empty());
}

}  // namespace
}  // namespace numberinput::fcitx5
