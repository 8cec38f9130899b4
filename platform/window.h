// Windows, their controls, and the controller that loads a window from its layout.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace numberinput {

class Control {
 public:
  virtual ~Control() = default;
  virtual int tag() const = 0;
};

class ComboBox : public Control {
 public:
  virtual std::string stringValue() const = 0;
  virtual void setStringValue(const std::string& value) = 0;
};

class Switch : public Control {
 public:
  static constexpr int kOff = 0;
  static constexpr int kOn = 1;
  virtual int state() const = 0;
  virtual void setState(int state) = 0;
};

// A control that only reports its action (a push button).
class Button : public Control {};

// A line of text the user types; reports its action when the user confirms it (Return).
class TextInput : public Control {
 public:
  virtual std::string stringValue() const = 0;
  virtual void setStringValue(const std::string& value) = 0;
};

// One row of a list: a title, a detail beside it and a note after it (either may be empty).
struct ListRow {
  std::string title;
  std::string detail;
  std::string note;
  bool operator==(const ListRow&) const = default;
};

// Rows the user can choose one of.
class ListBox : public Control {
 public:
  virtual void setRows(const std::vector<ListRow>& rows) = 0;
  // The chosen row's position, or -1 when none is chosen.
  virtual int selectedRow() const = 0;
};

class Window {
 public:
  static constexpr int kFloatingLevel = 3;
  virtual ~Window() = default;
  virtual void setLevel(int level) = 0;
  virtual void center() = 0;
  virtual void makeKeyAndOrderFront() = 0;
  virtual bool isKeyWindow() const = 0;
  // Controls are owned by the window; null when the layout has no such control.
  virtual ComboBox* comboBoxWithTag(int tag) = 0;
  virtual Switch* switchWithTag(int tag) = 0;
  // Null when the layout has none (the base window has none).
  virtual TextInput* textInputWithTag(int) { return nullptr; }
  virtual ListBox* listBoxWithTag(int) { return nullptr; }
  // Asks the user a yes-or-no question over the window; onYes runs only after a yes. A window
  // that cannot ask never runs it (and says so in the log).
  virtual void confirm(const std::string& question, std::function<void()> onYes);
  // Tells the user over the window that something they asked for failed. A window that
  // cannot show it logs it as a warning.
  virtual void tell(const std::string& message);
  // Lets the user choose a folder (starting at current); chosen runs with its path, only
  // once one was chosen. A window that cannot offer a chooser never runs it (logged).
  virtual void chooseFolder(const std::string& title, const std::string& current,
                            std::function<void(const std::string& folder)> chosen);
};

class WindowController;

// The windowing side of the application: loads layouts and brings the application forward.
class WindowSystem {
 public:
  virtual ~WindowSystem() = default;
  // Null when the layout cannot be loaded or no display is there (the binding logs why).
  // The window reports its controls' actions to owner.performAction().
  virtual std::unique_ptr<Window> loadWindow(const std::string& layoutName,
                                             WindowController& owner) = 0;
  virtual bool loadLayout(const std::string& layoutName) = 0;
  virtual void activateIgnoringOtherApps() = 0;
};

class WindowController {
 public:
  // windowSystem may be null: the window then never loads.
  WindowController(std::string windowNibName, WindowSystem* windowSystem);
  virtual ~WindowController();
  WindowController(const WindowController&) = delete;
  WindowController& operator=(const WindowController&) = delete;

  const std::string& windowNibName() const { return windowNibName_; }
  // Loads the window on first use (then runs windowDidLoad); null when it cannot load.
  Window* window();
  bool isWindowLoaded() const { return window_ != nullptr; }
  void showWindow();

  // Called once, right after the window is loaded.
  virtual void windowDidLoad() {}
  // Called when the window is shown again or becomes the active window: what other processes
  // changed meanwhile may be read again.
  virtual void windowDidBecomeKey() {}
  // A control of the window was used; action is the name the layout gives it.
  virtual void performAction(const std::string& action, Control& sender);

 protected:
  WindowSystem* windowSystem() const { return windowSystem_; }

 private:
  std::string windowNibName_;
  WindowSystem* windowSystem_;
  std::unique_ptr<Window> window_;
  bool loadFailed_ = false;
};

}  // namespace numberinput
