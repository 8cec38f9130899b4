// What the file-reader fuzz targets share: libFuzzer's entry point, or for the test suite a
// plain program that plays seeded inputs made of the pieces such files are made of (section
// headers, keys, blanks, line ends, comments, bytes that are not UTF-8, NUL).
//
// A target defines `void checkOne(const std::string& bytes)`, which reads the bytes as its file
// and aborts (through fuzzFail) when what it read breaks a promise.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace numberinput::testing {

void checkOne(const std::string& bytes);

[[noreturn]] inline void fuzzFail(const std::string& what, const std::string& input) {
  std::fprintf(stderr, "promise broken: %s\ninput (%zu bytes):", what.c_str(), input.size());
  for (unsigned char c : input) std::fprintf(stderr, " %02x", c);
  std::fprintf(stderr, "\n");
  std::abort();
}

// The lines of a text as the readers take them: split at "\n", one "\r" before it dropped.
inline std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

inline std::string seededInput(std::mt19937& random, const std::vector<std::string>& pieces) {
  std::string input;
  const size_t count = random() % 60;
  for (size_t i = 0; i < count; ++i) {
    if (random() % 8 == 0)
      input += static_cast<char>(random());
    else
      input += pieces[random() % pieces.size()];
  }
  return input;
}

}  // namespace numberinput::testing

#ifdef NUMBERINPUT_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  numberinput::testing::checkOne(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
#else
// The pieces of the inputs a target's plain program plays.
extern const std::vector<std::string> kFuzzPieces;
// Plays seeded inputs: <target> [iterations] [seed].
int main(int argc, char** argv) {
  const long iterations = argc > 1 ? std::atol(argv[1]) : 2000;
  const unsigned seed = argc > 2 ? static_cast<unsigned>(std::atol(argv[2])) : 20270104u;
  std::mt19937 random(seed);
  for (long i = 0; i < iterations; ++i)
    numberinput::testing::checkOne(numberinput::testing::seededInput(random, kFuzzPieces));
  std::printf("%ld inputs, every promise kept (seed %u)\n", iterations, seed);
  return 0;
}
#endif
