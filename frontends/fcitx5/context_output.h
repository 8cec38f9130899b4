// What one input context shows: the marked text (as the client's preedit, or in the input
// panel for clients that draw no preedit), the candidate list, and the commits. Only an
// attached context, one whose input method is active, shows anything.
#pragma once

#include <fcitx/inputcontext.h>

#include <functional>
#include <string>
#include <vector>

#include "frontends/fcitx5/candidate_list.h"
#include "platform/candidate_panel.h"
#include "platform/client.h"

namespace numberinput::fcitx5 {

class ContextOutput : public Client {
 public:
  // pageInfo tells where the shown page stands when a list is shown.
  ContextOutput(fcitx::InputContext& inputContext, PanelActionsLookup lookup,
                std::function<PageInfo()> pageInfo);

  void attach();
  // Clears the preedit and the list, then stops showing.
  void detach();
  bool attached() const { return attached_; }
  bool preeditShown() const { return !preedit_.empty(); }

  Range markedRange() override;
  void setMarkedText(const std::string& text, Range selectionRange,
                     Range replacementRange) override;
  void insertText(const std::string& text, Range replacementRange) override;

  // A list equal to the one shown (a page turn past either end, a digit that keeps the same
  // list) is not set again: the panel is redrawn for changes only.
  void showCandidates(const std::vector<std::string>& page, int panelType);
  void hideCandidates();

 private:
  void showPreedit(const std::string& text);

  fcitx::InputContext& inputContext_;
  PanelActionsLookup lookup_;
  std::function<PageInfo()> pageInfo_;
  bool attached_ = false;
  std::string preedit_;
  bool listShown_ = false;
  std::vector<std::string> shownPage_;
  int shownPanelType_ = 0;
  PageInfo shownPageInfo_;
};

// The candidate panel of one context: a Fcitx5 candidate list.
class CandidateListPanel : public CandidatePanel {
 public:
  CandidateListPanel(ContextOutput& output, int panelType) : output_(output), type_(panelType) {}
  int panelType() const override { return type_; }
  void setCandidates(const std::vector<std::string>& candidates) override { page_ = candidates; }
  void show(int) override { output_.showCandidates(page_, type_); }
  void hide() override { output_.hideCandidates(); }

 private:
  ContextOutput& output_;
  int type_;
  std::vector<std::string> page_;
};

}  // namespace numberinput::fcitx5
