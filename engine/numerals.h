// Chinese numerals of a typed number, offered before a code's own entries when
// autoChineseDigits is on.
#pragma once

#include <string>
#include <vector>

namespace numberinput {

// Everyday form, then financial form; 零 alone for zeros, nothing for no code.
std::vector<std::string> numberToChinese(const std::string& code);

}  // namespace numberinput
