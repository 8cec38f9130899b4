// The candidate panel: shows one page of candidates next to the insertion point.
#pragma once

#include <string>
#include <vector>

namespace numberinput {

class CandidatePanel {
 public:
  static constexpr int kVertical = 1;    // single column
  static constexpr int kHorizontal = 3;  // single row
  static constexpr int kBelowInsertionPoint = 2;

  virtual ~CandidatePanel() = default;
  virtual int panelType() const = 0;
  virtual void setCandidates(const std::vector<std::string>& candidates) = 0;
  virtual void show(int locationHint) = 0;
  virtual void hide() = 0;
};

}  // namespace numberinput
