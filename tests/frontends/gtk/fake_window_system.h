// A window system without a display: windows record what the controller asked of them, and
// their controls report their actions to the owner as a real binding does.
#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/window.h"

namespace numberinput::testing {

// Replaces the window binding with objects that only remember. The system creates windows, each
// with combo boxes tagged 0 and 1 and switches tagged 2 to 4, and system and windows append to one
// shared call list, so a test can check order across them. A test plays the user through choose()
// and flip(), which store the value and then report to the owner, while the plain setters store
// silently. Windows enter and leave the system's list themselves, so the system must outlive them.
class FakeComboBox : public ComboBox {
 public:
  FakeComboBox(int tag, WindowController& owner) : tag_(tag), owner_(owner) {}
  int tag() const override { return tag_; }
  std::string stringValue() const override { return value; }
  void setStringValue(const std::string& text) override { value = text; }
  // What a user's choice does: the value changes, then the action is reported.
  void choose(const std::string& text) {
    value = text;
    owner_.performAction("selectMethod", *this);
  }
  std::string value;

 private:
  int tag_;
  WindowController& owner_;
};

class FakeSwitch : public Switch {
 public:
  FakeSwitch(int tag, WindowController& owner) : tag_(tag), owner_(owner) {}
  int tag() const override { return tag_; }
  int state() const override { return value; }
  void setState(int state) override { value = state; }
  // The value is stored before the report, so an owner that reads state() in performAction sees
  // the new one; setState() reports nothing.
  void flip(int state) {
    value = state;
    owner_.performAction("enableMethod", *this);
  }
  int value = kOff;

 private:
  int tag_;
  WindowController& owner_;
};

class FakeWindowSystem;

class FakeWindow : public Window {
 public:
  FakeWindow(FakeWindowSystem& system, std::string layout, WindowController& owner);
  ~FakeWindow() override;

  void setLevel(int value) override {
    level = value;
    calls.push_back("setLevel");
  }
  void center() override { calls.push_back("center"); }
  void makeKeyAndOrderFront() override {
    calls.push_back("makeKeyAndOrderFront");
    ++frontCount;
    // Becoming key depends on the flag taken at load time; with it false the window is counted as
    // brought to front but isKeyWindow() stays false.
    key = canBecomeKey;
  }
  bool isKeyWindow() const override { return key; }
  // Tags 0 and 1 give a combo box and higher ones null, so asking for tag 2 here finds nothing
  // although a switch has that tag.
  ComboBox* comboBoxWithTag(int tag) override {
    return tag < 2 ? static_cast<FakeComboBox*>(combos[tag].get()) : nullptr;
  }
  Switch* switchWithTag(int tag) override {
    return tag >= 2 && tag < 5 ? static_cast<FakeSwitch*>(switches[tag].get()) : nullptr;
  }

  FakeWindowSystem& system;
  std::string layout;
  WindowController& owner;
  std::map<int, std::unique_ptr<FakeComboBox>> combos;
  std::map<int, std::unique_ptr<FakeSwitch>> switches;
  // A reference to the system's list, not a list of this window.
  std::vector<std::string>& calls;
  int level = 0;
  int frontCount = 0;
  bool canBecomeKey;
  bool key = false;
};

class FakeWindowSystem : public WindowSystem {
 public:
  std::unique_ptr<Window> loadWindow(const std::string& layoutName,
                                     WindowController& owner) override {
    calls.push_back("loadWindow " + layoutName);
    // The attempt is recorded before it fails, so a test can still count it.
    if (failLoads) return nullptr;
    return std::make_unique<FakeWindow>(*this, layoutName, owner);
  }
  bool loadLayout(const std::string& layoutName) override {
    calls.push_back("loadLayout " + layoutName);
    return true;
  }
  void activateIgnoringOtherApps() override { calls.push_back("activateIgnoringOtherApps"); }

  // Live windows, in the order they were loaded.
  std::vector<FakeWindow*> windows;
  // Every call made to the system and its windows, in order.
  std::vector<std::string> calls;
  bool failLoads = false;
  // Copied into each window when it is loaded; a later change affects only windows loaded after
  // it.
  bool windowsCanBecomeKey = true;
};

inline FakeWindow::FakeWindow(FakeWindowSystem& system, std::string layout, WindowController& owner)
    : system(system),
      layout(std::move(layout)),
      owner(owner),
      calls(system.calls),
      canBecomeKey(system.windowsCanBecomeKey) {
  for (int tag = 0; tag < 2; ++tag) combos[tag] = std::make_unique<FakeComboBox>(tag, owner);
  for (int tag = 2; tag < 5; ++tag) switches[tag] = std::make_unique<FakeSwitch>(tag, owner);
  // The list does not own the window: the caller of loadWindow() does, and the destructor takes
  // the pointer out again.
  system.windows.push_back(this);
}

inline FakeWindow::~FakeWindow() {
  auto& live = system.windows;
  // Removes just this window and keeps the others in load order, so no pointer to a destroyed
  // window stays behind.
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

}  // namespace numberinput::testing
