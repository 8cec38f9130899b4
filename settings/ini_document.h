// The text of the defaults file as the user may have written it by hand: blanks around keys
// and values, a byte-order mark, CRLF line ends, comments, section names in any case, other
// sections. Reading keeps every line; a change rewrites only the line of its key, so comments,
// blank lines, unknown keys and other sections survive a write.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace numberinput {

class IniDocument {
 public:
  // The section our keys live in, matched without regard to case.
  static constexpr const char* kSection = "defaults";

  // Lines that are not UTF-8 text (or hold a NUL byte) and lines that make no sense are kept in
  // the document, not read, and described in *problems, one each. Nothing when the text has
  // such lines and not one line of a settings file (a key, a section header, a comment).
  static std::optional<IniDocument> parse(const std::string& text,
                                          std::vector<std::string>* problems = nullptr);

  // The settings read: keys before any section header and in [defaults]; the last one wins.
  const std::map<std::string, std::string>& values() const { return values_; }
  // Rewrites the line of key (the one that is read), or adds one at the end of [defaults].
  void set(const std::string& key, const std::string& value);
  std::string text() const;

  // What a key may be: no blanks, no "=", not the start of a comment or a section.
  static bool validKey(const std::string& key);

 private:
  struct Entry {
    size_t line;
    size_t valueStart;  // where the value begins in its line
  };

  std::vector<std::string> lines_;  // without their line ends
  std::vector<bool> crlfEnds_;      // each line's own: "\r\n" (true) or "\n"
  std::map<std::string, std::string> values_;
  std::map<std::string, Entry> entries_;
  // One past the last line of our section's content, or nothing when the file has no
  // [defaults] header yet.
  std::optional<size_t> sectionEnd_;
  bool byteOrderMark_ = false;
  bool crlf_ = false;
};

}  // namespace numberinput
