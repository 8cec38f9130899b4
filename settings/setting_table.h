// The settings: one table of their keys, what they read as when the defaults hold nothing,
// their captions, help lines and choices, and where each one's value lives in SettingValues.
// Every reader and editor follows the table (the engine, the settings window, the terminal
// form and --set, Fcitx5's configuration), so a new setting is one more row here and one more
// member of SettingValues, plus its use. The captions are English and shown through tr(); the
// values are what the defaults file stores and are never translated.
#pragma once

#include <cstddef>
#include <iterator>
#include <span>
#include <string>
#include <string_view>

#include "platform/translation.h"
#include "platform/user_defaults.h"

namespace numberinput {

namespace settings {
inline constexpr const char* kSwitchSimplified = "switchSimplified";
inline constexpr const char* kSwitchHorizontal = "switchHorizontal";
inline constexpr const char* kAutoComplete = "autoComplete";
inline constexpr const char* kAutoChineseDigits = "autoChineseDigits";
inline constexpr const char* kAutoRead = "autoRead";
inline constexpr const char* kChinesePunctuation = "chinesePunctuation";
inline constexpr const char* kLearning = "learning";
inline constexpr const char* kStrokeHints = "strokeHints";
inline constexpr const char* kReadCandidates = "readCandidates";
// Off by default: it changes what Space commits.
inline constexpr const char* kContextOrder = "contextOrder";
// Finding a character by its sound after a backtick: off, or the script of the readings.
inline constexpr const char* kReadingLookup = "readingLookup";
// A free text kept beside the table (a folder path; empty: off).
inline constexpr const char* kSyncFolder = "syncFolder";

inline constexpr const char* kSimplified = "简体";
inline constexpr const char* kTraditional = "繁體";
// The Hong Kong edition; 繁體 stays Taiwan's, as in older defaults files.
inline constexpr const char* kHongKong = "香港繁體";
inline constexpr const char* kVertical = "竖排";
inline constexpr const char* kHorizontal = "横排";
// The values of readingLookup (a text setting after the switches).
inline constexpr const char* kReadingOff = "off";
inline constexpr const char* kPinyin = "pinyin";
inline constexpr const char* kJyutping = "jyutping";
}  // namespace settings

// The settings as plain values, for what reads them at every key: no name looked up, no text
// copied.
struct SettingValues {
  std::string script = settings::kSimplified;     // switchSimplified's text
  std::string orientation = settings::kVertical;  // switchHorizontal's text
  // The orientation is 竖排 / is 横排 (any other text is neither): derived, see derive().
  bool vertical = true;
  bool horizontal = false;
  bool autoComplete = false;
  bool autoChineseDigits = false;
  bool autoRead = false;
  bool chinesePunctuation = false;
  bool learning = false;
  bool strokeHints = false;
  bool readCandidates = false;
  bool contextOrder = false;
  std::string readingLookup = settings::kReadingOff;

  // Sets the members that follow from the texts.
  void derive();
  bool operator==(const SettingValues&) const = default;
};

struct SettingChoice {
  const char* value;    // as stored
  const char* caption;  // as shown, through tr()
};

// One row of the table. A text setting names its member in `text`, a switch in `on`; a free
// text beside the table (the sync folder) has neither.
struct SettingDescription {
  const char* key;
  const char* caption;
  const char* help;
  // The values of a text setting, in the order offered; empty for a switch or a free text.
  std::span<const SettingChoice> choices;
  std::string SettingValues::*text = nullptr;
  bool SettingValues::*on = nullptr;
  // A text the defaults do not hold reads as the first choice; written there when
  // writtenWhenAbsent, and otherwise any text the choices do not name reads as it too.
  bool writtenWhenAbsent = false;

