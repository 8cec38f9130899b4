#include "frontends/ibus/key_mapping.h"

#include <ibus.h>

#include "frontends/desktop/key_table.h"

namespace numberinput::ibus {
namespace {

constexpr unsigned kShortcutMask = IBUS_CONTROL_MASK | IBUS_MOD1_MASK | IBUS_MOD4_MASK |
                                   IBUS_SUPER_MASK | IBUS_HYPER_MASK | IBUS_META_MASK;

}  // namespace

MappedKey mapKey(unsigned keyval, unsigned state) {
  MappedKey mapped;
  mapped.event = desktop::keyEventFor(keyval, ibus_keyval_to_unicode(keyval),
                                      (state & IBUS_RELEASE_MASK) != 0);
  mapped.shortcut = (state & kShortcutMask) != 0;
  return mapped;
}

}  // namespace numberinput::ibus
