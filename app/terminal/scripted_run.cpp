/*
 * Plays parsed steps against a host and writes what came of them. After each step runScript takes
 * the newly committed text from the field, so a trace record holds that step's commit alone. With
 * trace on, out gets one record per step and a closing line with the whole text; otherwise just
 * the text.
 */
#include "app/terminal/scripted_run.h"

#include "app/platform/log.h"
#include "app/terminal/trace_line.h"

namespace numberinput {
namespace {

bool playStep(TerminalHost& host, const ScriptStep& step, TerminalWindowSystem* forms,
              std::ostream& err) {
  NumberInputController& controller = host.controller();
  switch (step.kind) {
    case ScriptStep::Kind::kKey: {
      bool consumed = controller.handleEvent(step.event, host.field());
      // A key the controller leaves alone is typed by the field itself: it can change the text,
      // yet the record's committed part stays empty.
      if (!consumed) host.field().typeKey(step.event);
      return consumed;
    }
    case ScriptStep::Kind::kClick:
      controller.candidateClicked(step.clickIndex);
      return true;
    case ScriptStep::Kind::kMenu: {
      Menu* menu = controller.menu();
      // Activation comes first because it may open the very form that frontWindow is asked for
      // next.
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

void runScript(TerminalHost& host, const std::vector<ScriptStep>& steps, bool trace,
               TerminalWindowSystem* forms, std::ostream& out, std::ostream& err) {
  for (const ScriptStep& step : steps) {
    bool consumed = playStep(host, step, forms, err);
    // Taken even without a trace, so the field's pending commit is emptied after each step.
    std::string committed = host.field().takeCommitted();
    if (!trace) continue;
    const PanelView& panel = host.server().panelView();
    const NumberInputController& controller = host.controller();
    TraceRecord record;
    record.key = step.label;
    record.consumed = consumed;
    record.marked = host.field().markedText();
    record.candidates = panel.candidates;
    // pageNumber counts from 0, so the first page is recorded as 1.
    record.page = controller.pageNumber() + 1;
    record.pages = controller.maxPage();
    record.horizontal = panel.panelType == CandidatePanel::kHorizontal;
    record.visible = panel.visible;
    record.committed = committed;
    out << traceLine(record) << '\n';
  }
  if (trace)
    out << "{\"text\":" << jsonString(host.field().text()) << "}\n";
  else
    out << host.field().text() << '\n';
  // Lets the caller see a failed write in the stream's state.
  out.flush();
}

}  // namespace numberinput
