// The annotation as the desktop panels draw it.
#include "frontends/desktop/panel_annotation.h"

#include <gtest/gtest.h>

namespace numberinput::desktop {
namespace {

TEST(PanelAnnotation, BracketsTheHintAndPartsTwoHorizontalStrokes) {
  struct Case {
    const char* annotation;
    const char* shown;
  } cases[] = {
      {"", ""},
      {"丨", "〔丨〕"},
      {"一丨", "〔一丨〕"},
      {"一一丨一", "〔一\u2005一丨一〕"},
      {"一一一", "〔一\u2005一\u2005一〕"},
      {"丨丨乙乙", "〔丨丨乙乙〕"},          // only the horizontal strokes run together
      {"xing 一一", "〔xing 一\u2005一〕"},  // the candidate's own annotation before the hint
  };
  for (const Case& c : cases) EXPECT_EQ(panelAnnotation(c.annotation), c.shown) << c.annotation;
}

}  // namespace
}  // namespace numberinput::desktop
