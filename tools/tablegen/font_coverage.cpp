/*
 * Gathers the code points that the faces of the given font files draw into one fontconfig set,
 * which later queries test against. Copies of a FontCoverage share that set through a shared_ptr,
 * and it is destroyed with the last of them.
 */
#include "tools/tablegen/font_coverage.h"

#include <fontconfig/fontconfig.h>

#include "tools/tablegen/input_error.h"

namespace numberinput::tablegen {

struct FontCoverage::CharacterSet {
  FcCharSet* set = FcCharSetCreate();
  ~CharacterSet() { FcCharSetDestroy(set); }
};

FontCoverage FontCoverage::fromFiles(const std::vector<std::string>& files) {
  FontCoverage coverage;
  coverage.characters_ = std::make_shared<CharacterSet>();
  for (const std::string& file : files) {
    const auto* name = reinterpret_cast<const FcChar8*>(file.c_str());
    int faces = 0;
    // Asking for face 0 also yields the number of faces in the file, which bounds the loop below.
    FcPattern* first = FcFreeTypeQuery(name, 0, nullptr, &faces);
    if (!first) throw InputError("cannot read the font " + file);
    FcPatternDestroy(first);
    for (int face = 0; face < faces; ++face) {
      FcPattern* pattern = FcFreeTypeQuery(name, static_cast<unsigned>(face), nullptr, nullptr);
      FcCharSet* drawn = nullptr;
      if (pattern && FcPatternGetCharSet(pattern, FC_CHARSET, 0, &drawn) == FcResultMatch) {
        // The merge has to come before the pattern is destroyed, because drawn still belongs to
        // the pattern.
        FcCharSetMerge(coverage.characters_->set, drawn, nullptr);
      }
      if (pattern) FcPatternDestroy(pattern);
    }
  }
  return coverage;
}

bool FontCoverage::draws(std::string_view character) const {
  FcChar32 point = 0;
  const int length = FcUtf8ToUcs4(reinterpret_cast<const FcChar8*>(character.data()), &point,
                                  static_cast<int>(character.size()));
  // One code point must use up the whole string, so empty, malformed or two-character input gives
  // false.
  return length > 0 && static_cast<size_t>(length) == character.size() &&
         FcCharSetHasChar(characters_->set, point);
}

size_t FontCoverage::size() const {
  return FcCharSetCount(characters_->set);
}

}  // namespace numberinput::tablegen
