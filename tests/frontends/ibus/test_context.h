// An input context of the test client: sends keys and records what the engine shows it.
#pragma once

#include <ibus.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace numberinput::ibus_testing {

struct Table {
  std::vector<std::string> candidates;
  // Of each candidate, the part drawn in a colour of its own (an annotation); empty if none.
  std::vector<std::string> annotations;
  // The number the panel shows beside each candidate: the table's label, or the panel's own
  // numbering (1, 2, ... in its style) where the table has none.
  std::vector<std::string> labels;
  int orientation = -1;
  bool visible = false;
};

// One signal as the client received it, by its D-Bus name, with what it carried in brief: a
// text, a table's candidates joined by blanks, properties as key=label joined by blanks.
struct Signal {
  std::string name;
  std::string detail;
  bool operator==(const Signal&) const = default;
};

struct Preedit {
  std::string text;
  unsigned cursor = 0;
  bool visible = false;
  bool underlined = false;  // one single underline over the whole text
  // What the client is to do with it on focus loss (IBusPreeditFocusMode); -1 until a client
  // that commits preedits itself was told.
  int focusMode = -1;
};

class TestContext {
 public:
  static constexpr unsigned kCapabilities =
      IBUS_CAP_PREEDIT_TEXT | IBUS_CAP_LOOKUP_TABLE | IBUS_CAP_FOCUS | IBUS_CAP_PROPERTY;

  TestContext(IBusBus* bus, const std::string& name);
  ~TestContext();
  TestContext(const TestContext&) = delete;
  TestContext& operator=(const TestContext&) = delete;

  bool valid() const { return context_ != nullptr; }
  IBusInputContext* context() const { return context_; }

  void focusIn();
  void focusOut();
  // Needs focus. Returns once the engine process runs and its object exists.
  bool setEngine(const std::string& name, std::string* error);

  // The press, then the release; returns whether the press was consumed.
  bool key(unsigned keyval, unsigned state = 0);
  bool press(unsigned keyval, unsigned state = 0);
  bool release(unsigned keyval, unsigned state = 0);
  // One key per character (a blank is space, "\r" Return); returns how many were consumed.
  int type(const std::string& keys);

  void setPurpose(unsigned purpose);
  // The client commits or clears the preedit itself on focus loss, as Qt's does: the daemon
  // then tells it the engine's mode with each preedit.
  void commitPreeditItself();

  // What the engine showed this context, as the signals reported it.
  std::vector<std::string> commits;
  std::vector<std::string> preeditHistory;  // every text the preedit was set to
  Preedit preedit;
  Table table;
  std::vector<std::pair<std::string, std::string>> properties;  // key, label, as last updated
  std::vector<Signal> signals;  // every signal above, in the order received

 private:
  IBusInputContext* context_ = nullptr;
};

std::string textOf(IBusText* text);

// How many signals of each name a record holds from position `from` on.
std::map<std::string, size_t> countByName(const std::vector<Signal>& signals, size_t from = 0);
// Of those, the ones that changed nothing the client shows: a preedit or lookup table equal to
// the one before it, a hide of what was already hidden, a property label it already had.
std::map<std::string, size_t> countRepeats(const std::vector<Signal>& signals, size_t from = 0);

}  // namespace numberinput::ibus_testing
