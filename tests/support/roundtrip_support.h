// What the two key round-trip benches (IBus, Fcitx5) share: the typing they replay, the
// alternating measurement in blocks, and the figures they print.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace numberinput::testing {

// Typing as a user does: codes, a page turn, commits by Space, by "," and a digit, by Return.
std::string typingScript();

struct Figures {
  double median = 0;
  double p99 = 0;
  double worst = 0;
};
Figures figuresOf(std::vector<double> samples);

// One input method or engine measured on its own context, on keys from its script.
struct RoundTripSubject {
  std::string label;
  std::string script;
  std::vector<double> samples;  // microseconds, one per press
};

// What a bench does around each timed press: choose the subject's input method before a
// block, press (timed), what follows the press (the release, the signals to count), and leave
// after the block. The index is the subject's.
struct RoundTripSteps {
  std::function<void(size_t subject)> select;
  std::function<void(size_t subject, char key)> press;
  std::function<void(size_t subject, char key)> afterPress;
  std::function<void(size_t subject)> leave;
};

// Runs the subjects in turn, in blocks of `block` keys, until the first has `keys` samples, so
// that every subject meets the same conditions of the machine.
void measureInBlocks(std::vector<RoundTripSubject>& subjects, size_t keys,
                     const RoundTripSteps& steps, size_t block = 200);

// The table of median, p99 and worst per subject; with a baseline (a subject's index), each
// row also compares its median and p99 with the baseline's.
void printFigures(const std::string& title, const std::string& column,
                  const std::vector<RoundTripSubject>& subjects, int baseline = -1);

}  // namespace numberinput::testing
