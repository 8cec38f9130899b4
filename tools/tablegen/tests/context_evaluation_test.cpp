#include "tools/tablegen/context_evaluation.h"

#include <gtest/gtest.h>

#include <string>

namespace numberinput::tablegen {
namespace {

// 国 (251112) is on no first page of its prefixes but its own full code; after 中 the context
// knows it well and brings it to the front of the very first stroke's list.
TypingModel model() {
  TypingModel m;
  m.lists = {{"2", {"中", "日", "上"}},
             {"25", {"日", "中"}},
             {"251", {"日", "甲", "电", "由", "申", "里", "男", "田", "思", "国"}},
             {"2512", {"中"}},
             {"251112", {"国"}}};
  m.fullCodes = {{"中", {"2512"}}, {"国", {"251112"}}, {"日", {"2511"}}};
  std::string packed;
  context::packFollower(packed, "国", 2, "251112");
  m.followers.emplace(context::contextKey("中"), packed);
  return m;
}

TEST(ContextEvaluation, TheTypistStopsAtTheFirstPageShowingTheCharacter) {
  struct Case {
    const char* text;
    bool context;
    size_t keys;
    size_t bySpace;
  } cases[] = {
      // 中: "2" and Space. 国: not on the first page of 2, 25 or 251, so 251112 and Space.
      {"中国", false, 2 + 7, 2},
      // After 中, 国 comes first under "2".
      {"中国", true, 2 + 2, 2},
      // Punctuation between them: no context.
      {"中，国", true, 2 + 7, 2},
      // 日 is second under "2": the typist stops there (",2"), though "25" and Space cost as
      // much.
      {"日", false, 3, 0},
  };
  for (const auto& c : cases) {
    ContextTyping typing;
    typing.useContext = c.context;
    const TextEvaluation e = evaluateTyping(model(), typing, c.text);
    EXPECT_EQ(e.keys, c.keys) << c.text << " context " << c.context;
    EXPECT_EQ(e.bySpace, c.bySpace) << c.text << " context " << c.context;
    EXPECT_EQ(e.reachable, e.characters) << c.text;
  }
}

TEST(ContextEvaluation, AssociationsAfterACharacterInBothOrders) {
  TypingModel m = model();
  m.associations = {{"中", {"间", "心", "国"}}};
  for (bool context : {false, true}) {
    ContextTyping typing;
    typing.useContext = context;
    // 国 after 中 (offered), then 人 after 国 (no list), and 中 after 。 (no character before).
    const AssociationEvaluation e = evaluateAssociations(m, typing, "中国人。中");
    EXPECT_EQ(e.offered, 1u) << context;
    EXPECT_EQ(e.firstPage, 1u) << context;
    EXPECT_EQ(e.first, context ? 1u : 0u);
  }
}

TEST(ContextEvaluation, ACharacterWithoutCodeIsUnreachable) {
  const TextEvaluation e = evaluateTyping(model(), {}, "中乙乙");
  EXPECT_EQ(e.characters, 3u);
  EXPECT_EQ(e.reachable, 1u);
  EXPECT_EQ(e.unreachable.at("乙"), 2u);
}

}  // namespace
}  // namespace numberinput::tablegen
