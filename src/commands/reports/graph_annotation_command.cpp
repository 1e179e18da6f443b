/*
 * Puts an event marker on the line graphs standing at one place of the report. The typed values
 * are checked, gathered into a single GraphEventEntry and logged one by one. That entry is then
 * merged by label into the annotation list of each template with the given draw order, and from
 * there into the curves drawn from that template. The template decides whether anything changed:
 * its curves are visited, and the report marked as changed, only when the template's own list was
 * altered.
 */
#include "commands/reports/graph_annotation_command.h"

#include <string>
#include <vector>

#include "commands/reports/report_command_support.h"
#include "core/processing_log.h"
#include "data/text_fold.h"
#include "reports/graphs/report_graph.h"
#include "workspace/document/document_globals.h"
#include "workspace/object_list.h"

using kw::data::EqualsNoCase;

namespace {

constexpr const char* kAnnotationSizes[] = {"Normal", "Large", "Small"};
// Execute reads these by index and pairs them with its own array of log names, so the order here
// must stay the same in both places.
constexpr const char* kPlaceNames[] = {"PAGE_NUMBER", "COLUMN_NUMBER", "ROW_NUMBER", "DRAW_ORDER"};

// Gives the table's own spelling for a size typed in another case, so "large" is stored as
// "Large". An unknown size gives nullptr, which CheckParameters reports and Execute replaces by
// "Normal".
const char* AnnotationSizeName(const std::string& text) {
  for (const char* size : kAnnotationSizes) {
    if (EqualsNoCase(text, size)) return size;
  }
  return nullptr;
}

// The label is left out on purpose of the comparison: PutEntry has already matched it without
// regard to case.
bool SameEntry(const GraphEventEntry& a, const GraphEventEntry& b) {
  return a.averageOnly == b.averageOnly && a.size == b.size && a.style == b.style && a.colour == b.colour &&
         a.scope == b.scope;
}

// The entry into a list of event entries: appended when no entry has its label, else the last
// stale entry of that label replaced. True when the list changed.
bool PutEntry(std::vector<GraphEventEntry>& entries, const GraphEventEntry& entry) {
  // The pointer stays valid because nothing is appended between finding the entry and overwriting
  // it. With two entries of one label, the first equal to the new one and the second different,
  // the second is overwritten.
  GraphEventEntry* stale = nullptr;
  bool matched = false;
  for (GraphEventEntry& existing : entries) {
    if (!EqualsNoCase(existing.text, entry.text)) continue;
    matched = true;
    if (!SameEntry(existing, entry)) stale = &existing;
  }
  if (!matched) {
    entries.push_back(entry);
    return true;
  }
  // The label is there and each entry that carries it already equals the new one, so the list is
  // left alone and the caller sees no change.
  if (stale == nullptr) return false;
  *stale = entry;
  return true;
}

}  // namespace

CCommandReportAddGraphAnnotation::CCommandReportAddGraphAnnotation() {
  SetNames({"Add_Graph_Annotation"});
  Description = "Add an annotation to a report graph.";
  AddParameter("PAGE_NUMBER", PARAM_INT, "", false);
  AddParameter("COLUMN_NUMBER", PARAM_INT, "", false);
  AddParameter("ROW_NUMBER", PARAM_INT, "", false);
  AddParameter("DRAW_ORDER", PARAM_INT, "", false);
  AddParameter("ANNOTATION_EVENT", PARAM_TEXT, "", false);
  AddParameter("ANNOTATION_STYLE", PARAM_TEXT, "Ticks", true);
  AddParameter("ANNOTATION_COLOR", PARAM_TEXT, "Red", true);
  AddParameter("ANNOTATION_SIZE", PARAM_TEXT, "Normal", true);
  AddParameter("ANNOTATION_GLOBAL", PARAM_SWITCH, "False", true);
  AddParameter("ANNOTATION_AVERAGE_EVENT", PARAM_SWITCH, "False", true);
  DescribeNumbers({"PAGE_NUMBER"}, kw::pipeline::WholeNumber().AtLeast(1).AtMost(CInteractiveGraphViewItem::kLargestPage));
  DescribeNumbers({"ENTITY_NUMBER"}, kw::pipeline::WholeNumber().AtLeast(1));
  DescribeNumbers({"COLUMN_NUMBER", "ROW_NUMBER", "COLUMN_SPAN", "ROW_SPAN"},
                  kw::pipeline::WholeNumber().AtLeast(1).AtMost(CInteractiveGraphViewItem::kLargestCellPlace));
}

