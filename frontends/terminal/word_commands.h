// --add-word, --remove-word and --list-words: the user's word list from the command line.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace numberinput {

// Runs the commands in this order: every addition, every removal, then the listing. The code
// tables of resourceDir code the words. Exit status as for --set: 0 done, 1 the file could not
// be read or written, 2 a word rejected (nothing of it written; the others still are).
int runWordCommands(const std::vector<std::string>& add, const std::vector<std::string>& remove,
                    bool list, const std::string& resourceDir, const std::string& wordsPath,
                    std::ostream& out, std::ostream& errors);

}  // namespace numberinput
