// The frame a key's calls on the client and panel are written into.
#include "platform/panel_frame.h"

#include <gtest/gtest.h>

namespace numberinput {
namespace {

TEST(PanelFrame, TheCursorStandsAtTheSelectionsEndInBytes) {
  struct Case {
    const char* text;
    Range selection;
    size_t cursor;
  };
  const Case cases[] = {
      {"2512", {0, 4}, 4},
      {"2512", {0, 2}, 2},
      {"中国", {0, 1}, 3},    // UTF-16 units become bytes
      {"丨一丿", {0, 3}, 9},  // stroke shapes: one unit, three bytes each
      {"𠀀中", {0, 2}, 4},    // a character outside the BMP is two units
      {"2512", {Range::kNotFound, Range::kNotFound}, 4},  // none: at the end
      {"2512", {0, 9}, 4},                                // past the end: at the end
      {"", {0, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    PanelFrame frame;
    frame.setMarked(c.text, c.selection);
    EXPECT_EQ(frame.marked, c.text);
    EXPECT_EQ(frame.cursor, c.cursor);
  }
}

TEST(PanelFrame, CommitsGatherInOrderAndReplaceTheMarkedText) {
  PanelFrame frame;
  frame.setMarked("25", {0, 2});
  EXPECT_EQ(frame.markedRange(), (Range{0, 2}));
  frame.addCommit("中");
  EXPECT_EQ(frame.marked, "");
  EXPECT_EQ(frame.markedRange(), Range{});
  frame.addCommit("，");
  frame.setMarked("1", {0, 1});
  EXPECT_EQ(frame.commit, "中，");
  EXPECT_EQ(frame.marked, "1");
}

// Only what a panel draws tells two frames apart: a hidden panel is a hidden panel whatever it
// still holds, and the position counts where the framework draws page buttons.
TEST(PanelFrame, PanelsDifferOnlyInWhatIsDrawn) {
  PanelFrame shown;
  shown.setEntries({"中", "行{xing}"}, PageHints{"一丨", {6, 6}});
  shown.visible = true;
  shown.position = {0, false, true, 0};
  EXPECT_EQ(shown.joinedEntries(), (std::vector<std::string>{"中{一丨}", "行{xing}"}));
  struct Case {
    const char* name;
    void (*change)(PanelFrame&);
    bool same;
    bool sameWithoutPosition;
  };
  const Case cases[] = {
      {"nothing", [](PanelFrame&) {}, true, true},
      {"the marked text and commit",
       [](PanelFrame& f) {
         f.marked = "2";
         f.commit = "中";
       },
       true, true},
      {"another position", [](PanelFrame& f) { f.position.page = 1; }, false, true},
      {"the other layout", [](PanelFrame& f) { f.layout = CandidatePanel::kHorizontal; }, false,
       false},
      {"another hint", [](PanelFrame& f) { f.entries[0].annotation = "一"; }, false, false},
      {"one entry fewer", [](PanelFrame& f) { f.entries.pop_back(); }, false, false},
      {"hidden", [](PanelFrame& f) { f.visible = false; }, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PanelFrame other = shown;
    c.change(other);
    EXPECT_EQ(other.samePanel(shown, true), c.same);
    EXPECT_EQ(other.samePanel(shown, false), c.sameWithoutPosition);
  }
  // Two hidden panels are the same whatever they hold.
  PanelFrame hidden = shown;
  hidden.visible = false;
  PanelFrame emptied;
  EXPECT_TRUE(hidden.samePanel(emptied, true));
}

}  // namespace
}  // namespace numberinput
