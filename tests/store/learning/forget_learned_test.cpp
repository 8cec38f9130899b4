// Forgetting one learned entry: forward Delete, then the entry's number, with learning on; and
// the learned store's forget, which no older choice waiting in some host's journal undoes.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "store/learning/choice_journal.h"
#include "store/learning/learned_store.h"
#include "tests/support/harness.h"
#include "tests/support/learned_file_support.h"

namespace numberinput::testing {
namespace {

using Texts = std::vector<std::string>;

constexpr char kCode4Key[] = "s:c:4";
const Texts kCode4 = {"甲", "乙", "丙", "丁", "戊", "己", "庚", "辛", "壬"};

class ForgetLearned : public ::testing::Test {
 protected:
  ForgetLearned() { std::filesystem::create_directories(data.path() / "numberinput"); }

  std::string file() const { return (data.path() / "numberinput" / "learned.db").string(); }

  std::unique_ptr<Engine> engine(bool learning, bool associations = false) {
    auto e = std::make_unique<Engine>(services());
    e->set("learning", learning ? "1" : "0");
    e->set("autoComplete", associations ? "1" : "0");
    e->restart();
    return e;
  }

  // Forward Delete is no longer pending: the next digit types a stroke, as any digit does.
  static void expectNoForgetPending(Engine& e) {
    const std::string before = e.client.markedText;
    e.type("1");
    EXPECT_EQ(e.client.markedText, before + "1");
  }

  // The services every engine of the test shares, made at first use.
  Services& services() {
    if (!services_) services_.emplace(ServicePaths::in((data.path() / "numberinput").string()));
    return *services_;
  }

