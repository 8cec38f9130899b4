// The real settings window, on a display (run under a private Xvfb by run_under_xvfb.sh):
// made by the GTK window module as the terminal host loads it, from the layout files of the
// build tree, driven through its GTK widgets, with the defaults file read back after each
// change.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frontends/gtk/x11_hints.h"
#include "platform/translation.h"
#include "settings/file_user_defaults.h"
#include "settings/settings_window_controller.h"
#include "store/learning/learned_store.h"
#include "tests/frontends/gtk/e2e_window_support.h"
#include "tests/support/fakes.h"
#include "tests/support/harness.h"
#include "tests/support/reader_language.h"
#include "tests/support/user_data_support.h"

namespace numberinput::testing {
namespace {

namespace fs = std::filesystem;

// Gives 0 for a path that stat cannot read, so two readings of an absent file compare equal.
ino_t inodeOf(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// An empty string means that nothing is selected or that the model does not hold plain strings.
// The type check also takes the null item of an empty selection, and the text is copied out, so
// the result does not depend on the widget afterwards.
std::string selectedText(GtkWidget* dropDown) {
  auto* item = gtk_drop_down_get_selected_item(GTK_DROP_DOWN(dropDown));
  return GTK_IS_STRING_OBJECT(item) ? gtk_string_object_get_string(GTK_STRING_OBJECT(item)) : "";
}

// Shares one window system among the tests of the suite, while each test starts without a defaults
// file and builds its own FileUserDefaults and controller on path_. State left in a window
// therefore belongs to one test, but the file is common ground: a test that needs contents writes
// them before it builds the objects that read them.
class SettingsWindowE2E : public ::testing::Test {
 protected:
  // Runs once, before the first test. The unique_ptr is released into a raw static pointer, so
  // from here on the suite owns the object and TearDownTestSuite has to delete it. A failed open
  // leaves null, which SetUp turns into a failure of each test.
  static void SetUpTestSuite() {
    bindTranslations(NUMBERINPUT_BUILD_LOCALE_DIR);
    // Every test here needs the display the driver started; without it they all fail.
    system_ = openWindows(NUMBERINPUT_RESOURCE_DIR).release();
  }
  // Runs after the last test, when the controllers that were given this pointer are gone, since
  // they are locals of the test bodies.
  static void TearDownTestSuite() {
    delete system_;
    system_ = nullptr;
  }
  // A failed ASSERT here keeps the test body from running. XDG_CONFIG_HOME is checked before
  // anything is deleted, because the last step removes the file at the default path, which without
  // a private folder could be a person's real settings.
  void SetUp() override {
    ASSERT_NE(system_, nullptr) << "no display: run through run_under_xvfb.sh";
    ASSERT_NE(std::getenv("XDG_CONFIG_HOME"), nullptr) << "needs a private XDG_CONFIG_HOME";
    path_ = FileUserDefaults::defaultPath();
    // An absent file is no error for remove, so this also works for the first test.
    fs::remove(path_);
  }

  // The folder has to exist first, since an ofstream does not create it. The temporary stream is
  // closed at the end of its statement, so the text is in the file before the caller builds a
  // FileUserDefaults on it.
  void writeDefaults(const std::string& text) {
    fs::create_directories(fs::path(path_).parent_path());
    std::ofstream(path_) << text;
  }

  // Tests pass this pointer on to their controllers without giving up ownership.
  static WindowSystem* system_;
  std::string path_;
  TestUserData userData_;
};
WindowSystem* SettingsWindowE2E::system_ = nullptr;

// The file sets the layout and the Chinese digits and leaves out the script, so the test sees both
// stored values and fallbacks. The inode is read after the controller is built and before the
// window is shown, which limits the comparison at the end to what showing the window does.
TEST_F(SettingsWindowE2E, OpensFromTheLayoutFilledFromTheDefaultsFileWithoutWritingIt) {
  writeDefaults("[defaults]\nswitchHorizontal=横排\nautoChineseDigits=1\n");
  FileUserDefaults defaults(path_);
  SettingsWindowController store(defaults, system_, userData_.actions());
  const ino_t written = inodeOf(path_);  // the store wrote the absent script text
  LogCapture log;
  store.showWindow();

  Window* window = store.window();
  ASSERT_NE(window, nullptr);
  GtkWindow* gtkWindow = gtkWindowOf(*window);
  ASSERT_NE(gtkWindow, nullptr);
  EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(gtkWindow)));
  EXPECT_STREQ(gtk_window_get_title(gtkWindow), "澄溪输入法设置");

