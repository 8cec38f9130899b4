// The candidate panel of the terminal host: it draws into the frame the host shares with its
// text field, and the screen and the trace draw that frame under the marked text.
#pragma once

#include <memory>

#include "platform/panel_frame.h"

namespace numberinput {

class TerminalPanel : public FramePanel {
 public:
  // A new panel shows nothing yet, in its own orientation.
  TerminalPanel(std::shared_ptr<PanelFrame> frame, int panelType);
  ~TerminalPanel() override;
};

}  // namespace numberinput
