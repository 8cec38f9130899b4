// Random key sequences through the controller, checking after every step what a user relies
// on: the code is at most six ASCII digits, the marked text is the code, the shown page
// exists, and every commit is an entry of the page that was shown or the typed digits.
//
// Learning is among the settings it switches, with the learned file in a folder of its own.
//
// Built as a libFuzzer target with clang (scripts/fuzz), and as a plain program that plays a
// bounded number of seeded random inputs for the test suite; on the small fixture tables, or
// with NUMBERINPUT_FUZZ_TABLES on the generated ones.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "tests/support/harness.h"

namespace numberinput::testing {
namespace {

struct FakeCombo : ComboBox {
  int tag_ = 0;
  std::string value;
  int tag() const override { return tag_; }
  std::string stringValue() const override { return value; }
  void setStringValue(const std::string& v) override { value = v; }
};

struct FakeSwitch : Switch {
  int tag_ = 2;
  int value = 0;
  int tag() const override { return tag_; }
  int state() const override { return value; }
  void setState(int v) override { value = v; }
};

// The steps of the current input, printed when an invariant breaks.
std::vector<std::pair<int, int>>& history() {
  static std::vector<std::pair<int, int>> steps;
  return steps;
}

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "invariant broken: %s\nsteps (op %% 12, arg):", what.c_str());
  for (auto [op, arg] : history()) std::fprintf(stderr, " (%d,%d)", op, arg);
  std::fprintf(stderr, "\n");
  std::abort();
}

std::string committable(const std::string& entry) {
  size_t brace = entry.find('{');
  return brace == std::string::npos ? entry : entry.substr(0, brace);
}

// The services of the whole run, as a host's live as long as it does: what it learns goes to
// a folder of its own, never the user's.
Services& services() {
  static TempDir data;
  static Services bundle(ServicePaths::in(data.path().string()));
  return bundle;
}

class Session {
 public:
  Session() { engine_.restart(); }

  void step(uint8_t op, uint8_t arg) {
    history().emplace_back(op % 12, arg);
    // What may be committed by this step: the entries of the page shown, the digits typed.
    std::vector<std::string> allowed;
    if (engine_.c().isComposing()) {
      for (const std::string& entry : pageShown()) allowed.push_back(committable(entry));
    }
    allowed.push_back(engine_.c().enteredText());
    // Return in a lookup by reading types its letters.
    if (const std::string reading = readingShown(); reading.size() > 1)
      allowed.push_back(reading.substr(1));
    auto* store = engine_.c().settingsWindowController();
    if (store && store->getBool("chinesePunctuation")) {
      for (const char* form : {"，", "。", "“", "”", "‘", "’", "「", "」", "『", "』"}) {
        allowed.push_back(form);
      }
    }
    size_t commitsBefore = engine_.client.inserted.size();

    perform(op, arg);

    for (size_t i = commitsBefore; i < engine_.client.inserted.size(); ++i) {
      const std::string& commit = engine_.client.inserted[i];
      if (std::find(allowed.begin(), allowed.end(), commit) == allowed.end())
        fail("committed \"" + commit + "\", not on the page shown nor the typed digits");
    }
    check();
  }

 private:
  // A lookup by reading in progress, as the engine marks it: the backtick and its letters.
  std::string readingShown() const {
    const std::string& marked = engine_.client.frame.marked;
    return !marked.empty() && marked[0] == '`' ? marked : std::string();
  }

  std::vector<std::string> pageShown() {
    const auto& pages = engine_.c().candidates();
    uint64_t page = engine_.c().pageNumber();
    return page < pages.size() ? pages[page] : std::vector<std::string>{};
  }

