/*
 * Records what the engine tells the client and the panel as plain state that a host can draw or
 * compare later. Marked text is replaced by each call, while commits add up until someone clears
 * them.
 */
#include "platform/panel_frame.h"

#include "platform/text.h"

namespace numberinput {

void PanelFrame::setMarked(const std::string& text, Range selection) {
  marked = text;
  cursor = text.size();
  if (selection.location == Range::kNotFound || selection.length == Range::kNotFound) return;
  // A cursor before the end is rare (the engine selects the whole code): only then is the
  // text counted.
  const size_t end = selection.location + selection.length;
  // UTF-8 never has fewer bytes than UTF-16 units, so an end at or past the byte size needs no
  // count. For "中文" (6 bytes, 2 units) an end of 1 puts the cursor at byte 3.
  if (end < text.size() && end < text::utf16Length(text)) {
    cursor = text::utf16Prefix(text, end).size();
  }
}

void PanelFrame::addCommit(const std::string& text) {
  marked.clear();
  cursor = 0;
  commit += text;
}

Range PanelFrame::markedRange() const {
  if (marked.empty()) return Range{};
  return Range{0, text::utf16Length(marked)};
}

void PanelFrame::setEntries(const std::vector<std::string>& page, const PageHints& hints) {
  entries.resize(page.size());
  for (size_t i = 0; i < page.size(); ++i) {
    entries[i].text.assign(page[i]);
    entries[i].annotation.assign(hints[i]);
  }
}

std::vector<std::string> PanelFrame::joinedEntries() const {
  std::vector<std::string> joined;
  joined.reserve(entries.size());
  for (const PanelEntry& entry : entries) {
    joined.push_back(text::withHint(entry.text, entry.annotation));
  }
  return joined;
}

bool PanelFrame::samePanel(const PanelFrame& other, bool withPosition) const {
  if (visible != other.visible) return false;
  // Two hidden panels look alike whatever entries they still keep.
  if (!visible) return true;
  return layout == other.layout && (!withPosition || position == other.position) &&
         entries == other.entries;
}

}  // namespace numberinput
