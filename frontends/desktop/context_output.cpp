#include "frontends/desktop/context_output.h"

namespace numberinput::desktop {

ContextOutput::ContextOutput() : frame_(std::make_shared<PanelFrame>()) {}

void ContextOutput::attach() {
  attached_ = true;
  frame_->marked.clear();
  frame_->cursor = 0;
  frame_->visible = false;
  frame_->commit.clear();
  shown_ = PanelFrame{};
}

void ContextOutput::detach(bool clearShown) {
  if (!attached_) return;
  if (clearShown) {
    frame_->marked.clear();
    frame_->cursor = 0;
    frame_->visible = false;
    flush();
  }
  frame_->commit.clear();
  attached_ = false;
}

void ContextOutput::setMarkedText(const std::string& text, Range selectionRange, Range) {
  frame_->setMarked(text, selectionRange);
}

void ContextOutput::insertText(const std::string& text, Range) {
  if (!attached_) return;
  frame_->addCommit(text);
}

void ContextOutput::flush() {
  PanelFrame& frame = *frame_;
  if (!attached_) {
    frame.commit.clear();
    return;
  }
  bool sent = false;
  if (!frame.commit.empty()) {
    if (!shown_.marked.empty()) {
      sendPreedit("", 0);
      shown_.marked.clear();
    }
    sendCommit(frame.commit);
    frame.commit.clear();
    sent = true;
  }
  // A list that goes is hidden before the preedit changes, one that comes is shown after it,
  // as the engine's calls come: the client never shows a list beside a preedit that is gone.
  const bool panelChanged = !frame.samePanel(shown_, showsPagePosition());
  if (panelChanged && !frame.visible) {
    sendHideCandidates();
    shown_.visible = false;
    sent = true;
  }
  if (frame.marked != shown_.marked) {
    sendPreedit(frame.marked, frame.cursor);
    shown_.marked = frame.marked;
    sent = true;
  }
  if (panelChanged && frame.visible) {
    sendCandidates(frame);
    shown_.entries = frame.entries;
    shown_.layout = frame.layout;
    shown_.position = frame.position;
    shown_.visible = true;
    sent = true;
  }
  if (sent) frameSent();
}

}  // namespace numberinput::desktop
