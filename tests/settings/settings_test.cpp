/*
 * Tests the settings store and the file behind it, from the first run to several processes writing
 * one file. Most tests lay down a file in a fresh TempDir, open a FileUserDefaults on it, change
 * values in memory, call synchronize to bring them to disk, and read back through another
 * FileUserDefaults or as raw bytes. SettingsWindowController sits on top of such a file or of a
 * MemoryUserDefaults and gives built-in values for what is absent. Where warnings matter, the
 * capture is made before the store, since opening the file can already log.
 */
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "settings/file_user_defaults.h"
#include "settings/settings_window_controller.h"
#include "tests/support/harness.h"

namespace numberinput::testing {
namespace {

namespace fs = std::filesystem;

// Opened in binary so that CR LF, NUL and bytes that are not text come back unchanged, as several
// tests compare whole files byte for byte. A file that cannot be opened gives an empty string, not
// an error.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeFile(const fs::path& path, const std::string& text) {
  // The unnamed stream closes at the end of this statement, so the text is out before the caller
  // opens the same path. An existing file is truncated, which lets a test use one path twice.
  std::ofstream(path, std::ios::binary) << text;
}

TEST(SettingsStore, FirstRunGivesDefaultsAndWritesTheTwoTexts) {
  TempDir dir;
  // The numberinput folder is not there yet, so the first write has to create it as well as the
  // file.
  fs::path file = dir.path() / "numberinput" / "defaults";
  FileUserDefaults defaults(file.string());
  // Making the controller is enough to put the missing texts on disk: no synchronize is called
  // before the file is read again below.
  SettingsWindowController store(defaults, nullptr);
  EXPECT_EQ(store.getState("switchSimplified"), SettingsWindowController::State("简体"));
  EXPECT_EQ(store.getState("switchHorizontal"), SettingsWindowController::State("竖排"));
  for (const char* key : {"autoComplete", "autoChineseDigits", "autoRead"}) {
    EXPECT_EQ(store.getState(key), SettingsWindowController::State(false)) << key;
  }
  // The position is part of what is tested. Index 4 here and 5 to 8 in the old-file test pin the
  // order of the names, so a setting inserted before them fails these tests.
  EXPECT_EQ(store.name()[4], "autoRead");
  // The two texts now stand in the file, the absent booleans do not.
  FileUserDefaults reread(file.string());
  EXPECT_EQ(reread.stringForKey("switchSimplified"), "简体");
  EXPECT_EQ(reread.stringForKey("switchHorizontal"), "竖排");
  // stringForKey gives an optional, so this asks whether the key is present, not whether it is on:
  // a stored "0" would fail here.
  EXPECT_FALSE(reread.stringForKey("autoRead"));
}

TEST(SettingsStore, ExistingValuesAreKeptAndBooleansRead) {
  MemoryUserDefaults defaults;
  // One text and one switch are present, the rest absent, so the kept values and the filled-in
  // ones are seen in the same store.
  defaults.values = {{"switchSimplified", "繁體"}, {"autoChineseDigits", "1"}};
  SettingsWindowController store(defaults, nullptr);
  EXPECT_EQ(store.getText("switchSimplified"), "繁體");
  EXPECT_TRUE(store.getBool("autoChineseDigits"));
  EXPECT_FALSE(store.getBool("autoRead"));
  // Only the missing text is filled in; the script stored above was not replaced by the default
  // 简体.
  EXPECT_EQ(defaults.values["switchHorizontal"], "竖排");
}

// A file written before 中文标点, 学习, 笔画提示 and 朗读候选 existed: they read as off, the five
// as they were.
TEST(SettingsStore, AnOldDefaultsFileReadsTheNewSettingsAsOff) {
  TempDir dir;
  fs::path file = dir.path() / "defaults";
  // autoChineseDigits is stored as "0" while the four newer switches have no line at all, so a
  // switch turned off and a switch never written are both covered.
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
  EXPECT_FALSE(store.getBool("strokeHints"));
  EXPECT_FALSE(store.getBool("readCandidates"));
  EXPECT_EQ(store.name()[5], "chinesePunctuation");
  EXPECT_EQ(store.name()[6], "learning");
  EXPECT_EQ(store.name()[7], "strokeHints");
  EXPECT_EQ(store.name()[8], "readCandidates");
}

TEST(UserDefaultsFile, ChangesSurviveANewStoreAndTextsRoundTrip) {
  TempDir dir;
  fs::path file = dir.path() / "defaults";
  {
    // The inner scope ends this store before the next one opens, so the values read below can come
    // only from the disk.
    FileUserDefaults defaults(file.string());
    defaults.setBool(true, "autoRead");
    // Each text holds something a plain key=value line would lose: a line break would end the
    // line, and blanks at the ends would be trimmed as they are in hand-edited files. They return
    // whole only if writing escapes them and reading undoes it.
    defaults.setObject("line\nbreak \\ and = sign", "note");
    defaults.setObject("引号\"'𠀀", "quoted");
    defaults.setObject(" ", "blank");
    defaults.setObject("  both \t\r ends  ", "padded");
    EXPECT_TRUE(defaults.synchronize());
  }
  FileUserDefaults reread(file.string());
  EXPECT_TRUE(reread.boolForKey("autoRead"));
  EXPECT_FALSE(reread.boolForKey("autoComplete"));
  EXPECT_EQ(reread.stringForKey("note"), "line\nbreak \\ and = sign");
  EXPECT_EQ(reread.stringForKey("quoted"), "引号\"'𠀀");
  EXPECT_EQ(reread.stringForKey("blank"), " ");
  EXPECT_EQ(reread.stringForKey("padded"), "  both \t\r ends  ");
  // No temporary file is left behind.
  size_t files = 0;
  // The bool adds 0 or 1, so this counts regular files; one means the settings file stands alone.
  for (auto& entry : fs::directory_iterator(dir.path())) files += entry.is_regular_file();
  EXPECT_EQ(files, 1u);
}

TEST(UserDefaultsFile, AnotherProcessesChangeIsKeptWhenWeWriteOurs) {
  TempDir dir;
  fs::path file = dir.path() / "defaults";
  // Both stores open before either has written, so neither holds the other's key. When ours writes
  // second, it has to merge its change into what the disk holds by then; writing out only its own
  // memory would drop autoComplete.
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

// The files beside the settings file whose names start with prefix, with their contents.
std::map<std::string, std::string> filesStartingWith(const fs::path& dir,
                                                     const std::string& prefix) {
  std::map<std::string, std::string> found;
  for (auto& entry : fs::directory_iterator(dir)) {
    std::string name = entry.path().filename().string();
    // rfind with start 0 can match only at the beginning, so this is a starts-with test. An empty
    // prefix matches every name, which the symlink test uses to count a whole folder.
    if (name.rfind(prefix, 0) == 0) found[name] = readFile(entry.path());
  }
  return found;
}

TEST(UserDefaultsFile, HandEditedFilesAreReadAndLeftInPlace) {
  using Values = std::map<std::string, std::string>;
  struct Case {
    const char* name;
    // A std::string rather than a char pointer, because one case holds a NUL byte in the middle.
    // Its length is given by hand: three lines of 11 bytes each make 33, and must be counted again
    // if the text changes.
    std::string content;
    // What must be found afterwards. A key left out here must read as absent, which is how a case
    // shows that a line was skipped and its neighbours were not.
    Values read;
    const char* warningAbout;  // the one warning expected, naming the line; null for none
  } cases[] = {
      {"blanks around keys and values",
       "[defaults]\n  autoRead = 1  \nswitchSimplified\t=\t繁體\n",
       {{"autoRead", "1"}, {"switchSimplified", "繁體"}},
       nullptr},
      {"byte-order mark", "\xEF\xBB\xBF[defaults]\nautoRead=1\n", {{"autoRead", "1"}}, nullptr},
      {"section name in capitals",
       "[Defaults]\nautoRead=1\n[ DEFAULTS ]\nautoComplete=1\n",
       {{"autoRead", "1"}, {"autoComplete", "1"}},
       nullptr},
      {"comments",
       "# mine\n; also mine\n[defaults]\n  # on\nautoRead=1\n",
       {{"autoRead", "1"}},
       nullptr},
      {"CRLF",
       "[defaults]\r\nautoRead=1\r\nswitchSimplified=繁體\r\n",
       {{"autoRead", "1"}, {"switchSimplified", "繁體"}},
       nullptr},
      {"no section header", "autoRead=1\n", {{"autoRead", "1"}}, nullptr},
      {"a Windows path",
       "[defaults]\nfolder=C:\\Users\\me\n",
       {{"folder", "C:\\Users\\me"}},
       nullptr},
      {"a line without =",
       "[defaults]\nautoRead=1\nthis is nonsense\nautoComplete=1\n",
       {{"autoRead", "1"}, {"autoComplete", "1"}},
       "line 3 \"this is nonsense\""},
      {"a key with a blank",
       "[defaults]\nauto Read=1\nautoComplete=1\n",
       {{"autoComplete", "1"}},
       "line 2 \"auto Read=1\""},
      {"another section",
       "[other]\nautoRead=1\n[defaults]\nautoComplete=1\n",
       {{"autoComplete", "1"}},
       "line 1 \"[other]\""},
      {"prose", "not an ini file at all", {}, "line 1 \"not an ini file at all\""},
      // A hand edit in another encoding spoils its own line only.
      {"a Latin-1 letter in a comment",
       "[defaults]\n# caf\xE9 au lait\nautoRead=1\nswitchSimplified=繁體\n",
       {{"autoRead", "1"}, {"switchSimplified", "繁體"}},
       "line 2 is not UTF-8 text"},
      {"a value that is not text",
       "[defaults]\nautoComplete=1\nswitchSimplified=\xC1\xE5\xCC\xE5\nautoRead=1\n",
       {{"autoComplete", "1"}, {"autoRead", "1"}},
       "line 3 is not UTF-8 text"},
      {"a NUL byte in a line",
       std::string("[defaults]\nautoRead=1\nfolder=a\0b\n", 33),
       {{"autoRead", "1"}},
       "line 3 is not UTF-8 text"},
      {"a first line that is not text",
       "\xFF\xFEs\nautoRead=1\n",
       {{"autoRead", "1"}},
       "line 1 is not UTF-8 text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    fs::path file = dir.path() / "defaults";
    writeFile(file, c.content);
    LogCapture log;
    FileUserDefaults defaults(file.string());
    // Only these four keys are compared, so a new case that uses another key must add it to this
    // list or its value goes unchecked.
    for (const char* key : {"autoRead", "autoComplete", "switchSimplified", "folder"}) {
      auto expected = c.read.find(key);
      EXPECT_EQ(defaults.stringForKey(key),
                expected == c.read.end() ? std::nullopt : std::optional(expected->second))
          << key;
    }
    if (c.warningAbout) {
      // Exactly one warning, which must name both the line and the file. In the case of the other
      // section, the autoRead line below the header "[other]" is skipped without a second warning.
      ASSERT_EQ(log.lines.size(), 1u) << ::testing::PrintToString(log.lines);
      EXPECT_NE(log.lines[0].find(c.warningAbout), std::string::npos) << log.lines[0];
      EXPECT_NE(log.lines[0].find(file.string()), std::string::npos) << log.lines[0];
    } else {
      // Compared with an empty list instead of asking for its size, so a failure prints the lines
      // that were logged.
      EXPECT_EQ(log.lines, std::vector<std::string>{});
    }
    // Nothing is moved aside; the file is as the user wrote it.
    EXPECT_EQ(filesStartingWith(dir.path(), "defaults.corrupt").size(), 0u);
    EXPECT_EQ(readFile(file), c.content);
  }
}

// The boundary to the test above: "\xFF\xFEs\nautoRead=1\n" stays in place because a good setting
// follows its spoiled line, while the second sample here has only an empty line between spoiled
// ones and is moved. The first and last samples carry explicit lengths, 19 and 4, as they contain
// NUL bytes.
TEST(UserDefaultsFile, WhatIsNotTextIsMovedAsideAndKeptByteForByte) {
  // Not one line of these is a settings line.
  const std::string notText[] = {std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\x01", 19),
                                 "\xC1\xE5\xCC\xE5\n\n\xFF\n", std::string("\0\0\0\0", 4)};
  for (const std::string& content : notText) {
    SCOPED_TRACE(::testing::PrintToString(content));
    TempDir dir;
    fs::path file = dir.path() / "defaults";
    writeFile(file, content);
    LogCapture log;
    FileUserDefaults defaults(file.string());
    EXPECT_FALSE(defaults.boolForKey("x"));
    // Opening the store has already moved the file, and that one act is logged once, however many
    // lines could not be read.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("moved to"), std::string::npos) << log.lines[0];
    auto aside = filesStartingWith(dir.path(), "defaults.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(aside.begin()->second, content);
    // The store carries on with the built-in values, and can write a sound file again.
    SettingsWindowController store(defaults, nullptr);
    // The built-in script, since nothing could be taken from the old content.
    EXPECT_EQ(store.getText("switchSimplified"), "简体");
    EXPECT_EQ(FileUserDefaults(file.string()).stringForKey("switchSimplified"), "简体");
  }
}

TEST(UserDefaultsFile, SetAsideCopiesNeverReplaceEarlierOnes) {
  TempDir dir;
  fs::path file = dir.path() / "defaults";
  // Earlier copies under every name a copy made around now could take.
  auto now = std::chrono::duration_cast<std::chrono::seconds>(
                 std::chrono::system_clock::now().time_since_epoch())
                 .count();
  std::map<std::string, std::string> earlier;
  // With now at 100 this takes the names for 99 to 105, seven in all, so a copy stamped with the
  // current second finds its plain name in use and has to choose another.
  for (auto stamp = now - 1; stamp <= now + 5; ++stamp) {
    std::string name = "defaults.corrupt-" + std::to_string(stamp);
    earlier[name] = "earlier copy " + std::to_string(stamp);
    writeFile(dir.path() / name, earlier[name]);
  }
  // The NUL inside the counted length is what makes each content no text. The two rounds usually
  // fall in the same second, so the second copy must also keep clear of the first one's name.
  for (const std::string& content : {std::string("first\0", 6), std::string("second\0", 7)}) {
    writeFile(file, content);
    LogCapture log;
    FileUserDefaults defaults(file.string());
    EXPECT_TRUE(log.containsText("moved to"));
  }
  auto aside = filesStartingWith(dir.path(), "defaults.corrupt-");
  // Looking up a lost copy in aside gives an empty text, which differs from the earlier content
  // and so fails here under its name.
  for (const auto& [name, content] : earlier) EXPECT_EQ(aside[name], content) << name;
  std::set<std::string> contents;
  for (const auto& [name, content] : aside) contents.insert(content);
  EXPECT_TRUE(contents.count(std::string("first\0", 6)));
  EXPECT_TRUE(contents.count(std::string("second\0", 7)));
  // Seven earlier copies and two new ones make nine. A smaller number would mean that one copy had
  // taken another's place.
  EXPECT_EQ(aside.size(), earlier.size() + 2);
}

// Root is not stopped by permission bits, so the store is opened inside asAnotherUser. Two ways of
// being shut out are tried: the user's own file with no permissions, and a private file that
// belongs to someone else.
TEST(UserDefaultsFile, AFileThatCannotBeReadIsNeverWritten) {
  struct Case {
    const char* name;
    fs::perms perms;
    bool otherOwner;
  } cases[] = {
      {"mode 0000", fs::perms::none, false},
      {"another owner's private file", fs::perms::owner_read | fs::perms::owner_write, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.otherOwner && geteuid() != 0) continue;  // only root can give a file away
    TempDir dir;
    // With the folder open to all, moving or replacing the file would succeed. That it stays put
    // is then the store's own decision and not the folder's doing.
    fs::permissions(dir.path(), fs::perms::all);  // the other user may create files here
    fs::path file = dir.path() / "defaults";
    const std::string content = "[defaults]\nautoRead=1\nswitchSimplified=繁體\n";
    writeFile(file, content);
    // The mode is set only after the content is written, and raised again before the file is read
    // back at the end, because mode 0000 keeps out an ordinary owner too.
    fs::permissions(file, c.perms);
    // In the other case the file stays with root, and its owner-only mode is what shuts the other
    // user out.
    if (geteuid() == 0 && !c.otherOwner) {
      // As root the child becomes the nobody user: make the file its own.
      ASSERT_EQ(chown(file.c_str(), 65534, 65534), 0);
    }
    bool ok = asAnotherUser([&] {
      LogCapture log;
      FileUserDefaults defaults(file.string());
      // One log line giving the cause, and no value for a key that does stand in the file: content
      // that could not be read must not be guessed at.
      bool good = log.lines.size() == 1 &&
                  log.lines[0].find("Permission denied") != std::string::npos &&
                  !defaults.stringForKey("switchSimplified");
      defaults.setBool(true, "autoComplete");
      // The order matters: synchronize has to fail first, and the change must still be in memory
      // after that failure.
      good = good && !defaults.synchronize() && defaults.boolForKey("autoComplete");
      SettingsWindowController store(defaults, nullptr);
      // The file says 繁體, but the store never saw it, so the controller falls back to the built-in
      // 简体.
      good = good && store.getText("switchSimplified") == "简体";
      // The checks are folded into one bool, which cannot say which of them failed, so the
      // captured lines are printed as a lead.
      if (!good) {
        for (const auto& line : log.lines) std::fprintf(stderr, "logged: %s\n", line.c_str());
      }
      return good;
    });
    EXPECT_TRUE(ok);
    // Not moved, not replaced, nothing beside it.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(readFile(file), content);
    size_t entries = 0;
    // The condition holds for every entry, so this counts them all, whatever their type; one means
    // only the settings file itself.
    for (auto& entry : fs::directory_iterator(dir.path())) entries += !entry.path().empty();
    EXPECT_EQ(entries, 1u);
  }
}

// A folder that cannot be locked (mode 0300: it can be written but not opened to read) is no
// folder to write in unguarded: the setting stays in memory and the user is told, rather than
// a change another process makes meanwhile being lost.
TEST(UserDefaultsFile, AFolderThatCannotBeLockedIsNotWrittenUnguarded) {
  TempDir dir;
  fs::permissions(dir.path(), fs::perms::all);  // the other user may come in
  fs::path folder = dir.path() / "numberinput";
  fs::create_directories(folder);
  const std::string content = "[defaults]\nautoRead=1\n";
  writeFile(folder / "defaults", content);
  // Folder and file both go to the user the lambda runs as, so that the folder's missing read
  // permission is the only thing in the way.
  if (geteuid() == 0) {
    ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
    ASSERT_EQ(chown((folder / "defaults").c_str(), 65534, 65534), 0);
  }
  fs::permissions(folder, fs::perms::owner_write | fs::perms::owner_exec);
  bool ok = asAnotherUser([&] {
    WarningCapture warnings;
    FileUserDefaults defaults((folder / "defaults").string());
    defaults.setBool(true, "autoComplete");
    // autoRead comes from the file, so the file could be read by its path; only the write was
    // refused. Each phrase must turn up in exactly one warning, so repeating the message would
    // fail as well.
    bool good = !defaults.synchronize() && defaults.boolForKey("autoComplete") &&
                defaults.boolForKey("autoRead") &&
                warnings.containing("cannot write the settings file") == 1 &&
                warnings.containing("Permission denied") == 1;
    for (const auto& line : warnings.lines()) std::fprintf(stderr, "warned: %s\n", line.c_str());
    return good;
  });
  fs::permissions(folder, fs::perms::owner_all);
  EXPECT_TRUE(ok);
  EXPECT_EQ(readFile(folder / "defaults"), content);
}

TEST(UserDefaultsFile, PathsThatAreNoRegularFileAreLeftAlone) {
  struct Case {
    const char* name;
    // Returns void because ASSERT_EQ needs a void function. A failure there leaves only the
    // lambda, not the test around it.
    std::function<void(const fs::path&)> make;
    fs::file_type type;  // of what the path stands for, before and after
  } cases[] = {
      {"a folder", [](const fs::path& p) { fs::create_directories(p / "inside"); },
       fs::file_type::directory},
      {"a FIFO", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
       fs::file_type::fifo},
      {"a link to a device", [](const fs::path& p) { fs::create_symlink("/dev/null", p); },
       fs::file_type::character},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    fs::path path = dir.path() / "defaults";
    c.make(path);
    LogCapture log;
    // Nobody writes to the FIFO, so a store that opened it in the ordinary blocking way would hang
    // here instead of logging.
    FileUserDefaults defaults(path.string());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("left alone"), std::string::npos) << log.lines[0];
    defaults.setBool(true, "autoRead");
    // The write is refused too, not just the read, and the value set above lives on in memory.
    EXPECT_FALSE(defaults.synchronize());
    EXPECT_TRUE(defaults.boolForKey("autoRead"));
    // status follows links, so the link is judged by the device it points to and has to lead to a
    // character device still.
    EXPECT_EQ(fs::status(path).type(), c.type);
    // Nothing renamed, nothing created beside it.
    size_t entries = 0;
    // The iterator does not descend, so the folder named "inside" in the first case is not
    // counted.
    for (auto& entry : fs::directory_iterator(dir.path())) entries += !entry.path().empty();
    EXPECT_EQ(entries, 1u);
  }
  // Checks the device itself. Run as root, a store that renamed a new file over the link's target
  // would have turned it into a regular file.
  EXPECT_EQ(fs::status("/dev/null").type(), fs::file_type::character);
}

TEST(UserDefaultsFile, ASymlinkStaysALinkAndItsTargetIsWritten) {
  struct Case {
    const char* name;
    bool relative;
    bool targetExists;
  } cases[] = {{"relative link", true, true},
               {"absolute link", false, true},
               {"link to a file not yet made", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    fs::path dotfiles = dir.path() / "dotfiles";
    fs::path config = dir.path() / "config" / "numberinput";
    fs::create_directories(dotfiles);
    fs::create_directories(config);
    fs::path target = dotfiles / "defaults";
    // Without this the link dangles: reading finds nothing, and the first write has to create the
    // target and not a file in the link's place.
    if (c.targetExists) writeFile(target, "# kept in git\n[defaults]\nautoRead=1\n");
    fs::path link = config / "defaults";
    // A relative link is resolved from the folder it lies in: from config/numberinput, two steps
    // up and then dotfiles/defaults is the target above. Resolving it from the working directory
    // would miss.
    fs::create_symlink(c.relative ? fs::path("../../dotfiles/defaults") : target, link);
    // Kept so the test can tell that the link was not made anew, for example with an absolute path
    // instead of the relative one.
    const fs::path linkText = fs::read_symlink(link);

    FileUserDefaults defaults(link.string());
    EXPECT_EQ(defaults.boolForKey("autoRead"), c.targetExists);
    defaults.setBool(true, "autoComplete");
    ASSERT_TRUE(defaults.synchronize());

    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), linkText);
    // Read through the target's own path. Had the store put a file where the link was, the target
    // would lack the new key.
    std::string written = readFile(target);
    EXPECT_NE(written.find("autoComplete=1"), std::string::npos) << written;
    if (c.targetExists) {
      // Position 0 means the comment still opens the file, so the text was edited and not
      // generated afresh.
      EXPECT_EQ(written.find("# kept in git\n"), 0u) << written;
    }
    // Written in the target's own folder; nothing left behind in either.
    EXPECT_EQ(filesStartingWith(config, "").size(), 1u);
    EXPECT_EQ(filesStartingWith(dotfiles, "defaults.tmp").size(), 0u);
  }
}

// A known key is changed where it stands, with its spacing: "switchSimplified = 繁體" keeps the
// blanks around its "=". A new key goes to the end of its section, ahead of the blank line before
// [other], and takes CR LF in the files that use it. In the last case the spoiled switchSimplified
// line is not recognised as that key, so it stays and a new line is added.
TEST(UserDefaultsFile, AWriteKeepsCommentsUnknownKeysAndOtherSections) {
  struct Case {
    const char* name;
    std::string before;
    std::string after;
  } cases[] = {
      {"comments and own keys",
       "# my settings\n[defaults]\n; the script\nswitchSimplified = 繁體\nmyOwnKey=keep\n\n"
       "[other]\nx=y\n",
       "# my settings\n[defaults]\n; the script\nswitchSimplified = 简体\nmyOwnKey=keep\n"
       "autoRead=1\n\n[other]\nx=y\n"},
      {"BOM and CRLF", "\xEF\xBB\xBF# mine\r\n[Defaults]\r\nswitchSimplified=繁體\r\n",
       "\xEF\xBB\xBF# mine\r\n[Defaults]\r\nswitchSimplified=简体\r\nautoRead=1\r\n"},
      {"a skipped line", "[defaults]\nnonsense\n",
       "[defaults]\nnonsense\nautoRead=1\nswitchSimplified=简体\n"},
      {"each line its own line end", "[defaults]\r\nautoRead=0\n# odd\r\r\n",
       "[defaults]\r\nautoRead=1\n# odd\r\r\nswitchSimplified=简体\r\n"},
      {"lines that are not text, byte for byte",
       "# caf\xE9\n[defaults]\nswitchSimplified=\xC1\xE5\xCC\xE5\nautoRead=0\n\xFF\n",
       "# caf\xE9\n[defaults]\nswitchSimplified=\xC1\xE5\xCC\xE5\nautoRead=1\n\xFF\n"
       "switchSimplified=简体\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    fs::path file = dir.path() / "defaults";
    writeFile(file, c.before);
    FileUserDefaults defaults(file.string());
    // The script is set before autoRead, yet the skipped-line case expects autoRead first in the
    // file, so the order of new lines does not follow the order of these calls.
    defaults.setObject("简体", "switchSimplified");
    defaults.setBool(true, "autoRead");
    ASSERT_TRUE(defaults.synchronize());
    EXPECT_EQ(readFile(file), c.after);
  }
}

TEST(UserDefaultsFile, ConcurrentWritersOfDifferentKeysAllLand) {
  // Five processes start together, each sets its own key; every trial must keep all five.
  constexpr int kWriters = 5;
  // A lost update depends on timing and may not show in one round, hence the repeats, each with
  // its own folder and pipe.
  for (int trial = 0; trial < 20; ++trial) {
    SCOPED_TRACE(trial);
    TempDir dir;
    fs::path file = dir.path() / "defaults";
    writeFile(file, "[defaults]\nswitchSimplified=简体\n");
    // The pipe is a starting gate. Nothing is ever written to it; the children wait in read until
    // the last write end closes, which gives them all end-of-file together.
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    std::vector<pid_t> writers;
    for (int i = 0; i < kWriters; ++i) {
      pid_t pid = fork();
      if (pid == 0) {
        // Each child must drop its inherited write end. While any copy is open, read does not see
        // end-of-file, and the children would wait for ever.
        close(gate[1]);
        // Opened before the wait, so what a child has loaded tends to be older than the others'
        // writes, and synchronize has to merge with the file as it is then.
        FileUserDefaults defaults(file.string());
        char go;
        (void)!read(gate[0], &go, 1);  // returns when the gate closes
        defaults.setBool(true, "key" + std::to_string(i));
        // _exit runs no destructors or exit handlers, so a child does not tear down the test state
        // it shares by copy with the parent, such as dir. The outcome travels as the exit status.
        _exit(defaults.synchronize() ? 0 : 1);
      }
      writers.push_back(pid);
    }
    close(gate[0]);
    // This close opens the gate. It comes after the loop, so all five children exist before any
    // can go on.
    close(gate[1]);
    for (pid_t pid : writers) {
      int status = 0;
      waitpid(pid, &status, 0);
      // WIFEXITED comes first: a child ended by a signal has no exit status to read, and counts as
      // a failure.
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    FileUserDefaults reread(file.string());
    for (int i = 0; i < kWriters; ++i)
      EXPECT_TRUE(reread.boolForKey("key" + std::to_string(i))) << "key" << i;
    // The value from before the race must survive five rewrites of the file, not only the new
    // keys.
    EXPECT_EQ(reread.stringForKey("switchSimplified"), "简体");
  }
}

TEST(UserDefaultsFile, TheDefaultPathFollowsTheEnvironmentAndElseThePasswordDatabase) {
  struct passwd* entry = getpwuid(getuid());
  ASSERT_NE(entry, nullptr);
  // Copied at once, because getpwuid returns storage that a later call may overwrite.
  const std::string home = entry->pw_dir;
  // A null pointer stands for an unset variable. The last case shows that a relative
  // XDG_CONFIG_HOME is passed over and that an empty HOME counts as none, so the password database
  // decides.
  struct Case {
    const char* config;
    const char* home;
    std::string path;
  } cases[] = {
      {"/xdg", "/h", "/xdg/numberinput/defaults"},
      {nullptr, "/h", "/h/.config/numberinput/defaults"},
      {nullptr, nullptr, home + "/.config/numberinput/defaults"},
      {"relative", "", home + "/.config/numberinput/defaults"},
  };
  auto saved = [](const char* name) -> std::optional<std::string> {
    // The value is copied into a string, as the pointer from getenv may not outlast the setenv and
    // unsetenv calls below.
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
  };
  std::optional<std::string> config = saved("XDG_CONFIG_HOME"), homeVariable = saved("HOME");
  auto put = [](const char* name, const char* value) {
    // Null removes the variable; an empty string sets it to nothing, which is a case of its own.
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  };
  for (const Case& c : cases) {
    put("XDG_CONFIG_HOME", c.config);
    put("HOME", c.home);
    EXPECT_EQ(FileUserDefaults::defaultPath(), c.path)
        << (c.config ? c.config : "(unset)") << " " << (c.home ? c.home : "(unset)");
  }
  // The environment belongs to the whole test process, so it is put back for later tests. The loop
  // uses EXPECT and not ASSERT, so a failed case does not skip this.
  put("XDG_CONFIG_HOME", config ? config->c_str() : nullptr);
  put("HOME", homeVariable ? homeVariable->c_str() : nullptr);
}

TEST(UserDefaultsFile, UnwritableFolderKeepsValuesInMemory) {
  // Permissions do not stop root, so the folder is blocked by a file of the same name.
  TempDir dir;
  // The settings path will be blocker/defaults. Its parent is a regular file, so no folder can be
  // made there and nothing opened below it, whoever runs the test.
  fs::path blocker = dir.path() / "blocker";
  writeFile(blocker, "a file where the folder should be");
  LogCapture log;
  FileUserDefaults defaults((blocker / "defaults").string());
  defaults.setBool(true, "autoRead");
  EXPECT_FALSE(defaults.synchronize());
  EXPECT_TRUE(defaults.boolForKey("autoRead"));
  EXPECT_TRUE(log.containsText("cannot write"));
  SettingsWindowController store(defaults, nullptr);
  // The controller reads from the same defaults object, so it sees the change though the disk
  // never got it.
  EXPECT_TRUE(store.getBool("autoRead"));
}

// Tests parseBool alone, with no file or log. Here "2" is true and the empty text is plainly
// false; the next test shows that an empty value in a file also draws a warning.
TEST(UserDefaultsFile, BooleansAcceptTheUsualSpellings) {
  struct Case {
    const char* text;
    bool value;
  } cases[] = {{"1", true},   {"0", false}, {"YES", true},    {"true", true}, {"2", true},
               {"no", false}, {"", false},  {"false", false}, {"on", true},   {"Off", false}};
  for (const Case& c : cases) EXPECT_EQ(parseBool(c.text), c.value) << c.text;
}

// A switch edited by hand reads as --set would take it; a value that makes no sense reads as
// off, with a warning.
TEST(UserDefaultsFile, HandEditedSwitchesReadAsSetTakesThem) {
  struct Case {
    const char* text;
    bool value;
    // Tells a switch that is off from one that makes no sense: "off" and "onn" both read as false,
    // but only the second is reported.
    bool warned;
  } cases[] = {{"on", true, false},     {"off", false, false}, {"ON", true, false},
               {"yes", true, false},    {"no", false, false},  {"true", true, false},
               {"False", false, false}, {"1", true, false},    {"maybe", false, true},
               {"", false, true},       {"onn", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TempDir dir;
    fs::path file = dir.path() / "defaults";
    // The empty case writes "learning=" and so leaves the key in place with no value, which is not
    // the same as a missing line.
    writeFile(file, std::string("[defaults]\nlearning=") + c.text + "\n");
    LogCapture log;
    FileUserDefaults defaults(file.string());
    // Read before the log is looked at, so the check below holds whether the warning is given on
    // loading or on reading.
    EXPECT_EQ(defaults.boolForKey("learning"), c.value);
    // The warning must quote key and value, as in "learning=onn is no switch value", and must be
    // absent for the good spellings.
    EXPECT_EQ(log.containsText("learning=" + std::string(c.text) + " is no switch value"), c.warned)
        << ::testing::PrintToString(log.lines);
  }
}

// The lookup by reading is a text among the switches: the script it names, off for anything
// else, and never read (nor warned about) as a switch.
TEST(SettingsStore, ReadingLookupIsTheScriptItNamesOrOff) {
  // Names are matched exactly, unlike switches: "Pinyin" with a capital reads as off. So does "1",
  // which as a switch would be on.
  struct Case {
    const char* stored;  // nullptr: not in the file
    const char* read;
  } cases[] = {{"pinyin", "pinyin"}, {"jyutping", "jyutping"}, {"off", "off"},
               {"1", "off"},         {"Pinyin", "off"},        {nullptr, "off"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "(none)");
    TempDir dir;
    fs::path file = dir.path() / "defaults";
    // Both other texts are present in every case, so only the readingLookup line varies; for the
    // null case it is left out altogether.
    writeFile(file, std::string("[defaults]\nswitchSimplified=简体\nswitchHorizontal=竖排\n") +
                        (c.stored ? std::string("readingLookup=") + c.stored + "\n" : ""));
    LogCapture log;
    FileUserDefaults defaults(file.string());
    SettingsWindowController store(defaults, nullptr);
    EXPECT_EQ(store.getText(settings::kReadingLookup), c.read);
    // False even for "pinyin": asking for this text as a switch gives off and does not parse it.
    // The log check on the next line covers this call too.
    EXPECT_FALSE(store.getBool(settings::kReadingLookup));
    EXPECT_FALSE(log.containsText("no switch value")) << ::testing::PrintToString(log.lines);
  }
}

// The values a host reads from the defaults to hand to a live controller: a text the file lacks
// keeps the value the controller holds (no change, as the store would write it back), the
// orientation's text decides both of its flags, and a store given the values says the same as
// one made from the file.
TEST(SettingsStore, ValuesReadFromTheDefaultsFollowTheTable) {
  SettingValues held;
  // Both held texts differ from the built-in 简体 and 竖排, so a value kept from held cannot be
  // mistaken for a default.
  held.script = settings::kTraditional;
  held.orientation = settings::kHorizontal;
  held.derive();
  // The last case shows three answers to unknown texts: the script "x" is kept as it is, the
  // orientation "diagonal" is kept but sets neither flag, and the reading "Pinyin" becomes off.
  struct Case {
    const char* name;
    std::map<std::string, std::string> stored;
    std::string script, orientation;
    bool vertical, horizontal, autoRead;
    std::string reading;
  } cases[] = {
      {"nothing stored", {}, "繁體", "横排", false, true, false, "off"},
      {"every kind",
       {{"switchSimplified", "香港繁體"},
        {"switchHorizontal", "竖排"},
        {"autoRead", "1"},
        {"readingLookup", "jyutping"}},
       "香港繁體",
       "竖排",
       true,
       false,
       true,
       "jyutping"},
      {"texts no choice names",
       {{"switchSimplified", "x"}, {"switchHorizontal", "diagonal"}, {"readingLookup", "Pinyin"}},
       "x",
       "diagonal",
       false,
       false,
       false,
       "off"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryUserDefaults defaults;
    defaults.values = c.stored;
    // Takes the stored values and falls back on held for a missing script or orientation. A
    // missing switch does not come from held; it reads as off.
    const SettingValues read = settings::read(defaults, held);
    EXPECT_EQ(read.script, c.script);
    EXPECT_EQ(read.orientation, c.orientation);
    EXPECT_EQ(read.vertical, c.vertical);
    EXPECT_EQ(read.horizontal, c.horizontal);
    EXPECT_EQ(read.autoRead, c.autoRead);
    EXPECT_EQ(read.readingLookup, c.reading);
    EXPECT_TRUE(defaults.values == c.stored);  // reading writes nothing

    MemoryUserDefaults fromFile;
    fromFile.values = c.stored;
    // emplace adds a key only when it is absent, so stored texts win and held fills the gaps. This
    // builds the file as it would be with the controller's own texts written back.
    fromFile.values.emplace("switchSimplified", held.script);
    fromFile.values.emplace("switchHorizontal", held.orientation);
    SettingsWindowController made(fromFile, nullptr);
    // Must come after the check that reading wrote nothing: a new controller puts missing texts
    // into its defaults, and the map would no longer equal c.stored.
    SettingsWindowController given(defaults, nullptr);
    // In the first case the controller has just started with the built-in texts, so only adopt can
    // bring it to 繁體 and 横排.
    given.adopt(read);
    // Compared both as values and as states, so adopt must bring the two into line; updating one
    // alone would fail here.
    EXPECT_TRUE(given.values() == made.values());
    EXPECT_EQ(given.states(), made.states());
  }
}

}  // namespace
}  // namespace numberinput::testing
