// The names numberinput-ibus is known by on the bus. The process-wide server is the desktop
// bindings' one (frontends/desktop/desktop_server.h).
#pragma once

#include "frontends/desktop/desktop_server.h"

namespace numberinput::ibus {

// The bus name made from the connection name, which the component file declares.
inline constexpr const char* kBusName = "org.freedesktop.IBus.NumberInput_1_Connection";
inline constexpr const char* kEngineName = "numberinput";

using desktop::kBundleIdentifier;

}  // namespace numberinput::ibus
