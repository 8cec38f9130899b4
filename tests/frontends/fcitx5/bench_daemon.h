// The private daemon both Fcitx5 benches type into: numberinput, the input method that does
// nothing (the null addon, whose folders ni_fcitx5_null_addon names) and keyboard-us, side by
// side in one fcitx5.
#pragma once

#include "tests/frontends/fcitx5/private_fcitx.h"

namespace numberinput::fcitx5_testing {

inline PrivateFcitx::Setup benchSetup(bool addonLog) {
  PrivateFcitx::Setup setup;
  setup.addonLog = addonLog;
  setup.addons = {"numberinputnull"};
  setup.addonDirs = {NUMBERINPUT_FCITX5_NULL_ADDON_DIR};
  setup.dataDirs = {NUMBERINPUT_FCITX5_NULL_DATA_DIR};
  setup.inputMethods = {"keyboard-us", "numberinputnull", "numberinput"};
  return setup;
}

}  // namespace numberinput::fcitx5_testing
