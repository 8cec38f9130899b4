/*
 * Loads a window module with dlopen, checks that it has the three entry points and the expected
 * interface number, and then forwards to the two pointers it keeps. No handle is stored, so
 * nothing unloads a module once it is accepted.
 */
#include "frontends/common/window_module.h"

#include <dlfcn.h>

#include "platform/log.h"

namespace numberinput {
namespace {

template <typename Function>
Function symbolOf(void* handle, const char* name) {
  return reinterpret_cast<Function>(dlsym(handle, name));
}

}  // namespace

std::unique_ptr<WindowModule> WindowModule::open(const std::string& path, std::string* error) {
  // RTLD_LOCAL: the module's toolkit symbols stay out of the host's namespace.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* reason = dlerror();
    *error = reason ? reason : path + ": cannot be loaded";
    return nullptr;
  }
  auto interface = symbolOf<decltype(&numberinput_window_module_interface)>(
      handle, "numberinput_window_module_interface");
  auto create = symbolOf<Create>(handle, "numberinput_window_module_create");
  auto iterate = symbolOf<Iterate>(handle, "numberinput_window_module_iterate");
  // The interface number is asked for only once all three symbols are found, and create and
  // iterate are not called before it matches.
  if (!interface || !create || !iterate) {
    *error = path + " is not a window module";
  } else if (int built = interface(); built != kWindowModuleInterface) {
    *error = path + " is a window module of interface " + std::to_string(built) + ", not " +
             std::to_string(kWindowModuleInterface) + " (left from another build?)";
  } else {
    return std::unique_ptr<WindowModule>(new WindowModule(create, iterate));
  }
  dlclose(handle);
  return nullptr;
}

std::unique_ptr<WindowSystem> WindowModule::createWindowSystem(const std::string& layoutDir) {
  // Lambdas without captures convert to the plain function pointers the C entry point takes. The
  // "%s" keeps a percent sign in a module's line from being read as a format.
  auto log = [](const char* line) { logLine("%s", line); };
  auto warn = [](const char* line) { warnLine("%s", line); };
  return std::unique_ptr<WindowSystem>(create_(layoutDir.c_str(), log, warn));
}

void WindowModule::iterateEvents() {
  iterate_();
}

}  // namespace numberinput
