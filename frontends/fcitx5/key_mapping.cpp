#include "frontends/fcitx5/key_mapping.h"

#include <fcitx-utils/keysym.h>

#include "frontends/desktop/key_table.h"

namespace numberinput::fcitx5 {
namespace {

const fcitx::KeyStates kShortcutStates{fcitx::KeyState::Ctrl,  fcitx::KeyState::Alt,
                                       fcitx::KeyState::Super, fcitx::KeyState::Super2,
                                       fcitx::KeyState::Hyper, fcitx::KeyState::Hyper2,
                                       fcitx::KeyState::Meta};

}  // namespace

MappedKey mapKey(const fcitx::Key& key, bool isRelease) {
  MappedKey mapped;
  mapped.key = key;
  mapped.release = isRelease;
  mapped.event = desktop::keyEventFor(key.sym(), fcitx::Key::keySymToUnicode(key.sym()), isRelease);
  mapped.shortcut = key.states().testAny(kShortcutStates);
  return mapped;
}

}  // namespace numberinput::fcitx5
