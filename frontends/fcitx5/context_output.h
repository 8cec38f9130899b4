// What one input context shows, sent through Fcitx5 (the bookkeeping is
// desktop::ContextOutput's): the marked text as the client's preedit, or in the input panel
// for clients that draw no preedit; the candidate list with page buttons; the commits.
#pragma once

#include <fcitx/inputcontext.h>

#include <string>
#include <vector>

#include "frontends/desktop/context_output.h"
#include "frontends/fcitx5/candidate_list.h"

namespace numberinput::fcitx5 {

class ContextOutput : public desktop::ContextOutput {
 public:
  ContextOutput(fcitx::InputContext& inputContext, PanelActionsLookup lookup)
      : inputContext_(inputContext), lookup_(lookup) {}

 protected:
  void sendPreedit(const std::string& text) override;
  void sendCommit(const std::string& text) override { inputContext_.commitString(text); }
  void sendCandidates(const std::vector<std::string>& page, const PageHints& hints, int panelType,
                      desktop::PageInfo pageInfo) override;
  void sendHideCandidates() override;

 private:
  fcitx::InputContext& inputContext_;
  PanelActionsLookup lookup_;
};

}  // namespace numberinput::fcitx5
