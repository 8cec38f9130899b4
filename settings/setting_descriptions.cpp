/*
 * Maps a setting's key to the text that presents it: a title, an explanation and, where the
 * setting takes one of a few named values, those values with their labels. One table, built at the
 * first call, serves the whole process, and callers get pointers into it.
 */
#include "settings/setting_descriptions.h"

#include "platform/translation.h"
#include "settings/settings_window_controller.h"
#include "store/sync/sync_service.h"

namespace numberinput {
namespace {
// Taken from the sync code instead of being spelled again, so this row's key cannot drift from the
// one defined there.
constexpr const char* kSyncFolder = sync::kSyncFolderKey;
}  // namespace

const SettingDescription* describeSetting(std::string_view key) {
  // Static and const, so its elements never move and a returned pointer stays valid after the
  // call. An empty last list means no named choices; it does not tell a switch from a free text
  // such as the sync folder.
  static const std::vector<SettingDescription> kDescriptions = {
      {settings::kSwitchSimplified,
       N_("Script"),
       N_("Simplified or traditional characters in the candidates"),
       {{settings::kSimplified, N_("Simplified")},
        {settings::kTraditional, N_("Traditional")},
        {settings::kHongKong, N_("Traditional (Hong Kong)")}}},
      {settings::kSwitchHorizontal,
       N_("Candidate layout"),
       N_("The candidate window as a column or as a row"),
       {{settings::kVertical, N_("Vertical")}, {settings::kHorizontal, N_("Horizontal")}}},
      {settings::kAutoComplete,
       N_("Associations"),
       N_("After a commit, offer the characters and words that often follow it"),
       {}},
      {settings::kAutoChineseDigits,
       N_("Chinese numerals"),
       N_("A typed number also offers its Chinese numerals, plain and formal"),
       {}},
      {settings::kAutoRead, N_("Read aloud"), N_("Read each commit aloud in Mandarin"), {}},
      {settings::kChinesePunctuation,
       N_("Chinese punctuation"),
       N_("With no code typed, punctuation keys type Chinese punctuation (，。？！ and more)"),
       {}},
      {settings::kLearning,
       N_("Learning"),
       N_("Characters and words chosen before come earlier next time"),
       {}},
      {settings::kStrokeHints,
       N_("Stroke hints"),
       N_("Show beside each candidate the strokes still to type, and the code as strokes"),
       {}},
      {settings::kReadCandidates,
       N_("Read candidates aloud"),
       N_("Read each new candidate list aloud"),
       {}},
      {settings::kContextOrder,
       N_("Context order"),
       N_("Rank the candidates by the characters written just before"),
       {}},
      {settings::kReadingLookup,
       N_("Find by reading"),
       N_("With no code typed, ` then a reading (pinyin or jyutping) lists its characters, each "
          "with its strokes"),
       {{settings::kReadingOff, N_("Off")},
        {settings::kPinyin, N_("Pinyin")},
        {settings::kJyutping, N_("Jyutping")}}},
      // A free text: a folder path, not in the settings store's table.
      {kSyncFolder,
       N_("Sync folder"),
       N_("Your words and learned order on every machine, through a folder that Syncthing, "
          "Nextcloud or another file-sync service keeps; empty: off"),
       {}},
  };
  // Bound by reference, since the address of a copy would dangle after the return. The first match
  // wins, so a second row with the same key would never be reached.
  for (const SettingDescription& description : kDescriptions) {
    if (key == description.key) return &description;
  }
  // A key without a row gives null, which a caller must check before reading the description.
  return nullptr;
}

}  // namespace numberinput
