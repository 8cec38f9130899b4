// The generated tables against the Chinese font of Debian's desktop tasks (fonts-noto-cjk), as
// fontconfig finds it installed: the first page of a short code shows no character that the
// font cannot draw, and every character stays reachable under its full code.
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace numberinput::testing {
namespace {

constexpr size_t kPageRows = 9;

// Every face fontconfig lists for the family, their characters together.
class InstalledFont {
 public:
  explicit InstalledFont(const char* family) {
    FcInit();
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcObjectSet* wanted = FcObjectSetBuild(FC_CHARSET, nullptr);
    FcFontSet* fonts = FcFontList(nullptr, pattern, wanted);
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
      FcCharSet* drawn = nullptr;
      if (FcPatternGetCharSet(fonts->fonts[i], FC_CHARSET, 0, &drawn) == FcResultMatch) {
        FcCharSetMerge(characters_, drawn, nullptr);
        ++faces_;
      }
    }
    if (fonts) FcFontSetDestroy(fonts);
    FcObjectSetDestroy(wanted);
    FcPatternDestroy(pattern);
  }
  ~InstalledFont() { FcCharSetDestroy(characters_); }
  int faces() const { return faces_; }
  bool draws(const std::string& character) const {
    FcChar32 point = 0;
    int length = FcUtf8ToUcs4(reinterpret_cast<const FcChar8*>(character.data()), &point,
                              static_cast<int>(character.size()));
    return length == static_cast<int>(character.size()) && FcCharSetHasChar(characters_, point);
  }

 private:
  FcCharSet* characters_ = FcCharSetCreate();
  int faces_ = 0;
};

std::vector<std::string> unpack(const void* blob, int size) {
  std::vector<std::string> out;
  const char* at = static_cast<const char*>(blob);
  const char* end = at + size;
  while (at < end) {
    std::string text(at);
    at += text.size() + 1;
    out.push_back(std::move(text));
  }
  return out;
}

struct Listing {
  std::vector<std::string> characters;
  std::vector<std::string> fullCodes;  // each character's full code, in the same order
};

// Every code's list as the engine reads it.
std::map<std::string, Listing> lists(const std::string& file) {
  std::map<std::string, Listing> out;
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK) << file;
  sqlite3_stmt* statement = nullptr;
  EXPECT_EQ(
      sqlite3_prepare_v2(db, "SELECT SRM, HZ, CODES FROM zimb_lists", -1, &statement, nullptr),
      SQLITE_OK);
  while (statement && sqlite3_step(statement) == SQLITE_ROW) {
    Listing& listing = out[std::to_string(sqlite3_column_int64(statement, 0))];
    listing.characters =
        unpack(sqlite3_column_blob(statement, 1), sqlite3_column_bytes(statement, 1));
    listing.fullCodes =
        unpack(sqlite3_column_blob(statement, 2), sqlite3_column_bytes(statement, 2));
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return out;
}

class TableFonts : public ::testing::TestWithParam<const char*> {};

TEST_P(TableFonts, ShortCodesShowOnlyDrawnCharactersFirstAndEveryCharacterStaysReachable) {
  const InstalledFont noto("Noto Sans CJK SC");
  ASSERT_GT(noto.faces(), 0) << "fonts-noto-cjk is not installed";
  ASSERT_TRUE(noto.draws("中"));
  ASSERT_FALSE(noto.draws("\U00020B9D"));  // 𠮝, which no desktop font of Debian's tasks draws

  const auto all = lists(std::string(NUMBERINPUT_RESOURCE_DIR) + "/" + GetParam());
  ASSERT_GT(all.size(), 5000u);
  size_t shortCodes = 0;
  for (auto it = all.begin(); it != all.end(); ++it) {
    const std::string& code = it->first;
    if (code.size() > 4) continue;
    ++shortCodes;
    // What the code and every longer code continuing it list that the font draws.
    std::set<std::string> drawnHere;
    for (auto more = it; more != all.end() && more->first.compare(0, code.size(), code) == 0;
         ++more) {
      for (const std::string& character : more->second.characters) {
        if (noto.draws(character)) drawnHere.insert(character);
      }
    }
    const Listing& listing = it->second;
    std::set<std::string> drawnOnPage;
    for (size_t i = 0; i < listing.characters.size() && i < kPageRows; ++i) {
      if (noto.draws(listing.characters[i])) drawnOnPage.insert(listing.characters[i]);
    }
    for (size_t i = 0; i < listing.characters.size() && i < kPageRows; ++i) {
      const std::string& character = listing.characters[i];
      if (noto.draws(character)) continue;
      // Only a character typed with its whole code, where nothing drawn is left to show.
      EXPECT_TRUE(i < listing.fullCodes.size() && listing.fullCodes[i] == code &&
                  drawnOnPage == drawnHere)
          << "code " << code << " shows " << character << " on its first page";
    }
  }
  // The codes of 1-4 digits that some character begins.
  EXPECT_GT(shortCodes, 600u);

  // Reachable: every character is listed under a code that is its full code there.
  std::map<std::string, bool> reachable;
  for (const auto& [code, listing] : all) {
    ASSERT_EQ(listing.characters.size(), listing.fullCodes.size()) << code;
    for (size_t i = 0; i < listing.characters.size(); ++i) {
      bool& found = reachable[listing.characters[i]];
      found = found || listing.fullCodes[i] == code;
    }
  }
  size_t unreachable = 0;
  for (const auto& [character, found] : reachable) {
    if (!found && ++unreachable <= 10) ADD_FAILURE() << character << " has no list of its own";
  }
  EXPECT_EQ(unreachable, 0u);
  EXPECT_GT(reachable.size(), 70000u);
}

INSTANTIATE_TEST_SUITE_P(Editions, TableFonts, ::testing::Values("QorUsb.db", "Qor_CHT.dat"),
                         [](const auto& info) {
                           return std::string(info.index == 0 ? "simplified" : "traditional");
                         });

}  // namespace
}  // namespace numberinput::testing
