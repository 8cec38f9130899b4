/*
 * Acts as an IBus client that records what an engine sends back. The constructor connects one
 * static handler per signal, and each handler writes into the TestContext passed as its data, so
 * the public records hold the state as last received. Signals come in through the GLib main
 * context, so a caller has to let it run before reading the records. Keys go the other way as
 * synchronous calls whose result tells whether the key was consumed.
 */
#include "tests/ibus/test_context.h"

namespace numberinput::ibus_testing {
namespace {

// The pointer is the one given to g_signal_connect, so the object has to stay at its address while
// the handlers are connected.
TestContext* self(gpointer data) {
  return static_cast<TestContext*>(data);
}

void onCommit(IBusInputContext*, IBusText* text, gpointer data) {
  self(data)->commits.push_back(textOf(text));
}

void onUpdatePreedit(IBusInputContext*, IBusText* text, guint cursor, gboolean visible,
                     gpointer data) {
  Preedit& preedit = self(data)->preedit;
  preedit.text = textOf(text);
  preedit.cursor = cursor;
  preedit.visible = visible;
  // Worked out afresh for each update, so an underline from an earlier text does not carry over.
  preedit.underlined = false;
  IBusAttrList* attributes = ibus_text_get_attributes(text);
  guint length = ibus_text_get_length(text);
  for (guint i = 0; attributes; ++i) {
    IBusAttribute* attribute = ibus_attr_list_get(attributes, i);
    if (!attribute) break;
    // Only a single underline over the whole text counts. Indexes are in characters, not bytes:
    // for "中国" the range must be 0 to 2, and 0 to 1 leaves the flag false.
    if (ibus_attribute_get_attr_type(attribute) == IBUS_ATTR_TYPE_UNDERLINE &&
        ibus_attribute_get_value(attribute) == IBUS_ATTR_UNDERLINE_SINGLE &&
        ibus_attribute_get_start_index(attribute) == 0 &&
        ibus_attribute_get_end_index(attribute) == length) {
      preedit.underlined = true;
    }
  }
  // Each update is added, even when hidden or equal to the one before, so the history also shows
  // intermediate texts.
  self(data)->preeditHistory.push_back(preedit.text);
}

void onShowPreedit(IBusInputContext*, gpointer data) {
  // Showing and hiding change only the flag; the text and cursor of the last update stay.
  self(data)->preedit.visible = true;
}

void onHidePreedit(IBusInputContext*, gpointer data) {
  self(data)->preedit.visible = false;
}

void onUpdateTable(IBusInputContext*, IBusLookupTable* lookup, gboolean visible, gpointer data) {
  Table& table = self(data)->table;
  // Starts from an empty table, since the loop appends and would otherwise keep the previous
  // candidates.
  table = Table{};
  guint count = ibus_lookup_table_get_number_of_candidates(lookup);
  for (guint i = 0; i < count; ++i) {
    table.candidates.push_back(textOf(ibus_lookup_table_get_candidate(lookup, i)));
    // One label is added per candidate, empty if there is none, so index i means the same entry in
    // both lists.
    table.labels.push_back(textOf(ibus_lookup_table_get_label(lookup, i)));
  }
  table.orientation = ibus_lookup_table_get_orientation(lookup);
  table.visible = visible;
}

void onShowTable(IBusInputContext*, gpointer data) {
  self(data)->table.visible = true;
}

void onHideTable(IBusInputContext*, gpointer data) {
  self(data)->table.visible = false;
}

void onRegisterProperties(IBusInputContext*, IBusPropList* list, gpointer data) {
  auto& properties = self(data)->properties;
  // A registration replaces the whole list; onUpdateProperty then changes labels in place and
  // ignores keys that were not registered.
  properties.clear();
  for (guint i = 0;; ++i) {
    IBusProperty* property = ibus_prop_list_get(list, i);
    if (!property) break;
    properties.emplace_back(ibus_property_get_key(property),
                            textOf(ibus_property_get_label(property)));
  }
}

void onUpdateProperty(IBusInputContext*, IBusProperty* property, gpointer data) {
  for (auto& [key, label] : self(data)->properties) {
    if (key == ibus_property_get_key(property)) label = textOf(ibus_property_get_label(property));
  }
}

}  // namespace

// A null text and a null string both become an empty string, so the handlers need no checks of
// their own.
std::string textOf(IBusText* text) {
  if (!text) return {};
  const gchar* value = ibus_text_get_text(text);
  return value ? value : "";
}

TestContext::TestContext(IBusBus* bus, const std::string& name) {
  context_ = ibus_bus_create_input_context(bus, name.c_str());
  // Without a context no handler is connected, and the destructor has nothing to release.
  if (!context_) return;
  ibus_input_context_set_capabilities(context_, kCapabilities);
  g_signal_connect(context_, "commit-text", G_CALLBACK(onCommit), this);
  g_signal_connect(context_, "update-preedit-text", G_CALLBACK(onUpdatePreedit), this);
  g_signal_connect(context_, "show-preedit-text", G_CALLBACK(onShowPreedit), this);
  g_signal_connect(context_, "hide-preedit-text", G_CALLBACK(onHidePreedit), this);
  g_signal_connect(context_, "update-lookup-table", G_CALLBACK(onUpdateTable), this);
  g_signal_connect(context_, "show-lookup-table", G_CALLBACK(onShowTable), this);
  g_signal_connect(context_, "hide-lookup-table", G_CALLBACK(onHideTable), this);
  g_signal_connect(context_, "register-properties", G_CALLBACK(onRegisterProperties), this);
  g_signal_connect(context_, "update-property", G_CALLBACK(onUpdateProperty), this);
}

TestContext::~TestContext() {
  if (!context_) return;
  // Disconnected before the reference is dropped: if something else still holds the context, a
  // later signal must not reach a destroyed object.
  g_signal_handlers_disconnect_by_data(context_, this);
  g_object_unref(context_);
}

void TestContext::focusIn() {
  ibus_input_context_focus_in(context_);
}

void TestContext::focusOut() {
  ibus_input_context_focus_out(context_);
}

bool TestContext::setEngine(const std::string& name, std::string* error) {
  GError* failure = nullptr;
  // Calls the D-Bus method directly and waits up to 10 seconds, so that a refused engine comes
  // back as a message in error.
  GVariant* reply = g_dbus_proxy_call_sync(G_DBUS_PROXY(context_), "SetEngine",
                                           g_variant_new("(s)", name.c_str()),
                                           G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, &failure);
  if (!reply) {
    if (error) *error = failure ? failure->message : "SetEngine failed";
    if (failure) g_error_free(failure);
    return false;
  }
  g_variant_unref(reply);
  return true;
}

bool TestContext::press(unsigned keyval, unsigned state) {
  return ibus_input_context_process_key_event(context_, keyval, 0, state);
}

bool TestContext::release(unsigned keyval, unsigned state) {
  // A release is the same key event with IBUS_RELEASE_MASK added to the state.
  return ibus_input_context_process_key_event(context_, keyval, 0, state | IBUS_RELEASE_MASK);
}

bool TestContext::key(unsigned keyval, unsigned state) {
  // The result is that of the press alone; what the engine answers to the release is dropped.
  bool consumed = press(keyval, state);
  release(keyval, state);
  return consumed;
}

// Walks the string by UTF-8 character, not by byte, and sends CR as Return. The result counts
// consumed presses: "25\r" sends three keys and gives 2 if Return is passed on.
int TestContext::type(const std::string& keys) {
  int consumed = 0;
  const char* p = keys.c_str();
  while (*p) {
    gunichar c = g_utf8_get_char(p);
    unsigned keyval = c == '\r' ? IBUS_KEY_Return : ibus_unicode_to_keyval(c);
    consumed += key(keyval) ? 1 : 0;
    p = g_utf8_next_char(p);
  }
  return consumed;
}

void TestContext::setPurpose(unsigned purpose) {
  ibus_input_context_set_content_type(context_, purpose, IBUS_INPUT_HINT_NONE);
}

}  // namespace numberinput::ibus_testing
