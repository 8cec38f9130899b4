// numberinput-tablegen: builds one edition of the code tables.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "tools/tablegen/edition.h"
#include "tools/tablegen/edition_readings.h"
#include "tools/tablegen/edition_script.h"
#include "tools/tablegen/input_error.h"
#include "tools/tablegen/table_writer.h"

namespace nt = numberinput::tablegen;

namespace {

// Returned when building or writing throws. The separate code 2 below is for a command line that
// cannot be used, so that a calling script can tell the two apart.
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// Most defaults are printed from default-constructed Sources, Settings and ReadingSources, so the
// text follows those structs. The defaults named for --pinyin-weights and --jyutping-weights are
// literal text and have to be changed by hand along with the code. The font default needs a
// non-empty firstPageFonts list, since front() is read from it.
void printUsage(std::ostream& out) {
  const nt::Sources sources;
  const nt::Settings settings;
  out << "Usage: numberinput-tablegen --edition simplified|traditional|hongkong --output FILE "
         "[options]\n"
         "\n"
         "Builds the character table (zimb) and the word table (cimb) of one edition\n"
         "as an SQLite file, and prints a quality report.\n"
         "\n"
         "  --edition E           simplified, traditional (Taiwan) or hongkong\n"
         "  --output FILE         SQLite file to write; replaced only once complete\n"
         "  --report FILE         also write the quality report to FILE\n"
         "  --prefix-limit N      characters listed under a code besides the rest of its\n"
         "                        own (default "
      << settings.layout.prefixLimit
      << ")\n"
         "  --first-page N        characters a code shows, by weight, before the rest of\n"
         "                        its own (default "
      << settings.layout.firstPage
      << ")\n"
         "  --no-yield            rank every code by weight alone, even where a shorter code\n"
         "                        already offers a character as cheaply\n"
         "  --essay-share X       rime-essay's share of the blend, 0 to 1; the general word\n"
         "                        list takes the rest (default "
      << settings.essayShare
      << ")\n"
         "  --general-min-weight N  leave out general entries lighter than N (default "
      << settings.minGeneralWeight
      << ")\n"
         "  --character-weights W alone (a character's own entry) or all (every occurrence\n"
         "                        in the vocabulary; default "
      << (settings.characterWeighting == nt::CharacterWeighting::kAlone ? "alone" : "all")
      << ")\n"
         "  --word-code-limit N   codes per word at most, when its characters have several\n"
         "                        stroke orders (default "
      << settings.maxWordCodes
      << ")\n"
         "  --context-followers N characters kept per context for the context order\n"
         "                        (default "
      << settings.context.followers
      << ")\n"
         "  --context-length N    characters of context at most, 1 to 3 (default "
      << settings.context.length
      << ")\n"
         "  --no-context          write no context model\n"
         "  --stroke PATH         stroke dictionary (default "
      << sources.strokeDict
      << ")\n"
         "  --essay PATH          vocabulary with weights (default "
      << sources.vocabulary
      << ")\n"
         "  --general PATH        general word list with weights, \"word weight [tag]\"\n"
         "                        (default "
      << sources.generalVocabulary
      << ")\n"
         "  --unihan-dir DIR      Unihan data (default "
      << sources.unihanDir
      << ")\n"
         "  --first-page-font PATH  a font (file) whose missing characters stay off the first\n"
         "                        page of codes of 1-4 digits; repeat for more, \"\" for none\n"
         "                        (default "
      << sources.firstPageFonts.front()
      << ")\n"
         "  --pinyin-dict PATH    Rime pinyin dictionary of characters (default "
      << nt::ReadingSources{}.pinyinDict
      << ")\n"
         "  --jyutping-dict PATH  Rime jyutping dictionary of characters (default "
      << nt::ReadingSources{}.jyutpingDict
      << ")\n"
         "  --toned-pinyin-dict PATH  Rime pinyin dictionary with tones (default "
      << nt::ReadingSources{}.tonedPinyinDict
      << ")\n"
         "  --pinyin-weights S    unihan, rime (luna_pinyin) or terra (terra_pinyin): whose\n"
         "                        weights order a character's pinyin readings (default terra)\n"
         "  --jyutping-weights S  unihan or rime, the same for jyutping (default rime)\n"
         "  --cantonese PATH      written Cantonese with weights, Hong Kong edition (default "
      << sources.cantoneseVocabulary
      << ")\n"
         "  --cantonese-words PATH  Cantonese word list, a Rime dictionary (default "
      << sources.cantoneseWords
      << ")\n"
         "  --cantonese-share X   written Cantonese's share of the Hong Kong blend, 0 to 1\n"
         "                        (default "
      << settings.cantoneseShare
      << ")\n"
         "  --quiet               print only the summary line, not the report\n"
         "  --help                show this text\n";
}

// Carries the text main prints before its hint to --help. It does not derive from std::exception,
// so just the handler around parseOptions catches it; thrown later, during the build, it would
// pass the other handler by.
struct UsageError {
  std::string message;
};

// Accepts plain digits and nothing else, so signs, spaces and decimal points give no value. "12"
// is read as 1, then 1 * 10 + 2 = 12.
std::optional<size_t> parseCount(std::string_view text) {
  // Nine digits reach at most 999999999, which fits even a 32-bit size_t, so the multiplication
  // below cannot overflow.
  if (text.empty() || text.size() > 9) return std::nullopt;
  size_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<size_t>(c - '0');
  }
  return value;
}

