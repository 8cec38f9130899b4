// What one input context of a desktop framework shows: its marked text (the preedit), its
// candidate list and its commits, kept here once for every framework. Only an attached context
// (one with focus, whose input method is this one) shows anything, and each change is sent
// once: a preedit, page, panel type or page position equal to the one shown, or a hide of a
// hidden list, sends nothing (a page turn past either end, a digit that keeps the same list).
// A binding implements the four sends with its framework's calls.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/candidate_panel.h"
#include "platform/client.h"

namespace numberinput::desktop {

// Where the shown page stands in the whole list, for frameworks that draw page buttons.
struct PageInfo {
  size_t page = 0;   // 0-based
  size_t pages = 0;  // in the whole list
  bool operator==(const PageInfo&) const = default;
};

class ContextOutput : public Client {
 public:
  // The engine now speaks to this context; nothing of it is shown yet.
  void attach();
  // Stops showing. clearShown: the preedit and the list are cleared first; a framework that
  // clears the client itself when focus leaves (IBus) passes false.
  void detach(bool clearShown);
  bool attached() const { return attached_; }
  bool preeditShown() const { return !preedit_.empty(); }
  // Where a shown page stands; none by default.
  void setPageInfoSource(std::function<PageInfo()> source) { pageInfo_ = std::move(source); }

  Range markedRange() override;
  void setMarkedText(const std::string& text, Range selectionRange,
                     Range replacementRange) override;
  // The commit replaces the marked text: the preedit is cleared first, so that no client shows
  // both.
  void insertText(const std::string& text, Range replacementRange) override;

  // A page, and the stroke hints beside its entries (drawn as annotations, never committed).
  void showCandidates(const std::vector<std::string>& page, const PageHints& hints, int panelType);
  void hideCandidates();

 protected:
  // Called only while attached.
  virtual void sendPreedit(const std::string& text) = 0;
  virtual void sendCommit(const std::string& text) = 0;
  virtual void sendCandidates(const std::vector<std::string>& page, const PageHints& hints,
                              int panelType, PageInfo pageInfo) = 0;
  virtual void sendHideCandidates() = 0;
  // Whether the framework's list shows where the page stands (page buttons): only then is a
  // new position alone a change to send.
  virtual bool showsPagePosition() const { return true; }

 private:
  void showPreedit(const std::string& text);

  bool attached_ = false;
  // What the client shows, as this engine last sent it; forgotten at attach().
  std::string preedit_;
  bool listShown_ = false;
  std::vector<std::string> shownPage_;
  PageHints shownHints_;
  int shownPanelType_ = 0;
  PageInfo shownPageInfo_;
  std::function<PageInfo()> pageInfo_;
};

// The candidate panel of one context: the framework's list, through its ContextOutput.
class ListPanel : public CandidatePanel {
 public:
  ListPanel(ContextOutput& output, int panelType) : output_(output), type_(panelType) {}
  int panelType() const override { return type_; }
  void setCandidates(const std::vector<std::string>& candidates, const PageHints& hints) override {
    page_ = candidates;
    hints_ = hints;
  }
  void show(int) override { output_.showCandidates(page_, hints_, type_); }
  void hide() override { output_.hideCandidates(); }

 private:
  ContextOutput& output_;
  int type_;
  std::vector<std::string> page_;
  PageHints hints_;
};

}  // namespace numberinput::desktop
