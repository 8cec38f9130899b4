// The layout the GTK window loads follows the settings' table: one control a row, tagged by its
// position, a drop-down offering the setting's values for a text and a switch for the others,
// with the row's caption on its label and its help as its tooltip. (The layout is a resource:
// a setting added to the table needs its control there too.)
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "settings/setting_table.h"

namespace numberinput {
namespace {

std::string layout() {
  std::ifstream in(NUMBERINPUT_LAYOUT_FILE);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The text between from and the next until, after at; empty when there is none.
std::string between(const std::string& text, size_t at, const std::string& from,
                    const std::string& until, size_t* next = nullptr) {
  const size_t start = text.find(from, at);
  if (start == std::string::npos) return "";
  const size_t end = text.find(until, start + from.size());
  if (end == std::string::npos) return "";
  if (next) *next = end;
  return text.substr(start + from.size(), end - start - from.size());
}

TEST(SettingsLayout, HasOneControlForEachRowOfTheSettingsTable) {
  const std::string ui = layout();
  ASSERT_FALSE(ui.empty()) << NUMBERINPUT_LAYOUT_FILE;
  for (size_t i = 0; i < settings::kCount; ++i) {
    const SettingDescription& row = settings::kTable[i];
    SCOPED_TRACE(row.key);
    const std::string tag = "tag" + std::to_string(i);
    const size_t at = ui.find("id=\"" + tag + "\"");
    ASSERT_NE(at, std::string::npos);
    const size_t object = ui.rfind("<object class=\"", at);
    EXPECT_EQ(between(ui, object, "<object class=\"", "\""),
              row.isText() ? "GtkDropDown" : "GtkSwitch");
    // The control's own part: up to its signal.
    const size_t end = ui.find("<signal", at);
    ASSERT_NE(end, std::string::npos);
    const std::string control = ui.substr(at, end - at);
    EXPECT_EQ(between(control, 0, "name=\"tooltip-text\" translatable=\"yes\">", "</property>"),
              row.help);
    std::vector<std::string> items;
    for (size_t next = 0;;) {
      const std::string item = between(control, next, "<item>", "</item>", &next);
      if (item.empty()) break;
      items.push_back(item);
    }
    std::vector<std::string> choices;
    for (const SettingChoice& choice : row.choices) choices.push_back(choice.value);
    EXPECT_EQ(items, choices);
    // The label that names the control.
    const size_t named = ui.find("<property name=\"mnemonic-widget\">" + tag + "</property>");
    ASSERT_NE(named, std::string::npos);
    const size_t label = ui.rfind("<property name=\"label\" translatable=\"yes\">", named);
    EXPECT_EQ(between(ui, label, "translatable=\"yes\">", "</property>"), row.caption);
  }
  EXPECT_EQ(ui.find("id=\"tag" + std::to_string(settings::kCount) + "\""), std::string::npos)
      << "a control for a setting the table does not have";
}

}  // namespace
}  // namespace numberinput
