// numberinput-tablegen: builds one edition of the code tables.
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
#include "tools/tablegen/input_error.h"
#include "tools/tablegen/table_writer.h"

namespace nt = numberinput::tablegen;

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

void printUsage(std::ostream& out) {
  const nt::Sources sources;
  const nt::Settings settings;
  out << "Usage: numberinput-tablegen --edition simplified|traditional --output FILE [options]\n"
         "\n"
         "Builds the character table (zimb) and the word table (cimb) of one edition\n"
         "as an SQLite file, and prints a quality report.\n"
         "\n"
         "  --edition E           simplified or traditional\n"
         "  --output FILE         SQLite file to write; replaced only once complete\n"
         "  --report FILE         also write the quality report to FILE\n"
         "  --prefix-limit N      characters listed under a code that is only a prefix of\n"
         "                        theirs (default "
      << settings.prefixLimit
      << ")\n"
         "  --word-code-limit N   codes per word at most, when its characters have several\n"
         "                        stroke orders (default "
      << settings.maxWordCodes
      << ")\n"
         "  --stroke PATH         stroke dictionary (default "
      << sources.strokeDict
      << ")\n"
         "  --essay PATH          vocabulary with weights (default "
      << sources.vocabulary
      << ")\n"
         "  --unihan-dir DIR      Unihan data (default "
      << sources.unihanDir
      << ")\n"
         "  --quiet               print only the summary line, not the report\n"
         "  --help                show this text\n";
}

struct UsageError {
  std::string message;
};

std::optional<size_t> parseCount(std::string_view text) {
  if (text.empty() || text.size() > 9) return std::nullopt;
  size_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<size_t>(c - '0');
  }
  return value;
}

struct Options {
  nt::Sources sources;
  nt::Settings settings;
  std::string output;
  std::string report;
  bool help = false;
  bool quiet = false;
};

Options parseOptions(int argc, char** argv) {
  Options options;
  bool editionGiven = false;
  for (int i = 1; i < argc; ++i) {
    std::string name = argv[i];
    std::optional<std::string> inlineValue;
    if (const size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      inlineValue = name.substr(eq + 1);
      name.resize(eq);
    }
    auto value = [&]() -> std::string {
      if (inlineValue) return *inlineValue;
      if (i + 1 >= argc) throw UsageError{name + " needs a value"};
      return argv[++i];
    };
    auto count = [&](size_t minimum) {
      const std::string text = value();
      const auto parsed = parseCount(text);
      if (!parsed || *parsed < minimum) {
        throw UsageError{name + " wants a whole number of at least " + std::to_string(minimum) +
                         ", not '" + text + "'"};
      }
      return *parsed;
    };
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
      if (edition == "simplified") {
        options.settings.edition = nt::Edition::kSimplified;
      } else if (edition == "traditional") {
        options.settings.edition = nt::Edition::kTraditional;
      } else {
        throw UsageError{"--edition is simplified or traditional, not '" + edition + "'"};
      }
      editionGiven = true;
    } else if (name == "--output") {
      options.output = value();
    } else if (name == "--report") {
      options.report = value();
    } else if (name == "--prefix-limit") {
      options.settings.prefixLimit = count(1);
    } else if (name == "--word-code-limit") {
      options.settings.maxWordCodes = count(1);
    } else if (name == "--stroke") {
      options.sources.strokeDict = value();
    } else if (name == "--essay") {
      options.sources.vocabulary = value();
    } else if (name == "--unihan-dir") {
      options.sources.unihanDir = value();
    } else {
      throw UsageError{"unknown option '" + name + "'"};
    }
  }
  if (options.help) return options;
  if (!editionGiven) throw UsageError{"--edition is required"};
  if (options.output.empty()) throw UsageError{"--output is required"};
  return options;
}

// Same replace-when-complete rule as the tables, so a build never sees half a report.
void writeTextFile(const std::string& path, const std::string& text) {
  const std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
      std::remove(temporary.c_str());
      throw nt::WriteError(path + ": cannot write the report");
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    throw nt::WriteError(path + ": cannot write the report");
  }
}

}  // namespace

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
    const nt::EditionTables tables = nt::buildEdition(options.sources, options.settings);
    nt::writeCodeTables(options.output, tables.characters, tables.words);
    if (!options.report.empty()) writeTextFile(options.report, tables.report);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    if (!options.quiet) std::cout << tables.report;
    std::cout << "wrote " << options.output << " (" << tables.characters.size()
              << " character rows, " << tables.words.size() << " word rows) in " << std::fixed
              << std::setprecision(2) << elapsed.count() << " s\n";
  } catch (const std::exception& error) {
    std::cerr << "numberinput-tablegen: error: " << error.what() << "\n";
    return kExitFailure;
  }
  return EXIT_SUCCESS;
}
