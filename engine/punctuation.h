// Chinese punctuation: the full-width form of a punctuation key typed with nothing composed.
#pragma once

#include <string>

namespace numberinput {

class ChinesePunctuation {
 public:
  // The Chinese form of the key's text, or empty when it has none. The straight quotes open
  // and close in turn; each field keeps its own turn (one object per controller). In the
  // traditional editions they are the corner brackets 「」 and 『』.
  std::string convert(const std::string& characters, bool traditional = false);

 private:
  bool doubleOpen_ = false;
  bool singleOpen_ = false;
};

}  // namespace numberinput