  bool isText() const { return text != nullptr; }
  bool isSwitch() const { return on != nullptr; }
};

namespace settings {
inline constexpr SettingChoice kScripts[] = {{kSimplified, N_("Simplified")},
                                             {kTraditional, N_("Traditional")},
                                             {kHongKong, N_("Traditional (Hong Kong)")}};
inline constexpr SettingChoice kOrientations[] = {{kVertical, N_("Vertical")},
                                                  {kHorizontal, N_("Horizontal")}};
inline constexpr SettingChoice kReadingScripts[] = {
    {kReadingOff, N_("Off")}, {kPinyin, N_("Pinyin")}, {kJyutping, N_("Jyutping")}};

// A row of a text setting, and of a switch.
constexpr SettingDescription textSetting(const char* key, const char* caption, const char* help,
                                         std::span<const SettingChoice> choices,
                                         std::string SettingValues::*member,
                                         bool writtenWhenAbsent) {
  return {key, caption, help, choices, member, nullptr, writtenWhenAbsent};
}
constexpr SettingDescription switchSetting(const char* key, const char* caption, const char* help,
                                           bool SettingValues::*member) {
  return {key, caption, help, {}, nullptr, member, false};
}

// Every setting, by its position (the tag of its control): the two texts first, then the
// switches; the one text setting among the later ones (readingLookup) stays last.
// One setting a row, so that settings added side by side merge.
// clang-format off
inline constexpr SettingDescription kTable[] = {
    textSetting(kSwitchSimplified, N_("Script"),
                N_("Simplified or traditional characters in the candidates"),
                kScripts, &SettingValues::script, true),
    textSetting(kSwitchHorizontal, N_("Candidate layout"),
                N_("The candidate window as a column or as a row"),
                kOrientations, &SettingValues::orientation, true),
    switchSetting(kAutoComplete, N_("Associations"),
                  N_("After a commit, offer the characters and words that often follow it"),
                  &SettingValues::autoComplete),
    switchSetting(kAutoChineseDigits, N_("Chinese numerals"),
                  N_("A typed number also offers its Chinese numerals, plain and formal"),
                  &SettingValues::autoChineseDigits),
    switchSetting(kAutoRead, N_("Read aloud"), N_("Read each commit aloud in Mandarin"),
                  &SettingValues::autoRead),
    switchSetting(kChinesePunctuation, N_("Chinese punctuation"),
                  N_("With no code typed, punctuation keys type Chinese punctuation (，。？！ and "
                     "more)"),
                  &SettingValues::chinesePunctuation),
    switchSetting(kLearning, N_("Learning"),
                  N_("Characters and words chosen before come earlier next time"),
                  &SettingValues::learning),
    switchSetting(kStrokeHints, N_("Stroke hints"),
                  N_("Show beside each candidate the strokes still to type, and the code as "
                     "strokes"),
                  &SettingValues::strokeHints),
    switchSetting(kReadCandidates, N_("Read candidates aloud"),
                  N_("Read each new candidate list aloud"),
                  &SettingValues::readCandidates),
    switchSetting(kContextOrder, N_("Context order"),
                  N_("Rank the candidates by the characters written just before"),
                  &SettingValues::contextOrder),
    textSetting(kReadingLookup, N_("Find by reading"),
                N_("With no code typed, ` then a reading (pinyin or jyutping) lists its "
                   "characters, each with its strokes"),
                kReadingScripts, &SettingValues::readingLookup, false),
};
// clang-format on
inline constexpr size_t kCount = std::size(kTable);
// The two texts that come first.
inline constexpr size_t kTextCount = 2;

// Not in the table's positions: a free text beside it.
inline constexpr SettingDescription kSyncFolderDescription = {
    kSyncFolder,
    N_("Sync folder"),
    N_("Your words and learned order on every machine, through a folder that Syncthing, "
       "Nextcloud or another file-sync service keeps; empty: off"),
    {}};

// The position of a key in the table; -1 for any other key.
int indexOf(std::string_view key);

// The settings as the defaults hold them now. A text written when absent that they lack reads
// as it reads in `absent` (the table's first choice by default); another text they lack, or
// hold as anything its choices do not name, reads as its first choice; a switch they lack is
// off.
SettingValues read(const UserDefaults& defaults, const SettingValues& absent = {});
// Writes the texts that must stand in the defaults and are absent there (the script and the
// orientation, as `values` hold them); true when one was written (not yet synchronized).
bool writeAbsentTexts(UserDefaults& defaults, const SettingValues& values);

// The sync folder the defaults name; empty: off.
std::string syncFolder(const UserDefaults& defaults);
}  // namespace settings

// The description of a key: a row of the table, or the sync folder's; null for a key that has
// none (it is then shown under its key).
const SettingDescription* describeSetting(std::string_view key);

}  // namespace numberinput
