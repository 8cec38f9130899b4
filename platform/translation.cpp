/*
 * Wraps gettext lookups; an empty msgid bypasses dgettext, which would return the catalogue's
 * header entry for it.
 */
#include "platform/translation.h"

#include <libintl.h>

namespace numberinput {

void bindTranslations(const std::string& localeDir) {
  bindtextdomain(kTextDomain, localeDir.c_str());
  bind_textdomain_codeset(kTextDomain, "UTF-8");
}

const char* tr(const char* msgid) {
  return msgid && *msgid ? dgettext(kTextDomain, msgid) : msgid;
}

}  // namespace numberinput
