// numberinput-tableeval: keys per character of finished code tables on
// held-out text. Separate from the generator so that the text it reads can
// never shape a table.
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tools/tablegen/evaluation.h"
#include "tools/tablegen/form_share.h"
#include "tools/tablegen/script_converter.h"
#include "tools/tablegen/utf8.h"

namespace nt = numberinput::tablegen;

namespace {

constexpr int kExitUsage = 2;

void printUsage(std::ostream& out) {
  out << "Usage: numberinput-tableeval --table FILE [--label TEXT] [--output FILE]\n"
         "                             [--convert CONFIG] [--forms CONFIG] TEXT...\n"
         "\n"
         "Types every Han character of the given texts (HTML or plain text) one at a\n"
         "time on the character table of FILE, with the cheapest keys: the digits of a\n"
         "code, \"=\" per page turned, then Space or \",\" and a digit. Prints the mean\n"
         "keys per character, the share reachable and the characters that are not.\n"
         "Texts whose name ends in .html are stripped of markup first.\n"
         "\n"
         "  --convert CONFIG  convert the text with this OpenCC configuration first\n"
         "                    (t2hk.json: Taiwan text in Hong Kong's character forms)\n"
         "  --forms CONFIG    also give the page-1 share of the characters that CONFIG\n"
         "                    changes: their converted forms with --convert, else their own\n";
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(path + ": cannot open");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool endsWith(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string table, label = "held-out text", output, convert, forms;
  std::vector<std::string> texts;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::cerr << "numberinput-tableeval: " << arg << " needs a value\n";
        std::exit(kExitUsage);
      }
      return argv[++i];
    };
    if (arg == "--help" || arg == "-h") {
      printUsage(std::cout);
      return EXIT_SUCCESS;
    } else if (arg == "--table") {
      table = value();
    } else if (arg == "--label") {
      label = value();
    } else if (arg == "--output") {
      output = value();
    } else if (arg == "--convert") {
      convert = value();
    } else if (arg == "--forms") {
      forms = value();
    } else if (arg.rfind("--", 0) == 0) {
      std::cerr << "numberinput-tableeval: unknown option '" << arg << "'\n";
      return kExitUsage;
    } else {
      texts.push_back(arg);
    }
  }
  if (table.empty() || texts.empty()) {
    printUsage(std::cerr);
    return kExitUsage;
  }
  try {
    const auto candidates = nt::loadCharacterCandidates(table);
    const auto costs = nt::cheapestKeys(candidates);
    std::string all;
    for (const auto& path : texts) {
      const std::string text = readFile(path);
      all += endsWith(path, ".html") ? nt::stripMarkup(text) : text;
      all += '\n';
    }
    const std::string original = all;
    if (!convert.empty()) all = nt::ScriptConverter(convert).convert(all);
    std::string result = nt::formatEvaluation(label, nt::evaluateText(costs, all));
    if (!forms.empty()) {
      // Character by character, so that only forms count, never a phrase's other words.
      const nt::ScriptConverter formsConverter(forms);
      std::set<std::string> changed;
      const auto points = nt::splitCodePoints(original).value_or(std::vector<std::string>{});
      for (const auto& point : std::set<std::string>(points.begin(), points.end())) {
        const std::string to = formsConverter.convert(point);
        if (to != point) changed.insert(convert.empty() ? point : to);
      }
      result +=
          nt::formatFormShare("the characters " + forms + " changes",
                              nt::measureForms(all, changed, nt::firstPageCharacters(candidates)));
    }
    if (output.empty()) {
      std::cout << result;
    } else {
      std::ofstream out(output, std::ios::binary | std::ios::trunc);
      out << result;
      if (!out.flush()) throw std::runtime_error(output + ": cannot write");
    }
  } catch (const std::exception& error) {
    std::cerr << "numberinput-tableeval: " << error.what() << "\n";
    return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
}
