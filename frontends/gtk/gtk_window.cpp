/*
 * Wraps the widgets of a loaded GtkBuilder layout as the window role's controls and carries their
 * signals to the window's controller. LoadedWindow walks the builder's objects and makes controls
 * for the known widgets that have a tag in their id. A control stores itself as data on its
 * widget; a signal handler passes the widget to reportAction, which finds the control there and
 * has it report to the controller. Value setters silence that path while they write. Handler names
 * must be registered before a layout is parsed, and controls must be destroyed before their
 * widgets.
 */
#include "frontends/gtk/gtk_window.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "frontends/gtk/gtk_widgets.h"
#include "frontends/gtk/x11_hints.h"
#include "platform/log.h"

namespace numberinput::gtk {
namespace {

constexpr const char* kTargetKey = "numberinput-action-target";
constexpr const char* kTagPrefix = "tag";

// Reports a control's action unless the binding itself is setting the value: filling the
// controls from the defaults must not write those values back.
template <class Role>
class GtkControl : public Role, public ActionTarget {
 public:
  GtkControl(GtkWidget* widget, int tag, WindowController& owner)
      : widget_(widget), tag_(tag), owner_(owner) {
    // The cast comes before the pointer turns into a void pointer: ActionTarget is a second base,
    // so its address can differ from the control's, and reportAction casts back to exactly this
    // type.
    g_object_set_data(G_OBJECT(widget_), kTargetKey, static_cast<ActionTarget*>(this));
  }
  // A widget can outlive its control. With the data cleared, a late signal ends as a log line in
  // reportAction instead of a call on a destroyed object.
  ~GtkControl() override { g_object_set_data(G_OBJECT(widget_), kTargetKey, nullptr); }
  int tag() const override { return tag_; }
  void report(const char* action) override {
    if (!quiet_) owner_.performAction(action, *this);
  }
  GtkWidget* widget() const { return widget_; }

 protected:
  // Raises the flag for one scope, so that early returns lower it too. This is enough because GTK
  // emits the change notification during the setter call.
  struct Quiet {
    explicit Quiet(bool& flag) : flag_(flag) { flag_ = true; }
    ~Quiet() { flag_ = false; }
    bool& flag_;
  };
  GtkWidget* widget_;
  int tag_;
  WindowController& owner_;
  bool quiet_ = false;
};

class DropDownComboBox : public GtkControl<ComboBox> {
 public:
  using GtkControl::GtkControl;

  std::string stringValue() const override {
    auto* item = gtk_drop_down_get_selected_item(GTK_DROP_DOWN(widget_));
    // With nothing selected the item is null, which fails the type check and reads as an empty
    // string.
    if (!GTK_IS_STRING_OBJECT(item)) return "";
    return gtk_string_object_get_string(GTK_STRING_OBJECT(item));
  }

