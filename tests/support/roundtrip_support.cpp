/*
 * Replays a script of keys against several subjects and turns the press times into a table.
 * measureInBlocks appends microseconds to each subject's samples, and printFigures later passes
 * them to figuresOf, which sorts its own copy and leaves the recorded order alone. Only the press
 * step lies between the two clock readings.
 */
#include "tests/support/roundtrip_support.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace numberinput::testing {

std::string typingScript() {
  std::string typing;
  for (const char* typed : {"2512 ", "1=- ", "25,2", "3412\r", "41 ", "251.,1"}) typing += typed;
  return typing;
}

Figures figuresOf(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  // The rank is cut down to a whole index without interpolation: of 200 samples, the median is
  // index 99 (from 99.5) and p99 index 197 (from 197.01). There must be at least one sample.
  auto at = [&](double q) { return samples[static_cast<size_t>(q * (samples.size() - 1))]; };
  return {at(0.5), at(0.99), samples.back()};
}

void measureInBlocks(std::vector<RoundTripSubject>& subjects, size_t keys,
                     const RoundTripSteps& steps, size_t block) {
  size_t position = 0;
  // The count is checked between rounds only, so 500 keys in blocks of 200 give 600 samples each.
  while (!subjects.empty() && subjects[0].samples.size() < keys) {
    for (size_t s = 0; s < subjects.size(); ++s) {
      RoundTripSubject& subject = subjects[s];
      steps.select(s);
      for (size_t i = 0; i < block; ++i) {
        char c = subject.script[(position + i) % subject.script.size()];
        auto begin = std::chrono::steady_clock::now();
        steps.press(s, c);
        auto end = std::chrono::steady_clock::now();
        subject.samples.push_back(std::chrono::duration<double, std::micro>(end - begin).count());
        steps.afterPress(s, c);
      }
      steps.leave(s);
    }
    // Moves on only after the whole round, so the subjects get the same stretch of script
    // positions. With the 27 keys of typingScript, the second block of 200 resumes at index 11,
    // the comma of "25,2".
    position += block;
  }
}

void printFigures(const std::string& title, const std::string& column,
                  const std::vector<RoundTripSubject>& subjects, int baseline) {
  std::printf("%s\n", title.c_str());
  std::printf("%-18s %10s %10s %10s\n", column.c_str(), "median", "p99", "worst");
  Figures base =
      baseline >= 0 ? figuresOf(subjects[static_cast<size_t>(baseline)].samples) : Figures{};
  for (const RoundTripSubject& subject : subjects) {
    Figures f = figuresOf(subject.samples);
    std::printf("%-18s %10.1f %10.1f %10.1f", subject.label.c_str(), f.median, f.p99, f.worst);
    if (baseline >= 0) {
      std::printf("   median %.2fx, p99 %.2fx the %s's", f.median / base.median, f.p99 / base.p99,
                  subjects[static_cast<size_t>(baseline)].label.c_str());
    }
    std::printf("\n");
  }
}

}  // namespace numberinput::testing
