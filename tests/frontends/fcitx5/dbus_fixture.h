// The fixture of the suites that reach the addon as applications do: a private fcitx5 daemon
// on its own bus, and contexts focused with numberinput chosen. The daemon's logs are printed
// when a test fails.
#pragma once

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "tests/frontends/fcitx5/dbus_context.h"
#include "tests/frontends/fcitx5/private_fcitx.h"

namespace numberinput::fcitx5_testing {

class Fcitx5DaemonTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (HasFailure() && daemon_) std::cerr << daemon_->logs();
    contexts_.clear();
    daemon_.reset();
  }

  void startDaemon(const PrivateFcitx::Setup& setup) {
    daemon_ = std::make_unique<PrivateFcitx>(setup);
    std::string error;
    ASSERT_TRUE(daemon_->start(&error)) << error;
  }

  // A new context, focused, with numberinput chosen for it.
  DbusContext& open(const std::string& program, uint64_t capabilities = kToolkit) {
    contexts_.push_back(std::make_unique<DbusContext>(daemon_->bus(), program, capabilities));
    DbusContext& context = *contexts_.back();
    EXPECT_TRUE(context.valid()) << context.lastError;
    context.focusIn();
    std::string error;
    EXPECT_TRUE(daemon_->setCurrentInputMethod("numberinput", &error)) << error;
    drainEvents();
    EXPECT_EQ(daemon_->currentInputMethod(), "numberinput");
    return context;
  }

  std::string addonLog() const { return readText(daemon_->addonLog()); }

  std::unique_ptr<PrivateFcitx> daemon_;
  std::vector<std::unique_ptr<DbusContext>> contexts_;
};

}  // namespace numberinput::fcitx5_testing