  void setStringValue(const std::string& value) override {
    Quiet quiet(quiet_);
    GListModel* model = gtk_drop_down_get_model(GTK_DROP_DOWN(widget_));
    if (!model) return;
    guint count = g_list_model_get_n_items(model);
    for (guint i = 0; i < count; ++i) {
      GObject* item = static_cast<GObject*>(g_list_model_get_item(model, i));
      bool same = GTK_IS_STRING_OBJECT(item) &&
                  value == gtk_string_object_get_string(GTK_STRING_OBJECT(item));
      // g_list_model_get_item hands over a reference, so it is dropped here, ahead of the early
      // return.
      g_object_unref(item);
      if (same) return gtk_drop_down_set_selected(GTK_DROP_DOWN(widget_), i);
    }
    // A value the layout does not offer (written by hand, or by another version) is shown
    // as it is rather than silently replaced.
    if (GTK_IS_STRING_LIST(model)) {
      // count was taken before the append, so it is the new entry's index: with entries at 0 to 2
      // the value lands at 3. The entry stays in the model, and a later call with the same value
      // finds it in the loop.
      gtk_string_list_append(GTK_STRING_LIST(model), value.c_str());
      gtk_drop_down_set_selected(GTK_DROP_DOWN(widget_), count);
    } else {
      NI_LOG("combo box %d cannot show %s", tag_, value.c_str());
    }
  }
};

class SwitchControl : public GtkControl<Switch> {
 public:
  using GtkControl::GtkControl;
  int state() const override { return gtk_switch_get_active(GTK_SWITCH(widget_)) ? kOn : kOff; }
  void setState(int state) override {
    Quiet quiet(quiet_);
    // Any state other than kOn turns the switch off.
    gtk_switch_set_active(GTK_SWITCH(widget_), state == kOn);
  }
};

// A button has no value to read or set, so the tag and the reporting inherited from GtkControl are
// enough.
class ButtonControl : public GtkControl<Button> {
 public:
  using GtkControl::GtkControl;
};

class EntryTextInput : public GtkControl<TextInput> {
 public:
  using GtkControl::GtkControl;
  std::string stringValue() const override { return gtk_editable_get_text(GTK_EDITABLE(widget_)); }
  void setStringValue(const std::string& value) override {
    Quiet quiet(quiet_);
    gtk_editable_set_text(GTK_EDITABLE(widget_), value.c_str());
  }
};

// A GtkListView over a list of strings, one a row ("title<US>detail<US>note"), each drawn as
// a box of three labels (the detail and the note dim). Only the rows in sight are made, so a
// list of thousands of words opens as fast as a short one.
class ListViewControl : public GtkControl<ListBox> {
 public:
  ListViewControl(GtkWidget* widget, int tag, WindowController& owner)
      : GtkControl(widget, tag, owner), strings_(gtk_string_list_new(nullptr)) {
    // The selection takes the strings, the view takes a reference to the selection.
    selection_ = gtk_single_selection_new(G_LIST_MODEL(strings_));
    // Left on, autoselect would pick a row by itself; with it off, selectedRow can answer -1 until
    // the user picks one.
    gtk_single_selection_set_autoselect(selection_, FALSE);
    gtk_single_selection_set_can_unselect(selection_, TRUE);
    GtkListItemFactory* factory = gtk_signal_list_item_factory_new();
    // Both callbacks are static and get no pointer to this control, so the factory may outlive it.
    g_signal_connect(factory, "setup", G_CALLBACK(setup), nullptr);
    g_signal_connect(factory, "bind", G_CALLBACK(bind), nullptr);
    gtk_list_view_set_model(GTK_LIST_VIEW(widget_), GTK_SELECTION_MODEL(selection_));
    gtk_list_view_set_factory(GTK_LIST_VIEW(widget_), factory);
    g_object_unref(factory);
    // From here on both fields are borrowed pointers: the view holds the selection and the
    // selection holds the strings, so they last as long as the widget keeps this model.
    g_object_unref(selection_);
  }

  void setRows(const std::vector<ListRow>& rows) override {
    Quiet quiet(quiet_);
    std::vector<std::string> texts;
    texts.reserve(rows.size());
    for (const ListRow& row : rows)
      texts.push_back(row.title + kUnit + row.detail + kUnit + row.note);
    // Pointers are taken only once texts has stopped growing, and texts must live until the splice
    // has copied the strings.
    std::vector<const char*> pointers;
    pointers.reserve(texts.size() + 1);
    for (const std::string& text : texts) pointers.push_back(text.c_str());
    pointers.push_back(nullptr);
    // One splice replaces the whole list: it removes the old strings from position 0 and adds the
    // new ones up to the null. Empty rows leave just the null, which clears the list.
    gtk_string_list_splice(strings_, 0, g_list_model_get_n_items(G_LIST_MODEL(strings_)),
                           pointers.data());
  }

  int selectedRow() const override {
    guint position = gtk_single_selection_get_selected(selection_);
    return position == GTK_INVALID_LIST_POSITION ? -1 : static_cast<int>(position);
  }

 private:
  // The unit separator: no word, code or note holds a control character.
  static constexpr char kUnit = '\x1f';

  // Builds an empty row for bind to fill. bind walks the box's children in order, so the labels
  // must stay in the order title, detail, note.
  static void setup(GtkSignalListItemFactory*, GtkListItem* item, gpointer) {
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 16);
    gtk_widget_set_margin_top(box, 4);
    gtk_widget_set_margin_bottom(box, 4);
    gtk_widget_set_margin_start(box, 6);
    gtk_widget_set_margin_end(box, 6);
    for (int i = 0; i < 3; ++i) {
      GtkWidget* label = gtk_label_new("");
      gtk_label_set_xalign(GTK_LABEL(label), 0);
      if (i > 0) gtk_widget_add_css_class(label, "dim-label");
      gtk_box_append(GTK_BOX(box), label);
    }
    gtk_list_item_set_child(item, box);
  }

