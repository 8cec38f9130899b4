/*
 * Adapts IBus's C-style engine object to C++: GObject callbacks unwrap the engine pointer and pass
 * each call, with null strings turned into empty ones, to the Contexts object stored in that
 * engine. serveEnginesFrom hooks the factory's creation signal, createEngine then builds an engine
 * of the type registered by engineType and attaches its Contexts, and engineDestroy deletes it.
 * The callbacks hold no input state of their own, and they do nothing for an engine whose Contexts
 * is absent.
 */
#include "frontends/ibus/ibus_engine.h"

#include <string>

#include "frontends/ibus/contexts.h"
#include "frontends/ibus/ibus_server.h"
#include "platform/log.h"

namespace numberinput::ibus {
namespace {

// The parent must stay the first member: IBusEngine pointers are reinterpreted as this type and
// back. The engine owns contexts, which is null until createEngine sets it and again after
// engineDestroy.
struct NumberInputEngine {
  IBusEngine parent;
  Contexts* contexts;
};

struct NumberInputEngineClass {
  IBusEngineClass parent;
};

IBusEngineClass* parentClass = nullptr;

Contexts* contextsOf(IBusEngine* engine) {
  return reinterpret_cast<NumberInputEngine*>(engine)->contexts;
}

void engineInit(GTypeInstance* instance, gpointer) {
  reinterpret_cast<NumberInputEngine*>(instance)->contexts = nullptr;
}

void engineDestroy(IBusObject* object) {
  auto* engine = reinterpret_cast<NumberInputEngine*>(object);
  NI_LOG("engine destroyed");
  // Deleted before the parent's destroy runs, because the Contexts destructor still leaves the
  // current context and cancels its waiting page, whose idle callback would send through this
  // engine. The null that follows turns later callbacks into no-ops.
  delete engine->contexts;
  engine->contexts = nullptr;
  IBUS_OBJECT_CLASS(parentClass)->destroy(object);
}

gboolean processKeyEvent(IBusEngine* engine, guint keyval, guint keycode, guint state) {
  Contexts* contexts = contextsOf(engine);
  return contexts && contexts->processKey(keyval, keycode, state) ? TRUE : FALSE;
}

// The very first focus-in of an engine arrives without an id: it is the context that asked
// for the engine, which the daemon names in its later calls.
void focusIn(IBusEngine* engine) {
  // Contexts files this context under the empty path until a focus-out carrying a real path
  // renames it.
  if (Contexts* contexts = contextsOf(engine)) contexts->focusIn("", "");
}

void focusOut(IBusEngine* engine) {
  if (Contexts* contexts = contextsOf(engine)) contexts->focusOut("");
}

void focusInId(IBusEngine* engine, const gchar* path, const gchar* client) {
  if (Contexts* contexts = contextsOf(engine)) {
    contexts->focusIn(path ? path : "", client ? client : "");
  }
}

void focusOutId(IBusEngine* engine, const gchar* path) {
  if (Contexts* contexts = contextsOf(engine)) contexts->focusOut(path ? path : "");
}

void reset(IBusEngine* engine) {
  if (Contexts* contexts = contextsOf(engine)) contexts->reset();
}

void disable(IBusEngine* engine) {
  // Ends the composition but keeps the context current; only a focus change detaches it.
  if (Contexts* contexts = contextsOf(engine)) contexts->reset();
}

// Asks the client for the text around the cursor: it then sends it as it changes.
void enable(IBusEngine* engine) {
  // The null out-parameters mean nothing is read here; the text arrives through
  // setSurroundingText.
  ibus_engine_get_surrounding_text(engine, nullptr, nullptr, nullptr);
}

void setSurroundingText(IBusEngine* engine, IBusText* text, guint cursor, guint anchor) {
  if (Contexts* contexts = contextsOf(engine)) {
    const gchar* characters = text ? ibus_text_get_text(text) : nullptr;
    contexts->surroundingText(characters ? characters : "", cursor);
  }
  // The base class keeps its own copy of the surrounding text, so the call must still reach it.
  parentClass->set_surrounding_text(engine, text, cursor, anchor);
}

void setContentType(IBusEngine* engine, guint purpose, guint hints) {
  if (Contexts* contexts = contextsOf(engine)) contexts->setContentType(purpose, hints);
}

void candidateClicked(IBusEngine* engine, guint index, guint, guint) {
  if (Contexts* contexts = contextsOf(engine)) contexts->candidateClicked(index);
}

void pageUp(IBusEngine* engine) {
  if (Contexts* contexts = contextsOf(engine)) contexts->pageUp();
}

void pageDown(IBusEngine* engine) {
  if (Contexts* contexts = contextsOf(engine)) contexts->pageDown();
}

void propertyActivate(IBusEngine* engine, const gchar* name, guint) {
  if (Contexts* contexts = contextsOf(engine)) contexts->propertyActivate(name ? name : "");
}

void engineClassInit(gpointer klass, gpointer) {
  // Saved for the two handlers that chain up, engineDestroy and setSurroundingText.
  parentClass = IBUS_ENGINE_CLASS(g_type_class_peek_parent(klass));
  IBUS_OBJECT_CLASS(klass)->destroy = engineDestroy;
  IBusEngineClass* engineClass = IBUS_ENGINE_CLASS(klass);
  engineClass->process_key_event = processKeyEvent;
  engineClass->focus_in = focusIn;
  engineClass->focus_out = focusOut;
  engineClass->focus_in_id = focusInId;
  engineClass->focus_out_id = focusOutId;
  engineClass->reset = reset;
  engineClass->disable = disable;
  engineClass->set_content_type = setContentType;
  engineClass->enable = enable;
  engineClass->set_surrounding_text = setSurroundingText;
  engineClass->candidate_clicked = candidateClicked;
  engineClass->page_up = pageUp;
  engineClass->page_down = pageDown;
  engineClass->property_activate = propertyActivate;
}

IBusEngine* createEngine(IBusFactory* factory, const gchar* name, gpointer data) {
  if (g_strcmp0(name, kEngineName) != 0) {
    NI_LOG("create engine: unknown engine %s", name);
    return nullptr;
  }
  static int serial = 0;
  // Object paths must be unique on the connection, so the number grows with each engine and is not
  // reused: the first ends in /1, the second in /2.
  std::string path = "/org/freedesktop/IBus/Engine/NumberInput/" + std::to_string(++serial);
  NI_LOG("create engine %s at %s", name, path.c_str());
  auto* engine = reinterpret_cast<NumberInputEngine*>(g_object_new(
      engineType(), "engine-name", name, "object-path", path.c_str(), "connection",
      ibus_service_get_connection(IBUS_SERVICE(factory)), "has-focus-id", TRUE, nullptr));
  // Set only after g_object_new returns, since Contexts needs the finished engine. The cast relies
  // on serveEnginesFrom having passed a DesktopServer pointer as the signal's data.
  engine->contexts = new Contexts(*static_cast<desktop::DesktopServer*>(data), &engine->parent);
  return &engine->parent;
}

}  // namespace

GType engineType() {
  static GType type = 0;
  // GObject accepts a type name once per process, so the registered id is kept and returned on
  // later calls.
  if (type == 0) {
    static const GTypeInfo info = {
        sizeof(NumberInputEngineClass), nullptr, nullptr,    engineClassInit, nullptr, nullptr,
        sizeof(NumberInputEngine),      0,       engineInit, nullptr,
    };
    type = g_type_register_static(IBUS_TYPE_ENGINE, "NumberInputEngine", &info,
                                  static_cast<GTypeFlags>(0));
  }
  return type;
}

void serveEnginesFrom(IBusFactory* factory, desktop::DesktopServer& server) {
  g_signal_connect(factory, "create-engine", G_CALLBACK(createEngine), &server);
}

}  // namespace numberinput::ibus