  // The index is the tag: 0 is the script, absent from the file and so the fallback, and 1 is the
  // layout as the file has it.
  const char* shown[] = {"简体", "横排"};
  for (int tag = 0; tag < 2; ++tag) {
    ASSERT_NE(window->comboBoxWithTag(tag), nullptr) << tag;
    // A tag answers only to the lookup for its own kind of control; the other lookup gives null
    // instead of a wrongly typed control.
    EXPECT_EQ(window->switchWithTag(tag), nullptr) << tag;
    EXPECT_EQ(selectedText(gtkWidgetOf(*window->comboBoxWithTag(tag))), shown[tag]);
  }
  // Indexed by tag minus 2: tag 3 reads on[1], which is true because the file holds
  // autoChineseDigits=1, while tags 2 and 4 are not in the file and stay off.
  const bool on[] = {false, true, false};
  for (int tag = 2; tag < 5; ++tag) {
    ASSERT_NE(window->switchWithTag(tag), nullptr) << tag;
    EXPECT_EQ(window->comboBoxWithTag(tag), nullptr) << tag;
    EXPECT_EQ(gtk_switch_get_active(GTK_SWITCH(gtkWidgetOf(*window->switchWithTag(tag)))),
              on[tag - 2])
        << tag;
  }
  EXPECT_EQ(window->comboBoxWithTag(5), nullptr);
  EXPECT_TRUE(log.containsText("Is key window: "));
  // Filling the controls reported nothing back: no action ran and the file was not rewritten
  // (each write replaces the file, so a rewrite would change its inode).
  EXPECT_FALSE(log.contains("select"));
  EXPECT_EQ(inodeOf(path_), written);
}

// The user data actions are built on the same Services object that the test inspects, so an answer
// in the dialog can be followed into the learned store. The single recorded choice gives the size
// of 1 that Cancel must keep and OK must bring to 0.
TEST_F(SettingsWindowE2E, NewSwitchesAndTheClearButtonThatAsksFirst) {
  ReaderLanguage simplified("zh_CN");  // the button's caption as a zh_CN reader sees it
  TempDir data;
  Services services(ServicePaths::in(data.path().string()));
  ASSERT_TRUE(services.learned.record("s:c:2", "中"));
  FileUserDefaults defaults(path_);
  TestUserData userData(services);
  SettingsWindowController store(defaults, system_, userData.actions());
  store.showWindow();
  Window* window = store.window();
  ASSERT_NE(window, nullptr);
  // The tag is also the index into name(), which gives the defaults key. A new FileUserDefaults
  // reads the file again, so the check proves that the change was written and not just held in the
  // defaults object that the window uses.
  for (int tag : {5, 6}) {
    ASSERT_NE(window->switchWithTag(tag), nullptr) << tag;
    gtk_switch_set_active(GTK_SWITCH(gtkWidgetOf(*window->switchWithTag(tag))), TRUE);
    EXPECT_TRUE(FileUserDefaults(path_).boolForKey(store.name()[tag])) << tag;
  }
  EXPECT_TRUE(store.getBool("chinesePunctuation"));
  EXPECT_TRUE(store.getBool("learning"));

  GtkWidget* button = nullptr;
  // Cancel has to come first: after OK the store is empty, and a Cancel that wrongly cleared it
  // could not be noticed.
  for (int response : {GTK_RESPONSE_CANCEL, GTK_RESPONSE_OK}) {
    SCOPED_TRACE(response);
    // The button is tag 100 of the layout; the window's controls hold it.
    GtkWindow* gtkWindow = gtkWindowOf(*window);
    // Searched for in the first round only; the second round clicks the same widget, as the window
    // stays open. Only direct children of the window's content are visited and the last match is
    // kept, so the caption check below confirms that it is the right button.
    if (!button) {
      GtkWidget* child = gtk_widget_get_first_child(gtk_window_get_child(gtkWindow));
      for (; child; child = gtk_widget_get_next_sibling(child)) {
        if (GTK_IS_BUTTON(child) && !GTK_IS_SWITCH(child)) button = child;
      }
    }
    ASSERT_NE(button, nullptr);
    EXPECT_STREQ(gtk_button_get_label(GTK_BUTTON(button)), "清除学习记录");
    g_signal_emit_by_name(button, "clicked");
    // Gives the dialog time to appear before openDialog looks for it.
    settle(200);
    GtkDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(services.learned.size(), 1u);  // nothing before the answer
    // Emits the dialog's response signal as a click on that answer would, so no pointer or key
    // event is needed.
    gtk_dialog_response(dialog, response);
    settle(100);
    EXPECT_EQ(services.learned.size(), response == GTK_RESPONSE_OK ? 0u : 1u);
    // The dialog must be gone after either answer, or the next round could pick up the old one.
    EXPECT_EQ(openDialog(), nullptr);
  }
}

// Each step is checked twice, in the file through a new reader and in the running controller, with
// no wait between the change and the checks. A write put off to a later turn of the main loop
// would fail here.
TEST_F(SettingsWindowE2E, EachControlChangesTheDefaultsFileAtOnce) {
  FileUserDefaults defaults(path_);
  SettingsWindowController store(defaults, system_, userData_.actions());
  store.showWindow();
  Window* window = store.window();
  ASSERT_NE(window, nullptr);

  // The order matters, since each step must differ from what the control shows: autoRead goes on
  // before it goes off, and the script returns to position 0 only after it has been at 1 and 2.
  // Selecting position 0 first would change nothing and so report nothing.
  struct Step {
    int tag;
    int value;  // a drop-down position, or 1/0 for a switch
    const char* key;
    const char* stored;
  } steps[] = {{4, 1, "autoRead", "1"},
               {3, 1, "autoChineseDigits", "1"},
               {2, 1, "autoComplete", "1"},
               {4, 0, "autoRead", "0"},
               {0, 1, "switchSimplified", "繁體"},
               {0, 2, "switchSimplified", "香港繁體"},
               {1, 1, "switchHorizontal", "横排"},
               {0, 0, "switchSimplified", "简体"}};
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string(step.key) + " " + step.stored);
    // Tags 0 and 1 are drop-downs, where value is a position; the higher tags are switches, where
    // only 1 means on.
    if (step.tag < 2) {
      gtk_drop_down_set_selected(GTK_DROP_DOWN(gtkWidgetOf(*window->comboBoxWithTag(step.tag))),
                                 static_cast<guint>(step.value));
    } else {
      gtk_switch_set_active(GTK_SWITCH(gtkWidgetOf(*window->switchWithTag(step.tag))),
                            step.value == 1);
    }
    EXPECT_EQ(FileUserDefaults(path_).stringForKey(step.key), step.stored);
    EXPECT_EQ(store.getText(step.key), step.stored);
  }
}

