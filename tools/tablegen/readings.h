// Readings of characters (Mandarin pinyin, Cantonese jyutping) and the lists a reading lookup
// shows: reading -> the edition's characters read that way, each with its stroke codes.
#pragma once

#include <cstdint>
#include <istream>
#include <map>
#include <string>
#include <vector>

struct sqlite3;

namespace numberinput::tablegen {

// One reading of a character, as letters and a tone digit ("zhong1", "hoeng1"), and how much
// of the character's use it has (0 to 1; the shares of a character need not add up to 1).
struct Reading {
  std::string syllable;  // a-z; pinyin writes ü as v
  char tone = '0';       // '1'-'6'; '0' when the source gives none
  double share = 1;
};

// Character -> its readings in one script.
using ReadingsOf = std::map<std::string, std::vector<Reading>>;

// A pinyin syllable with tone marks ("zhōng", "lǜ", "ḿ") as letters and a tone digit
// ("zhong", '1'; "lv", '4'; "m", '2'); neutral or unmarked: '5'. Empty syllable when it holds
// anything else.
Reading pinyinReading(const std::string& marked);

// From Unihan_Readings: kHanyuPinlu's counts give the shares where it has the character; else
// kMandarin's readings are the main ones; kHanyuPinyin's further (often literary or archaic)
// readings come in with a small share so that they never push a common reading down.
struct UnihanReadings {
  ReadingsOf pinyin;
  ReadingsOf jyutping;  // kCantonese, every reading alike
};
UnihanReadings parseUnihanReadings(std::istream& in);
UnihanReadings loadUnihanReadings(const std::string& unihanDir);

// A Rime dictionary of characters ("char<TAB>reading[<TAB>weight%]" after the "..." header
// line). A reading without a weight is the character's usual one. Toneless sources (tone '0')
// are for the toneless lists only. Throws InputError for a file that is not such a dictionary.
ReadingsOf parseRimeReadings(std::istream& in, const std::string& name, bool tones);
ReadingsOf loadRimeReadings(const std::string& path, bool tones);

// Readings of `extra` that `base` lacks are added with at most `share` (a source that weighs
// its readings, completed from one that does not).
void addMissingReadings(ReadingsOf& base, const ReadingsOf& extra, double share);

// Source character -> the form an edition writes in its place (說 -> 説 in Hong Kong's forms).
using EditionForms = std::map<std::string, std::string>;
// Each form reads as the characters it stands for (those it replaces, and itself unless it is
// replaced), every reading's share averaged over them by `uses`, how often the sources' text
// uses each: the sources weigh a variant (説 syut3 at 5%) by its rare use beside the standard
// form, but the edition writes it wherever the standard form was used, and a form that also
// has a use of its own keeps it (參 stands for 蔘 too, yet is mostly can1). Without uses the
// larger share of each reading is taken.
void blendFormReadings(ReadingsOf& readings, const EditionForms& forms,
                       const std::map<std::string, int64_t>& uses);

// The share a reading has when its source gives no weight for it beside a weighted one.
inline constexpr double kMinorShare = 0.01;

// What one edition's character rows know of a character: its weight and its full codes.
struct CharacterFacts {
  int64_t weight = 0;
  std::vector<std::string> codes;  // every stroke order, digits, as the rows hold them
};

// The lists of one script: the key is what the user types after the backtick ("zhong4",
// "zhong", "zh"); each list holds characters, most likely first. Whole syllables list every
// character read that way; a key that only begins syllables lists at most `prefixExtras`.
using ReadingLists = std::map<std::string, std::vector<std::string>>;
inline constexpr size_t kPrefixExtras = 81;
// Characters ordered by weight times share, so a rare reading of a common character does not
// push the characters commonly read that way down; only characters in `facts` are listed.
// `tones`: whether toned keys are written (a source without tones gives only toneless ones).
ReadingLists buildReadingLists(const ReadingsOf& readings,
                               const std::map<std::string, CharacterFacts>& facts,
                               size_t prefixExtras = kPrefixExtras);

// A character's stroke codes as a list stores them beside it: every stroke order, digits, a
// blank between ("312511 312512"); empty without codes.
std::string entryCodes(const CharacterFacts& facts);
// What a panel shows for a list entry: the character, then its stroke codes drawn as strokes,
// every stroke order, as display-only text ("中{丨乙一丨}").
std::string annotatedEntry(const std::string& character, const CharacterFacts& facts);

// Writes table `readings` (SCRIPT, READING, HZ: the characters, a NUL after each; CODES: their
// entryCodes, packed the same way) into an open table file. Throws WriteError.
void writeReadingLists(sqlite3* db, const std::string& path,
                       const std::map<std::string, const ReadingLists*>& byScript,
                       const std::map<std::string, CharacterFacts>& facts);

}  // namespace numberinput::tablegen
