// What a client and its candidate panel show after a key, as one value: the engine's calls on
// the client and the panel (setMarkedText, insertText, setCandidates, show, hide) are written
// into it, and a host draws or sends it once when the key returns instead of at every call.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/candidate_panel.h"
#include "platform/client.h"

namespace numberinput {

struct PanelEntry {
  // The entry as the list holds it; a reading in braces after the text ("行{xing}") is shown,
  // never committed (text::shownParts).
  std::string text;
  // Drawn beside the text, never committed: the stroke hint or code.
  std::string annotation;
  bool operator==(const PanelEntry&) const = default;
};

struct PanelFrame {
  std::string marked;
  size_t cursor = 0;                // in marked, in bytes
  std::vector<PanelEntry> entries;  // the shown page; kept while the panel is hidden
  PagePosition position;
  int layout = CandidatePanel::kVertical;
  bool visible = false;
  // What the key committed, in order; the marked text it replaced is gone from `marked`.
  std::string commit;

  // The client's calls. The selection's end (UTF-16 units) is the cursor.
  void setMarked(const std::string& text, Range selection);
  void addCommit(const std::string& text);
  // The marked range as the client reports it: the whole marked text from 0.
  Range markedRange() const;
  // The panel's: a page and its hints, reusing the entries' room from key to key.
  void setEntries(const std::vector<std::string>& page, const PageHints& hints);
  // Each entry with its annotation as display-only text ("中{丨一}"), as traces write it.
  std::vector<std::string> joinedEntries() const;
  // Whether the panel draws the same as in other: hidden, or the same page, layout and (where
  // the framework draws it) position.
  bool samePanel(const PanelFrame& other, bool withPosition) const;
};

// A candidate panel drawn from a frame: setCandidates and show write into it.
class FramePanel : public CandidatePanel {
 public:
  FramePanel(std::shared_ptr<PanelFrame> frame, int panelType)
      : frame_(std::move(frame)), type_(panelType) {}
  int panelType() const override { return type_; }
  void setCandidates(const std::vector<std::string>& candidates, const PageHints& hints) override {
    frame_->setEntries(candidates, hints);
  }
  void setPagePosition(const PagePosition& position) override { frame_->position = position; }
  void show(int) override {
    frame_->layout = type_;
    frame_->visible = true;
  }
  void hide() override { frame_->visible = false; }

 protected:
  PanelFrame& frame() { return *frame_; }

 private:
  std::shared_ptr<PanelFrame> frame_;
  int type_;
};

}  // namespace numberinput