  void perform(uint8_t op, uint8_t arg) {
    static const char* kTexts[] = {"=", "-", "/", ".", ",", "a", "{", "'", "中", "𠀀", "", "１",
                                   "٣", "12", "९९९९९९९",
                                   // The lookup by reading: its key and letters.
                                   "`", "z", "h", "o", "n", "g", "i", "Z"};
    static const char* kScripts[] = {"简体", "繁體", "other"};
    static const char* kOrientations[] = {"竖排", "横排", "斜排"};
    switch (op % 12) {
      case 0:
      case 1:
      case 2:
      case 3:  // digits are most of typing
        engine_.key(
            KeyEvent{KeyEvent::kKeyDown, std::string(1, char('0' + arg % 10)), KeyEvent::kOther});
        break;
      case 4:
        engine_.key(
            KeyEvent{KeyEvent::kKeyDown, kTexts[arg % std::size(kTexts)], KeyEvent::kOther});
        break;
      case 5: {
        static const uint16_t kCodes[] = {KeyEvent::kDelete, KeyEvent::kReturn, KeyEvent::kSpace,
                                          KeyEvent::kEscape, KeyEvent::kShift};
        engine_.key(
            KeyEvent{arg & 0x80 ? KeyEvent::kKeyUp : KeyEvent::kKeyDown, "", kCodes[arg % 5]});
        break;
      }
      case 6:
        engine_.c().candidateClicked(arg % 12);
        break;
      case 7: {
        // A long pasted text.
        engine_.key(
            KeyEvent{KeyEvent::kKeyDown, std::string(arg, arg % 2 ? '7' : 'x'), KeyEvent::kOther});
        break;
      }
      case 8: {
        FakeCombo combo;
        combo.tag_ = arg % 2;
        combo.value = combo.tag_ == 0 ? kScripts[arg / 2 % 3] : kOrientations[arg / 2 % 3];
        // One in eight: the lookup by reading (tag 9), off or a script or no value it knows.
        if (arg % 8 == 7) {
          static const char* kReadings[] = {"off", "pinyin", "jyutping", "zhuyin"};
          combo.tag_ = 9;
          combo.value = kReadings[arg / 8 % 4];
        }
        if (auto* store = engine_.c().settingsWindowController()) store->selectMethod(combo);
        break;
      }
      case 9: {
        FakeSwitch toggle;
        toggle.tag_ = 2 + arg % 5;  // learning too: its file is in the fuzzer's own folder
        toggle.value = (arg / 3) % 2;
        if (auto* store = engine_.c().settingsWindowController()) store->enableMethod(toggle);
        break;
      }
      case 10:
        if (arg % 2) {
          engine_.c().deactivateServer(engine_.client);
          active_ = false;
          // The platform ends the client's composition when focus leaves it.
          engine_.client.markedText.clear();
          engine_.client.marked = Range{};
        } else {
          engine_.c().activateServer(engine_.client);
          active_ = true;
        }
        break;
      case 11:
        if (arg % 8 == 0) {
          engine_.restart();
          active_ = true;
          engine_.client.markedText.clear();
          engine_.client.frame.marked.clear();  // the new controller has set nothing yet
          engine_.client.marked = Range{};
        } else {
          // A late or stray report from the panel.
          engine_.c().candidateClicked(arg % 2 ? 0 : 200);
        }
        break;
    }
  }

  void check() {
    NumberInputController& c = engine_.c();
    const std::string& code = c.enteredText();
    if (code.size() > 6) fail("code longer than six: " + code);
    for (char d : code) {
      if (d < '0' || d > '9') fail("code holds a non-digit: " + code);
    }
    // While inactive the platform owns the client's composition.
    // In a lookup by reading the marked text is the backtick and its letters.
    const std::string reading = readingShown();
    const std::string& marked = reading.empty() ? code : reading;
    if (active_ && engine_.client.markedText != marked) fail("marked text differs from the code");
    if (!reading.empty() && !code.empty()) fail("a code and a reading at once");
    if (c.isComposing() && active_ && !c.candidates().empty() &&
        c.pageNumber() >= c.candidates().size())
      fail("shown page does not exist");
    if (c.maxPage() != 0 && c.pageNumber() >= c.maxPage() && c.isComposing())
      fail("page number past the last page");
  }

  Engine engine_{services()};
  bool active_ = true;  // activated last, not deactivated
};

void openTables() {
#ifdef NUMBERINPUT_FUZZ_TABLES
  // The build's own tables, or those of another build (a fuzzing build makes none).
  static const char* folder = std::getenv("NUMBERINPUT_FUZZ_TABLES")
                                  ? std::getenv("NUMBERINPUT_FUZZ_TABLES")
                                  : NUMBERINPUT_FUZZ_TABLES;
  static bool opened = [] {
    DirectoryBundle bundle(folder, "org.numberinput.fuzz");
    return DatabaseManager::getInstance().openDatabase(bundle);
  }();
  if (!opened) fail(std::string("the generated tables in ") + folder + " do not open");
#else
  static FixtureTables fixture(simplifiedFixture(), traditionalFixture());
#endif
}

void runOne(const uint8_t* data, size_t size) {
  openTables();
  history().clear();
  Session session;
  for (size_t i = 0; i + 1 < size; i += 2) session.step(data[i], data[i + 1]);
}

}  // namespace
}  // namespace numberinput::testing

#ifdef NUMBERINPUT_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  numberinput::testing::runOne(data, size);
  return 0;
}
#else
// Plays seeded random inputs: controller_fuzz [iterations] [seed].
int main(int argc, char** argv) {
  long iterations = argc > 1 ? std::atol(argv[1]) : 2000;
  unsigned seed = argc > 2 ? static_cast<unsigned>(std::atol(argv[2])) : 20261215u;
  std::mt19937 random(seed);
  size_t keys = 0;
  for (long i = 0; i < iterations; ++i) {
    std::vector<uint8_t> input(2 * (1 + random() % 200));
    for (uint8_t& byte : input) byte = static_cast<uint8_t>(random());
    numberinput::testing::runOne(input.data(), input.size());
    keys += input.size() / 2;
  }
  std::printf("%ld inputs, %zu steps, no invariant broken (seed %u)\n", iterations, keys, seed);
  return 0;
}
#endif
