// A Fcitx5 input method that does nothing: every key goes back to the application. The
// round-trip bench measures it beside numberinput to tell the daemon's share from the
// engine's.
#include <fcitx/addonfactory.h>
#include <fcitx/addonmanager.h>
#include <fcitx/inputmethodengine.h>

namespace {

class NullEngine : public fcitx::InputMethodEngineV2 {
 public:
  void keyEvent(const fcitx::InputMethodEntry&, fcitx::KeyEvent&) override {}
};

class NullEngineFactory : public fcitx::AddonFactory {
 public:
  fcitx::AddonInstance* create(fcitx::AddonManager*) override { return new NullEngine; }
};

}  // namespace

FCITX_ADDON_FACTORY(NullEngineFactory);
