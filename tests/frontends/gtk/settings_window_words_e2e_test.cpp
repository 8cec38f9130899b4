// The user's word list in the real settings window, on a display (run under a private Xvfb by
// run_under_xvfb.sh): the words coded by the generated tables, added from the entry, removed
// from the list, errors told in a dialog over the window, and the file as another process (the
// terminal host's --add-word) leaves it read when the window is shown again.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/bundle.h"
#include "platform/translation.h"
#include "settings/file_user_defaults.h"
#include "settings/settings_window_controller.h"
#include "store/database_manager.h"
#include "tests/frontends/gtk/e2e_window_support.h"
#include "tests/support/fakes.h"
#include "tests/support/harness.h"
#include "tests/support/reader_language.h"
#include "tests/support/user_data_support.h"

namespace numberinput::testing {
namespace {

namespace fs = std::filesystem;
using Rows = std::vector<std::string>;

class SettingsWindowWordsE2E : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    bindTranslations(NUMBERINPUT_BUILD_LOCALE_DIR);
    system_ = openWindows(NUMBERINPUT_RESOURCE_DIR).release();
    // The words are coded as the hosts code them: on the generated tables.
    EXPECT_TRUE(DatabaseManager::getInstance().openDatabase(
        DirectoryBundle(NUMBERINPUT_RESOURCE_DIR, "org.numberinput.test")));
  }
  static void TearDownTestSuite() {
    DatabaseManager::getInstance().closeDatabase();
    delete system_;
    system_ = nullptr;
  }
  void SetUp() override {
    ASSERT_NE(system_, nullptr) << "no display: run through run_under_xvfb.sh";
    setenv("XDG_DATA_HOME", data_.path().c_str(), 1);
    fs::create_directories(data_.path() / "numberinput");
    fs::remove(FileUserDefaults::defaultPath());
    defaults_ = std::make_unique<FileUserDefaults>(FileUserDefaults::defaultPath());
    store_ = std::make_unique<SettingsWindowController>(*defaults_, system_, userData_.actions());
  }
  void TearDown() override {
    store_.reset();
    settle(20);
    unsetenv("XDG_DATA_HOME");
  }

