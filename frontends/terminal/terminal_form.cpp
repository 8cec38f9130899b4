#include "frontends/terminal/terminal_form.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/translation.h"
#include "settings/setting_descriptions.h"
#include "settings/settings_window_controller.h"

namespace numberinput {
namespace {

constexpr int kSettingCount = static_cast<int>(SettingsWindowController::kCount);
constexpr int kRowCount = kSettingCount + 1;  // then the action that empties what was learned

// A row's caption in the reader's language.
std::string caption(int row) {
  if (row == kSettingCount) return tr(SettingsWindowController::kClearLearnedTitle);
  const SettingDescription* description = describeSetting(settings::kNames[row]);
  return description ? tr(description->caption) : settings::kNames[row];
}

}  // namespace

void TerminalComboBox::selectNext() {
  auto found = std::find(choices_.begin(), choices_.end(), value_);
  value_ = found == choices_.end() || found + 1 == choices_.end() ? choices_.front() : *(found + 1);
}

TerminalFormWindow::TerminalFormWindow(WindowController& owner, TerminalWindowSystem& system)
    : owner_(owner), system_(system) {}

TerminalFormWindow::~TerminalFormWindow() {
  if (system_.front_ == this) system_.front_ = nullptr;
}

void TerminalFormWindow::makeKeyAndOrderFront() {
  visible_ = true;
  system_.front_ = this;
}

bool TerminalFormWindow::isKeyWindow() const {
  return visible_ && system_.front_ == this;
}

ComboBox* TerminalFormWindow::comboBoxWithTag(int tag) {
  if (tag == 0) return &script_;
  if (tag == 1) return &orientation_;
  return nullptr;
}

Switch* TerminalFormWindow::switchWithTag(int tag) {
  return tag >= 2 && tag < kSettingCount ? &switches_[tag - 2] : nullptr;
}

void TerminalFormWindow::confirm(const std::string& question, std::function<void()> onYes) {
  question_ = question;
  onYes_ = std::move(onYes);
}

void TerminalFormWindow::close() {
  visible_ = false;
  if (system_.front_ == this) system_.front_ = nullptr;
}

void TerminalFormWindow::handleKey(const DecodedKey& key) {
  const std::string& label = key.label;
  message_.clear();
  if (onYes_) {
    std::function<void()> onYes = std::move(onYes_);
    onYes_ = nullptr;
    question_.clear();
    if (label == "y" || label == "Y") onYes();
    return;
  }
  if (key.kind == DecodedKey::Kind::kMenu || label == "<Esc>" || label == "q") {
    close();
  } else if (label == "<Up>" || label == "k") {
    selected_ = (selected_ + kRowCount - 1) % kRowCount;
  } else if (label == "<Down>" || label == "j" || label == "<Tab>") {
    selected_ = (selected_ + 1) % kRowCount;
  } else if (label == "<Space>" || label == "<Return>" || label == "<Left>" || label == "<Right>") {
    changeSelected();
  } else if (label.size() == 1 && label[0] >= '1' && label[0] < '1' + kRowCount) {
    selected_ = label[0] - '1';
  }
}

void TerminalFormWindow::changeSelected() {
  if (selected_ == kSettingCount) {
    owner_.performAction("clearLearned", clearLearned_);
  } else if (selected_ < 2) {
    TerminalComboBox& combo = selected_ == 0 ? script_ : orientation_;
    combo.selectNext();
    owner_.performAction("selectMethod", combo);
  } else {
    TerminalSwitch& toggle = switches_[selected_ - 2];
    toggle.setState(toggle.state() == Switch::kOn ? Switch::kOff : Switch::kOn);
    owner_.performAction("enableMethod", toggle);
  }
}

std::vector<FormRow> TerminalFormWindow::rows() const {
  std::vector<FormRow> rows;
  for (int i = 0; i < kRowCount; ++i) {
    std::string value = i == 0   ? script_.stringValue()
                        : i == 1 ? orientation_.stringValue()
                        : i == kSettingCount
                            ? "…"
                            : (switches_[i - 2].state() == Switch::kOn ? "on" : "off");
    rows.push_back({caption(i), value, i == selected_ && !onYes_});
  }
  if (onYes_) rows.push_back({question_, "y/n", true});
  if (!message_.empty()) rows.push_back({message_, "", false});
  return rows;
}

std::string TerminalFormWindow::summary() const {
  std::string line;
  std::vector<FormRow> all = rows();
  for (int i = 0; i < kSettingCount; ++i) {
    if (i) line += ' ';
    line += std::string(settings::kNames[i]) + "=" + all[static_cast<size_t>(i)].value;
  }
  return line;
}

std::unique_ptr<Window> TerminalWindowSystem::loadWindow(const std::string& layoutName,
                                                         WindowController& owner) {
  if (layoutName != "SettingsWindowController") {
    NI_LOG("no terminal layout %s", layoutName.c_str());
    return nullptr;
  }
  return std::make_unique<TerminalFormWindow>(owner, *this);
}

bool TerminalWindowSystem::loadLayout(const std::string& layoutName) {
  NI_LOG("layout %s: the terminal shows its menu on F2", layoutName.c_str());
  return true;
}

TerminalFormWindow* TerminalWindowSystem::frontWindow() const {
  return front_;
}

}  // namespace numberinput