  TempDir data;
  FixtureTables tables{simplifiedFixture(), traditionalFixture()};
  std::optional<Services> services_;
};

// Each case learns by its picks (code 4, "," and a digit), then types its keys after 4.
TEST_F(ForgetLearned, DeleteThenANumberForgetsThatEntryAndNothingElse) {
  struct Case {
    const char* name;
    bool learning;
    Texts picks;       // entries chosen from code 4 first, in order
    const char* keys;  // typed after 4
    Texts shown;       // the first page after the keys
    Texts learned;     // what the list of code 4 has learned afterwards
    bool composing;    // the code still stands
  } cases[] = {
      {"Delete+2 forgets the second entry",
       true,
       {"丙", "丁", "丁"},
       "<Del>2",
       {"丁", "甲", "乙", "丙", "戊", "己", "庚", "辛", "壬"},
       {"丁"},
       true},
      {"Delete+1 forgets the first, the second moves up",
       true,
       {"丙", "丁", "丁"},
       "<Del>1",
       {"丙", "甲", "乙", "丁", "戊", "己", "庚", "辛", "壬"},
       {"丙"},
       true},
      {"an entry with nothing learned stays as it is",
       true,
       {"丙"},
       "<Del>5",
       {"丙", "甲", "乙", "丁", "戊", "己", "庚", "辛", "壬"},
       {"丙"},
       true},
      {"N beyond the page forgets nothing",
       true,
       {"丙"},
       "==<Del>5--",  // the last page holds two entries
       {"丙", "甲", "乙", "丁", "戊", "己", "庚", "辛", "壬"},
       {"丙"},
       true},
      {"0 names no entry",
       true,
       {"丙"},
       "<Del>0",
       {"丙", "甲", "乙", "丁", "戊", "己", "庚", "辛", "壬"},
       {"丙"},
       true},
      {"another key calls the forget off and does its own work",
       true,
       {"丙"},
       "<Del>,2",  // commits 甲
       {},
       {"甲", "丙"},
       false},
      {"Delete and a digit on a later page forget an entry of that page",
       true,
       {"丙"},
       "=<Del>1-",  // page 2 starts with 癸, learned nothing: the page stays
       {"丙", "甲", "乙", "丁", "戊", "己", "庚", "辛", "壬"},
       {"丙"},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    services().learned.clear();
    auto e = engine(c.learning);
    for (const std::string& pick : c.picks) {
      e->type("4");
      Texts page = e->shown();
      auto found = std::find(page.begin(), page.end(), pick);
      ASSERT_NE(found, page.end()) << pick;
      e->type("," + std::to_string(found - page.begin() + 1));
    }
    e->type("4");
    e->type(c.keys);
    EXPECT_EQ(e->c().isComposing(), c.composing);
    if (c.composing) {
      EXPECT_EQ(e->shown(), c.shown);
    }
    expectNoForgetPending(*e);
    EXPECT_EQ(services().learned.chosen(kCode4Key, 10), c.learned);
    // And so it stays for the next engine, once the file holds it.
    services().learned.flush();
    e.reset();
    services_.reset();
    LearnedStore store(file());
    EXPECT_EQ(store.chosen(kCode4Key, 10), c.learned);
  }
}

// Without learning, forward Delete is what it was: a key the engine takes and ignores while a
// code stands, the application's otherwise.
TEST_F(ForgetLearned, WithLearningOffDeleteIsWhatItWas) {
  auto e = engine(false);
  e->type("4");
  std::vector<bool> consumed = e->type("<Del>2");
  EXPECT_EQ(consumed, (std::vector<bool>{true, true}));
  EXPECT_EQ(e->c().enteredText(), "42");
  expectNoForgetPending(*e);
  e->type("<Esc>");
  e->c().resetEnteredText();
  EXPECT_EQ(e->type("<Del>"), std::vector<bool>{false});
  // With learning on and nothing composed it is still the application's.
  auto learning = engine(true);
  EXPECT_EQ(learning->type("<Del>"), std::vector<bool>{false});
  expectNoForgetPending(*learning);
}

TEST_F(ForgetLearned, AnAssociationLearnedIsForgottenInItsList) {
  auto e = engine(true, true);
  e->type("2 ,3");  // 中, then its association 文
  e->type("2 ");
  ASSERT_EQ(e->shown(), (Texts{"文", "国", "华", "间"}));
  e->type("<Del>1");
  EXPECT_EQ(e->shown(), (Texts{"国", "华", "文", "间"}));  // the tables' order again
}

// Two hosts share the file. An older choice of the forgotten entry, still in a journal that
// no store folded in yet (its host ended first), must not bring it back; a later one does.
TEST_F(ForgetLearned, AnOlderChoiceFoldedInLaterDoesNotUndoAForget) {
  const int64_t before = 1;  // long before any forget made now
  {
    LearnedStore host(file());
    ASSERT_TRUE(host.record(kCode4Key, "丙"));
    ASSERT_TRUE(host.record(kCode4Key, "丁"));
    host.flush();
  }
  // The other host's journal: a choice of 丙 made before the forget, not in the file.
  auto other = std::make_unique<ChoiceJournal>();
  ASSERT_TRUE(other->create(file()));
  ASSERT_TRUE(other->append(kCode4Key, "丙", before));
  {
    LearnedStore host(file());
    EXPECT_EQ(host.chosen(kCode4Key, 10), (Texts{"丁", "丙"}));
    EXPECT_TRUE(host.forget(kCode4Key, "丙"));
    EXPECT_FALSE(host.forget(kCode4Key, "甲")) << "nothing learned of it";
    EXPECT_EQ(host.chosen(kCode4Key, 10), Texts{"丁"});
    host.flush();
  }
  EXPECT_EQ(countInFile(file(), kCode4Key, "丙"), 0);
  // Its host ended before folding it in; a later choice of 丁 waits beside it.
  int64_t later = std::chrono::duration_cast<std::chrono::microseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count() +
                  1000;
  ASSERT_TRUE(other->append(kCode4Key, "丁", later));
  other.reset();
  {
    LearnedStore next(file());  // folds the journal in
    EXPECT_EQ(next.chosen(kCode4Key, 10), Texts{"丁"});
    EXPECT_EQ(countInFile(file(), kCode4Key, "丙"), 0);
    EXPECT_EQ(countInFile(file(), kCode4Key, "丁"), 2);
    // Chosen again after the forget, it is learned again.
    ASSERT_TRUE(next.record(kCode4Key, "丙"));
    next.flush();
    EXPECT_EQ(next.chosen(kCode4Key, 10), (Texts{"丁", "丙"}));
  }
  EXPECT_EQ(countInFile(file(), kCode4Key, "丙"), 1);
  EXPECT_TRUE(journals(file()).empty());
}

// Two live stores on one file: the one that did not forget sees the forget, and a choice it
// made before, written after, does not undo it.
TEST_F(ForgetLearned, AnotherLiveHostSeesTheForget) {
  LearnedStore first(file());
  LearnedStore second(file());
  ASSERT_TRUE(first.record(kCode4Key, "丙"));
  first.flush();
  ASSERT_TRUE(eventually([&] { return second.chosen(kCode4Key, 10) == Texts{"丙"}; }));
  // The first host chose 丙 again just before the second forgot it, and writes it after.
  ASSERT_TRUE(first.record(kCode4Key, "丙"));
  EXPECT_TRUE(second.forget(kCode4Key, "丙"));
  second.flush();
  first.flush();
  EXPECT_EQ(countInFile(file(), kCode4Key, "丙"), 0);
  EXPECT_TRUE(eventually([&] { return first.chosen(kCode4Key, 10).empty(); }))
      << ::testing::PrintToString(first.chosen(kCode4Key, 10));
  EXPECT_TRUE(second.chosen(kCode4Key, 10).empty());
}

// A host that forgot and ended before its journal was folded in: the next store folds the
// forget in as it folds a choice.
TEST_F(ForgetLearned, AForgetLeftInAJournalIsFoldedIn) {
  {
    LearnedStore host(file());
    ASSERT_TRUE(host.record(kCode4Key, "丙"));
    ASSERT_TRUE(host.record(kCode4Key, "丁"));
    host.flush();
  }
  int64_t now = std::chrono::duration_cast<std::chrono::microseconds>(
                    std::chrono::system_clock::now().time_since_epoch())
                    .count();
  {
    ChoiceJournal left;
    ASSERT_TRUE(left.create(file()));
    ASSERT_TRUE(left.append(kCode4Key, "丙", now, /*forget=*/true));
  }
  LearnedStore next(file());
  EXPECT_EQ(next.chosen(kCode4Key, 10), Texts{"丁"});
  EXPECT_EQ(countInFile(file(), kCode4Key, "丙"), 0);
}

}  // namespace
}  // namespace numberinput::testing
