/*
 * Gives windows that cannot ask, tell or offer a folder a logged fallback, and has a controller
 * load its window on demand, trying once and then reusing the window or the failure.
 */
#include "platform/window.h"

#include "platform/log.h"

namespace numberinput {

void Window::confirm(const std::string& question, std::function<void()>) {
  NI_LOG("cannot ask \"%s\": taken as no", question.c_str());
}

void Window::tell(const std::string& message) {
  NI_WARN("%s", message.c_str());
}

void Window::chooseFolder(const std::string& title, const std::string&,
                          std::function<void(const std::string&)>) {
  NI_LOG("cannot offer \"%s\": no folder chooser", title.c_str());
}

WindowController::WindowController(std::string windowNibName, WindowSystem* windowSystem)
    : windowNibName_(std::move(windowNibName)), windowSystem_(windowSystem) {}

WindowController::~WindowController() = default;

Window* WindowController::window() {
  // After a failed load window_ is still null, so this returns null without trying again.
  if (window_ || loadFailed_) return window_.get();
  if (windowSystem_) window_ = windowSystem_->loadWindow(windowNibName_, *this);
  if (!window_) {
    // Remembered so that a missing display is reported once, not at every request.
    loadFailed_ = true;
    NI_LOG("cannot load window %s", windowNibName_.c_str());
    return nullptr;
  }
  // window_ is set by now, so an override that calls window() gets the loaded window instead of
  // starting a second load.
  windowDidLoad();
  return window_.get();
}

void WindowController::showWindow() {
  if (Window* shown = window()) {
    shown->makeKeyAndOrderFront();
    // Runs on the first show too, then after windowDidLoad().
    windowDidBecomeKey();
  }
}

void WindowController::performAction(const std::string& action, Control&) {
  NI_LOG("unhandled action %s", action.c_str());
}

}  // namespace numberinput