  fs::path file() const { return data_.path() / "numberinput" / "words.txt"; }
  std::string read() const {
    std::ifstream in(file());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Loaded and shown on first use; shown again only where a test says so.
  Window& window() {
    Window* shown = store_->window();
    EXPECT_NE(shown, nullptr);
    return *shown;
  }
  GtkWidget* entry() {
    return gtkWidgetOf(*window().textInputWithTag(SettingsWindowController::kWordEntryTag));
  }
  GtkListView* list() {
    return GTK_LIST_VIEW(
        gtkWidgetOf(*window().listBoxWithTag(SettingsWindowController::kWordListTag)));
  }
  void choose(guint row) {
    gtk_selection_model_select_item(gtk_list_view_get_model(list()), row, TRUE);
  }
  // The entry's buttons stand after it: Add, then Remove.
  GtkWidget* addButton() { return gtk_widget_get_next_sibling(entry()); }
  GtkWidget* removeButton() { return gtk_widget_get_next_sibling(addButton()); }

  // The list's rows as the window draws them: "word|codes|note", from the labels of the row
  // widgets the view made (all of them: the tests' lists fit in sight).
  Rows rows() {
    settle(30);
    Rows out;
    for (GtkWidget* row = gtk_widget_get_first_child(GTK_WIDGET(list())); row;
         row = gtk_widget_get_next_sibling(row)) {
      GtkWidget* box = gtk_widget_get_first_child(row);
      if (!box || !gtk_widget_get_visible(row)) continue;
      std::string shown;
      for (GtkWidget* label = gtk_widget_get_first_child(box); label;
           label = gtk_widget_get_next_sibling(label)) {
        if (!GTK_IS_LABEL(label)) continue;
        shown += std::string(shown.empty() ? "" : "|") + gtk_label_get_text(GTK_LABEL(label));
      }
      out.push_back(shown);
    }
    // As many as the model holds: a row drawn twice or left out would show here.
    EXPECT_EQ(out.size(), g_list_model_get_n_items(G_LIST_MODEL(gtk_list_view_get_model(list()))));
    return out;
  }
  static WindowSystem* system_;
  TempDir data_;
  std::unique_ptr<FileUserDefaults> defaults_;
  TestUserData userData_;
  std::unique_ptr<SettingsWindowController> store_;
};
WindowSystem* SettingsWindowWordsE2E::system_ = nullptr;

// One window, one step after another: each step types into the entry (and adds by Return or
// by the button) or removes a row, then the file, the list, the entry and any dialog are read.
TEST_F(SettingsWindowWordsE2E, AddAndRemoveFromTheWindow) {
  ReaderLanguage english("en");
  std::ofstream(file()) << "# my words\n";
  struct Step {
    const char* name;
    const char* typed;  // null: a removal
    bool byButton;      // the Add button rather than Return in the entry
    int removeRow;      // the row chosen before Remove; -1 none
    const char* file;
    Rows shown;
    const char* dialog;  // how the dialog begins; "": none
    const char* entry;   // left in the entry
  } steps[] = {
      {"computed code, Return",
       "赵贵翁",
       false,
       -1,
       "# my words\n赵贵翁\n",
       {"赵贵翁|122534|"},
       "",
       ""},
      {"own code, button",
       " 鲁镇 351 ",
       true,
       -1,
       "# my words\n赵贵翁\n鲁镇\t351\n",
       {"赵贵翁|122534|", "鲁镇|351|"},
       "",
       ""},
      {"a character without strokes",
       "赵贵😀",
       true,
       -1,
       "# my words\n赵贵翁\n鲁镇\t351\n",
       {"赵贵翁|122534|", "鲁镇|351|"},
       "The word was not added: 赵贵😀: 😀 has no stroke code in the tables",
       "赵贵😀"},
      {"a bad code",
       "赵贵翁 1267",
       false,
       -1,
       "# my words\n赵贵翁\n鲁镇\t351\n",
       {"赵贵翁|122534|", "鲁镇|351|"},
       "The word was not added: the code \"1267\"",
       "赵贵翁 1267"},
      {"nothing chosen",
       nullptr,
       false,
       -1,
       "# my words\n赵贵翁\n鲁镇\t351\n",
       {"赵贵翁|122534|", "鲁镇|351|"},
       "",
       "赵贵翁 1267"},
      {"remove the first",
       nullptr,
       false,
       0,
       "# my words\n鲁镇\t351\n",
       {"鲁镇|351|"},
       "",
       "赵贵翁 1267"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    if (step.typed) {
      gtk_editable_set_text(GTK_EDITABLE(entry()), step.typed);
      g_signal_emit_by_name(step.byButton ? addButton() : entry(),
                            step.byButton ? "clicked" : "activate");
    } else {
      if (step.removeRow >= 0) choose(static_cast<guint>(step.removeRow));
      g_signal_emit_by_name(removeButton(), "clicked");
    }
    const std::string dialog = takeDialog();
    EXPECT_EQ(dialog.substr(0, std::string(step.dialog).size()), step.dialog) << dialog;
    if (!*step.dialog) {
      EXPECT_EQ(dialog, "");
    }
    EXPECT_EQ(read(), step.file);
    EXPECT_EQ(rows(), step.shown);
    EXPECT_STREQ(gtk_editable_get_text(GTK_EDITABLE(entry())), step.entry);
  }
}

// Stroke hints on: the codes are shown as the strokes one writes; off: as the digits one types.
// A word made by use says so.
TEST_F(SettingsWindowWordsE2E, CodesFollowTheStrokeHintsSwitch) {
  ReaderLanguage simplified("zh_CN");
  std::ofstream(file()) << "赵贵翁\n鲁镇\t351\t# auto\n";
  Switch* hints = window().switchWithTag(7);
  ASSERT_NE(hints, nullptr);
  EXPECT_EQ(rows(), (Rows{"赵贵翁|122534|", "鲁镇|351|自动造词"}));
  gtk_switch_set_active(GTK_SWITCH(gtkWidgetOf(*hints)), TRUE);
  EXPECT_EQ(rows(), (Rows{"赵贵翁|一丨丨乙丿丶|", "鲁镇|丿乙一|自动造词"}));
  // A picture of the list for people to look at, beside the window's others.
  settle(300);
  const std::string shot = std::string(NUMBERINPUT_SCREENSHOT_DIR) + "/settings-window-words.png";
  EXPECT_EQ(std::system(("import -window root '" + shot + "'").c_str()), 0);
  gtk_switch_set_active(GTK_SWITCH(gtkWidgetOf(*hints)), FALSE);
  EXPECT_EQ(rows(), (Rows{"赵贵翁|122534|", "鲁镇|351|自动造词"}));
}

// The terminal host adds and removes words as another process: the window shows the file as
// it is when it is shown again.
TEST_F(SettingsWindowWordsE2E, TheFileChangedByAnotherProcessIsReadWhenTheWindowIsShownAgain) {
  ReaderLanguage english("en");
  std::ofstream(file()) << "赵贵翁\n";
  window();
  EXPECT_EQ(rows(), (Rows{"赵贵翁|122534|"}));
  const std::string host =
      std::string(NUMBERINPUT_BINARY) + " --resources '" + NUMBERINPUT_RESOURCE_DIR + "' ";
  ASSERT_EQ(std::system((host + "--add-word '鲁镇 351' --remove-word 赵贵翁").c_str()), 0);
  EXPECT_EQ(rows(), (Rows{"赵贵翁|122534|"})) << "read only when shown";
  gtk_window_close(gtkWindowOf(window()));
  settle(50);
  store_->showWindow();
  EXPECT_EQ(rows(), (Rows{"鲁镇|351|"}));
  // Gone meanwhile: removing it again is told, and the list shows the file.
  ASSERT_EQ(std::system((host + "--remove-word 鲁镇").c_str()), 0);
  choose(0);
  g_signal_emit_by_name(removeButton(), "clicked");
  EXPECT_EQ(takeDialog().rfind("The word was not removed:", 0), 0u);
  EXPECT_EQ(rows(), Rows{});
}

// Coming back to the open window from another one reads the file again too.
TEST_F(SettingsWindowWordsE2E, TheFileIsReadAgainWhenTheUserComesBackToTheWindow) {
  std::ofstream(file()) << "赵贵翁\n";
  GtkWindow* ours = gtkWindowOf(window());
  settle(100);
  ASSERT_TRUE(gtk_window_is_active(ours));
  GtkWidget* other = gtk_window_new();
  gtk_window_present(GTK_WINDOW(other));
  settle(200);
  ASSERT_FALSE(gtk_window_is_active(ours));
  std::ofstream(data_.path() / "numberinput" / "words.new") << "鲁镇\t351\n";
  fs::rename(data_.path() / "numberinput" / "words.new", file());
  EXPECT_EQ(rows(), (Rows{"赵贵翁|122534|"}));
  gtk_window_present(ours);
  settle(200);
  EXPECT_TRUE(gtk_window_is_active(ours));
  EXPECT_EQ(rows(), (Rows{"鲁镇|351|"}));
  gtk_window_destroy(GTK_WINDOW(other));
}

TEST_F(SettingsWindowWordsE2E, AFolderInThePlaceOfTheFileIsToldOverTheWindow) {
  ReaderLanguage traditional("zh_TW");
  fs::create_directories(file());
  window();
  EXPECT_EQ(takeDialog().rfind("無法讀取詞語清單：", 0), 0u);
  gtk_editable_set_text(GTK_EDITABLE(entry()), "赵贵翁");
  g_signal_emit_by_name(entry(), "activate");
  EXPECT_EQ(takeDialog().rfind("詞語清單無法寫入，內容保持原樣：", 0), 0u);
  EXPECT_EQ(openDialog(), nullptr) << "told once";
  EXPECT_TRUE(fs::is_directory(file()));
  EXPECT_STREQ(gtk_editable_get_text(GTK_EDITABLE(entry())), "赵贵翁");
}

}  // namespace
}  // namespace numberinput::testing
