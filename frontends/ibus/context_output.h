// What one input context shows: its preedit (the marked text), its commits and its lookup
// table. ibus-daemon hands one engine object to every context and routes the engine's
// signals to whichever context it is attached to, so only the attached context may emit.
#pragma once

#include <ibus.h>

#include <string>
#include <vector>

#include "platform/candidate_panel.h"
#include "platform/client.h"

namespace numberinput::ibus {

class ContextOutput : public Client {
 public:
  explicit ContextOutput(IBusEngine* engine) : engine_(engine) {}

  // The engine now speaks to this context; nothing of it is shown yet.
  void attach();
  // Stops emitting. Nothing is cleared: ibus-daemon clears the client's preedit, lookup table
  // and properties itself before it tells the engine that focus left, that another engine
  // took over or that this one was turned off, so a clear from here would only repeat it.
  void detach() { attached_ = false; }
  bool attached() const { return attached_; }
  bool preeditShown() const { return !preedit_.empty(); }

  Range markedRange() override;
  void setMarkedText(const std::string& text, Range selectionRange,
                     Range replacementRange) override;
  void insertText(const std::string& text, Range replacementRange) override;

  // The lookup table holds exactly the given page, labelled 1 to 9. Each change is sent once:
  // a preedit, page or panel type equal to the one shown, or a hide of a hidden table, sends
  // nothing (a page turn past the last page, a digit that keeps the same list).
  void showTable(const std::vector<std::string>& page, int panelType);
  void hideTable();

 private:
  void emitPreedit(const std::string& text);

  IBusEngine* engine_;
  bool attached_ = false;
  // What the client shows, as this engine last sent it; forgotten at attach().
  std::string preedit_;
  bool tableShown_ = false;
  std::vector<std::string> shownPage_;
  int shownPanelType_ = 0;
};

// The candidate panel of one context: an IBus lookup table.
class LookupTablePanel : public CandidatePanel {
 public:
  LookupTablePanel(ContextOutput& output, int panelType) : output_(output), type_(panelType) {}
  int panelType() const override { return type_; }
  void setCandidates(const std::vector<std::string>& candidates) override { page_ = candidates; }
  void show(int) override { output_.showTable(page_, type_); }
  void hide() override { output_.hideTable(); }

 private:
  ContextOutput& output_;
  int type_;
  std::vector<std::string> page_;
};

}  // namespace numberinput::ibus