// A decimal number within [0, maximum].
double fraction(const std::string& name, const std::string& text, double maximum) {
  size_t used = 0;
  double value = -1;
  try {
    // std::stod stops at the first character it cannot use and reports in used how far it got. It
    // throws when there is no number at all or the number is out of range.
    value = std::stod(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  // For "0.5x" used is 3 but the size is 4, so trailing text is refused. The range test is written
  // as a negation because std::stod also accepts "nan", for which both comparisons are false;
  // testing for value < 0 or value > maximum would let it through.
  if (used == 0 || used != text.size() || !(value >= 0 && value <= maximum)) {
    char range[64];
    std::snprintf(range, sizeof range, "%g", maximum);
    throw UsageError{name + " wants a number from 0 to " + range + ", not '" + text + "'"};
  }
  return value;
}

// Starts out with the defaults of the three nested structs; parseOptions overwrites just what the
// command line names.
struct Options {
  nt::Sources sources;
  nt::Settings settings;
  nt::ReadingSources readings;
  std::string output;
  std::string report;
  bool help = false;
  bool quiet = false;
};

// Reads the arguments from left to right, so a repeated option overrides its earlier value, except
// --first-page-font, which collects its values. Throws UsageError at the first argument it cannot
// use.
Options parseOptions(int argc, char** argv) {
  Options options;
  bool editionGiven = false;
  bool fontGiven = false;
  for (int i = 1; i < argc; ++i) {
    std::string name = argv[i];
    std::optional<std::string> inlineValue;
    // Splits "--essay-share=0.3" into the name "--essay-share" and the inline value "0.3". The
    // first "=" is the border, so a path given this way may itself contain one.
    if (const size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      inlineValue = name.substr(eq + 1);
      name.resize(eq);
    }
    // Without an inline value this takes the next argument and moves the loop's own index past it.
    // A branch should therefore call it just once, as a second call would swallow a further
    // argument. The next argument is taken as it stands, even when it starts with "--".
    auto value = [&]() -> std::string {
      if (inlineValue) return *inlineValue;
      if (i + 1 >= argc) throw UsageError{name + " needs a value"};
      return argv[++i];
    };
    // Reads the value once into text, so that the error message can quote it without taking
    // another argument.
    auto count = [&](size_t minimum) {
      const std::string text = value();
      const auto parsed = parseCount(text);
      if (!parsed || *parsed < minimum) {
        throw UsageError{name + " wants a whole number of at least " + std::to_string(minimum) +
                         ", not '" + text + "'"};
      }
      return *parsed;
    };
    // Returns true so that a switch can be assigned in one expression, and refuses forms such as
    // "--quiet=1".
    auto flag = [&]() {
      if (inlineValue) throw UsageError{name + " takes no value"};
      return true;
    };
    if (name == "--help" || name == "-h") {
      options.help = flag();
    } else if (name == "--quiet") {
      options.quiet = flag();
    } else if (name == "--edition") {
      const std::string edition = value();
      bool named = false;
      // Names are compared with editionName, so the spellings accepted here are the ones that
      // function gives. The list of editions and the message below are written out, so a new
      // edition needs adding to both.
      for (nt::Edition known :
           {nt::Edition::kSimplified, nt::Edition::kTraditional, nt::Edition::kHongKong}) {
        if (edition == nt::editionName(known)) {
          options.settings.edition = known;
          named = true;
        }
      }
      if (!named) {
        throw UsageError{"--edition is simplified, traditional or hongkong, not '" + edition + "'"};
      }
      editionGiven = true;
    } else if (name == "--output") {
      options.output = value();
    } else if (name == "--report") {
      options.report = value();
    } else if (name == "--prefix-limit") {
      options.settings.layout.prefixLimit = count(1);
    } else if (name == "--no-yield") {
      // A "no" option turns a setting off: flag() yields true and the negation stores false. The
      // call is still needed for its check that no value was given.
      options.settings.layout.yieldServed = !flag();
    } else if (name == "--first-page") {
      options.settings.layout.firstPage = count(0);
    } else if (name == "--essay-share") {
      options.settings.essayShare = fraction(name, value(), 1);
    } else if (name == "--character-weights") {
      const std::string weighting = value();
      if (weighting == "alone") {
        options.settings.characterWeighting = nt::CharacterWeighting::kAlone;
      } else if (weighting == "all") {
        options.settings.characterWeighting = nt::CharacterWeighting::kAllOccurrences;
      } else {
        throw UsageError{"--character-weights is alone or all, not '" + weighting + "'"};
      }
    } else if (name == "--general-min-weight") {
      options.settings.minGeneralWeight = static_cast<int64_t>(count(0));
    } else if (name == "--general") {
      options.sources.generalVocabulary = value();
    } else if (name == "--word-code-limit") {
      options.settings.maxWordCodes = count(1);
    } else if (name == "--context-followers") {
      options.settings.context.followers = count(1);
    } else if (name == "--context-length") {
      // Zero is refused by count(1), while anything above 3 is lowered without a message: 5
      // becomes 3.
      options.settings.context.length = std::min<size_t>(count(1), 3);
    } else if (name == "--no-context") {
      options.settings.context.enabled = !flag();
    } else if (name == "--stroke") {
      options.sources.strokeDict = value();
    } else if (name == "--essay") {
      options.sources.vocabulary = value();
    } else if (name == "--cantonese") {
      options.sources.cantoneseVocabulary = value();
    } else if (name == "--cantonese-words") {
      options.sources.cantoneseWords = value();
    } else if (name == "--cantonese-share") {
      options.settings.cantoneseShare = fraction(name, value(), 1);
    } else if (name == "--unihan-dir") {
      options.sources.unihanDir = value();
      // The directory is stored twice because the tables and the readings are built from separate
      // option structs; setting one alone would let them read different Unihan data.
      options.readings.unihanDir = options.sources.unihanDir;
    } else if (name == "--pinyin-dict") {
      options.readings.pinyinDict = value();
    } else if (name == "--toned-pinyin-dict") {
      options.readings.tonedPinyinDict = value();
    } else if (name == "--jyutping-dict") {
      options.readings.jyutpingDict = value();
    } else if (name == "--pinyin-weights" || name == "--jyutping-weights") {
      const std::string weights = value();
      const bool pinyin = name == "--pinyin-weights";
      // "terra" passes for pinyin alone. For jyutping it throws here, so the assignment below can
      // rely on kTerra reaching just the pinyin setting.
      if (weights != "unihan" && weights != "rime" && (!pinyin || weights != "terra")) {
        throw UsageError{name + (pinyin ? " is unihan, rime or terra" : " is unihan or rime") +
                         ", not '" + weights + "'"};
      }
      (pinyin ? options.readings.pinyin : options.readings.jyutping) =
          weights == "terra"  ? nt::ReadingWeights::kTerra
          : weights == "rime" ? nt::ReadingWeights::kRime
                              : nt::ReadingWeights::kUnihan;
    } else if (name == "--first-page-font") {
      // The first one given replaces the default.
      if (!fontGiven) options.sources.firstPageFonts.clear();
      fontGiven = true;
      // An empty value adds nothing, but the default has been cleared by now, so a single ""
      // leaves the list empty.
      if (std::string font = value(); !font.empty()) options.sources.firstPageFonts.push_back(font);
    } else {
      throw UsageError{"unknown option '" + name + "'"};
    }
  }
  // Comes before the checks for required options so that --help works by itself. Errors in the
  // other arguments are still reported, since the loop has read them all by this point.
  if (options.help) return options;
  if (!editionGiven) throw UsageError{"--edition is required"};
  if (options.output.empty()) throw UsageError{"--output is required"};
  return options;
}

// Same replace-when-complete rule as the tables, so a build never sees half a report.
void writeTextFile(const std::string& path, const std::string& text) {
  // The temporary file lies beside the target, which keeps the rename below in one directory and
  // normally on one file system.
  const std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffered text, so the test that follows also notices a write that fails
    // at the very end, for example on a full disk. A failed open shows up in the same test.
    out.close();
    if (!out) {
      std::remove(temporary.c_str());
      throw nt::WriteError(path + ": cannot write the report");
    }
  }
  // Until this succeeds an earlier report at path stays as it was; on failure just the temporary
  // file is removed.
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    throw nt::WriteError(path + ": cannot write the report");
  }
}

}  // namespace

