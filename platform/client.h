// The text field being typed into.
#pragma once

#include <cstddef>
#include <string>

namespace numberinput {

struct Range {
  static constexpr size_t kNotFound = static_cast<size_t>(-1);
  size_t location = kNotFound;
  size_t length = kNotFound;
  friend bool operator==(const Range&, const Range&) = default;
};

// Lengths and locations count UTF-16 code units.
class Client {
 public:
  virtual ~Client() = default;
  virtual Range markedRange() = 0;
  virtual void setMarkedText(const std::string& text, Range selectionRange,
                             Range replacementRange) = 0;
  // A replacement range of {kNotFound, kNotFound} replaces the marked text.
  virtual void insertText(const std::string& text, Range replacementRange) = 0;
};

}  // namespace numberinput
