// One controller per input context behind the single engine object that ibus-daemon shares
// between all contexts. Focus ids name the context; each keeps its own controller, preedit,
// lookup table, settings store and menu, and only the focused one is attached to the engine.
//
// Focus leaving a context drops its unfinished code: the daemon hides the preedit and table,
// and the digits are not committed (they are a code, not text the user meant to insert), so
// nothing of one context shows in another or comes back later out of place.
#pragma once

#include <ibus.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "frontends/desktop/desktop_server.h"

namespace numberinput::ibus {

class Contexts {
 public:
  Contexts(desktop::DesktopServer& server, IBusEngine* engine);
  ~Contexts();
  Contexts(const Contexts&) = delete;
  Contexts& operator=(const Contexts&) = delete;

  // path names the context; client "fake" is the daemon's parking context, not an
  // application.
  void focusIn(const std::string& path, const std::string& client);
  void focusOut(const std::string& path);
  // True when the key was consumed.
  bool processKey(unsigned keyval, unsigned keycode, unsigned state);
  void setContentType(unsigned purpose, unsigned hints);
  // The client reset its text (a click in the document) or the engine was turned off: the
  // composition ends.
  void reset();
  // The client's text around the cursor (the cursor in characters), for the context order.
  void surroundingText(std::string_view text, unsigned cursor);
  void candidateClicked(unsigned index);
  void pageUp();
  void pageDown();
  void propertyActivate(const std::string& name);

  size_t size() const { return contexts_.size(); }

 private:
  struct Context;
  Context& contextFor(const std::string& path);
  void adoptPath(const std::string& path);
  void leave(Context& context);
  void registerProperties(Context& context);
  // Updates the input-mode property when the mode changed since it was last shown.
  void showInputMode();
  // The server's mode changed since the property was last updated.
  bool modeChanged_ = false;
  void evictIdle();

  desktop::DesktopServer& server_;
  IBusEngine* engine_;
  std::map<std::string, std::unique_ptr<Context>> contexts_;
  Context* current_ = nullptr;
  // The context focused last, which focus returns to after the panel's menu took it.
  Context* returning_ = nullptr;
  uint64_t clock_ = 0;
  std::string shownMode_;
};

}  // namespace numberinput::ibus
