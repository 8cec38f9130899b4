// The input menu: a plain model that each binding renders its own way.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace numberinput {

class MenuItem {
 public:
  MenuItem(std::string title, std::function<void()> action, std::string keyEquivalent)
      : title_(std::move(title)),
        action_(std::move(action)),
        keyEquivalent_(std::move(keyEquivalent)) {}
  const std::string& title() const { return title_; }
  const std::string& keyEquivalent() const { return keyEquivalent_; }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled) { enabled_ = enabled; }
  // Runs the action when the item is enabled.
  void activate() const {
    if (enabled_ && action_) action_();
  }

 private:
  std::string title_;
  std::function<void()> action_;
  std::string keyEquivalent_;
  bool enabled_ = false;
};

class Menu {
 public:
  void addItem(MenuItem item) { items_.push_back(std::move(item)); }
  const std::vector<MenuItem>& items() const { return items_; }
  std::vector<MenuItem>& items() { return items_; }

 private:
  std::vector<MenuItem> items_;
};

}  // namespace numberinput
