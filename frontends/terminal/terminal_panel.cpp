/*
 * Starts each panel with an empty, hidden frame, and hides that shared frame again on destruction
 * without clearing its entries.
 */
#include "frontends/terminal/terminal_panel.h"

namespace numberinput {

TerminalPanel::TerminalPanel(std::shared_ptr<PanelFrame> frame, int panelType)
    : FramePanel(std::move(frame), panelType) {
  this->frame().layout = panelType;
  this->frame().entries.clear();
  this->frame().visible = false;
}

TerminalPanel::~TerminalPanel() {
  frame().visible = false;
}

}  // namespace numberinput
