/*
 * Writes the engine's candidates and visibility into a PanelView shared with the screen; nothing
 * is drawn here.
 */
#include "frontends/terminal/terminal_panel.h"

namespace numberinput {

TerminalPanel::TerminalPanel(std::shared_ptr<PanelView> view, int panelType)
    : view_(std::move(view)) {
  view_->panelType = panelType;
  // The view may still hold an earlier panel's contents.
  view_->candidates.clear();
  view_->hints.clear();
  view_->visible = false;
}

TerminalPanel::~TerminalPanel() {
  // The view outlives the panel, so it must be hidden here.
  view_->visible = false;
}

void TerminalPanel::setCandidates(const std::vector<std::string>& candidates,
                                  const PageHints& hints) {
  view_->candidates = candidates;
  view_->hints = hints;
}

void TerminalPanel::show(int) {
  view_->visible = true;
}

void TerminalPanel::hide() {
  view_->visible = false;
}

}  // namespace numberinput
