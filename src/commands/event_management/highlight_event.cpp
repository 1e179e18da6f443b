/*
 * Keeps the installed event views behind one global pointer and carries out the highlight command
 * through them. The command only talks to the interface, so without installed views its calls do
 * nothing.
 */
#include "commands/event_management/highlight_event.h"

#include <string>
#include <vector>

#include "commands/event_management/event_views.h"

namespace kw::events {

namespace {
IEventViews g_noEventViews;
// Never null: it points to the do-nothing views until others are installed, so callers need no
// test.
IEventViews* g_eventViews = &g_noEventViews;
}  // namespace

IEventViews& EventViews() { return *g_eventViews; }

// The default is reported as nullptr, so a caller can hand the result back later and restore what
// was there before.
IEventViews* SetEventViews(IEventViews* views) {
  IEventViews* previous = g_eventViews == &g_noEventViews ? nullptr : g_eventViews;
  g_eventViews = views != nullptr ? views : &g_noEventViews;
  return previous;
}

}  // namespace kw::events

CCommandHighlightEventLabel::CCommandHighlightEventLabel() {
  SetNames({"Highlight_Event_Label"});
  Description = "Highlight an Event Label in Signal and Event Processing Mode.";
  AddParameter("EVENT_LABEL", PARAM_TEXT, "", true);
}

bool CCommandHighlightEventLabel::CheckParameters(CCommandProperties&, CProcessingLog&) { return true; }

bool CCommandHighlightEventLabel::Execute(CProcessingLog& log, bool) {
  std::vector<std::string> labels;
  GetListValue("EVENT_LABEL", labels);
  std::string text;
  for (const std::string& label : labels) text += "\t\t" + label;
  log.AddMessageArg(24149, text);
  IEventViews& views = kw::events::EventViews();
  for (const std::string& label : labels) {
    views.HighlightInDataTree(label);
    views.SetGraphPanesEventHighlight(label, true);
  }
  // Icons and window are redrawn once, after the last label is in the lists.
  views.RefreshDataTreeHighlightIcons();
  views.RedrawMainWindow();
  return true;
}
