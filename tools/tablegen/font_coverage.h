// Which characters a font draws, read with fontconfig from the font files themselves (every
// face of a collection): the tables come out the same on every machine that has these files,
// whatever other fonts are installed there.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace numberinput::tablegen {

class FontCoverage {
 public:
  // Throws InputError when a file is missing or holds no font.
  static FontCoverage fromFiles(const std::vector<std::string>& files);

  // character: one code point in UTF-8.
  bool draws(std::string_view character) const;
  // How many code points the fonts draw.
  size_t size() const;

 private:
  struct CharacterSet;
  std::shared_ptr<CharacterSet> characters_;
};

}  // namespace numberinput::tablegen
