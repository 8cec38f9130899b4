// The user's own word list: words made by hand (the file, the command line's edits) and made by
// use, as the engine offers them.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <sstream>

#include "store/character_strokes.h"
#include "store/learning/forget_learning.h"
#include "store/learning/learned_store.h"
#include "store/user_words/user_word_edits.h"
#include "store/user_words/user_words.h"
#include "tests/support/harness.h"

namespace numberinput::testing {
namespace {

using Texts = std::vector<std::string>;

// Characters with their stroke codes as the generator stores them: under the full code and a
// prefix. 乐 has two stroke orders.
Edition simplifiedWords() {
  Edition e;
  e.characters = {{12, "赵", 10},    {121234, "赵", 10}, {25, "贵", 10},   {251213, "贵", 10},
                  {34, "翁", 10},    {345541, "翁", 10}, {4425, "快", 10}, {35234, "乐", 10},
                  {32534, "乐", 10}, {35, "乐", 10},     {3525, "鲁", 10}, {311152, "镇", 10},
                  {125434, "速", 10}};
  e.words = {{122534, "赵某某", 900}, {442352, "快速", 10}};
  return e;
}

Edition traditionalWords() {
  Edition e;
  e.characters = {{121234, "趙", 10}, {251213, "貴", 10}, {345541, "翁", 10}};
  e.words = {{122534, "趙某某", 900}};
  return e;
}

class UserWordsTest : public ::testing::Test {
 protected:
  UserWordsTest() {
    std::filesystem::create_directories(data.path() / "numberinput");
    setWarningSink([this](std::string_view line) {
      std::lock_guard<std::mutex> lock(warningsMutex);
      warnings.emplace_back(line);
    });
  }
  ~UserWordsTest() override { setWarningSink(nullptr); }

  // The services every engine of the test shares, as a host's contexts do; made at first use.
  Services& services() {
    if (!services_) {
      ServicePaths paths = ServicePaths::in((data.path() / "numberinput").string());
      paths.wordCacheFile = (cache.path() / "numberinput" / "words.index").string();
      services_.emplace(paths);
    }
    return *services_;
  }
  // Ends them, as a host's end does (no engine may be left).
  void endServices() { services_.reset(); }

