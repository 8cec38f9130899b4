// What one input context shows, sent through IBus: its preedit, its commits and its lookup
// table (the bookkeeping is desktop::ContextOutput's). ibus-daemon hands one engine object to
// every context and routes the engine's signals to whichever context it is attached to, so
// only the attached context may emit.
//
// Nothing is cleared at detach: ibus-daemon clears the client's preedit, lookup table and
// properties itself before it tells the engine that focus left, that another engine took over
// or that this one was turned off, so a clear from here would only repeat it.
//
// The lookup table is for the panel, not for the application: it is sent from an idle callback
// once the key's reply is out, so that its cost (building, serialising and the daemon passing it
// on: most of a typing key's) is not in the application's wait for the key. The preedit and
// commits still go with the key. The callback has the priority of the bus's own calls and is
// queued before any that arrives after the key, so the page still goes out before the engine
// takes its next call (the key's release, a focus change). A page waiting goes out before any
// later send of its context as well, so the panel sees the calls in the order the engine made
// them; a newer page replaces it; it is dropped when the context loses the engine or goes.
#pragma once

#include <ibus.h>

#include <string>
#include <vector>

#include "frontends/desktop/context_output.h"

namespace numberinput::ibus {

class ContextOutput : public desktop::ContextOutput {
 public:
  explicit ContextOutput(IBusEngine* engine) : engine_(engine) {}
  ~ContextOutput() override;
  ContextOutput(const ContextOutput&) = delete;
  ContextOutput& operator=(const ContextOutput&) = delete;

  // Sends the page waiting for the idle callback now, if any: before a send of the engine that
  // does not go through this context (its properties).
  void sendPendingPage();
  // The context lost the engine: the daemon has cleared its panel, and the engine's signals now
  // reach another context, so a waiting page is not sent.
  void dropPendingPage();

 protected:
  void sendPreedit(const std::string& text, size_t cursor) override;
  void sendCommit(const std::string& text) override;
  // The lookup table holds exactly the frame's page, without labels; it is sent once the
  // current call returned (see above).
  void sendCandidates(const PanelFrame& frame) override;
  void sendHideCandidates() override;
  // An IBus lookup table holds one page and no position.
  bool showsPagePosition() const override { return false; }

 private:
  static gboolean sendPendingPageWhenIdle(gpointer output);
  void sendLookupTable();

  IBusEngine* engine_;
  // The page and layout the idle callback sends; idle_ is its source, 0 when none waits.
  std::vector<PanelEntry> pendingEntries_;
  int pendingLayout_ = CandidatePanel::kVertical;
  guint idle_ = 0;
};

}  // namespace numberinput::ibus
