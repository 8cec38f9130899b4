// The candidate panel of the terminal host: it keeps what the engine shows, and the screen
// draws it under the marked text.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/candidate_panel.h"

namespace numberinput {

// What a panel shows right now; shared with the screen, so it outlives the panel.
struct PanelView {
  int panelType = CandidatePanel::kVertical;
  std::vector<std::string> candidates;
  PageHints hints;  // beside the candidates
  bool visible = false;
};

class TerminalPanel : public CandidatePanel {
 public:
  TerminalPanel(std::shared_ptr<PanelView> view, int panelType);
  ~TerminalPanel() override;

  int panelType() const override { return view_->panelType; }
  void setCandidates(const std::vector<std::string>& candidates, const PageHints& hints) override;
  void show(int locationHint) override;
  void hide() override;

 private:
  std::shared_ptr<PanelView> view_;
};

}  // namespace numberinput
