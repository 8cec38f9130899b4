// The context order's context from the framework: the text before the cursor, and its reset.
#include "engine/number_input_controller.h"
#include "frontends/desktop/context_core.h"
#include "platform/utf8.h"

namespace numberinput::desktop {

void ContextCore::reset() {
  dropComposition();
  forgetSurroundingText();
  if (NumberInputController* controller = engineController()) controller->clearContext();
}

void ContextCore::forgetSurroundingText() {
  surroundingSeen_.clear();
  surroundingCursor_ = 0;
}

void ContextCore::surroundingText(std::string_view text, size_t cursor) {
  NumberInputController* controller = engineController();
  // Leaving here keeps the remembered text as it was, so a report skipped now still counts as new
  // once these conditions allow it.
  if (!controller || privacy_.keysUntouched || privacy_.teachesNothing ||
      !controller->wantsTextBeforeCursor()) {
    return;
  }
  if (text == surroundingSeen_ && cursor == surroundingCursor_) return;
  surroundingSeen_.assign(text);
  surroundingCursor_ = cursor;
  // The first `cursor` characters.
  size_t at = 0;
  // cursor counts characters while at counts bytes: for "a里b" and cursor 2, at goes 0, 1, 4 and
  // the controller gets "a里". A cursor past the end gives the whole text.
  for (size_t characters = 0; at < text.size() && characters < cursor; ++characters) {
    ++at;
    while (at < text.size() && utf8::isContinuation(text[at])) ++at;
  }
  controller->setTextBeforeCursor(text.substr(0, at));
}

}  // namespace numberinput::desktop
