/*
 * Runs the terminal session: bytes are read from the terminal, turned into keys by a KeyDecoder,
 * and handed one at a time to handle(). Each key goes to the open form, the input menu or the
 * controller, in that order of precedence. After a batch of keys, screen() gathers a fresh Screen
 * from the host and run() writes it out whole. The list of warnings is the only state here guarded
 * by a mutex, since other threads may add to it while the loop draws.
 */
#include "frontends/terminal/interactive_session.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "frontends/terminal/raw_terminal.h"
#include "platform/log.h"

namespace numberinput {
namespace {

constexpr int kEscapeWaitMs = 30;  // a lone Esc is told from a sequence by this pause
constexpr int kIdleMs = 20;
constexpr size_t kShownLines = 500;
constexpr size_t kShownBytes = 256 * 1024;

// Repeats after partial writes and interrupted ones. Another error drops the rest of the frame:
// the input side of run() decides when the session ends.
void writeAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

}  // namespace

InteractiveSession::InteractiveSession(TerminalHost& host, TerminalWindowSystem* forms)
    : host_(host), forms_(forms) {}

bool InteractiveSession::handle(const DecodedKey& key) {
  // Tested before dispatch(), so Ctrl-C and Ctrl-D quit even while a form or the menu is open.
  if (key.kind == DecodedKey::Kind::kQuit) return false;
  dispatch(key);
  // The commit is in the field's text now: the frame the screen draws holds only this key's.
  host_.field().takeCommitted();
  return true;
}

void InteractiveSession::dispatch(const DecodedKey& key) {
  if (TerminalFormWindow* form = forms_ ? forms_->frontWindow() : nullptr) {
    form->handleKey(key);
    return;
  }
  NumberInputController& controller = host_.controller();
  if (menuOpen_) {
    if (key.label == "<Return>" || key.label == "1") {
      // Closed before the item runs, so whatever the item opens does not find the menu still
      // taking keys.
      menuOpen_ = false;
      if (Menu* menu = controller.menu(); menu && !menu->items().empty())
        menu->items().front().activate();
    } else if (key.label == "<Esc>" || key.kind == DecodedKey::Kind::kMenu) {
      menuOpen_ = false;
    }
    // Other keys are swallowed while the menu is open; none reaches the text.
    return;
  }
  if (key.kind == DecodedKey::Kind::kMenu) {
    menuOpen_ = true;
    return;
  }
  if (key.kind == DecodedKey::Kind::kMode) {
    controller.toggleDirectMode();
    return;
  }
  // A key the controller does not take is typed into the field as it is.
  if (!controller.handleEvent(key.event, host_.field())) host_.field().typeKey(key.event);
}

void InteractiveSession::addWarning(std::string line) {
  std::lock_guard lock(warningsMutex_);
  warnings_.push_back(std::move(line));
}

Screen InteractiveSession::screen() const {
  Screen screen;
  {
    std::lock_guard lock(warningsMutex_);
    // The tables' warning shows only until the first added warning replaces it.
    screen.warning = warnings_.empty() ? host_.tablesWarning() : warnings_.back();
  }
  // Only what a screen can show: a key costs the same however long the text has grown.
  screen.text = std::string(textTail(host_.field().text(), kShownLines, kShownBytes));
  screen.marked = host_.field().markedText();
  screen.panel = *host_.server().frame();
  screen.pageNumber = host_.controller().pageNumber();
  screen.pageCount = host_.controller().maxPage();
  if (menuOpen_) {
    for (const MenuItem& item : host_.controller().menu()->items())
      screen.menuItems.push_back(item.title());
  }
  if (TerminalFormWindow* form = forms_ ? forms_->frontWindow() : nullptr)
    screen.form = form->rows();
  screen.help =
      std::string("[") + host_.controller().inputModeLabel() + "]   F2: input menu   F3: 中/A   " +
      (host_.controller().learningOn() ? "Del 1-9: forget learned   " : "") + "Ctrl-C/Ctrl-D: quit";
  return screen;
}

void InteractiveSession::run(int inputFd, int outputFd, const RawTerminal& terminal,
                             const std::function<void()>& idle, int stopFd) {
  KeyDecoder decoder;
  auto draw = [&] {
    writeAll(outputFd, renderScreen(screen(), terminal.rows(), terminal.columns()));
  };
  draw();
  bool running = true;
  while (running) {
    // Bytes left in the decoder come first, as the timeout is what leads to flush(). With neither
    // those nor idle work, poll waits without limit.
    int timeout = decoder.pending() ? kEscapeWaitMs : idle ? kIdleMs : -1;
    struct pollfd wait[2] = {{inputFd, POLLIN, 0}, {stopFd, POLLIN, 0}};
    int ready = poll(wait, stopFd >= 0 ? 2 : 1, timeout);
    std::vector<DecodedKey> keys;
    // Looked at before the input, so a stop request wins over keys that are still unread.
    if (ready > 0 && stopFd >= 0 && wait[1].revents != 0) {
      NI_LOG("asked to stop by a signal");
      break;
    }
    if (ready > 0) {
      char buffer[256];
      ssize_t n = read(inputFd, buffer, sizeof buffer);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n <= 0) break;  // the terminal went away
      keys = decoder.feed(std::string_view(buffer, static_cast<size_t>(n)));
    } else if (ready == 0 && decoder.pending()) {
      keys = decoder.flush();
    } else if (ready < 0 && errno != EINTR) {
      NI_LOG("poll failed: %d", errno);
      break;
    }
    for (const DecodedKey& key : keys) {
      NI_LOG("key %s", key.label.c_str());
      if (!handle(key)) {
        running = false;
        break;
      }
    }
    if (idle) idle();
    // A resize signal interrupts poll, which gets here with no keys and redraws at the new size.
    // After a quitting key nothing is drawn.
    if (running && (!keys.empty() || RawTerminal::takeResized())) draw();
  }
}

}  // namespace numberinput
