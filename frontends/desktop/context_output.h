// What one input context of a desktop framework shows: its marked text (the preedit), its
// candidate list and its commits, kept here once for every framework. The engine's calls are
// collected into one frame (platform/panel_frame.h) and the binding sends it at flush(), once
// when the key returns; nothing calls back into the engine meanwhile. Only an attached context
// (one with focus, whose input method is this one) shows anything, and only what changed since
// the last frame is sent: a preedit, page, panel type or page position equal to the one shown,
// or a hide of a hidden list, sends nothing (a page turn past either end, a digit that keeps the
// same list). A binding implements the four sends with its framework's calls.
#pragma once

#include <memory>
#include <string>

#include "platform/candidate_panel.h"
#include "platform/client.h"
#include "platform/panel_frame.h"

namespace numberinput::desktop {

class ContextOutput : public Client {
 public:
  ContextOutput();

  // The engine now speaks to this context; nothing of it is shown yet.
  void attach();
  // Stops showing. clearShown: the preedit and the list are cleared first (sent at once); a
  // framework that clears the client itself when focus leaves (IBus) passes false, and what the
  // engine did since the last flush is dropped.
  void detach(bool clearShown);
  bool attached() const { return attached_; }
  bool preeditShown() const { return !frame_->marked.empty(); }

  Range markedRange() override { return frame_->markedRange(); }
  void setMarkedText(const std::string& text, Range selectionRange,
                     Range replacementRange) override;
  // The commit replaces the marked text: a shown preedit is cleared before the commit is sent,
  // so that no client shows both.
  void insertText(const std::string& text, Range replacementRange) override;

  // Sends what changed since the last flush, then takes it as shown.
  void flush();
  // The frame the engine's calls go to; the panels of this context write into it.
  const std::shared_ptr<PanelFrame>& frame() const { return frame_; }

 protected:
  // Called only while attached, from flush(): a commit first, then a hide, the preedit, a list.
  virtual void sendPreedit(const std::string& text, size_t cursor) = 0;
  virtual void sendCommit(const std::string& text) = 0;
  virtual void sendCandidates(const PanelFrame& frame) = 0;
  virtual void sendHideCandidates() = 0;
  // After the sends of one flush, when it sent anything: a framework that redraws its panel
  // on request asks for it here, once.
  virtual void frameSent() {}
  // Whether the framework's list shows where the page stands (page buttons): only then is a
  // new position alone a change to send.
  virtual bool showsPagePosition() const { return true; }

 private:
  bool attached_ = false;
  // What the engine shows now, and what the client shows as this engine last sent it.
  std::shared_ptr<PanelFrame> frame_;
  PanelFrame shown_;
};

// The candidate panel of one context: the framework's list, drawn from its context's frame.
class ListPanel : public FramePanel {
 public:
  ListPanel(ContextOutput& output, int panelType) : FramePanel(output.frame(), panelType) {}
};

}  // namespace numberinput::desktop
