// An IBus engine that does nothing: every key goes back to the application. The round-trip
// bench measures it beside numberinput-ibus to tell the daemon's share from the engine's.
#include <glib-unix.h>
#include <ibus.h>

namespace {

// The parent instance must be the first member: GObject casts freely between a pointer to this
// struct and a pointer to IBusEngine. The class struct below keeps the same layout rule.
struct NullEngine {
  IBusEngine parent;
};
struct NullEngineClass {
  IBusEngineClass parent;
};

gboolean passKey(IBusEngine*, guint, guint, guint) {
  return FALSE;
}

void classInit(gpointer klass, gpointer) {
  // Runs once, when GObject sets up the class, and replaces the key handler in this class's own
  // table. The other handlers stay as inherited from IBusEngine.
  IBUS_ENGINE_CLASS(klass)->process_key_event = passKey;
}

// Registers the type on the first call and returns the kept id afterwards, since GLib refuses a
// second registration under the same name.
GType nullEngineType() {
  static GType type = 0;
  if (type == 0) {
    static const GTypeInfo info = {
        sizeof(NullEngineClass), nullptr, nullptr, classInit, nullptr, nullptr,
        sizeof(NullEngine),      0,       nullptr, nullptr};
    type = g_type_register_static(IBUS_TYPE_ENGINE, "NumberInputNullEngine", &info,
                                  static_cast<GTypeFlags>(0));
  }
  return type;
}

void quit(IBusBus*, gpointer loop) {
  g_main_loop_quit(static_cast<GMainLoop*>(loop));
}

gboolean quitOnSignal(gpointer loop) {
  g_main_loop_quit(static_cast<GMainLoop*>(loop));
  return G_SOURCE_CONTINUE;
}

}  // namespace

int main() {
  ibus_init();
  IBusBus* bus = ibus_bus_new();
  if (!ibus_bus_is_connected(bus)) return 1;
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  g_signal_connect(bus, "disconnected", G_CALLBACK(quit), loop);
  g_unix_signal_add(SIGTERM, quitOnSignal, loop);
  IBusFactory* factory = ibus_factory_new(ibus_bus_get_connection(bus));
  // The engine is added before the bus name is requested, because the daemon may ask the factory
  // for it as soon as the name is owned.
  ibus_factory_add_engine(factory, "numberinput-null", nullEngineType());
  ibus_bus_request_name(bus, "org.freedesktop.IBus.NumberInputNull", 0);
  g_main_loop_run(loop);
  return 0;
}
