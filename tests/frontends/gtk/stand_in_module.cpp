// Shared objects that look like window modules but are not usable ones, for the loader's
// refusals: built once with the entry points of another interface, once with none at all.
#include "frontends/common/window_module.h"

#ifdef STAND_IN_OTHER_INTERFACE
extern "C" {
int numberinput_window_module_interface() {
  return numberinput::kWindowModuleInterface + 1;
}
numberinput::WindowSystem* numberinput_window_module_create(const char*, void (*)(const char*),
                                                            void (*)(const char*)) {
  return nullptr;
}
void numberinput_window_module_iterate() {}
}
#else
extern "C" int numberinput_some_other_entry() {
  return 0;
}
#endif