// Loading such a window must neither fall back to an offered choice nor put one into the file, so
// both the control and a new reading of the file have to give the original text.
TEST_F(SettingsWindowE2E, AValueTheLayoutDoesNotOfferIsShownAsItIs) {
  writeDefaults("[defaults]\nswitchSimplified=正體\n");
  FileUserDefaults defaults(path_);
  SettingsWindowController store(defaults, system_, userData_.actions());
  store.showWindow();
  ASSERT_NE(store.window(), nullptr);
  ComboBox* script = store.window()->comboBoxWithTag(0);
  EXPECT_EQ(script->stringValue(), "正體");
  EXPECT_EQ(FileUserDefaults(path_).stringForKey("switchSimplified"), "正體");
}

// Closing must hide the window and not destroy it: gtkWindow is used again after the close, both
// for the visibility checks and to compare with the window of the second showing.
TEST_F(SettingsWindowE2E, ClosingHidesTheWindowAndShowingBringsTheSameOneBack) {
  FileUserDefaults defaults(path_);
  SettingsWindowController store(defaults, system_, userData_.actions());
  store.showWindow();
  ASSERT_NE(store.window(), nullptr);
  GtkWindow* gtkWindow = gtkWindowOf(*store.window());
  gtk_window_close(gtkWindow);
  settle(50);
  EXPECT_FALSE(gtk_widget_get_visible(GTK_WIDGET(gtkWindow)));

  // Started after the first showing, so a windowDidLoad line found here could only come from a
  // second load.
  LogCapture log;
  store.showWindow();
  EXPECT_EQ(gtkWindowOf(*store.window()), gtkWindow);
  EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(gtkWindow)));
  EXPECT_FALSE(log.contains("windowDidLoad")) << "loaded once";
}

// Both controllers share one server and one window system, so the windows differ only because each
// controller owns its settings window controller. Neither is activated first; choosing the menu
// item is enough to create it.
TEST_F(SettingsWindowE2E, TwoClientsMenusOpenTwoWindows) {
  FakeServer server;
  server.windows = system_;
  RecordingClient clientA, clientB;
  NumberInputController a(server, clientA, server.services), b(server, clientB, server.services);
  for (NumberInputController* controller : {&a, &b}) {
    controller->menu()->items().front().activate();
  }
  ASSERT_TRUE(a.settingsWindowController()->isWindowLoaded());
  ASSERT_TRUE(b.settingsWindowController()->isWindowLoaded());
  GtkWindow* first = gtkWindowOf(*a.settingsWindowController()->window());
  GtkWindow* second = gtkWindowOf(*b.settingsWindowController()->window());
  EXPECT_NE(first, second);
  EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(first)));
  EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(second)));
}

