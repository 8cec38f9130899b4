#include "frontends/ibus/context_output.h"

#include "frontends/desktop/panel_annotation.h"
#include "platform/candidate_panel.h"
#include "platform/log.h"
#include "platform/text.h"

namespace numberinput::ibus {
namespace {

constexpr guint kPageSize = CandidatePanel::kPageSize;

// IBus takes floating references and drops them after sending; a sunk reference keeps the
// lifetime ours whatever the library version does.
template <typename T, typename F>
void sendOwned(T* object, F&& send) {
  g_object_ref_sink(object);
  send(object);
  g_object_unref(object);
}

// A quieter grey for the rows the panel draws on its background: 4.6:1 on the GTK theme's
// #f6f5f4. The highlighted row (the cursor's, the entry Space commits) keeps the theme's own
// text colour, as grey on its blue could not be read.
constexpr guint kAnnotationColor = 0x6e6e6e;

// What a candidate carries from its first "{" on, and its stroke hint, are shown, never
// committed: they follow the text as an annotation of their own (see panelAnnotation).
IBusText* candidateText(const std::string& candidate, std::string_view hint, bool highlighted) {
  auto [text, annotation] = text::shownParts(candidate, hint);
  if (annotation.empty()) return ibus_text_new_from_string(candidate.c_str());
  std::string shown = std::string(text) + desktop::panelAnnotation(annotation);
  IBusText* result = ibus_text_new_from_string(shown.c_str());
  if (highlighted) return result;
  // Attributes count characters.
  guint start = static_cast<guint>(g_utf8_strlen(text.data(), static_cast<gssize>(text.size())));
  guint end = static_cast<guint>(g_utf8_strlen(shown.c_str(), -1));
  ibus_text_append_attribute(result, IBUS_ATTR_TYPE_FOREGROUND, kAnnotationColor, start, end);
  return result;
}

}  // namespace

ContextOutput::~ContextOutput() {
  dropPendingPage();
}

void ContextOutput::sendPendingPage() {
  if (idle_ == 0) return;
  g_source_remove(idle_);
  idle_ = 0;
  sendLookupTable();
}

void ContextOutput::dropPendingPage() {
  if (idle_ == 0) return;
  g_source_remove(idle_);
  idle_ = 0;
}

gboolean ContextOutput::sendPendingPageWhenIdle(gpointer data) {
  auto* output = static_cast<ContextOutput*>(data);
  output->idle_ = 0;
  output->sendLookupTable();
  return G_SOURCE_REMOVE;
}

void ContextOutput::sendCommit(const std::string& text) {
  sendPendingPage();
  sendOwned(ibus_text_new_from_string(text.c_str()),
            [&](IBusText* t) { ibus_engine_commit_text(engine_, t); });
}

void ContextOutput::sendPreedit(const std::string& text, size_t cursor) {
  sendPendingPage();
  IBusText* preedit = ibus_text_new_from_string(text.c_str());
  guint length = static_cast<guint>(g_utf8_strlen(text.c_str(), -1));
  if (length > 0) {
    ibus_text_append_attribute(preedit, IBUS_ATTR_TYPE_UNDERLINE, IBUS_ATTR_UNDERLINE_SINGLE, 0,
                               length);
  }
  // IBus counts the cursor in characters.
  guint at = static_cast<guint>(g_utf8_strlen(text.c_str(), static_cast<gssize>(cursor)));
  // A code is never text: on focus loss or a reset the framework (and a client that commits
  // preedits itself, as Qt's does on a click) drops it instead of typing its digits.
  sendOwned(preedit, [&](IBusText* t) {
    ibus_engine_update_preedit_text_with_mode(engine_, t, at, length > 0 ? TRUE : FALSE,
                                              IBUS_ENGINE_PREEDIT_CLEAR);
  });
}

void ContextOutput::sendCandidates(const PanelFrame& frame) {
  pendingEntries_ = frame.entries;
  pendingLayout_ = frame.layout;
  // The priority GDBus dispatches incoming calls at: the callback runs once the call that
  // queued the reply returned, ahead of any call queued after it.
  if (idle_ == 0)
    idle_ = g_idle_add_full(G_PRIORITY_DEFAULT, sendPendingPageWhenIdle, this, nullptr);
}

void ContextOutput::sendLookupTable() {
  IBusLookupTable* table = ibus_lookup_table_new(kPageSize, 0, TRUE, FALSE);
  ibus_lookup_table_set_orientation(table, pendingLayout_ == CandidatePanel::kVertical
                                               ? IBUS_ORIENTATION_VERTICAL
                                               : IBUS_ORIENTATION_HORIZONTAL);
  guint index = 0;
  for (const PanelEntry& entry : pendingEntries_) {
    if (index >= kPageSize) {
      NI_LOG("lookup table: page of %zu cut to %u", pendingEntries_.size(), kPageSize);
      break;
    }
    // The table's cursor stays on its first entry.
    // No labels: the panels number the entries of a table without them themselves, and nine
    // labels sent with every page cost more than the page.
    ibus_lookup_table_append_candidate(table,
                                       candidateText(entry.text, entry.annotation, index == 0));
    ++index;
  }
  sendOwned(table, [&](IBusLookupTable* t) { ibus_engine_update_lookup_table(engine_, t, TRUE); });
}

void ContextOutput::sendHideCandidates() {
  sendPendingPage();
  ibus_engine_hide_lookup_table(engine_);
}

}  // namespace numberinput::ibus
