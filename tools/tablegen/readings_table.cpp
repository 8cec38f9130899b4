// The reading lists as the table holds them.
#include <sqlite3.h>

#include <memory>

#include "store/packed_list.h"
#include "store/reading_key.h"
#include "store/stroke_shapes.h"
#include "tools/tablegen/readings.h"
#include "tools/tablegen/table_writer.h"

namespace numberinput::tablegen {

namespace {

// One row a script and key: the list packed as the code lists are (texts, a NUL after each),
// and beside it each character's stroke codes packed the same way, as digits: the engine draws
// the strokes only for the page it shows, as it does the stroke hints, and a key reads and
// checks a third of the bytes it would for the strokes drawn in the list. The engine reads one
// row a key, by its rowid (readings::key of the script and the letters typed): a seek on
// integers in a tree whose inner pages hold only them, though some lists are long.
constexpr const char* kReadingsSchema =
    "CREATE TABLE readings(KEY INTEGER PRIMARY KEY, SCRIPT TEXT NOT NULL, READING TEXT NOT NULL,"
    " HZ BLOB NOT NULL, CODES BLOB NOT NULL);";

struct FinalizeStatement {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

}  // namespace

std::string entryCodes(const CharacterFacts& facts) {
  std::string out;
  for (const std::string& code : facts.codes) {
    if (!out.empty()) out += ' ';
    out += code;
  }
  return out;
}

std::string annotatedEntry(const std::string& character, const CharacterFacts& facts) {
  std::string out = character;
  const std::string codes = entryCodes(facts);
  if (codes.empty()) return out;
  out += '{';
  // The shapes alone (inline): the generator links none of the store.
  const size_t at = out.size();
  out.resize(at + strokes::shapesRoom(codes));
  char* end = strokes::drawShapes(out.data() + at, codes.data(), codes.data() + codes.size());
  out.resize(static_cast<size_t>(end - out.data()));
  out += '}';
  return out;
}

void writeReadingLists(sqlite3* db, const std::string& path,
                       const std::map<std::string, const ReadingLists*>& byScript,
                       const std::map<std::string, CharacterFacts>& facts) {
  auto fail = [&] { throw WriteError(path + ": " + sqlite3_errmsg(db)); };
  if (sqlite3_exec(db, kReadingsSchema, nullptr, nullptr, nullptr) != SQLITE_OK) fail();
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(
          db, "INSERT INTO readings(KEY, SCRIPT, READING, HZ, CODES) VALUES (?1, ?2, ?3, ?4, ?5)",
          -1, &raw, nullptr) != SQLITE_OK) {
    fail();
  }
  std::unique_ptr<sqlite3_stmt, FinalizeStatement> insert(raw);
  // Each character's codes are joined once; a character is listed under many keys.
  std::map<std::string, std::string> codesOf;
  for (const auto& [character, fact] : facts) codesOf.emplace(character, entryCodes(fact));
  std::string packed;
  std::string codes;
  for (const auto& [script, lists] : byScript) {
    for (const auto& [key, characters] : *lists) {
      packed.clear();
      codes.clear();
      for (const std::string& character : characters) {
        lists::append(packed, character);
        const auto found = codesOf.find(character);
        lists::append(
            codes, found != codesOf.end() ? std::string_view(found->second) : std::string_view());
      }
      const int64_t id = readings::key(script, key);
      // Keys the engine could never ask for are not written.
      if (id < 0) continue;
      sqlite3_bind_int64(raw, 1, id);
      sqlite3_bind_text(raw, 2, script.data(), static_cast<int>(script.size()), SQLITE_STATIC);
      sqlite3_bind_text(raw, 3, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      sqlite3_bind_blob(raw, 4, packed.data(), static_cast<int>(packed.size()), SQLITE_STATIC);
      sqlite3_bind_blob(raw, 5, codes.data(), static_cast<int>(codes.size()), SQLITE_STATIC);
      if (sqlite3_step(raw) != SQLITE_DONE) fail();
      sqlite3_reset(raw);
    }
  }
}

}  // namespace numberinput::tablegen
