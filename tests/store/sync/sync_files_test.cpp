// The sync folder's files: what a snapshot reads back as, which damaged ones are refused, and
// which names of the folder are whose snapshots.
#include <gtest/gtest.h>

#include "store/sync/sync_files.h"

namespace numberinput::sync {
namespace {

// An installation's id is sixteen lowercase hex digits. The cases below refuse fifteen digits,
// capitals and other letters.
constexpr char kId[] = "0123456789abcdef";

TEST(SyncFiles, SnapshotsReadBackAsWrittenWhateverTheirFieldsHold) {
  WordsSnapshot words{kId, {}};
  words.words["赵贵翁"] = WordState{true, 1700000000123, kId, "122534", false};
  // Tab and newline separate fields and lines in the file, and the backslash starts an escape, so
  // a word holding all three comes back only if each is escaped.
  words.words["a\tb\\c\nd"] = WordState{true, 5, "fedcba9876543210", "", true};
  // A removed word stays in the snapshot with present false. Were it dropped, other installations
  // could not tell a removal from a word never seen.
  words.words["鲁镇"] = WordState{false, 7, kId, "", false};
  WordsSnapshot wordsBack;
  std::string why;
  ASSERT_TRUE(parseWords(formatWords(words), wordsBack, &why)) << why;
  EXPECT_EQ(wordsBack.installation, kId);
  ASSERT_EQ(wordsBack.words.size(), 3u);
  for (const auto& [word, state] : words.words) {
    const WordState& back = wordsBack.words.at(word);
    EXPECT_EQ(back.present, state.present) << word;
    EXPECT_EQ(back.stamp, state.stamp) << word;
    EXPECT_EQ(back.origin, state.origin) << word;
    EXPECT_EQ(back.code, state.code) << word;
    EXPECT_EQ(back.madeByUse, state.madeByUse) << word;
  }

  LearnedSnapshot learned{kId, {}};
  learned.counts[{"s|25", "中"}] = LearnedCount{3, 99};
  // The largest int64_t: the count must not pass through a narrower type or a double. The text
  // holds a backslash followed by the letter n, which must not come back as a newline.
  learned.counts[{"a|中\t", "国\\n"}] = LearnedCount{9223372036854775807, 1};
  LearnedSnapshot learnedBack;
  ASSERT_TRUE(parseLearned(formatLearned(learned), learnedBack, &why)) << why;
  EXPECT_EQ(learnedBack.counts.size(), 2u);
  EXPECT_EQ(learnedBack.counts.at({"s|25", "中"}).count, 3);
  EXPECT_EQ(learnedBack.counts.at({"a|中\t", "国\\n"}).count, 9223372036854775807);
}

TEST(SyncFiles, ASnapshotThatIsNotWholeIsRefused) {
  WordsSnapshot words{kId, {}};
  // Twenty words make the last line "end 20", so one of the cuts leaves "end 2", which must not
  // pass for a whole file either.
  for (int i = 0; i < 20; ++i)
    words.words["词" + std::to_string(i)] = WordState{true, 1, kId, "", 0};
  const std::string whole = formatWords(words);
  // Every cut short of the whole: a sync engine or a crash left the first bytes only.
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    // A new target for each try. The null pointer shows that the reason is optional.
    WordsSnapshot back;
    EXPECT_FALSE(parseWords(whole.substr(0, cut), back, nullptr)) << cut;
  }
  struct Case {
    const char* name;
    std::string text;
  };
  // A valid start, so that the cases built on it fail for their word lines or their count alone.
  const std::string head = std::string("numberinput sync words 1\ninstallation ") + kId + "\n";
  // A whole word line has six fields parted by tabs: sign, stamp, origin, word, code and a last
  // mark. The code may be empty but its tab stays, so the short line has only five. "A line too
  // many" has two words where the end line says one.
  const Case cases[] = {
      {"another version",
       "numberinput sync words 2\ninstallation " + std::string(kId) + "\nend 0\n"},
      {"no installation", "numberinput sync words 1\nend 0\n"},
      {"a bad installation", "numberinput sync words 1\ninstallation XYZ\nend 0\n"},
      {"a line too many", head + "+\t1\t" + kId + "\t词\t\t-\n+\t1\t" + kId + "\t语\t\t-\nend 1\n"},
      {"a line with a field short", head + "+\t1\t" + kId + "\t词\t\nend 1\n"},
      {"a stamp that is no number", head + "+\tx\t" + kId + "\t词\t\t-\nend 1\n"},
      {"a bad escape", head + "+\t1\t" + kId + "\t词\\q\t\t-\nend 1\n"},
      {"a learned file",
       std::string("numberinput sync learned 1\ninstallation ") + kId + "\nend 0\n"},
  };
  for (const Case& c : cases) {
    WordsSnapshot back;
    std::string why;
    EXPECT_FALSE(parseWords(c.text, back, &why)) << c.name;
    // Every refusal has to give a reason.
    EXPECT_FALSE(why.empty()) << c.name;
  }
  LearnedSnapshot learned;
  // The line is well formed and its number matches "end 1"; only the leading count of 0 is
  // refused.
  EXPECT_FALSE(parseLearned(
      std::string("numberinput sync learned 1\ninstallation ") + kId + "\n0\t1\tk\tt\nend 1\n",
      learned, nullptr))
      << "a count of nothing";
}

TEST(SyncFiles, NamesOfTheFolderAreTheSnapshotsOfTheInstallationTheyName) {
  using Kind = FileRole::Kind;
  struct Case {
    const char* name;
    Kind kind;
    bool conflict;
  };
  // After the id only the marks of a conflict copy may stand before the extension:
  // ".sync-conflict-" or a "conflicted copy" in brackets. Thus "-old" makes a name foreign, as
  // does anything before the id or after the extension.
  const Case cases[] = {
      {"0123456789abcdef.words", Kind::kWords, false},
      {"0123456789abcdef.learned", Kind::kLearned, false},
      {"0123456789abcdef.sync-conflict-20270104-101500-ABCDEFG.words", Kind::kWords, true},
      {"0123456789abcdef (conflicted copy 2027-01-04 101500).learned", Kind::kLearned, true},
      {"0123456789abcdef (laptop's conflicted copy 2027-01-04).words", Kind::kWords, true},
      // Temporary files of sync engines and editors, and what merely looks like a snapshot.
      {".syncthing.0123456789abcdef.words.tmp", Kind::kOther, false},
      {"~0123456789abcdef.words", Kind::kOther, false},
      {".~lock.0123456789abcdef.words#", Kind::kOther, false},
      {"0123456789abcdef.words.tmp-4242", Kind::kOther, false},
      {"0123456789abcdef.words.tmp", Kind::kOther, false},
      {"0123456789ABCDEF.words", Kind::kOther, false},
      {"0123456789abcde.words", Kind::kOther, false},
      {"0123456789abcdef-old.words", Kind::kOther, false},
      {"notes.txt", Kind::kOther, false},
  };
  for (const Case& c : cases) {
    FileRole role = classify(c.name);
    EXPECT_EQ(role.kind, c.kind) << c.name;
    // A foreign name belongs to no installation, so the other fields are not looked at.
    if (c.kind == Kind::kOther) continue;
    EXPECT_EQ(role.installation, kId) << c.name;
    EXPECT_EQ(role.conflictCopy, c.conflict) << c.name;
  }
}

}  // namespace
}  // namespace numberinput::sync