  // GTK reuses row widgets for other items, so each label is set on every bind, even to an empty
  // text.
  static void bind(GtkSignalListItemFactory*, GtkListItem* item, gpointer) {
    auto* text = GTK_STRING_OBJECT(gtk_list_item_get_item(item));
    const std::string all = text ? gtk_string_object_get_string(text) : "";
    size_t from = 0;
    for (GtkWidget* label = gtk_widget_get_first_child(gtk_list_item_get_child(item)); label;
         label = gtk_widget_get_next_sibling(label)) {
      // For "a<US>bc<US>d", six characters long, the pieces are 0 to 1, 2 to 4 and 5 to 6. A
      // missing separator makes find return npos, which min cuts to the end. Keeping from at or
      // below the size lets substr give an empty text for a missing field instead of throwing.
      size_t to = std::min(all.find(kUnit, from), all.size());
      gtk_label_set_text(GTK_LABEL(label), all.substr(from, to - from).c_str());
      from = std::min(to + 1, all.size());
    }
  }

  GtkStringList* strings_;
  GtkSingleSelection* selection_;
};

}  // namespace

// The handlers named in the layouts, connected to notify:: signals (and a button's clicked).
void reportAction(gpointer sender, const char* action) {
  auto* target = static_cast<ActionTarget*>(g_object_get_data(G_OBJECT(sender), kTargetKey));
  if (target) {
    target->report(action);
  } else {
    NI_LOG("%s from a control without a tag", action);
  }
}

namespace {
// The handlers' parameters follow their signals: a notify signal passes a GParamSpec, clicked and
// activate do not.
void selectMethodHandler(GObject* sender, GParamSpec*, gpointer) {
  reportAction(sender, "selectMethod");
}
void enableMethodHandler(GObject* sender, GParamSpec*, gpointer) {
  reportAction(sender, "enableMethod");
}
void clearLearnedHandler(GtkButton* sender, gpointer) {
  reportAction(sender, "clearLearned");
}
// A button's clicked, or an entry's activate (Return).
void addWordHandler(GtkWidget* sender, gpointer) {
  reportAction(sender, "addWord");
}
void removeWordHandler(GtkWidget* sender, gpointer) {
  reportAction(sender, "removeWord");
}
constexpr const char* kOnYesKey = "numberinput-on-yes";

void onConfirmResponse(GtkDialog* dialog, int response, gpointer) {
  auto* onYes = static_cast<std::function<void()>*>(g_object_get_data(G_OBJECT(dialog), kOnYesKey));
  bool yes = response == GTK_RESPONSE_OK;
  NI_LOG("confirmation answered %s", yes ? "yes" : "no");
  // The function belongs to the dialog's data, so it runs before the destroy, which can free it.
  // Cancel and closing the dialog both count as no.
  if (yes && onYes && *onYes) (*onYes)();
  gtk_window_destroy(GTK_WINDOW(dialog));
}

// "tag<N>" with N a plain decimal number, else -1.
int tagOfId(const char* id) {
  if (!id || std::strncmp(id, kTagPrefix, std::strlen(kTagPrefix)) != 0) return -1;
  const char* digits = id + std::strlen(kTagPrefix);
  // strtol alone would accept leading spaces or a sign, so the first character must be a digit;
  // four digits at most keep the tag within 9999. "tag12" gives 12, while "tag", "tag-1" and
  // "tag12345" give -1 here and "tag12a" fails the end check below.
  if (*digits < '0' || *digits > '9' || std::strlen(digits) > 4) return -1;
  char* end = nullptr;
  long tag = std::strtol(digits, &end, 10);
  return *end == '\0' ? static_cast<int>(tag) : -1;
}

}  // namespace

void addActionHandlers(GtkBuilder* builder) {
  // The handlers have internal linkage, so GtkBuilder could not find them by symbol name; each is
  // registered under the name the layouts use.
  GtkBuilderScope* scope = gtk_builder_cscope_new();
  gtk_builder_cscope_add_callback_symbol(GTK_BUILDER_CSCOPE(scope), "selectMethod",
                                         G_CALLBACK(selectMethodHandler));
  gtk_builder_cscope_add_callback_symbol(GTK_BUILDER_CSCOPE(scope), "enableMethod",
                                         G_CALLBACK(enableMethodHandler));
  gtk_builder_cscope_add_callback_symbol(GTK_BUILDER_CSCOPE(scope), "clearLearned",
                                         G_CALLBACK(clearLearnedHandler));
  gtk_builder_cscope_add_callback_symbol(GTK_BUILDER_CSCOPE(scope), "addWord",
                                         G_CALLBACK(addWordHandler));
  gtk_builder_cscope_add_callback_symbol(GTK_BUILDER_CSCOPE(scope), "removeWord",
                                         G_CALLBACK(removeWordHandler));
  addSyncFolderHandlers(scope);
  gtk_builder_set_scope(builder, scope);
  // The builder holds its own reference to the scope by now.
  g_object_unref(scope);
}

