// What one input context shows, sent through Fcitx5 (the bookkeeping is
// desktop::ContextOutput's): the marked text as the client's preedit, or in the input panel
// for clients that draw no preedit; the candidate list with page buttons; the commits. The
// input panel is redrawn at most once per frame.
#pragma once

#include <fcitx/inputcontext.h>

#include <string>

#include "frontends/desktop/context_output.h"
#include "frontends/fcitx5/candidate_list.h"

namespace numberinput::fcitx5 {

class ContextOutput : public desktop::ContextOutput {
 public:
  ContextOutput(fcitx::InputContext& inputContext, PanelActionsLookup lookup)
      : inputContext_(inputContext), lookup_(lookup) {}

 protected:
  void sendPreedit(const std::string& text, size_t cursor) override;
  void sendCommit(const std::string& text) override { inputContext_.commitString(text); }
  void sendCandidates(const PanelFrame& frame) override;
  void sendHideCandidates() override;
  // The input panel is drawn once for the whole frame, and only when it changed: a preedit the
  // client draws itself is sent on its own.
  void frameSent() override;

 private:
  fcitx::InputContext& inputContext_;
  PanelActionsLookup lookup_;
  bool panelChanged_ = false;  // since the last frame
};

}  // namespace numberinput::fcitx5
