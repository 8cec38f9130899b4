/*
 * Runs a dbus-daemon and a fcitx5 of its own inside one run folder and keeps a client connection
 * to that bus. Starting goes in a fixed order: the config files are written, then the bus comes up
 * and yields its address, then fcitx5 is launched with that address and polled until it is on the
 * bus. The input method calls use the same connection, so they need a successful start first.
 * Stopping goes the other way round, and the run folder is removed last.
 */
#include "tests/frontends/fcitx5/private_fcitx.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <system_error>

namespace numberinput::fcitx5_testing {
namespace fs = std::filesystem;

namespace {

constexpr const char* kService = "org.fcitx.Fcitx5";

// The session policy of a normal session bus, listening only on our own socket and starting
// no services.
std::string busConfig(const fs::path& socket) {
  return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
         " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
         "<busconfig>\n"
         "  <type>session</type>\n"
         "  <keep_umask/>\n"
         "  <listen>unix:path=" +
         socket.string() +
         "</listen>\n"
         "  <auth>EXTERNAL</auth>\n"
         "  <policy context=\"default\">\n"
         "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
         "    <allow eavesdrop=\"true\"/>\n"
         "    <allow own=\"*\"/>\n"
         "  </policy>\n"
         "</busconfig>\n";
}

// The separator goes in only once something has been written, so empty parts at the front leave no
// stray one: "a" and "b" with ":" give "a:b", and "" and "a" give "a".
std::string join(const std::vector<std::string>& parts, const std::string& separator) {
  std::string joined;
  for (const std::string& part : parts) {
    if (!joined.empty()) joined += separator;
    joined += part;
  }
  return joined;
}

}  // namespace

PrivateFcitx::PrivateFcitx(Setup setup)
    : setup_(std::move(setup)), runDir_(testing::makeRunFolder("numberinput-fcitx5-dbus")) {}

// The daemons have their socket, logs and home in the run folder, so they must be gone before it
// is removed.
PrivateFcitx::~PrivateFcitx() {
  stop();
  testing::removeRunFolder(runDir_);
}

// Returns false at the first daemon that fails; error may be null. A bus already running by then
// is left to stop() or the destructor.
bool PrivateFcitx::start(std::string* error) {
  for (const char* folder :
       {"home", "config/fcitx5", "config/numberinput", "data", "cache", "runtime"}) {
    fs::create_directories(runDir_ / folder);
  }
  // The XDG base directory rules want the runtime folder open to its owner alone.
  fs::permissions(runDir_ / "runtime", fs::perms::owner_all);
  if (!setup_.defaults.empty()) {
    // The unnamed stream closes at the end of the statement, so the file is complete before fcitx5
    // starts.
    std::ofstream(runDir_ / "config/numberinput/defaults") << setup_.defaults;
  }
  if (!setup_.words.empty()) {
    fs::create_directories(runDir_ / "data/numberinput");
    std::ofstream(runDir_ / "data/numberinput/words.txt") << setup_.words;
  }
  // Without a profile naming our input method, choosing it is silently ignored.
  std::ofstream profile(runDir_ / "config/fcitx5/profile");
  // The last input method is the group's default, so the list must not be empty. With keyboard-us
  // and numberinput, Items/0 and Items/1 are written and DefaultIM is numberinput.
  profile << "[Groups/0]\nName=Default\nDefault Layout=us\nDefaultIM=" << setup_.inputMethods.back()
          << "\n\n";
  for (size_t i = 0; i < setup_.inputMethods.size(); ++i) {
    profile << "[Groups/0/Items/" << i << "]\nName=" << setup_.inputMethods[i] << "\nLayout=\n\n";
  }
  profile << "[GroupOrder]\n0=Default\n";
  // This stream is still in scope while the daemons start; unless closed here, its text could
  // still sit in the buffer when fcitx5 reads the profile.
  profile.close();
  return startBus(error) && startDaemon(error);
}

bool PrivateFcitx::startBus(std::string* error) {
  std::ofstream(runDir_ / "bus.conf") << busConfig(runDir_ / "bus");
  // The bus prints its address to the descriptor it is given, and that text ends up in address_.
  // With --nofork the pid in dbus_ stays that of the bus itself, so stop() can end it.
  dbus_ = testing::spawnAnnouncing(
      [&](int fd) -> std::vector<std::string> {
        return {"dbus-daemon", "--config-file=" + (runDir_ / "bus.conf").string(), "--nofork",
                "--print-address=" + std::to_string(fd)};
      },
      runDir_ / "dbus-daemon.log",
      std::vector<std::string>{"PATH=" +
                               std::string(getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin")},
      &address_);
  if (dbus_ < 0 || address_.empty()) {
    if (error) *error = "dbus-daemon did not start: " + readText(runDir_ / "dbus-daemon.log");
    return false;
  }
  GError* failure = nullptr;
  // A connection of our own, not GLib's shared session bus, so closing it touches nothing else in
  // the process. The message bus flag makes GLib send the Hello a bus expects before other calls.
  bus_ = g_dbus_connection_new_for_address_sync(
      address_.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &failure);
  if (!bus_) {
    if (error) *error = std::string("cannot connect to the private bus: ") + failure->message;
    g_clear_error(&failure);
    return false;
  }
  return true;
}

bool PrivateFcitx::startDaemon(std::string* error) {
  std::vector<std::string> addonDirs = setup_.addonDirs;
  // At the front, so the built addon's folder comes before the others; an installed-only run
  // leaves it out.
  if (!setup_.installedOnly) addonDirs.insert(addonDirs.begin(), NUMBERINPUT_FCITX5_ADDON_DIR);
  // The folder list replaces the system one: the daemon's own modules come after ours.
  addonDirs.push_back(NUMBERINPUT_FCITX5_SYSTEM_ADDON_DIR);
  std::vector<std::string> dataDirs = setup_.dataDirs;
  if (!setup_.installedOnly) dataDirs.insert(dataDirs.begin(), NUMBERINPUT_FCITX5_DATA_DIR);
  dataDirs.push_back("/usr/local/share");
  dataDirs.push_back("/usr/share");
  std::vector<std::string> addons = {"dbus", "dbusfrontend", "keyboard", "numberinput"};
  addons.insert(addons.end(), setup_.addons.begin(), setup_.addons.end());

  std::vector<std::string> environment = {
      "PATH=" + std::string(getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin"),
      "LANG=C.UTF-8",
      "HOME=" + (runDir_ / "home").string(),
      "XDG_CONFIG_HOME=" + (runDir_ / "config").string(),
      "XDG_DATA_HOME=" + (runDir_ / "data").string(),
      "XDG_CACHE_HOME=" + (runDir_ / "cache").string(),
      "XDG_RUNTIME_DIR=" + (runDir_ / "runtime").string(),
      "XDG_DATA_DIRS=" + join(dataDirs, ":"),
      "FCITX_ADDON_DIRS=" + join(addonDirs, ":"),
      "DBUS_SESSION_BUS_ADDRESS=" + address_,
      // Nothing may start a settings window from here.
      "NUMBERINPUT_SETTINGS=/bin/false",
  };
  // Left unset when empty, as the installed probe does, so no resource folder is forced on the
  // addon.
  if (!setup_.resourceDir.empty()) {
    environment.push_back("NUMBERINPUT_RESOURCES=" + setup_.resourceDir);
  }
  if (!setup_.language.empty()) environment.push_back("LANGUAGE=" + setup_.language);
  if (setup_.addonLog) environment.push_back("NUMBERINPUT_LOG=" + addonLog().string());
  // A launcher goes in front of the command: "wrapper -q" gives "wrapper -q fcitx5 --disable=all
  // ...". The pid kept is then the launcher's.
  std::vector<std::string> command = setup_.launcher;
  for (const std::string& part :
       {std::string("fcitx5"), std::string("--disable=all"), "--enable=" + join(addons, ",")}) {
    command.push_back(part);
  }
  fcitx_ = testing::spawnChild(command, daemonLog(), environment);
  if (fcitx_ < 0) {
    if (error) *error = "cannot start fcitx5";
    return false;
  }
  // Ready when it owns its name on the bus.
  bool ready = testing::waitReady(
      fcitx_,
      [&] {
        // The bus itself answers this, so it works before fcitx5 is up. A failed call or one over
        // a second counts as not ready yet.
        GVariant* reply = g_dbus_connection_call_sync(
            bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
            "NameHasOwner", g_variant_new("(s)", kService), G_VARIANT_TYPE("(b)"),
            G_DBUS_CALL_FLAGS_NONE, 1000, nullptr, nullptr);
        gboolean owned = FALSE;
        if (reply) {
          g_variant_get(reply, "(b)", &owned);
          g_variant_unref(reply);
        }
        return owned == TRUE;
      },
      setup_.launcher.empty() ? 10s : 120s);
  if (!ready || fcitx_ < 0) {
    if (error) *error = "fcitx5 did not appear on the bus:\n" + logs();
    return false;
  }
  return true;
}

bool PrivateFcitx::stop() {
  if (bus_) {
    g_dbus_connection_close_sync(bus_, nullptr, nullptr);
    g_object_unref(bus_);
    bus_ = nullptr;
  }
  bool clean = testing::stopChild(fcitx_, setup_.launcher.empty() ? 5s : 60s);
  // The bus goes second, so fcitx5 still has it while shutting down. stopChild stands left of &&
  // so that the bus is stopped even when fcitx5 did not end cleanly.
  clean = testing::stopChild(dbus_, 5s) && clean;
  return clean;
}

std::string PrivateFcitx::logs() const {
  return "---- fcitx5 log (" + daemonLog().string() + ")\n" + readText(daemonLog()) +
         "---- addon log (" + addonLog().string() + ")\n" + readText(addonLog()) + "----\n";
}

// True means only that the call was answered, not that the input method changed; compare
// currentInputMethod() afterwards, as the installed probe does.
bool PrivateFcitx::setCurrentInputMethod(const std::string& name, std::string* error) {
  GError* failure = nullptr;
  GVariant* reply = g_dbus_connection_call_sync(
      bus_, kService, "/controller", "org.fcitx.Fcitx.Controller1", "SetCurrentIM",
      g_variant_new("(s)", name.c_str()), nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &failure);
  if (!reply) {
    if (error) *error = failure ? failure->message : "SetCurrentIM failed";
    g_clear_error(&failure);
    return false;
  }
  g_variant_unref(reply);
  return true;
}

// A failed call gives an empty string.
std::string PrivateFcitx::currentInputMethod() {
  GVariant* reply = g_dbus_connection_call_sync(
      bus_, kService, "/controller", "org.fcitx.Fcitx.Controller1", "CurrentInputMethod", nullptr,
      G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
  if (!reply) return {};
  const char* name = nullptr;
  // "&s" borrows the string from the reply, so it is copied before the reply is released.
  g_variant_get(reply, "(&s)", &name);
  std::string result = name ? name : "";
  g_variant_unref(reply);
  return result;
}

}  // namespace numberinput::fcitx5_testing
