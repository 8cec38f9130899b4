// numberinput-tableeval: keys per character of finished code tables on
// held-out text. Separate from the generator so that the text it reads can
// never shape a table.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tools/tablegen/context_evaluation.h"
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
         "                    changes: their converted forms with --convert, else their own\n"
         "\n"
         "Then types them as a typist who stops at the first page showing the character,\n"
         "in the tables' order and in the context order (the characters typed before):\n"
         "  --context-weight X    the context's weight in the blend, 0 to 1\n"
         "  --context-unknown N   the cost of a character the context does not know\n"
         "  --context-window N    entries of a list the context may reorder\n"
         "  --context-length N    characters of context looked up, 1 to 3\n"
         "  --context-listed-only the context reorders only the list's first entries\n";
}

// Binary mode hands the bytes on unchanged. An empty file gives an empty string: inserting from
// rdbuf then sets the string stream's failbit, which does not affect str().
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(path + ": cannot open");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The size test comes first because the subtraction is unsigned and would wrap for a text shorter
// than the suffix. For "a.html" and ".html" it compares 5 bytes from offset 1. Case counts, so
// ".HTML" does not match.
bool endsWith(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

// Joins the texts into one string and runs every measurement over it: cheapest keys, the share of
// changed forms if asked for, then typing and associations in both orders. The results collect in
// one string written at the end, so an exception on the way gives an error message and no partial
// report.
int main(int argc, char** argv) {
  std::string table, label = "held-out text", output, convert, forms;
  std::vector<std::string> texts;
  nt::ContextTyping typing;
  // stod accepts a number followed by other characters, so `used` must reach the end: "0.5x" stops
  // at 3 of 4 and is refused. Text that is no number throws, and the empty handler lets it fall
  // through to the message for values out of range.
  auto number = [&](const std::string& name, const std::string& text, double low, double high) {
    try {
      size_t used = 0;
      const double value = std::stod(text, &used);
      if (used == text.size() && value >= low && value <= high) return value;
    } catch (const std::exception&) {
    }
    std::cerr << "numberinput-tableeval: " << name << " wants a number from " << low << " to "
              << high << ", not '" << text << "'\n";
    std::exit(kExitUsage);
  };
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Moves the loop index onto the value it returns, so each option must call it exactly once.
    // The loop then does not read the value as an argument, and a value may itself begin with
    // dashes.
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
    } else if (arg == "--context-weight") {
      typing.blend.weight = number(arg, value(), 0, 1);
    } else if (arg == "--context-unknown") {
      // The bounds are tested on the double, before the cast, so a negative or huge number cannot
      // wrap on its way to an integer.
      typing.blend.unknownCost = static_cast<int>(number(arg, value(), 0, 255));
    } else if (arg == "--context-window") {
      typing.blend.window = static_cast<size_t>(number(arg, value(), 1, 64));
    } else if (arg == "--context-listed-only") {
      typing.blend.bringUnlisted = false;
    } else if (arg == "--context-length") {
      typing.length = static_cast<size_t>(number(arg, value(), 1, 3));
    } else if (arg == "--convert") {
      convert = value();
    } else if (arg == "--forms") {
      forms = value();
    } else if (arg.rfind("--", 0) == 0) {
      // Reached after the known names have been tried. A single dash does not count as an option
      // here, so such an argument is taken as a text's file name.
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
      // Keeps the end of one file apart from the start of the next, so that the conversion finds
      // no phrase across the join.
      all += '\n';
    }
    // --forms must look at the characters as they came: after the conversion the text may no
    // longer hold the ones that its configuration changes.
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
        // The set has to hold the forms that occur in `all`. With t2hk.json for both options 說 has
        // become 説 there, so 説 is recorded; without --convert the text still has 說, and that is
        // recorded.
        if (to != point) changed.insert(convert.empty() ? point : to);
      }
      result +=
          nt::formatFormShare("the characters " + forms + " changes",
                              nt::measureForms(all, changed, nt::firstPageCharacters(candidates)));
    }
    const nt::TypingModel model = nt::loadTypingModel(table, candidates);
    // No option touches useContext, so this run has ContextTyping's initial value. The model, the
    // text and the other settings are the same for both runs, which makes their keys comparable.
    const nt::TextEvaluation plain = nt::evaluateTyping(model, typing, all);
    typing.useContext = true;
    const nt::TextEvaluation ordered = nt::evaluateTyping(model, typing, all);
    result += nt::formatEvaluation(label + ", first page, tables' order", plain);
    result += nt::formatEvaluation(label + ", first page, context order", ordered);
    char line[256];
    // Below 1 the context order needs fewer keys: 3.8 against 4.0 gives 0.950. The test avoids a
    // division by zero when the text has no reachable character.
    std::snprintf(
        line, sizeof line,
        "context order: %.3f of the keys of the tables' order (weight %.2f, unknown "
        "%d, window %zu, %zu character(s) of context, %zu contexts in the table)\n",
        plain.keysPerCharacter() > 0 ? ordered.keysPerCharacter() / plain.keysPerCharacter() : 0.0,
        typing.blend.weight, typing.blend.unknownCost, typing.blend.window, typing.length,
        model.followers.size());
    result += line;
    // The ordered run above left the flag on, and the first association figures are for the
    // tables' order.
    typing.useContext = false;
    const nt::AssociationEvaluation plainAssociations =
        nt::evaluateAssociations(model, typing, all);
    typing.useContext = true;
    const nt::AssociationEvaluation orderedAssociations =
        nt::evaluateAssociations(model, typing, all);
    for (const auto& [name, a] : {std::pair{"tables' order", plainAssociations},
                                  std::pair{"context order", orderedAssociations}}) {
      std::snprintf(line, sizeof line,
                    "associations, %s: after %zu characters the next one is first %.1f%%, on "
                    "the first page %.1f%%\n",
                    name, a.offered, 100 * a.firstShare(),
                    a.offered
                        ? 100.0 * static_cast<double>(a.firstPage) / static_cast<double>(a.offered)
                        : 0.0);
      result += line;
    }
    if (output.empty()) {
      std::cout << result;
    } else {
      // Opened after the whole report exists, so that a failure during evaluation leaves an
      // earlier output file as it was.
      std::ofstream out(output, std::ios::binary | std::ios::trunc);
      out << result;
      // A write error such as a full disk may show only when the buffer is flushed, so the stream
      // is tested after that. A file that could not be opened fails the same test.
      if (!out.flush()) throw std::runtime_error(output + ": cannot write");
    }
  } catch (const std::exception& error) {
    std::cerr << "numberinput-tableeval: " << error.what() << "\n";
    return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
}
