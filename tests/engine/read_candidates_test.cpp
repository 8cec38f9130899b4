// Candidates read aloud: what the speech role is given for each key, in order, and where the
// speech queued for an older list is dropped.
#include <gtest/gtest.h>

#include "tests/support/harness.h"

namespace numberinput::testing {
namespace {

using Texts = std::vector<std::string>;
constexpr const char* kCancel = "<cancel>";

Texts heard(const std::vector<Utterance>& spoken) {
  Texts out;
  for (const Utterance& u : spoken) {
    out.push_back(u.cancel ? kCancel : u.text);
    if (!u.cancel) {
      EXPECT_EQ(u.language, "zh-CN");
    }
  }
  return out;
}

class ReadCandidates : public ::testing::Test {
 protected:
  FixtureTables tables{simplifiedFixture(), traditionalFixture()};
};

TEST_F(ReadCandidates, KeyScriptsSpeakTheStrokeThenTheListAndDropWhatAnOlderListQueued) {
  struct Case {
    const char* keys;
    const char* autoComplete;
    const char* autoRead;
    Texts spoken;
  } cases[] = {
      {"2", "0", "0", {"竖", "1 中，2 和"}},
      {"25", "0", "0", {"竖", "1 中，2 和", kCancel, "折", "1 中"}},
      // Space commits: the older list's speech is dropped and nothing new is said.
      {"2512 ",
       "0",
       "0",
       {"竖", "1 中，2 和", kCancel, "折", "1 中", kCancel, "横", "1 中", kCancel, "竖",
        "1 中，2 申", kCancel}},
      // A commit read aloud, then the associations it brings.
      {"2 ", "1", "1", {"竖", "1 中，2 和", kCancel, "中", "1 国，2 华，3 文"}},
      // A page turn says the page; "-" back as well.
      {"4=-",
       "0",
       "0",
       {"点", "1 甲，2 乙，3 丙", kCancel, "第2页", "1 癸，2 子，3 丑", kCancel, "第1页",
        "1 甲，2 乙，3 丙"}},
      // Word mode is a new list without a stroke.
      {"251251.",
       "0",
       "0",
       {"竖", "1 中，2 和", kCancel, "折", "1 中", kCancel, "横", "1 中", kCancel, "竖",
        "1 中，2 申", kCancel, "折", "1 25125", kCancel, "横", "1 251251", kCancel,
        "1 中国，2 中间"}},
      // The display-only part of a candidate is not read; the wildcard is 任意.
      {"3", "0", "0", {"撇", "1 行，2 人"}},
      {"6", "0", "0", {"任意", "1 一，2 中，3 和"}},
      // Backspace shows the shorter code's list again.
      {"25<BS>", "0", "0", {"竖", "1 中，2 和", kCancel, "折", "1 中", kCancel, "1 中，2 和"}},
      // A key that shows no new list only stops the old one.
      {"2<Left>", "0", "0", {"竖", "1 中，2 和", kCancel}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Engine e;
    e.set("readCandidates", "1");
    e.set("autoComplete", c.autoComplete);
    e.set("autoRead", c.autoRead);
    e.restart();
    e.type(c.keys);
    EXPECT_EQ(heard(e.server.spoken), c.spoken);
  }
}

TEST_F(ReadCandidates, OffSaysNothingAndStopsNothing) {
  Engine e;
  e.set("autoComplete", "1");
  e.type("2512 4=");
  EXPECT_TRUE(e.server.spoken.empty());
  e.set("autoRead", "1");
  e.restart();
  e.type("2512 ");
  EXPECT_EQ(heard(e.server.spoken), (Texts{"中"}));  // the commit alone, as before
}

}  // namespace
}  // namespace numberinput::testing
