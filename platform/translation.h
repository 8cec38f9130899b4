// What we show in the reader's language, through gettext's catalogues of our text domain:
// simplified Chinese for zh_CN and zh_SG, traditional for zh_TW and zh_HK, and the English
// source text for every other language (and for the C locale).
#pragma once

#include <string>

namespace numberinput {

inline constexpr const char* kTextDomain = "numberinput";

// Points the text domain at localeDir (holding <language>/LC_MESSAGES/numberinput.mo), in
// UTF-8. A program calls it once at start, after setlocale(LC_ALL, ""); a library loaded into
// another program (the Fcitx5 addon) uses the locale that program chose.
void bindTranslations(const std::string& localeDir);

// msgid (English) in the reader's language; msgid itself when no catalogue has it.
const char* tr(const char* msgid);

// Marks a text for the catalogues where it is only named, translated where it is shown.
constexpr const char* N_(const char* msgid) {
  return msgid;
}

}  // namespace numberinput