bool CCommandReportAddGraphAnnotation::CheckParameters(CCommandProperties& p, CProcessingLog& log) {
  bool ok = true;
  // A missing number that reads as 0 is caught by the same test as a negative one. Each fault is
  // logged before the method returns.
  for (const char* name : kPlaceNames) {
    if (p.GetIntValue(name) <= 0) {
      log.AddString(std::string("\tError! Parameter ") + name + " should be greater than 0!", LOG_ERROR);
      ok = false;
    }
  }
  auto fail = [&](const char* message) {
    log.AddText(message, LOG_ERROR);
    ok = false;
  };
  if (p.GetValue("ANNOTATION_EVENT").empty()) fail("\tError! ANNOTATION_EVENT is a required parameter!");
  if (!kw::reports::graphs::FindAnnotationStyle(p.GetValue("ANNOTATION_STYLE")))
    fail("\tError! ANNOTATION_STYLE has an unknown style!");
  if (!kw::reports::graphs::FindAnnotationColor(p.GetValue("ANNOTATION_COLOR")))
    fail("\tError! ANNOTATION_COLOR has an unknown color!");
  if (AnnotationSizeName(p.GetValue("ANNOTATION_SIZE")) == nullptr) fail("\tError! ANNOTATION_SIZE has an unknown size!");
  return ok;
}

bool CCommandReportAddGraphAnnotation::Execute(CProcessingLog& log, bool /*haltOnError*/) {
  if (!ParametersAccepted(*this, log)) return true;
  const char* const logNames[] = {"PAGE_NUMBER\t\t", "COLUMN_NUMBER\t", "ROW_NUMBER\t\t", "DRAW_ORDER\t\t"};
  int32_t place[4] = {};
  // The loop fills place in the order page, column, row, draw order, which the four constants
  // below rely on.
  for (size_t i = 0; i < 4; ++i) {
    place[i] = GetIntValue(kPlaceNames[i]);
    if (place[i] < 1) {
      log.AddString(std::string("\tError! Parameter ") + kPlaceNames[i] + " must be greater than 0!", LOG_ERROR);
      return false;
    }
    log.AddMessageArgs(24100, logNames[i], std::to_string(place[i]));
  }
  // The page keeps its count from 1, while column, row and draw order are stored in the graph from
  // 0. Column 2, row 1, draw order 1 become 1, 0, 0.
  const int32_t page = place[0];
  const int32_t column = place[1] - 1;
  const int32_t row = place[2] - 1;
  const int32_t drawOrder = place[3] - 1;

  GraphEventEntry entry;
  entry.text = GetValue("ANNOTATION_EVENT");
  log.AddMessageArgs(24100, "ANNOTATION_EVENT\t", entry.text);
  const char* size = AnnotationSizeName(GetValue("ANNOTATION_SIZE"));
  entry.size = size != nullptr ? size : "Normal";
  log.AddMessageArgs(24100, "ANNOTATION_SIZE\t", entry.size);
  const bool global = GetBoolValue("ANNOTATION_GLOBAL");
  log.AddMessageArgs(24100, "ANNOTATION_GLOBAL\t", global ? "TRUE" : "FALSE");
  // The scope is 0 for a global annotation and 1 otherwise.
  entry.scope = global ? 0 : 1;
  entry.averageOnly = GetBoolValue("ANNOTATION_AVERAGE_EVENT");
  log.AddMessageArgs(24100, "ANNOTATION_AVERAGE_EVENT", entry.averageOnly ? "TRUE" : "FALSE");
  const std::string styleText = GetValue("ANNOTATION_STYLE");
  const auto style = kw::reports::graphs::FindAnnotationStyle(styleText);
  // A style that is not found falls back to 1, and the log line below then shows the text as it
  // was typed.
  entry.style = style.value_or(1);
  log.AddMessageArgs(24100, "ANNOTATION_STYLE\t", style ? kw::reports::graphs::AnnotationStyleName(*style) : styleText);
  const auto colour = kw::reports::graphs::FindAnnotationColor(GetValue("ANNOTATION_COLOR"));
  // An unknown colour falls back to red. Unlike the style, the log shows the name of the colour
  // really stored.
  entry.colour = colour.value_or(kw::reports::graphs::AnnotationColorFromName("Red"));
  log.AddMessageArgs(24100, "ANNOTATION_COLOR\t", kw::reports::graphs::AnnotationColorName(entry.colour));

  bool changed = false;
  if (g_pObjList != nullptr) {
    // The search does not stop at the first hit: if several line graphs stand at the place, each
    // one gets the entry. If none does, the command still returns true and changes nothing.
    for (int32_t i = 0; i < g_pObjList->GetSize(); ++i) {
      auto* graph = dynamic_cast<ReportGraph2D*>(g_pObjList->GetAt(i));
      if (graph == nullptr || graph->page != page || graph->column != column || graph->row != row) continue;
      for (GraphTrace& t : graph->templates) {
        // PutEntry runs only when the draw order fits. If the template already holds an equal
        // entry, its curves are skipped as well.
        if (t.drawOrder != drawOrder || !PutEntry(t.annotations, entry)) continue;
        changed = true;
        // The curves drawn from the template carry its entries: they show the change at once.
        for (size_t c = 0; c < graph->traces.size(); ++c) {
          GraphTemplate& curve = graph->traces[c];
          // The draw order alone is not enough to tie a curve to its template, so
          // TraceBelongsToTemplate is asked too, with the curve's index in traces.
          if (curve.drawOrder == t.drawOrder && graph->TraceBelongsToTemplate(static_cast<int32_t>(c), t))
            PutEntry(curve.annotations, entry);
        }
      }
    }
  }
  // A changed graph is redrawn and the workspace asks to be saved.
  if (changed) kw::commands::reports::ReportChanged();
  return true;
}