void discardBuilder(GtkBuilder* builder) {
  // The list is the caller's to free, but its objects are borrowed: the builder's references keep
  // them valid through the loop, so the builder is released last.
  GSList* objects = gtk_builder_get_objects(builder);
  for (GSList* node = objects; node; node = node->next) {
    // GTK keeps toplevel windows alive on its own; only destroying them frees them.
    if (GTK_IS_WINDOW(node->data)) gtk_window_destroy(GTK_WINDOW(node->data));
  }
  g_slist_free(objects);
  g_object_unref(builder);
}

LoadedWindow::LoadedWindow(GtkBuilder* builder, GtkWindow* window,
                           std::shared_ptr<FrontWindow> front, WindowController& owner)
    : builder_(builder), window_(window), front_(std::move(front)) {
  // Closing hides: the controller keeps the window and shows it again.
  gtk_window_set_hide_on_close(window_, TRUE);
  mapHandler_ = g_signal_connect(window_, "map", G_CALLBACK(onMap), this);
  // This handler receives the controller rather than this object, so owner must outlive the
  // connection.
  activeHandler_ = g_signal_connect(window_, "notify::is-active", G_CALLBACK(onActive), &owner);
  GSList* objects = gtk_builder_get_objects(builder_);
  for (GSList* node = objects; node; node = node->next) {
    if (!GTK_IS_BUILDABLE(node->data)) continue;
    // Objects whose id is not of the tag form, such as the window itself, are skipped without a
    // log line.
    int tag = tagOfId(gtk_buildable_get_buildable_id(GTK_BUILDABLE(node->data)));
    if (tag < 0) continue;
    if (GTK_IS_DROP_DOWN(node->data)) {
      controls_[tag] = std::make_unique<DropDownComboBox>(GTK_WIDGET(node->data), tag, owner);
    } else if (GTK_IS_SWITCH(node->data)) {
      controls_[tag] = std::make_unique<SwitchControl>(GTK_WIDGET(node->data), tag, owner);
    } else if (GTK_IS_BUTTON(node->data)) {
      controls_[tag] = std::make_unique<ButtonControl>(GTK_WIDGET(node->data), tag, owner);
    } else if (GTK_IS_ENTRY(node->data)) {
      controls_[tag] = std::make_unique<EntryTextInput>(GTK_WIDGET(node->data), tag, owner);
    } else if (GTK_IS_LIST_VIEW(node->data)) {
      controls_[tag] = std::make_unique<ListViewControl>(GTK_WIDGET(node->data), tag, owner);
    } else {
      NI_LOG("control tag%d is a %s, not a control the binding knows", tag,
             G_OBJECT_TYPE_NAME(node->data));
    }
  }
  g_slist_free(objects);
}

LoadedWindow::~LoadedWindow() {
  // Destroying the window below could still emit these signals, so they are cut first.
  g_signal_handler_disconnect(window_, mapHandler_);
  g_signal_handler_disconnect(window_, activeHandler_);
  // The surface exists only while the window is realized. A centering still waiting for its layout
  // holds this object's pointer and must be cut as well.
  if (GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window_))) {
    g_signal_handlers_disconnect_by_func(surface, reinterpret_cast<gpointer>(onLayout), this);
  }
  // Controls detach from their widgets first, so that nothing reaches a dead owner.
  controls_.clear();
  discardBuilder(builder_);
}

// The user came back to the window: what another process changed meanwhile is read again.
void LoadedWindow::onActive(GObject* window, GParamSpec*, gpointer owner) {
  // The property changes on gaining and on losing focus; only gaining it is passed on.
  if (gtk_window_is_active(GTK_WINDOW(window)))
    static_cast<WindowController*>(owner)->windowDidBecomeKey();
}

void LoadedWindow::onMap(GtkWidget*, gpointer self) {
  static_cast<LoadedWindow*>(self)->applyPlacement();
}

// Level and position are window-manager requests that only a mapped window can make.
void LoadedWindow::applyPlacement() {
  // Before the map this returns with level_ and centerOnMap_ kept, and onMap calls it again. The
  // level is requested on each map, the centering once for a call of center().
  if (!gtk_widget_get_mapped(GTK_WIDGET(window_))) return;
  if (level_ >= Window::kFloatingLevel) x11KeepAbove(window_);
  if (centerOnMap_) {
    centerOnMap_ = false;
    // The size is known only once the surface has been laid out, which follows the map.
    GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window_));
    if (surface) g_signal_connect(surface, "layout", G_CALLBACK(onLayout), this);
  }
}

