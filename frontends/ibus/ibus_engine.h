// The IBus engine object of numberinput-ibus. Every IBus call on it goes to the Contexts that
// it owns.
#pragma once

#include <ibus.h>

#include "platform/input_controller.h"

namespace numberinput::ibus {

GType engineType();

// Connects the factory's engine creation: each engine made is created with focus ids on,
// and serves its contexts from server, which must outlive the factory.
void serveEnginesFrom(IBusFactory* factory, Server& server);

}  // namespace numberinput::ibus