// Parses the options, builds the edition, derives the readings from its characters, then writes
// the tables and after them the report. Usage errors return 2 before anything is built, and a
// std::exception from the build or from writing returns 1.
int main(int argc, char** argv) {
  Options options;
  try {
    options = parseOptions(argc, argv);
  } catch (const UsageError& error) {
    std::cerr << "numberinput-tablegen: " << error.message << "\n"
              << "Try 'numberinput-tablegen --help'.\n";
    return kExitUsage;
  }
  if (options.help) {
    printUsage(std::cout);
    return EXIT_SUCCESS;
  }

  try {
    const auto start = std::chrono::steady_clock::now();
    nt::EditionTables tables = nt::buildEdition(options.sources, options.settings);
    // A traditional edition's own forms (Hong Kong's 説, Taiwan's 裡) read as the characters
    // they replace.
    const auto toEdition = nt::variantsFromTraditional(options.settings.edition);
    nt::FormOf formOf;
    // The lambda holds toEdition by reference, so toEdition has to stay alive while formOf is in
    // use. For an edition without a conversion formOf is left as default-constructed.
    if (toEdition) formOf = [&](const std::string& text) { return toEdition->convert(text); };
    const nt::EditionReadings readings =
        nt::buildEditionReadings(options.readings, tables.characters, formOf, tables.sourceUses);
    // Appended before any output, so the report file and the console both include the part about
    // the readings.
    tables.report += readings.report;
    // The callback puts the reading lists and the context model into the same SQLite file as the
    // code tables, through the handle it is given. It captures readings and tables by reference,
    // and both outlive the call.
    nt::writeCodeTables(
        options.output, tables.characters, tables.words, [&](sqlite3* db, const std::string& path) {
          nt::writeReadingLists(
              db, path,
              {{nt::kPinyinScript, &readings.pinyin}, {nt::kJyutpingScript, &readings.jyutping}},
              readings.facts);
          // A context model without rows is not inserted at all.
          if (!tables.context.rows.empty()) nt::insertContextModel(db, tables.context, path);
        });
    // Written after the tables: if writing those throws, this step is skipped and an earlier
    // report is not replaced.
    if (!options.report.empty()) writeTextFile(options.report, tables.report);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    if (!options.quiet) std::cout << tables.report;
    std::cout << "wrote " << options.output << " (" << tables.characters.size()
              << " character rows, " << tables.words.size() << " word rows) in " << std::fixed
              << std::setprecision(2) << elapsed.count() << " s\n";
  } catch (const std::exception& error) {
    // Errors about unusable inputs arrive here too, since InputError is a std::runtime_error.
    std::cerr << "numberinput-tablegen: error: " << error.what() << "\n";
    return kExitFailure;
  }
  return EXIT_SUCCESS;
}
