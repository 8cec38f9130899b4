// The Fcitx5 binding's own rules, without a daemon: key mapping and the two .conf files the
// daemon reads.
#include <fcitx-utils/keysym.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frontends/fcitx5/key_mapping.h"
#include "tests/support/harness.h"
#include "tests/support/key_mapping_cases.h"

namespace numberinput::fcitx5 {
namespace {

namespace fs = std::filesystem;
using fcitx::Key;
using fcitx::KeyState;
using fcitx::KeyStates;

KeyStates statesFor(testing::Held held) {
  switch (held) {
    case testing::Held::kNone:
      return KeyStates();
    case testing::Held::kNumLock:
      return KeyState::NumLock;
    case testing::Held::kShift:
      return KeyState::Shift;
    case testing::Held::kCtrl:
      return KeyState::Ctrl;
    case testing::Held::kAlt:
      return KeyState::Alt;
    case testing::Held::kSuper:
      return KeyState::Super;
    case testing::Held::kHyper:
      return KeyState::Hyper;
    case testing::Held::kMeta:
      return KeyState::Meta;
    case testing::Held::kCapsAndNumLock:
      return KeyStates{KeyState::CapsLock, KeyState::NumLock};
  }
  return KeyStates();
}

TEST(KeyMapping, KeysBecomeTheEnginesKeyEvents) {
  for (const testing::KeyMappingCase& c : testing::keyMappingCases()) {
    SCOPED_TRACE(c.name);
    const Key key(static_cast<fcitx::KeySym>(c.keysym), statesFor(c.held));
    MappedKey mapped = mapKey(key, c.release);
    testing::expectMapped(mapped, c);
    // What handling beyond the engine's event needs stays with it.
    EXPECT_EQ(mapped.release, c.release);
    EXPECT_EQ(mapped.key.sym(), key.sym());
    EXPECT_EQ(mapped.key.states(), key.states());
  }
  // Fcitx5's own reading of a character as a key symbol.
  EXPECT_EQ(mapKey(Key(Key::keySymFromUnicode(0x0663)), false).event.characters, "\u0663");
}

std::map<std::string, std::string> confValues(const fs::path& file) {
  std::map<std::string, std::string> values;
  std::ifstream in(file);
  std::string section;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      section = line;
      continue;
    }
    size_t equals = line.find('=');
    if (equals != std::string::npos)
      values[section + line.substr(0, equals)] = line.substr(equals + 1);
  }
  return values;
}

// The daemon finds the addon's library by the .conf's Library, the input method's addon by its
// Addon, and names both by their file names.
TEST(ConfFiles, NameTheBuiltLibraryAndTheAddon) {
  const fs::path share = fs::path(NUMBERINPUT_FCITX5_DATA_DIR) / "fcitx5";
  auto addon = confValues(share / "addon/numberinput.conf");
  EXPECT_EQ(addon["[Addon]Category"], "InputMethod");
  EXPECT_EQ(addon["[Addon]Type"], "SharedLibrary");
  EXPECT_TRUE(
      fs::exists(fs::path(NUMBERINPUT_FCITX5_ADDON_DIR) / (addon["[Addon]Library"] + ".so")));
  auto method = confValues(share / "inputmethod/numberinput.conf");
  EXPECT_EQ(method["[InputMethod]Name"], "NumberInput");
  EXPECT_EQ(method["[InputMethod]Addon"], "numberinput");
  EXPECT_EQ(method["[InputMethod]LangCode"], "zh_CN");
  EXPECT_FALSE(method["[InputMethod]Label"].empty());
}

}  // namespace
}  // namespace numberinput::fcitx5
