// The reader's language for one scope of a test: LANGUAGE as given, under a locale that lets
// gettext honour it (C.UTF-8), taken at once by this process (setlocale also drops gettext's
// cache) and inherited by the programs it starts. The earlier values come back at the end.
#pragma once

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

namespace numberinput::testing {

class ReaderLanguage {
 public:
  explicit ReaderLanguage(const char* language)
      : language_(saved("LANGUAGE")), all_(saved("LC_ALL")) {
    setenv("LANGUAGE", language, 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    std::setlocale(LC_ALL, "");
  }
  ~ReaderLanguage() {
    restore("LANGUAGE", language_);
    restore("LC_ALL", all_);
    std::setlocale(LC_ALL, "");
  }
  ReaderLanguage(const ReaderLanguage&) = delete;
  ReaderLanguage& operator=(const ReaderLanguage&) = delete;

 private:
  static std::optional<std::string> saved(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
  }
  static void restore(const char* name, const std::optional<std::string>& value) {
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }

  std::optional<std::string> language_;
  std::optional<std::string> all_;
};

}  // namespace numberinput::testing
