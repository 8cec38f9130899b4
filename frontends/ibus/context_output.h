// What one input context shows, sent through IBus: its preedit, its commits and its lookup
// table (the bookkeeping is desktop::ContextOutput's). ibus-daemon hands one engine object to
// every context and routes the engine's signals to whichever context it is attached to, so
// only the attached context may emit.
//
// Nothing is cleared at detach: ibus-daemon clears the client's preedit, lookup table and
// properties itself before it tells the engine that focus left, that another engine took over
// or that this one was turned off, so a clear from here would only repeat it.
#pragma once

#include <ibus.h>

#include <string>

#include "frontends/desktop/context_output.h"

namespace numberinput::ibus {

class ContextOutput : public desktop::ContextOutput {
 public:
  explicit ContextOutput(IBusEngine* engine) : engine_(engine) {}

 protected:
  void sendPreedit(const std::string& text, size_t cursor) override;
  void sendCommit(const std::string& text) override;
  // The lookup table holds exactly the frame's page, without labels.
  void sendCandidates(const PanelFrame& frame) override;
  void sendHideCandidates() override;
  // An IBus lookup table holds one page and no position.
  bool showsPagePosition() const override { return false; }

 private:
  IBusEngine* engine_;
};

}  // namespace numberinput::ibus