void LoadedWindow::onLayout(GdkSurface* surface, int width, int height, gpointer self) {
  // A size this small is taken as not laid out yet, so the handler stays connected for the next
  // layout.
  if (width <= 1 || height <= 1) return;
  // Centering happens once, so later resizes do not move the window back. Matching by function and
  // data also drops a second connection, left when center() was called twice before the layout.
  g_signal_handlers_disconnect_by_func(surface, reinterpret_cast<gpointer>(onLayout), self);
  x11CenterOnMonitor(static_cast<LoadedWindow*>(self)->window_, width, height);
}

void LoadedWindow::setLevel(int level) {
  level_ = level;
  applyPlacement();
}

void LoadedWindow::center() {
  centerOnMap_ = true;
  applyPlacement();
}

void LoadedWindow::makeKeyAndOrderFront() {
  gtk_window_present(window_);
  // Recorded so that the window system's activateIgnoringOtherApps can raise this window again.
  front_->set(window_);
}

bool LoadedWindow::isKeyWindow() const {
  // This can take about 200 ms and dispatches events meanwhile, so signal handlers may run inside
  // the call.
  return settleUntilActive(window_, 200);
}

ComboBox* LoadedWindow::comboBoxWithTag(int tag) {
  // Null for an unknown tag and also for a tag held by another kind of control, such as a switch.
  return controlWithTag<ComboBox>(tag);
}

Switch* LoadedWindow::switchWithTag(int tag) {
  return controlWithTag<Switch>(tag);
}

TextInput* LoadedWindow::textInputWithTag(int tag) {
  return controlWithTag<TextInput>(tag);
}

ListBox* LoadedWindow::listBoxWithTag(int tag) {
  return controlWithTag<ListBox>(tag);
}

// Returns without waiting for the answer. The question is passed through "%s" so that a percent
// sign in it is not read as a format.
void LoadedWindow::confirm(const std::string& question, std::function<void()> onYes) {
  // GtkMessageDialog: GTK 4.8 has no GtkAlertDialog yet.
  GtkWidget* dialog = gtk_message_dialog_new(
      window_, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      GTK_MESSAGE_QUESTION, GTK_BUTTONS_OK_CANCEL, "%s", question.c_str());
  // onYes must survive until the response, so it moves to the heap and is deleted with the
  // dialog's data.
  g_object_set_data_full(G_OBJECT(dialog), kOnYesKey, new std::function<void()>(std::move(onYes)),
                         [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
  g_signal_connect(dialog, "response", G_CALLBACK(onConfirmResponse), nullptr);
  gtk_window_present(GTK_WINDOW(dialog));
}

void LoadedWindow::tell(const std::string& message) {
  GtkWidget* dialog = gtk_message_dialog_new(
      window_, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      GTK_MESSAGE_ERROR, GTK_BUTTONS_CLOSE, "%s", message.c_str());
  // Any response closes the dialog: the signal's first argument is the dialog, which is the one
  // argument gtk_window_destroy takes.
  g_signal_connect(dialog, "response", G_CALLBACK(gtk_window_destroy), nullptr);
  gtk_window_present(GTK_WINDOW(dialog));
}

GtkWindow* gtkWindowOf(Window& window) {
  auto* loaded = dynamic_cast<LoadedWindow*>(&window);
  return loaded ? loaded->gtkWindow() : nullptr;
}

GtkWidget* gtkWidgetOf(Control& control) {
  // widget() is declared in GtkControl, a separate class for each role with no shared base that
  // offers it, so each concrete class is tried in turn. A new control class needs a line here.
  if (auto* combo = dynamic_cast<DropDownComboBox*>(&control)) return combo->widget();
  if (auto* toggle = dynamic_cast<SwitchControl*>(&control)) return toggle->widget();
  if (auto* button = dynamic_cast<ButtonControl*>(&control)) return button->widget();
  if (auto* entry = dynamic_cast<EntryTextInput*>(&control)) return entry->widget();
  if (auto* list = dynamic_cast<ListViewControl*>(&control)) return list->widget();
  return nullptr;
}

bool settleUntilActive(GtkWindow* window, int timeoutMs) {
  // The monotonic clock counts microseconds: 200 ms becomes 200000. Widening before the
  // multiplication keeps a large timeout from overflowing an int.
  gint64 deadline = g_get_monotonic_time() + static_cast<gint64>(timeoutMs) * 1000;
  while (!gtk_window_is_active(window) && g_get_monotonic_time() < deadline) {
    // The iteration does not block and returns false when nothing was dispatched; the 2 ms sleep
    // then keeps the wait from spinning, while the deadline is still checked when no events come.
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(2000);
  }
  return gtk_window_is_active(window);
}

}  // namespace numberinput::gtk
