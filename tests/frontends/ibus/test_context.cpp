/*
 * Plays the client side of an IBus input context: it sends keys and turns the signals that come
 * back into plain records a test can compare. The constructor connects one static handler per
 * signal and passes the object itself as user data, so a handler finds its TestContext through
 * self(). Handlers update the current state (preedit, table, properties) and append an entry to
 * signals, the log in order of arrival. The counting functions work on such a log alone and need
 * no live context. Handlers run when the signals are dispatched, so a caller may have to let the
 * main loop run before it reads the records.
 */
#include "tests/frontends/ibus/test_context.h"

namespace numberinput::ibus_testing {
namespace {

TestContext* self(gpointer data) {
  return static_cast<TestContext*>(data);
}

// Runs of blanks give no empty words: "a  b" yields "a" and "b", and an empty text yields nothing.
std::vector<std::string> split(const std::string& text) {
  std::vector<std::string> words;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) words.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

void record(gpointer data, const char* name, std::string detail = {}) {
  self(data)->signals.push_back(Signal{name, std::move(detail)});
}

void onCommit(IBusInputContext*, IBusText* text, gpointer data) {
  self(data)->commits.push_back(textOf(text));
  record(data, "CommitText", textOf(text));
}

void onUpdatePreedit(IBusInputContext*, IBusText* text, guint cursor, gboolean visible,
                     gpointer data) {
  Preedit& preedit = self(data)->preedit;
  preedit.text = textOf(text);
  preedit.cursor = cursor;
  preedit.visible = visible;
  // Cleared first, so an underline from the previous preedit does not carry over to a text that
  // has none.
  preedit.underlined = false;
  IBusAttrList* attributes = ibus_text_get_attributes(text);
  guint length = ibus_text_get_length(text);
  for (guint i = 0; attributes; ++i) {
    IBusAttribute* attribute = ibus_attr_list_get(attributes, i);
    if (!attribute) break;
    // Attribute indices and the text's length both count characters, not bytes. For "2512" the
    // underline must run from 0 to 4; one from 0 to 2 leaves underlined false.
    if (ibus_attribute_get_attr_type(attribute) == IBUS_ATTR_TYPE_UNDERLINE &&
        ibus_attribute_get_value(attribute) == IBUS_ATTR_UNDERLINE_SINGLE &&
        ibus_attribute_get_start_index(attribute) == 0 &&
        ibus_attribute_get_end_index(attribute) == length) {
      preedit.underlined = true;
    }
  }
  self(data)->preeditHistory.push_back(preedit.text);
  record(data, "UpdatePreeditText", preedit.text);
}

void onUpdatePreeditWithMode(IBusInputContext* context, IBusText* text, guint cursor,
                             gboolean visible, guint mode, gpointer data) {
  // Goes through the plain handler, so the update is logged as "UpdatePreeditText" too and the
  // counting functions treat both forms alike.
  onUpdatePreedit(context, text, cursor, visible, data);
  self(data)->preedit.focusMode = static_cast<int>(mode);
}

void onShowPreedit(IBusInputContext*, gpointer data) {
  self(data)->preedit.visible = true;
  record(data, "ShowPreeditText");
}

void onHidePreedit(IBusInputContext*, gpointer data) {
  self(data)->preedit.visible = false;
  record(data, "HidePreeditText");
}

// The characters of a text under a foreground colour attribute.
std::string colouredPart(IBusText* text) {
  IBusAttrList* attributes = ibus_text_get_attributes(text);
  const char* utf8 = ibus_text_get_text(text);
  for (guint i = 0; attributes && utf8; ++i) {
    IBusAttribute* attribute = ibus_attr_list_get(attributes, i);
    if (!attribute) break;
    if (ibus_attribute_get_attr_type(attribute) != IBUS_ATTR_TYPE_FOREGROUND) continue;
    // The indices count characters while the text is UTF-8, so they are turned into byte pointers
    // first: in "中a" character 1 starts at byte 3. Only the first foreground attribute is used.
    const char* begin = g_utf8_offset_to_pointer(utf8, ibus_attribute_get_start_index(attribute));
    const char* end = g_utf8_offset_to_pointer(utf8, ibus_attribute_get_end_index(attribute));
    return std::string(begin, end);
  }
  return {};
}

void onUpdateTable(IBusInputContext*, IBusLookupTable* lookup, gboolean visible, gpointer data) {
  Table& table = self(data)->table;
  table = Table{};
  guint count = ibus_lookup_table_get_number_of_candidates(lookup);
  // The panels read the table's labels from the first on while there are any, and number the
  // entries after them themselves.
  bool labelled = true;
  for (guint i = 0; i < count; ++i) {
    IBusText* candidate = ibus_lookup_table_get_candidate(lookup, i);
    table.candidates.push_back(textOf(candidate));
    table.annotations.push_back(colouredPart(candidate));
    // After the first missing label no further one is asked for. With labels for two of three
    // candidates, the third entry gets "3", from i + 1.
    IBusText* label = labelled ? ibus_lookup_table_get_label(lookup, i) : nullptr;
    labelled = label != nullptr;
    table.labels.push_back(label ? textOf(label) : std::to_string(i + 1));
  }
  table.orientation = ibus_lookup_table_get_orientation(lookup);
  table.visible = visible;
  std::string detail;
  // The log entry holds the candidates only, not labels, annotations or visibility. A table
  // without candidates gives an empty detail, which countRepeats takes as hidden.
  for (const std::string& candidate : table.candidates) {
    detail += (detail.empty() ? "" : " ") + candidate;
  }
  record(data, "UpdateLookupTable", detail);
}

void onShowTable(IBusInputContext*, gpointer data) {
  self(data)->table.visible = true;
  record(data, "ShowLookupTable");
}

void onHideTable(IBusInputContext*, gpointer data) {
  self(data)->table.visible = false;
  record(data, "HideLookupTable");
}

// The engine shows no auxiliary text; these are recorded so that one would be noticed.
void onUpdateAuxiliary(IBusInputContext*, IBusText* text, gboolean, gpointer data) {
  record(data, "UpdateAuxiliaryText", textOf(text));
}

void onShowAuxiliary(IBusInputContext*, gpointer data) {
  record(data, "ShowAuxiliaryText");
}

void onHideAuxiliary(IBusInputContext*, gpointer data) {
  record(data, "HideAuxiliaryText");
}

void onRegisterProperties(IBusInputContext*, IBusPropList* list, gpointer data) {
  auto& properties = self(data)->properties;
  // A registration replaces the whole list, whereas onUpdateProperty only changes labels of keys
  // already in it.
  properties.clear();
  for (guint i = 0;; ++i) {
    IBusProperty* property = ibus_prop_list_get(list, i);
    // The list is read until the getter returns null, which marks its end.
    if (!property) break;
    properties.emplace_back(ibus_property_get_key(property),
                            textOf(ibus_property_get_label(property)));
  }
  std::string detail;
  for (const auto& [key, label] : properties) {
    detail += (detail.empty() ? "" : " ") + key + "=" + label;
  }
  record(data, "RegisterProperties", detail);
}

void onUpdateProperty(IBusInputContext*, IBusProperty* property, gpointer data) {
  // A key that was not registered leaves the list as it is, but the signal is still logged below.
  for (auto& [key, label] : self(data)->properties) {
    if (key == ibus_property_get_key(property)) label = textOf(ibus_property_get_label(property));
  }
  record(data, "UpdateProperty",
         std::string(ibus_property_get_key(property)) + "=" +
             textOf(ibus_property_get_label(property)));
}

}  // namespace

std::string textOf(IBusText* text) {
  if (!text) return {};
  const gchar* value = ibus_text_get_text(text);
  return value ? value : "";
}

// A name that does not occur has no entry rather than a zero; a `from` at or past the end gives an
// empty map.
std::map<std::string, size_t> countByName(const std::vector<Signal>& signals, size_t from) {
  std::map<std::string, size_t> counts;
  for (size_t i = from; i < signals.size(); ++i) ++counts[signals[i].name];
  return counts;
}

// Replays the log and compares each signal with the state left by those before it. For preedits
// "2", "2", "25" with `from` 1, the second is a repeat and the third is not, so the result is one
// UpdatePreeditText.
std::map<std::string, size_t> countRepeats(const std::vector<Signal>& signals, size_t from) {
  std::map<std::string, size_t> repeats;
  // What the client shows, from the very first signal: a repeat of what came before `from`
  // counts too.
  std::string preedit;
  std::string table;  // empty while hidden: the daemon clears with an empty, hidden table
  std::string registered;
  std::map<std::string, std::string> labels;
  for (size_t i = 0; i < signals.size(); ++i) {
    const Signal& s = signals[i];
    bool repeat = false;
    if (s.name == "UpdatePreeditText") {
      repeat = s.detail == preedit;
      preedit = s.detail;
    } else if (s.name == "UpdateLookupTable") {
      // An empty table after an empty one is not counted, but a hide after an empty table is.
      repeat = !table.empty() && s.detail == table;
      table = s.detail;
    } else if (s.name == "HideLookupTable") {
      repeat = table.empty();
      table.clear();
    } else if (s.name == "RegisterProperties") {
      repeat = !s.detail.empty() && s.detail == registered;
      registered = s.detail;
      // Labels start afresh from the new registration, so a later UpdateProperty is compared with
      // what was registered last.
      labels.clear();
      for (const std::string& entry : split(s.detail)) {
        size_t equals = entry.find('=');
        labels[entry.substr(0, equals)] = entry.substr(equals + 1);
      }
    } else if (s.name == "UpdateProperty") {
      size_t equals = s.detail.find('=');
      // An unknown key is created here with an empty label, so its first update counts as a change
      // unless the new label is empty as well.
      std::string& label = labels[s.detail.substr(0, equals)];
      repeat = label == s.detail.substr(equals + 1);
      label = s.detail.substr(equals + 1);
    }
    // Signals without a branch above, such as CommitText or ShowPreeditText, never count as
    // repeats. Those before `from` only build up the state.
    if (repeat && i >= from) ++repeats[s.name];
  }
  return repeats;
}

TestContext::TestContext(IBusBus* bus, const std::string& name) {
  context_ = ibus_bus_create_input_context(bus, name.c_str());
  // Without a context nothing is connected and valid() stays false; check it before calling the
  // other methods, which use context_ unchecked.
  if (!context_) return;
  // Tells the daemon what this client draws itself, so that preedit and table are sent here
  // instead of to the panel.
  ibus_input_context_set_capabilities(context_, kCapabilities);
  g_signal_connect(context_, "commit-text", G_CALLBACK(onCommit), this);
  g_signal_connect(context_, "update-preedit-text", G_CALLBACK(onUpdatePreedit), this);
  g_signal_connect(context_, "show-preedit-text", G_CALLBACK(onShowPreedit), this);
  g_signal_connect(context_, "hide-preedit-text", G_CALLBACK(onHidePreedit), this);
  g_signal_connect(context_, "update-lookup-table", G_CALLBACK(onUpdateTable), this);
  g_signal_connect(context_, "show-lookup-table", G_CALLBACK(onShowTable), this);
  g_signal_connect(context_, "hide-lookup-table", G_CALLBACK(onHideTable), this);
  g_signal_connect(context_, "update-auxiliary-text", G_CALLBACK(onUpdateAuxiliary), this);
  g_signal_connect(context_, "show-auxiliary-text", G_CALLBACK(onShowAuxiliary), this);
  g_signal_connect(context_, "hide-auxiliary-text", G_CALLBACK(onHideAuxiliary), this);
  g_signal_connect(context_, "register-properties", G_CALLBACK(onRegisterProperties), this);
  g_signal_connect(context_, "update-property", G_CALLBACK(onUpdateProperty), this);
}

TestContext::~TestContext() {
  if (!context_) return;
  // The handlers hold a raw pointer to this object. Another reference could keep the context alive
  // after the unref, so they are disconnected first.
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
  // Blocks until the daemon replies, for at most 10000 ms. A null reply means failure, and the
  // message is copied to *error before the GError is freed; error itself may be null.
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
  // A release is the same key event with the release bit added to the state.
  return ibus_input_context_process_key_event(context_, keyval, 0, state | IBUS_RELEASE_MASK);
}

bool TestContext::key(unsigned keyval, unsigned state) {
  bool consumed = press(keyval, state);
  release(keyval, state);
  return consumed;
}

// Walks the UTF-8 text by character, so "中" is one key, not three. For "25\r" it sends 2, 5 and
// Return, and gives 3 if all presses were consumed. It stops at a zero byte.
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

void TestContext::commitPreeditItself() {
  ibus_input_context_set_client_commit_preedit(context_, TRUE);
  // Call this once per context: a second call would connect the handler again, and each such
  // update would be recorded twice.
  g_signal_connect(context_, "update-preedit-text-with-mode", G_CALLBACK(onUpdatePreeditWithMode),
                   this);
}

void TestContext::setPurpose(unsigned purpose) {
  ibus_input_context_set_content_type(context_, purpose, IBUS_INPUT_HINT_NONE);
}

}  // namespace numberinput::ibus_testing