// A layout that cannot give a window: one log line, no window left behind, and the caller
// carries on.
TEST_F(SettingsWindowE2E, BrokenLayoutsGiveOneLogLineAndNoWindow) {
  // The cases fail at different stages, from a file that cannot be read through broken markup to a
  // well-formed layout with the wrong contents. The last one builds a window and a switch before
  // the handler name fails to resolve, so it also checks that a half-built window is taken down.
  struct Case {
    const char* name;
    const char* text;  // null: no file at all
  } cases[] = {
      {"missing", nullptr},
      {"not xml", "this is not a layout"},
      {"cut short", "<interface><object class=\"GtkWindow\" id=\"window\">"},
      {"unknown class", "<interface><object class=\"NoSuchWidget\" id=\"window\"/></interface>"},
      {"no window id", "<interface><object class=\"GtkWindow\" id=\"other\"/></interface>"},
      {"window is a label", "<interface><object class=\"GtkLabel\" id=\"window\"/></interface>"},
      {"unknown handler",
       "<interface><object class=\"GtkWindow\" id=\"window\"><child><object class=\"GtkSwitch\" "
       "id=\"tag2\"><signal name=\"notify::active\" handler=\"noSuchAction\"/></object></child>"
       "</object></interface>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    if (c.text) std::ofstream(dir.path() / "SettingsWindowController.ui") << c.text;
    // A window system of its own for each case, since the layout folder is fixed when it is
    // opened.
    std::unique_ptr<WindowSystem> system = openWindows(dir.path().string());
    ASSERT_NE(system, nullptr);
    // Lets leftovers of earlier windows go before the count is taken; if they vanished later, the
    // comparison below would be off.
    settle(20);
    const guint before = countToplevels();
    WindowController owner("SettingsWindowController", nullptr);
    // Opened right before the load, so the single expected line can only come from loadWindow.
    LogCapture log;
    EXPECT_EQ(system->loadWindow("SettingsWindowController", owner), nullptr);
    EXPECT_EQ(log.lines.size(), 1u);
    settle(20);
    EXPECT_EQ(countToplevels(), before);
  }
}

// Success must stay silent and failure must leave exactly one line. The same log capture serves
// both halves, which is why it has to be empty after the first load.
TEST_F(SettingsWindowE2E, MainMenuLoadsFromTheBuildTreeAndAMissingOneIsLogged) {
  LogCapture log;
  EXPECT_TRUE(system_->loadLayout("MainMenu"));
  EXPECT_TRUE(log.lines.empty());
  TempDir empty;
  std::unique_ptr<WindowSystem> elsewhere = openWindows(empty.path().string());
  ASSERT_NE(elsewhere, nullptr);
  EXPECT_FALSE(elsewhere->loadLayout("MainMenu"));
  EXPECT_EQ(log.lines.size(), 1u);
}

// The texts of the window's labels and its button, in layout order.
std::vector<std::string> captionsOf(GtkWindow* window) {
  std::vector<std::string> captions;
  // Visits only direct children of the window's content, so a label or button nested in a further
  // container is not listed. The expected lists depend on this and on the order of the children.
  GtkWidget* child = gtk_widget_get_first_child(gtk_window_get_child(window));
  for (; child; child = gtk_widget_get_next_sibling(child)) {
    if (GTK_IS_LABEL(child)) captions.emplace_back(gtk_label_get_text(GTK_LABEL(child)));
    if (GTK_IS_BUTTON(child) && !GTK_IS_SWITCH(child))
      captions.emplace_back(gtk_button_get_label(GTK_BUTTON(child)));
  }
  return captions;
}

// Captions and tooltips in the reader's language (the build tree's catalogues through the
// layout's text domain); the drop-downs still offer the stored values. Leaves a picture of the
// window for each language beside the other screenshot.
TEST_F(SettingsWindowE2E, CaptionsFollowTheReadersLanguage) {
  struct Case {
    const char* language;
    std::vector<std::string> captions;
    std::string scriptTooltip;
  };
  const Case cases[] = {
      {"zh_TW",
       {"字形", "候選排列", "聯想", "中文數字", "朗讀", "中文標點", "學習", "筆畫提示", "朗讀候選",
        "上下文排序", "清除學習記錄", "自訂詞語", "讀音查字", "同步資料夾"},
       "候選字詞用簡體字還是繁體字"},
      {"zh_CN",
       {"字形", "候选排列", "联想", "中文数字", "朗读", "中文标点", "学习", "笔画提示", "朗读候选",
        "上下文排序", "清除学习记录", "自定义词语", "读音查字", "同步文件夹"},
       "候选字词用简体字还是繁体字"},
      {"en",
       {"Script", "Candidate layout", "Associations", "Chinese numerals", "Read aloud",
        "Chinese punctuation", "Learning", "Stroke hints", "Read candidates aloud", "Context order",
        "Clear learned choices", "User words", "Find by reading", "Sync folder"},
       "Simplified or traditional characters in the candidates"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    // Has to be set before the controller loads its window, as the captions are looked up while
    // the layout is built. Each round makes a new controller and so a new window; one that is
    // already loaded would keep its captions.
    ReaderLanguage language(c.language);
    FileUserDefaults defaults(path_);
    SettingsWindowController store(defaults, system_, userData_.actions());
    store.showWindow();
    ASSERT_NE(store.window(), nullptr);
    GtkWindow* gtkWindow = gtkWindowOf(*store.window());
    ASSERT_NE(gtkWindow, nullptr);
    EXPECT_EQ(captionsOf(gtkWindow), c.captions);
    GtkWidget* script = gtkWidgetOf(*store.window()->comboBoxWithTag(0));
    EXPECT_STREQ(gtk_widget_get_tooltip_text(script), c.scriptTooltip.c_str());
    // The same in each language: the drop-down offers the stored value, not a translation of it.
    EXPECT_EQ(selectedText(script), "简体");
    // Time to draw, as the picture below is taken from the screen and not from the widgets.
    settle(300);
    const std::string shot =
        std::string(NUMBERINPUT_SCREENSHOT_DIR) + "/settings-window-" + c.language + ".png";
    const std::string command = "import -window root '" + shot + "'";
    // A failed screenshot does not stop the loop, so the captions of the remaining languages are
    // still checked.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
  }
}

// Leaves a picture of the window in the build tree, for people to look at.
TEST_F(SettingsWindowE2E, WindowIsCentredAndLeavesAScreenshot) {
  writeDefaults("[defaults]\nswitchHorizontal=横排\nautoRead=1\nautoComplete=1\n");
  FileUserDefaults defaults(path_);
  SettingsWindowController store(defaults, system_, userData_.actions());
  store.showWindow();
  ASSERT_NE(store.window(), nullptr);
  GtkWindow* gtkWindow = gtkWindowOf(*store.window());
  settle(300);
  // The position below is asked of the X server, which needs a window that is really mapped.
  ASSERT_TRUE(gtk_widget_get_mapped(GTK_WIDGET(gtkWindow)));
  // Alone on a display without a window manager, nothing keeps the focus from it.
  EXPECT_TRUE(store.window()->isKeyWindow());

  int x = -1, y = -1;
  ASSERT_TRUE(gtk::x11RootPosition(gtkWindow, x, y));
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(gtkWindow));
  // g_list_model_get_item hands over a reference, which is released once the geometry has been
  // copied into area.
  GdkMonitor* monitor = GDK_MONITOR(g_list_model_get_item(gdk_display_get_monitors(display), 0));
  GdkRectangle area;
  gdk_monitor_get_geometry(monitor, &area);
  g_object_unref(monitor);
  const int width = gtk_widget_get_width(GTK_WIDGET(gtkWindow));
  const int height = gtk_widget_get_height(GTK_WIDGET(gtkWindow));
  // Compares centres with 40 pixels of leeway. On a monitor 1280 wide at x 0, a window 600 wide
  // passes with x from 300 to 380, as its centre then lies between 600 and 680.
  EXPECT_NEAR(x + width / 2, area.x + area.width / 2, 40) << "x " << x << " width " << width;
  EXPECT_NEAR(y + height / 2, area.y + area.height / 2, 40) << "y " << y << " height " << height;

  // Written beside and renamed, so that a reader never sees half a picture.
  const std::string shot = NUMBERINPUT_SCREENSHOT;
  // The process id keeps two runs at the same time from writing to one file. The name only extends
  // that of the final picture, so both lie in the same folder and the rename does not cross file
  // systems.
  const std::string partial = shot + "." + std::to_string(getpid()) + ".png";
  const std::string command = "import -window root '" + partial + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command << " (imagemagick is needed)";
  ASSERT_TRUE(fs::exists(partial));
  // Replaces a picture left by an earlier run.
  fs::rename(partial, shot);
  EXPECT_GT(fs::file_size(shot), 1000u);
}

}  // namespace
}  // namespace numberinput::testing