  std::string file() const { return (data.path() / "numberinput" / "words.txt").string(); }
  void write(const std::string& text) { std::ofstream(file()) << text; }
  std::string read() const {
    std::ifstream in(file());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // An engine, activated, once the list's thread read the file.
  std::unique_ptr<Engine> engine(bool learning = false, bool associations = false,
                                 bool traditional = false) {
    auto e = std::make_unique<Engine>(services());
    e->set("learning", learning ? "1" : "0");
    e->set("autoComplete", associations ? "1" : "0");
    e->set("switchSimplified", traditional ? "繁體" : "简体");
    e->restart();
    services().words.waitIdle();
    return e;
  }

  Texts shownFor(Engine& e, const std::string& keys) {
    e.type(keys);
    Texts shown = e.shown();
    e.type("<Esc>");
    e.c().resetEnteredText();
    return shown;
  }

  bool warned(const std::string& part) {
    std::lock_guard<std::mutex> lock(warningsMutex);
    return std::any_of(warnings.begin(), warnings.end(), [&](const std::string& line) {
      return line.find(part) != std::string::npos;
    });
  }

  TempDir data;
  TempDir cache;
  FixtureTables tables{simplifiedWords(), traditionalWords()};
  std::mutex warningsMutex;
  std::vector<std::string> warnings;
  std::optional<Services> services_;
};

struct ShownCase {
  const char* name;
  const char* file;
  const char* keys;
  bool associations;
  bool traditional;
  Texts front;  // the first entries shown
};

// Each case: the word list, then the keys; the user's words come before the table's.
const ShownCase kShownCases[] = {
    {"computed code, ahead of the table's word",
     "赵贵翁\n",
     "122534.",
     false,
     false,
     {"赵贵翁", "赵某某"}},
    {"code given after a tab", "# my places\n鲁镇\t5555\n", "5555.", false, false, {"鲁镇"}},
    {"after a byte-order mark, CRLF line ends",
     "\xEF\xBB\xBF赵贵翁\r\n",
     "122534.",
     false,
     false,
     {"赵贵翁", "赵某某"}},
    {"code given after blanks", "鲁镇   3525 # the town\n", "3525.", false, false, {"鲁镇"}},
    {"first stroke order of 乐", "快乐\n", "442352.", false, false, {"快乐", "快速"}},
    {"second stroke order of 乐", "快乐\n", "442325.", false, false, {"快乐"}},
    {"hand-made before made by use",
     "快乐 # auto\n快鲁\n",
     "442352.",
     false,
     false,
     {"快鲁", "快乐", "快速"}},
    {"a word given twice keeps its first place, with the codes of both lines",
     "快乐\t5555\n快鲁\n快乐\n",
     "442352.",
     false,
     false,
     {"快乐", "快鲁", "快速"}},
    {"a word given twice, under the code of its first line",
     "快乐\t5555\n快鲁\n快乐\n",
     "5555.",
     false,
     false,
     {"快乐"}},
    {"association after its first character", "赵贵翁\n", "121234 ", true, false, {"贵翁", "某某"}},
    {"wildcard", "赵贵翁\n", "122536.", false, false, {"赵贵翁", "赵某某"}},
    {"traditional edition", "趙貴翁\n", "122534.", false, true, {"趙貴翁", "趙某某"}},
    {"not in character mode", "赵贵翁\n", "122534", false, false, {"122534"}},
};

TEST_F(UserWordsTest, WordsShowWhereTheUserLooksForThem) {
  for (const ShownCase& c : kShownCases) {
    SCOPED_TRACE(c.name);
    write(c.file);
    auto e = engine(false, c.associations, c.traditional);
    Texts shown = shownFor(*e, c.keys);
    ASSERT_GE(shown.size(), c.front.size());
    EXPECT_EQ(Texts(shown.begin(), shown.begin() + static_cast<long>(c.front.size())), c.front);
  }
}

TEST_F(UserWordsTest, TheFirstCharacterCommitsTheWholeWord) {
  write("赵贵翁\n");
  auto e = engine();
  e->type("122534. ");
  EXPECT_EQ(e->client.inserted, Texts{"赵贵翁"});
}

TEST_F(UserWordsTest, AWordTheTablesCannotCodeIsRejectedWithItsLine) {
  write("赵贵翁\n# 鑫 is in no table\n赵鑫\n鲁镇\t12x\n");
  auto e = engine();
  EXPECT_TRUE(warned("line 3: 赵鑫: 鑫 has no stroke code in the tables"));
  EXPECT_TRUE(warned("line 4: the code \"12x\" is not 1 to 6 strokes 1-5, skipped"));
  EXPECT_EQ(shownFor(*e, "122534.").front(), "赵贵翁");

  CharacterStrokes strokes;
  ASSERT_TRUE(strokes.addTable((tables.dir() / "QorUsb.db").string(), nullptr));
  WordEdit added = addUserWord(file(), "赵鑫", strokes);
  EXPECT_EQ(added.status, WordEdit::Status::kRejected);
  EXPECT_EQ(added.message, "赵鑫: 鑫 has no stroke code in the tables");
  EXPECT_EQ(read(), "赵贵翁\n# 鑫 is in no table\n赵鑫\n鲁镇\t12x\n");
}

TEST_F(UserWordsTest, AnotherProcessesChangeShowsAtTheNextActivation) {
  write("赵贵翁\n");
  auto e = engine();
  EXPECT_EQ(shownFor(*e, "5555.").front(), "5555");
  write("赵贵翁\n鲁镇\t5555\n");
  e->restart();
  services().words.waitIdle();
  EXPECT_EQ(shownFor(*e, "5555.").front(), "鲁镇");
  std::filesystem::remove(file());
  e->restart();
  services().words.waitIdle();
  EXPECT_EQ(shownFor(*e, "122534.").front(), "赵某某");
}

// A host started after another read the list takes the words from the cache that one left,
// unless something they were coded from changed since: then it codes them again.
TEST_F(UserWordsTest, TheNextHostTakesTheWordsFromTheCacheOnlyWhileNothingChanged) {
  namespace fs = std::filesystem;
  const fs::path index = cache.path() / "numberinput" / "words.index";
  struct Case {
    const char* name;
    std::function<void()> change;
    const char* keys;
    Texts front;
    bool fromCache;
  };
  const Case cases[] = {
      {"nothing changed", [] {}, "122534.", {"赵贵翁", "赵某某"}, true},
      {"another word of the same length, the file's time kept",
       [&] {
         const auto time = fs::last_write_time(file());
         write("快乐鲁\n");
         fs::last_write_time(file(), time);
       },
       "443535.",
       {"快乐鲁"},
       false},
      {"the tables written again",
       [&] {
         const fs::path table = tables.dir() / "QorUsb.db";
         fs::last_write_time(table, fs::last_write_time(table) + std::chrono::seconds(1));
       },
       "122534.",
       {"赵贵翁", "赵某某"},
       false},
      {"the cache cut short",
       [&] { fs::resize_file(index, fs::file_size(index) - 9); },
       "122534.",
       {"赵贵翁", "赵某某"},
       false},
      {"a byte of the cache changed",
       [&] {
         std::fstream bytes(index, std::ios::in | std::ios::out | std::ios::binary);
         bytes.seekp(40);
         bytes.put('\x7f');
       },
       "122534.",
       {"赵贵翁", "赵某某"},
       false},
  };
  std::mutex linesMutex;
  std::vector<std::string> lines;
  setLogSink([&](std::string_view line) {
    std::lock_guard<std::mutex> lock(linesMutex);
    lines.emplace_back(line);
  });
  struct LogOff {
    ~LogOff() { setLogSink(nullptr); }
  } logOff;
  const std::string fromCache = "from " + index.string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write("赵贵翁\n");
    engine();  // the first host: leaves the cache of this text
    ASSERT_TRUE(fs::exists(index));
    c.change();
    endServices();
    lines.clear();
    auto e = engine();
    {
      std::lock_guard<std::mutex> lock(linesMutex);
      EXPECT_EQ(std::any_of(lines.begin(), lines.end(),
                            [&](const std::string& line) {
                              return line.find(fromCache) != std::string::npos;
                            }),
                c.fromCache);
    }
    Texts shown = shownFor(*e, c.keys);
    ASSERT_GE(shown.size(), c.front.size());
    EXPECT_EQ(Texts(shown.begin(), shown.begin() + static_cast<long>(c.front.size())), c.front);
    e.reset();
    endServices();
  }
}

// A list longer than any user keeps costs each host the words it offers, not the file: the
// first kMaxWords are offered, the rest stay in the file and are named once.
TEST_F(UserWordsTest, AListOverTheCapOffersItsFirstWordsAndKeepsTheRest) {
  auto nth = [](size_t n) {
    std::string word;
    // Four of U+4E00 to U+4E1F: a million and more words, none alike.
    for (int i = 0; i < 4; ++i, n /= 32) word += std::string("\xE4\xB8") + char(0x80 + n % 32);
    return word;
  };
  std::string text = "# a long list\n";
  text.reserve(UserWords::kMaxWords * 16);
  for (size_t n = 0; n < UserWords::kMaxWords; ++n) text += nth(n) + "\t11\n";
  text += "鲁镇\t5555\n快鲁\t5554\n";
  write(text);
  auto e = engine();
  auto index = services().words.index();
  ASSERT_TRUE(index);
  EXPECT_EQ(index->size(), UserWords::kMaxWords);
  EXPECT_TRUE(index->holds(nth(0)));
  EXPECT_TRUE(index->holds(nth(UserWords::kMaxWords - 1)));
  EXPECT_FALSE(index->holds("鲁镇"));
  EXPECT_EQ(shownFor(*e, "5555."), Texts{"5555"});
  {
    std::lock_guard<std::mutex> lock(warningsMutex);
    EXPECT_EQ(std::count_if(warnings.begin(), warnings.end(),
                            [](const std::string& line) {
                              return line.find("line " + std::to_string(UserWords::kMaxWords + 2) +
                                               " and the lines after it are kept") !=
                                     std::string::npos;
                            }),
              1)
        << ::testing::PrintToString(warnings);
  }
  // An edit keeps every line, read or not.
  ASSERT_TRUE(UserWords::edit(
      file(), [](UserWordsDocument& document) { return document.add("赵贵翁", "", false); },
      nullptr));
  EXPECT_EQ(read(), text + "赵贵翁\n");
}

TEST_F(UserWordsTest, EditsKeepCommentsOrderAndSymlinks) {
  std::filesystem::path real = data.path() / "versioned-words.txt";
  std::ofstream(real) << "# mine\n鲁镇\t3525\n\n快乐\n";
  std::filesystem::create_symlink(real, file());
  CharacterStrokes strokes;
  ASSERT_TRUE(strokes.addTable((tables.dir() / "QorUsb.db").string(), nullptr));
  WordEdit added = addUserWord(file(), "赵贵翁", strokes);
  EXPECT_EQ(added.status, WordEdit::Status::kDone);
  EXPECT_EQ(added.codes, Texts{"122534"});
  EXPECT_EQ(removeUserWord(file(), "鲁镇").status, WordEdit::Status::kDone);
  EXPECT_EQ(removeUserWord(file(), "鲁镇").status, WordEdit::Status::kRejected);
  EXPECT_TRUE(std::filesystem::is_symlink(file()));
  EXPECT_EQ(read(), "# mine\n\n快乐\n赵贵翁\n");
  std::string problem;
  auto listed = listUserWords(file(), strokes, &problem);
  ASSERT_EQ(listed.size(), 2u);
  Texts codes = listed[0].codes;
  std::sort(codes.begin(), codes.end());
  EXPECT_EQ(codes, (Texts{"442325", "442352"}));
}

// Each line keeps its own line end, whichever the others have; an added line takes CRLF when
// the file has any.
TEST_F(UserWordsTest, EditsKeepEachLinesOwnLineEnd) {
  const std::string before = "# mine\r\n鲁镇\t3525\n# odd\r\r\n快乐\n";
  write(before);
  ASSERT_TRUE(UserWords::edit(
      file(), [](UserWordsDocument& document) { return document.add("赵贵翁", "", false); },
      nullptr));
  EXPECT_EQ(read(), before + "赵贵翁\r\n");
  ASSERT_TRUE(UserWords::edit(
      file(), [](UserWordsDocument& document) { return document.remove("鲁镇") == 1; }, nullptr));
  EXPECT_EQ(read(), "# mine\r\n# odd\r\r\n快乐\n赵贵翁\r\n");
}

TEST_F(UserWordsTest, AnUnreadableListIsNeverWritten) {
  std::filesystem::create_directories(file());  // a folder where the file should be
  CharacterStrokes strokes;
  WordEdit added = addUserWord(file(), "赵贵翁 122534", strokes);
  EXPECT_EQ(added.status, WordEdit::Status::kFileError);
  EXPECT_NE(added.message.find("is a folder"), std::string::npos) << added.message;
  EXPECT_TRUE(std::filesystem::is_directory(file()));
}

// A data folder of mode 0300 can be written but not opened to be locked: no edit is made
// unguarded there (a word another process adds meanwhile would be lost); it is refused, and
// the reason given.
TEST_F(UserWordsTest, AFolderThatCannotBeLockedIsNotWrittenUnguarded) {
  namespace fs = std::filesystem;
  const fs::path folder = data.path() / "numberinput";
  std::ofstream(file()) << "赵贵翁\n";
  CharacterStrokes strokes;
  ASSERT_TRUE(strokes.addTable((tables.dir() / "QorUsb.db").string(), nullptr));
  fs::permissions(data.path(), fs::perms::all);  // the other user may come in
  if (geteuid() == 0) {
    ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
    ASSERT_EQ(chown(file().c_str(), 65534, 65534), 0);
  }
  fs::permissions(folder, fs::perms::owner_write | fs::perms::owner_exec);
  bool refused = asAnotherUser([&] {
    WordEdit added = addUserWord(file(), "快乐", strokes);
    std::fprintf(stderr, "--add-word: %s\n", added.message.c_str());
    return added.status == WordEdit::Status::kFileError &&
           added.message.find("Permission denied") != std::string::npos;
  });
  fs::permissions(folder, fs::perms::owner_all);
  EXPECT_TRUE(refused);
  std::ifstream in(file());
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "赵贵翁\n");
}

TEST_F(UserWordsTest, FiveProcessesAddingAtOnceAllLand) {
  const Texts words = {"赵贵", "贵翁", "翁赵", "快乐", "乐快"};
  CharacterStrokes strokes;
  ASSERT_TRUE(strokes.addTable((tables.dir() / "QorUsb.db").string(), nullptr));
  std::vector<pid_t> children;
  for (const std::string& word : words) {
    pid_t child = fork();
    if (child == 0) {
      for (int i = 0; i < 20; ++i) addUserWord(file(), i == 0 ? word : word + "镇 1", strokes);
      _exit(addUserWord(file(), word, strokes).status == WordEdit::Status::kDone ? 0 : 1);
    }
    children.push_back(child);
  }
  for (pid_t child : children) {
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::string problem;
  auto listed = listUserWords(file(), strokes, &problem);
  for (const std::string& word : words) {
    EXPECT_EQ(std::count_if(listed.begin(), listed.end(),
                            [&](const ListedWord& w) { return w.word == word; }),
              1)
        << word;
    EXPECT_EQ(std::count_if(listed.begin(), listed.end(),
                            [&](const ListedWord& w) { return w.word == word + "镇"; }),
              1)
        << word;
  }
  EXPECT_EQ(listed.size(), 10u);
}

// Types 快 and 乐 one by one from their character lists, then a key the application takes.
void typeRun(Engine& e) {
  e.type("4425 35234 a");
}

TEST_F(UserWordsTest, ARunTypedTwiceBecomesAWordMadeByUse) {
  write("赵贵翁\n");
  auto e = engine(/*learning=*/true);
  typeRun(*e);
  services().words.waitIdle();
  EXPECT_EQ(read(), "赵贵翁\n") << "after one run";
  typeRun(*e);
  services().words.waitIdle();
  EXPECT_EQ(read(), "赵贵翁\n快乐\t# auto\n");
  EXPECT_EQ(shownFor(*e, "442325.").front(), "快乐");

  // Clearing learning forgets it and keeps the hand-made word.
  EXPECT_TRUE(forgetLearning(services().learned, services().words));
  EXPECT_EQ(read(), "赵贵翁\n");
}

// Forward Delete and the entry's number forget a word made by use: it leaves the list, and a
// run typed once more does not make it again at once. A word the user wrote stays.
TEST_F(UserWordsTest, DeleteAndANumberForgetAWordMadeByUseAndKeepAHandMadeOne) {
  write("赵贵翁\n");
  auto e = engine(/*learning=*/true);
  typeRun(*e);
  typeRun(*e);
  services().words.waitIdle();
  ASSERT_EQ(read(), "赵贵翁\n快乐\t# auto\n");
  e->type("442325.");
  ASSERT_EQ(e->shown().front(), "快乐");
  e->type("<Del>1");
  services().words.waitIdle();
  EXPECT_EQ(read(), "赵贵翁\n");
  e->type("<Esc>");
  e->c().resetEnteredText();
  EXPECT_NE(shownFor(*e, "442325.").front(), "快乐");
  typeRun(*e);
  services().words.waitIdle();
  EXPECT_EQ(read(), "赵贵翁\n") << "one run after the forget makes no word yet";
  typeRun(*e);
  services().words.waitIdle();
  EXPECT_EQ(read(), "赵贵翁\n快乐\t# auto\n") << "typed twice again, it is made again";

  e->type("122534.<Del>1");
  services().words.waitIdle();
  EXPECT_EQ(read(), "赵贵翁\n快乐\t# auto\n");
  EXPECT_EQ(shownFor(*e, "122534.").front(), "赵贵翁");
}

TEST_F(UserWordsTest, NoWordIsMadeByUseWhereNothingIsLearned) {
  struct Case {
    const char* name;
    bool learning;
    bool privateField;
    const char* run;
  };
  const Case cases[] = {
      {"learning off", false, false, "4425 35234 a"},
      {"private field", true, true, "4425 35234 a"},
      {"something typed between", true, false, "4425 a35234 a"},
      {"one character", true, false, "4425 a"},
      {"a word of the list already", true, false, "4425 3525 a"},
      {"a word of the tables", true, false, "4425 125434 a"},
  };
  write("# none yet\n快鲁 # auto\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto e = engine(c.learning);
    e->c().setPrivateField(c.privateField);
    for (int i = 0; i < 3; ++i) e->type(c.run);
    services().words.waitIdle();
    EXPECT_EQ(read(), "# none yet\n快鲁 # auto\n");
  }
}

}  // namespace
}  // namespace numberinput::testing
