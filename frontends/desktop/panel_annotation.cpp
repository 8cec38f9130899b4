/*
 * Puts a hint in brackets and parts neighbouring 一 strokes, copying all other text byte by byte;
 * an empty hint stays empty, without brackets.
 */
#include "frontends/desktop/panel_annotation.h"

namespace numberinput::desktop {
namespace {

constexpr std::string_view kHorizontal = "一";
constexpr std::string_view kStrokeSpace = "\u2005";

}  // namespace

std::string panelAnnotation(std::string_view annotation) {
  if (annotation.empty()) return {};
  std::string shown = "〔";
  for (size_t at = 0; at < annotation.size();) {
    const bool horizontal = annotation.compare(at, kHorizontal.size(), kHorizontal) == 0;
    shown += annotation[at++];
    if (horizontal) {
      shown.append(annotation.substr(at, kHorizontal.size() - 1));
      at += kHorizontal.size() - 1;
      // Only looks ahead, so 一一一 gets two spaces and none follows the last stroke.
      if (annotation.compare(at, kHorizontal.size(), kHorizontal) == 0) shown += kStrokeSpace;
    }
  }
  shown += "〕";
  return shown;
}

}  // namespace numberinput::desktop
