/*
 * Drives one input context of the daemon through blocking D-Bus calls and records the signals it
 * sends back. The constructor creates the context, keeps its object path and subscribes to its
 * signals; an empty path marks a context that could not be made. The requests after that go
 * through call(), which drains the event loop after the reply so that onSignal has filled the
 * public records before the caller reads them. Failures don't throw: they leave a message in
 * lastError.
 */
#include "tests/frontends/fcitx5/dbus_context.h"

#include "tests/frontends/fcitx5/private_fcitx.h"

namespace numberinput::fcitx5_testing {
namespace {

constexpr const char* kService = "org.fcitx.Fcitx5";
constexpr const char* kContextInterface = "org.fcitx.Fcitx.InputContext1";
constexpr uint32_t kReturnKey = 0xff0d;

}  // namespace

// The connection is borrowed, not referenced, so it must outlive this object. If creation fails,
// path_ stays empty, valid() is false and later requests return without reaching the bus.
DbusContext::DbusContext(GDBusConnection* bus, const std::string& program, uint64_t capabilities)
    : bus_(bus) {
  GVariantBuilder arguments;
  g_variant_builder_init(&arguments, G_VARIANT_TYPE("a(ss)"));
  g_variant_builder_add(&arguments, "(ss)", "program", program.c_str());
  GError* failure = nullptr;
  // g_variant_new consumes the builder and the call takes the floating parameters, so neither is
  // released here. The wait ends after 5000 ms.
  GVariant* reply = g_dbus_connection_call_sync(
      bus_, kService, "/org/freedesktop/portal/inputmethod", "org.fcitx.Fcitx.InputMethod1",
      "CreateInputContext", g_variant_new("(a(ss))", &arguments), G_VARIANT_TYPE("(oay)"),
      G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &failure);
  if (!reply) {
    lastError = failure ? failure->message : "CreateInputContext failed";
    g_clear_error(&failure);
    return;
  }
  const char* path = nullptr;
  // "&o" lends a pointer into the reply, so the path must be copied before the unref. The null
  // skips the byte array.
  g_variant_get(reply, "(&o@ay)", &path, nullptr);
  path_ = path;
  g_variant_unref(reply);
  // Matching on the object path keeps other contexts' signals out of these records. Subscribing
  // before setCapability means signals caused by that call are recorded too.
  subscription_ = g_dbus_connection_signal_subscribe(
      bus_, nullptr, kContextInterface, nullptr, path_.c_str(), nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
      &DbusContext::onSignal, this, nullptr);
  setCapability(capabilities);
}

DbusContext::~DbusContext() {
  if (!valid()) return;
  // Unsubscribed first, because DestroyIC drains events and the callback holds a raw pointer to
  // this object.
  g_dbus_connection_signal_unsubscribe(bus_, subscription_);
  if (GVariant* reply = call("DestroyIC", nullptr, nullptr)) g_variant_unref(reply);
}

// Returns a reply the caller must unref, or null on failure. Floating parameters are consumed on
// every path; a null replyType accepts any reply.
GVariant* DbusContext::call(const char* method, GVariant* parameters,
                            const GVariantType* replyType) {
  if (!valid() || g_dbus_connection_is_closed(bus_)) {
    // Nothing will take the floating reference here, so it is sunk and dropped to free the value.
    if (parameters) g_variant_unref(g_variant_ref_sink(parameters));
    return nullptr;
  }
  GError* failure = nullptr;
  GVariant* reply = g_dbus_connection_call_sync(bus_, kService, path_.c_str(), kContextInterface,
                                                method, parameters, replyType,
                                                G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &failure);
  if (!reply) {
    // A later success does not clear this, so the message may belong to an earlier call.
    lastError = std::string(method) + ": " + (failure ? failure->message : "failed");
    g_clear_error(&failure);
  }
  // The signals that came before the reply.
  drainEvents();
  return reply;
}

void DbusContext::focusIn() {
  if (GVariant* reply = call("FocusIn", nullptr, nullptr)) g_variant_unref(reply);
}

void DbusContext::focusOut() {
  if (GVariant* reply = call("FocusOut", nullptr, nullptr)) g_variant_unref(reply);
}

void DbusContext::reset() {
  if (GVariant* reply = call("Reset", nullptr, nullptr)) g_variant_unref(reply);
}

void DbusContext::setCapability(uint64_t capabilities) {
  // "t" reads 64 bits from the variable arguments; a flag such as 1ull << 39 would not fit in 32.
  GVariant* reply = call("SetCapability", g_variant_new("(t)", capabilities), nullptr);
  if (reply) g_variant_unref(reply);
}

bool DbusContext::processKey(uint32_t keyval, uint32_t state, bool isRelease) {
  GVariant* reply = call("ProcessKeyEvent",
                         g_variant_new("(uuubu)", keyval, 0u, state, isRelease ? TRUE : FALSE, 0u),
                         G_VARIANT_TYPE("(b)"));
  // "b" writes a gboolean, which is wider than bool. It stays FALSE if the call fails, so a failed
  // call looks like a key not taken; lastError tells them apart.
  gboolean taken = FALSE;
  if (reply) {
    g_variant_get(reply, "(b)", &taken);
    g_variant_unref(reply);
  }
  return taken == TRUE;
}

bool DbusContext::press(uint32_t keyval, uint32_t state) {
  return processKey(keyval, state, false);
}

bool DbusContext::release(uint32_t keyval, uint32_t state) {
  return processKey(keyval, state, true);
}

bool DbusContext::key(uint32_t keyval, uint32_t state) {
  bool taken = press(keyval, state);
  release(keyval, state);
  return taken;
}

int DbusContext::type(const std::string& keys) {
  int taken = 0;
  for (char c : keys) {
    // Works byte by byte: "25\r" sends 0x32, 0x35 and 0xff0d. The unsigned cast stops a byte above
    // 0x7f from being sign-extended into a huge key value.
    uint32_t keyval = c == '\r' ? kReturnKey : static_cast<unsigned char>(c);
    if (key(keyval)) ++taken;
  }
  return taken;
}

void DbusContext::selectCandidate(int index) {
  if (GVariant* reply = call("SelectCandidate", g_variant_new("(i)", index), nullptr)) {
    g_variant_unref(reply);
  }
}

void DbusContext::nextPage() {
  if (GVariant* reply = call("NextPage", nullptr, nullptr)) g_variant_unref(reply);
}

void DbusContext::prevPage() {
  if (GVariant* reply = call("PrevPage", nullptr, nullptr)) g_variant_unref(reply);
}

// GLib calls this while events are drained, with the object passed at subscription as data.
// Signals with other names are ignored.
void DbusContext::onSignal(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                           const gchar* signal, GVariant* parameters, gpointer data) {
  auto& self = *static_cast<DbusContext*>(data);
  std::string name = signal;
  // Joins the segments' texts and, if asked, collects one format per segment: ("25", 8) and ("1",
  // 0) give "251" and {8, 0}.
  auto textOf = [](GVariant* segments, std::vector<int>* formats) {
    std::string text;
    GVariantIter iter;
    g_variant_iter_init(&iter, segments);
    const char* part = nullptr;
    int format = 0;
    while (g_variant_iter_next(&iter, "(&si)", &part, &format)) {
      text += part;
      if (formats) formats->push_back(format);
    }
    return text;
  };
  if (name == "CommitString") {
    const char* text = nullptr;
    g_variant_get(parameters, "(&s)", &text);
    self.commits.push_back(text);
  } else if (name == "UpdateFormattedPreedit") {
    GVariant* segments = nullptr;
    int cursor = -1;
    // "@" hands over a new reference to the array, hence the unref below once its text is copied.
    g_variant_get(parameters, "(@a(si)i)", &segments, &cursor);
    Preedit preedit;
    preedit.text = textOf(segments, &preedit.formats);
    preedit.cursor = cursor;
    g_variant_unref(segments);
    self.preedit = preedit;
    // Grows with every update, empty texts included, while preedit keeps only the latest.
    self.preeditHistory.push_back(preedit.text);
  } else if (name == "UpdateClientSideUI") {
    GVariant *preedit = nullptr, *auxUp = nullptr, *auxDown = nullptr, *candidates = nullptr;
    int preeditCursor = 0;
    ClientPanel panel;
    gboolean hasPrev = FALSE, hasNext = FALSE;
    // The pointers must follow the order of the format string. The flags go through gboolean
    // locals because the panel's fields are bool; the auxiliary texts are unpacked only to be
    // released.
    g_variant_get(parameters, "(@a(si)i@a(si)@a(si)@a(ss)iibb)", &preedit, &preeditCursor, &auxUp,
                  &auxDown, &candidates, &panel.cursor, &panel.layout, &hasPrev, &hasNext);
    panel.preedit = textOf(preedit, nullptr);
    panel.hasPrev = hasPrev == TRUE;
    panel.hasNext = hasNext == TRUE;
    GVariantIter iter;
    g_variant_iter_init(&iter, candidates);
    const char *label = nullptr, *text = nullptr;
    while (g_variant_iter_next(&iter, "(&s&s)", &label, &text)) {
      // Pushed in pairs, so a label and its candidate share an index.
      panel.labels.push_back(label);
      panel.candidates.push_back(text);
    }
    for (GVariant* v : {preedit, auxUp, auxDown, candidates}) g_variant_unref(v);
    // Replaces the whole panel, so an update without candidates leaves none from the previous one.
    self.panel = panel;
  } else if (name == "CurrentIM") {
    const char* unique = nullptr;
    // Only the middle of the three strings is kept; the nulls skip the others.
    g_variant_get(parameters, "(&s&s&s)", nullptr, &unique, nullptr);
    self.currentIM = unique ? unique : "";
  }
}

}  // namespace numberinput::fcitx5_testing
