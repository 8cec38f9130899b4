#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "settings/file_user_defaults.h"
#include "settings/settings_window_controller.h"
#include "tests/harness.h"

namespace numberinput::testing {
namespace {

namespace fs = std::filesystem;

// Returns the raw bytes, so comparisons also see a byte-order mark, CR and NUL. A file that cannot
// be opened gives an empty string, not an error.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces what the file held. The stream is a temporary, closed at the end of the statement, so
// the text is on disk before the next line of a test loads it. NUL bytes inside the string are
// written too.
void writeFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

TEST(SettingsStore, FirstRunGivesDefaultsAndWritesTheTwoTexts) {
  TempDir dir;
  // The numberinput folder does not exist yet, so reading the values back below also shows that
  // the first write creates it.
  fs::path file = dir.path() / "numberinput" / "defaults";
  FileUserDefaults defaults(file.string());
  // Nothing in this test calls synchronize: the store itself saves the texts it fills in.
  SettingsWindowController store(defaults, nullptr);
  EXPECT_EQ(store.getState("switchSimplified"), SettingsWindowController::State("简体"));
  EXPECT_EQ(store.getState("switchHorizontal"), SettingsWindowController::State("竖排"));
  for (const char* key : {"autoComplete", "autoChineseDigits", "autoRead"}) {
    EXPECT_EQ(store.getState(key), SettingsWindowController::State(false)) << key;
  }
  EXPECT_EQ(store.name()[4], "autoRead");
  // The two texts now stand in the file, the absent booleans do not.
  FileUserDefaults reread(file.string());
  EXPECT_EQ(reread.stringForKey("switchSimplified"), "简体");
  EXPECT_EQ(reread.stringForKey("switchHorizontal"), "竖排");
  // stringForKey returns an optional, so this checks that the key is absent. A stored "0" would
  // fail here, although boolForKey reads both as off.
  EXPECT_FALSE(reread.stringForKey("autoRead"));
}

TEST(SettingsStore, ExistingValuesAreKeptAndBooleansRead) {
  MemoryUserDefaults defaults;
  defaults.values = {{"switchSimplified", "繁體"}, {"autoChineseDigits", "1"}};
  SettingsWindowController store(defaults, nullptr);
  EXPECT_EQ(store.getText("switchSimplified"), "繁體");
  EXPECT_TRUE(store.getBool("autoChineseDigits"));
  EXPECT_FALSE(store.getBool("autoRead"));
  // The text missing from the map was filled in by the store, while the one already there kept its
  // value.
  EXPECT_EQ(defaults.values["switchHorizontal"], "竖排");
}

// A file written before 中文标点 and 学习 existed: both read as off, the five as they were.
TEST(SettingsStore, AnOldDefaultsFileReadsTheNewSettingsAsOff) {
  TempDir dir;
  fs::path file = dir.path() / "defaults";
  writeFile(file, FileUserDefaults::serialize({{"switchSimplified", "繁體"},
                                               {"switchHorizontal", "横排"},
                                               {"autoComplete", "1"},
                                               {"autoChineseDigits", "0"},
                                               {"autoRead", "1"}}));
  FileUserDefaults defaults(file.string());
  SettingsWindowController store(defaults, nullptr);
  EXPECT_EQ(store.getText("switchSimplified"), "繁體");
  EXPECT_EQ(store.getText("switchHorizontal"), "横排");
  EXPECT_TRUE(store.getBool("autoComplete"));
  EXPECT_FALSE(store.getBool("autoChineseDigits"));
  EXPECT_TRUE(store.getBool("autoRead"));
  EXPECT_FALSE(store.getBool("chinesePunctuation"));
  EXPECT_FALSE(store.getBool("learning"));
  EXPECT_EQ(store.name()[5], "chinesePunctuation");
  EXPECT_EQ(store.name()[6], "learning");
}

TEST(UserDefaultsFile, ChangesSurviveANewStoreAndTextsRoundTrip) {
  TempDir dir;
  fs::path file = dir.path() / "defaults";
  {
    // This store lives in its own block and is gone before the file is read again, so what the
    // second one knows can only come from disk.
    FileUserDefaults defaults(file.string());
    defaults.setBool(true, "autoRead");
    // A line break, a backslash and an equals sign all mean something in a file of key=value
    // lines. Each must come back as it was, without splitting the entry in two.
    defaults.setObject("line\nbreak \\ and = sign", "note");
    defaults.setObject("引号\"'𠀀", "quoted");
    EXPECT_TRUE(defaults.synchronize());
  }
  FileUserDefaults reread(file.string());
  EXPECT_TRUE(reread.boolForKey("autoRead"));
  EXPECT_FALSE(reread.boolForKey("autoComplete"));
  EXPECT_EQ(reread.stringForKey("note"), "line\nbreak \\ and = sign");
  EXPECT_EQ(reread.stringForKey("quoted"), "引号\"'𠀀");
  // No temporary file is left behind.
  size_t files = 0;
  for (auto& entry : fs::directory_iterator(dir.path())) files += entry.is_regular_file();
  EXPECT_EQ(files, 1u);
}

TEST(UserDefaultsFile, AnotherProcessesChangeIsKeptWhenWeWriteOurs) {
  TempDir dir;
  fs::path file = dir.path() / "defaults";
  // Both stores load before either writes, so ours never sees autoComplete in memory. If
  // synchronize wrote out just what it had loaded plus its own change, their autoComplete would
  // vanish; it has to merge into the file's present content.
  FileUserDefaults ours(file.string());
  FileUserDefaults theirs(file.string());
  theirs.setBool(true, "autoComplete");
  ASSERT_TRUE(theirs.synchronize());
  ours.setBool(true, "autoRead");
  ASSERT_TRUE(ours.synchronize());
  FileUserDefaults reread(file.string());
  EXPECT_TRUE(reread.boolForKey("autoComplete"));
  EXPECT_TRUE(reread.boolForKey("autoRead"));
}

TEST(UserDefaultsFile, CorruptFileIsMovedAsideAndLogged) {
  const std::string corrupt[] = {"not an ini file at all", "[defaults]\nautoRead\n",
                                 "[other]\nautoRead=1\n", "[defaults]\nautoRead=\xFF\n",
                                 std::string("[defaults]\nx=1\0", 15)};
  for (const std::string& content : corrupt) {
    SCOPED_TRACE(content);
    TempDir dir;
    fs::path file = dir.path() / "defaults";
    writeFile(file, content);
    LogCapture log;
    FileUserDefaults defaults(file.string());
    EXPECT_FALSE(defaults.boolForKey("autoRead"));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("moved to"), std::string::npos) << log.lines[0];
    // The bad file is kept beside, byte for byte.
    bool kept = false;
    for (auto& entry : fs::directory_iterator(dir.path())) {
      if (entry.path().filename().string().rfind("defaults.corrupt-", 0) == 0) {
        kept = readFile(entry.path()) == content;
      }
    }
    EXPECT_TRUE(kept);
    // The store carries on with the built-in values, and can write a sound file again.
    SettingsWindowController store(defaults, nullptr);
    EXPECT_EQ(store.getText("switchSimplified"), "简体");
    EXPECT_EQ(FileUserDefaults(file.string()).stringForKey("switchSimplified"), "简体");
  }
}

TEST(UserDefaultsFile, UnreadableFileIsMovedAsideToo) {
  TempDir dir;
  fs::path file = dir.path() / "defaults";
  // A folder where the file should be cannot be read as one, not even by root.
  fs::create_directories(file / "inside");
  LogCapture log;
  FileUserDefaults defaults(file.string());
  EXPECT_TRUE(log.containsText("moved to"));
  EXPECT_FALSE(fs::exists(file));
  defaults.setBool(true, "autoRead");
  EXPECT_TRUE(defaults.synchronize());
  EXPECT_TRUE(FileUserDefaults(file.string()).boolForKey("autoRead"));
}

TEST(UserDefaultsFile, UnwritableFolderKeepsValuesInMemory) {
  // Permissions do not stop root, so the folder is blocked by a file of the same name.
  TempDir dir;
  fs::path blocker = dir.path() / "blocker";
  writeFile(blocker, "a file where the folder should be");
  LogCapture log;
  // A path that runs through a regular file cannot be created by anyone, root included.
  FileUserDefaults defaults((blocker / "defaults").string());
  defaults.setBool(true, "autoRead");
  EXPECT_FALSE(defaults.synchronize());
  EXPECT_TRUE(defaults.boolForKey("autoRead"));
  EXPECT_TRUE(log.containsText("cannot write"));
  SettingsWindowController store(defaults, nullptr);
  EXPECT_TRUE(store.getBool("autoRead"));
}

TEST(UserDefaultsFile, BooleansAcceptTheUsualSpellings) {
  struct Case {
    const char* text;
    bool value;
  } cases[] = {{"1", true}, {"0", false},  {"YES", true}, {"true", true},
               {"2", true}, {"no", false}, {"", false},   {"false", false}};
  for (const Case& c : cases) EXPECT_EQ(parseBool(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace numberinput::testing
