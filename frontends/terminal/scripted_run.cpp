/*
 * Drives the terminal host through the steps of a key script and writes out the result. Each step
 * is performed by playStep, then the text it committed is taken from the field, and with trace the
 * state the step left behind becomes one output line. The closing call writes the whole text of
 * the field, so it has to come after the last step.
 */
#include "frontends/terminal/scripted_run.h"

#include "frontends/terminal/terminal_screen.h"
#include "frontends/terminal/trace_line.h"
#include "platform/log.h"

namespace numberinput {
namespace {

// Returns whether the engine consumed the step. A click or a menu step counts as consumed whatever
// came of it, and forms may be null.
bool playStep(TerminalHost& host, const ScriptStep& step, TerminalWindowSystem* forms,
              std::ostream& err) {
  NumberInputController& controller = host.controller();
  switch (step.kind) {
    case ScriptStep::Kind::kKey: {
      bool consumed = controller.handleEvent(step.event, host.field());
      // The field gets only the keys the engine declined; passing on consumed ones too would enter
      // them twice.
      if (!consumed) host.field().typeKey(step.event);
      return consumed;
    }
    case ScriptStep::Kind::kClick:
      controller.candidateClicked(step.clickIndex);
      return true;
    case ScriptStep::Kind::kMenu: {
      Menu* menu = controller.menu();
      // Only the first menu item is activated. A null or empty menu is passed over, and the check
      // for a form still runs.
      if (menu && !menu->items().empty()) menu->items().front().activate();
      // Nobody can edit the form here: show what it holds and close it again.
      if (TerminalFormWindow* form = forms ? forms->frontWindow() : nullptr) {
        err << "settings window: " << form->summary() << '\n';
        form->close();
      } else {
        NI_LOG("menu item chosen; no terminal form shown");
      }
      return true;
    }
  }
  return false;
}

}  // namespace

ScriptedRun::ScriptedRun(TerminalHost& host, bool trace, TerminalWindowSystem* forms,
                         std::ostream& out, std::ostream& err, bool toTerminal)
    : host_(host), trace_(trace), forms_(forms), out_(out), err_(err), toTerminal_(toTerminal) {}

void ScriptedRun::play(const ScriptStep& step) {
  bool consumed = playStep(host_, step, forms_, err_);
  // Taken before the trace check, so it happens after each step whether or not a line is printed.
  std::string committed = host_.field().takeCommitted();
  if (!trace_) return;
  const PanelFrame& frame = *host_.server().frame();
  TraceRecord record;
  record.key = step.label;
  record.consumed = consumed;
  record.marked = frame.marked;
  record.candidates = frame.joinedEntries();
  record.page = host_.controller().pageNumber() + 1;
  // The frame carries a count only once it is known: the trace counts every page now, after
  // the key.
  record.pages = host_.controller().maxPage();
  record.horizontal = frame.layout == CandidatePanel::kHorizontal;
  record.visible = frame.visible;
  record.committed = committed;
  out_ << traceLine(record) << '\n';
}

void ScriptedRun::finish(bool evenEmpty) {
  if (!evenEmpty && !trace_ && host_.field().text().empty()) return;
  if (trace_)
    out_ << "{\"text\":" << jsonString(host_.field().text()) << "}\n";
  else
    out_ << (toTerminal_ ? drawable(host_.field().text(), true) : host_.field().text()) << '\n';
  out_.flush();
}

void runScript(TerminalHost& host, const std::vector<ScriptStep>& steps, bool trace,
               TerminalWindowSystem* forms, std::ostream& out, std::ostream& err) {
  ScriptedRun run(host, trace, forms, out, err);
  for (const ScriptStep& step : steps) run.play(step);
  run.finish();
}

}  // namespace numberinput
