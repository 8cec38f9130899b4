/*
 * Makes controllers through the factory it was given, and holds the input mode that they share.
 */
#include "platform/input_controller.h"

namespace numberinput {

Server::Server(std::string name, std::string bundleIdentifier, ControllerFactory factory)
    : name_(std::move(name)),
      bundleIdentifier_(std::move(bundleIdentifier)),
      factory_(std::move(factory)) {}

Server::~Server() = default;

std::unique_ptr<InputController> Server::makeController(Client& client) {
  return factory_ ? factory_(*this, client) : nullptr;
}

void Server::setDirectInput(bool direct) {
  // Setting the current mode again does not call the observer, which otherwise runs with the new
  // mode already stored.
  if (direct == directInput_) return;
  directInput_ = direct;
  if (directInputObserver_) directInputObserver_();
}

}  // namespace numberinput
