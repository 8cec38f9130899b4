// An input context of a test client over org.fcitx.Fcitx.InputMethod1, as a toolkit's input
// module makes one: sends keys and records what the daemon sends back. Every signal of a key
// arrives before the key's reply, so the records are complete when a call returns.
#pragma once

#include <gio/gio.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace numberinput::fcitx5_testing {

// Capability bits of a context.
inline constexpr uint64_t kPreedit = 1ull << 1;
inline constexpr uint64_t kPassword = 1ull << 3;
inline constexpr uint64_t kFormattedPreedit = 1ull << 4;
inline constexpr uint64_t kClientUnfocusCommit = 1ull << 5;
inline constexpr uint64_t kClientSideInputPanel = 1ull << 39;
// What a GTK or Qt input module asks for.
inline constexpr uint64_t kToolkit = kPreedit | kFormattedPreedit | kClientSideInputPanel;

// Key state bits.
inline constexpr uint32_t kShift = 1;
inline constexpr uint32_t kControl = 1 << 2;
inline constexpr uint32_t kAlt = 1 << 3;
inline constexpr uint32_t kNumLock = 1 << 4;
inline constexpr uint32_t kSuper = 1 << 6;

struct Preedit {
  std::string text;
  int cursor = -1;
  std::vector<int> formats;  // one per segment
};

// The input panel as UpdateClientSideUI gives it.
struct ClientPanel {
  std::string preedit;  // for clients that draw no preedit
  std::vector<std::string> labels;
  std::vector<std::string> candidates;
  int cursor = -1;
  int layout = 0;  // 0 not set, 1 vertical, 2 horizontal
  bool hasPrev = false;
  bool hasNext = false;
};

class DbusContext {
 public:
  DbusContext(GDBusConnection* bus, const std::string& program, uint64_t capabilities);
  ~DbusContext();
  DbusContext(const DbusContext&) = delete;
  DbusContext& operator=(const DbusContext&) = delete;

  bool valid() const { return !path_.empty(); }
  const std::string& path() const { return path_; }

  void focusIn();
  void focusOut();
  void reset();
  void setCapability(uint64_t capabilities);
  // The press, then the release; whether the press was taken.
  bool key(uint32_t keyval, uint32_t state = 0);
  bool press(uint32_t keyval, uint32_t state = 0);
  bool release(uint32_t keyval, uint32_t state = 0);
  // One key per character (a blank is space, "\r" Return); how many presses were taken.
  int type(const std::string& keys);
  // The panel's actions.
  void selectCandidate(int index);
  void nextPage();
  void prevPage();

  std::vector<std::string> commits;
  Preedit preedit;
  std::vector<std::string> preeditHistory;
  ClientPanel panel;
  std::string currentIM;
  // Last error of a call, for a failing test to print.
  std::string lastError;

 private:
  // ProcessKeyEvent for a press or a release; whether the input method took it.
  bool processKey(uint32_t keyval, uint32_t state, bool isRelease);
  GVariant* call(const char* method, GVariant* parameters, const GVariantType* replyType);
  static void onSignal(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                       const gchar* signal, GVariant* parameters, gpointer self);

  GDBusConnection* bus_;
  std::string path_;
  guint subscription_ = 0;
};

}  // namespace numberinput::fcitx5_testing
