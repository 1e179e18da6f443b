/*
 * Changes an existing line graph in two phases: whatever can fail runs first, and only then is the
 * graph written to. Execute finds the graph, turns each scale text into a kind through ScaleKindOf
 * and, for an explicit axis, has both limits evaluated. The dialog path touches no graph:
 * EditParameters takes a snapshot of the parameters with DialogValues and has one written back by
 * ApplyDialogValues. The command's own parameters link the two paths, so a dialog edit shows in
 * the graph once Execute runs.
 */
#include "commands/reports/modify_line_graph.h"

#include <optional>

#include "commands/event_creation/event_command_support.h"
#include "commands/reports/report_command_support.h"
#include "core/processing_log.h"
#include "core/strings.h"
#include "core/text_catalogue.h"
#include "data/text_fold.h"
#include "expression/named_metrics.h"
#include "expression/value_data.h"
#include "pipeline/parameter_numbers.h"
#include "reports/graphs/report_graph.h"

using kw::data::EqualsNoCase;

namespace {

// CheckParameters walks these names in this order, so it is also the order in which their messages
// reach the log.
constexpr const char* kModifyPlaceNames[] = {"PAGE_NUMBER", "ROW_NUMBER", "COLUMN_NUMBER", "ROW_SPAN", "COLUMN_SPAN"};
// Stands for "no value", both as the start value of the limits and as a result EvaluateLimit
// refuses. The number is exact in a float, so comparing with == is reliable.
constexpr float kModifyNoData = -999999.0f;

// 3 normalised, 1 global, 2 explicit; 0 for any other text.
int32_t ScaleKindOf(const std::string& text) {
  // The whole text has to match apart from letter case. CheckParameters relies on the 0 for other
  // texts to refuse a scale before Execute passes the kind on to the graph.
  if (EqualsNoCase(text, "Normalize 0% to 100%")) return 3;
  if (EqualsNoCase(text, "Global Min to Max")) return 1;
  if (EqualsNoCase(text, "By Explicit Setting")) return 2;
  return 0;
}

// One explicit limit: the expression's single number in the GLOBAL entry, logged as it is read.
bool EvaluateLimit(const std::string& text, const char* label, float& value, CProcessingLog& log) {
  // A plain number ("1e1") is the number the rule read; only another text is an expression.
  if (const std::optional<double> number = kw::pipeline::PlainNumberOf(text)) {
    // "1e1" takes this branch and gives 10 without the expression evaluator being called.
    value = static_cast<float>(*number);
  } else {
    bool flag = true;
    const CValueData result = EvaluateExpressionFromNames(nullptr, text, "GLOBAL", "", &flag);
    // The result must be exactly one number, one row holding one value. A text result, or a metric
    // with two values, is refused rather than cut down to its first entry.
    if (kw::pipeline::IsUnknownBareName(text) || result.kind != CValueData::kNumber || result.values.size() != 1 ||
        result.values[0].size() != 1) {
      log.AddString(FormatStdString("\tError! %s : \"%s\" gives no single number; the graph was not changed.", label,
                                    text.c_str()),
                    LOG_ERROR);
      return false;
    }
    value = static_cast<float>(result.values[0][0]);
  }
  // Tested after both branches, so a limit typed as -999999 is refused just like an expression
  // that evaluates to it.
  if (value == kModifyNoData) {
    log.AddString(FormatStdString("\t%s = DATA_NOT_FOUND ****", label), LOG_INFORMATION);
    log.AddString(FormatStdString("\tError! %s has no value; the graph was not changed.", label), LOG_ERROR);
    return false;
  }
  log.AddString(FormatStdString("\t%s = %f", label, static_cast<double>(value)), LOG_INFORMATION);
  return true;
}

// The limits of an explicit axis, both evaluated; false (with an error) when either gives no
// number or the minimum is not below the maximum.
bool ExplicitLimits(const CCommandBase& c, char axis, float& minimum, float& maximum, CProcessingLog& log) {
  const std::string prefix(1, axis);
  // Both limits are evaluated before either result is tested, so one run logs the errors of both.
  // The label built here is a temporary that lives until the call returns, which is long enough
  // because EvaluateLimit only formats it into messages.
  const bool minOk = EvaluateLimit(c.GetValue(prefix + "_AXIS_MIN"), (prefix + "min").c_str(), minimum, log);
  const bool maxOk = EvaluateLimit(c.GetValue(prefix + "_AXIS_MAX"), (prefix + "max").c_str(), maximum, log);
  if (!minOk || !maxOk) return false;
  // Equal limits are refused too, since the axis would have no extent. The comparison is made on
  // floats: 16777216 and 16777217 both become 16777216 and count as equal.
  if (minimum >= maximum) {
    log.AddString("\tError! " + prefix + "_AXIS_MIN must be below " + prefix + "_AXIS_MAX; the graph was not changed.",
                  LOG_ERROR);
    return false;
  }
  return true;
}

}  // namespace

CCommandReportModifyLineGraph::CCommandReportModifyLineGraph() {
  SetNames({"Modify_Line_Graph"});
  Description =
      "Modify a line graph in the report.\nScale=\tNormalize 0% to 100%\n\tGlobal Min to Max\n\tBy Explicit Setting";
  // The defaults describe the first cell of the first page with a span of one cell.
  AddParameter("PAGE_NUMBER", PARAM_INT, "1", false);
  AddParameter("COLUMN_NUMBER", PARAM_INT, "1", false);
  AddParameter("ROW_NUMBER", PARAM_INT, "1", false);
  AddParameter("COLUMN_SPAN", PARAM_INT, "1", true);
  AddParameter("ROW_SPAN", PARAM_INT, "1", true);
  AddParameter("GRAPH_TITLE", PARAM_TEXT, "", true);
  AddParameter("X_AXIS_LABEL", PARAM_TEXT, "", true);
  // The two axes start with different scales: X with kind 3 (normalised), Y with kind 1 (global).
  // The limit texts may stay empty because they are read only for kind 2.
  AddParameter("X_AXIS_SCALE", PARAM_TEXT, "Normalize 0% to 100%", true);
  AddParameter("X_AXIS_MIN", PARAM_TEXT, "", true);
  AddParameter("X_AXIS_MAX", PARAM_TEXT, "", true);
  AddParameter("Y_AXIS_LABEL", PARAM_TEXT, "", true);
  AddParameter("Y_AXIS_SCALE", PARAM_TEXT, "Global Min to Max", true);
  AddParameter("Y_AXIS_MIN", PARAM_TEXT, "", true);
  AddParameter("Y_AXIS_MAX", PARAM_TEXT, "", true);
  AddParameter("Y_USE_SCIENTIFIC_NOTATION", PARAM_SWITCH, "FALSE", true);
  DescribeNumbers({"PAGE_NUMBER"}, kw::pipeline::WholeNumber().AtLeast(1).AtMost(CInteractiveGraphViewItem::kLargestPage));
  DescribeNumbers({"ENTITY_NUMBER"}, kw::pipeline::WholeNumber().AtLeast(1));
  DescribeNumbers({"COLUMN_NUMBER", "ROW_NUMBER", "COLUMN_SPAN", "ROW_SPAN"},
                  kw::pipeline::WholeNumber().AtLeast(1).AtMost(CInteractiveGraphViewItem::kLargestCellPlace));
  // Numbers or expressions of the GLOBAL entry.
  DescribeNumbers({"X_AXIS_MIN", "X_AXIS_MAX", "Y_AXIS_MIN", "Y_AXIS_MAX"},
                  kw::pipeline::RealNumber().EvaluatedInFilesByCommand());
}

// Looks at the place and the scale texts only. Limits can be expressions, so they are left to
// Execute, which evaluates them. The checks do not stop at the first problem, so one pass reports
// each of them.
bool CCommandReportModifyLineGraph::CheckParameters(CCommandProperties& p, CProcessingLog& log) {
  bool ok = true;
  for (const char* name : kModifyPlaceNames) {
    if (p.GetIntValue(name) < 1) {
      log.AddString(FormatMessageText1(24040, name), LOG_INFORMATION);
      ok = false;
    }
  }
  if (ScaleKindOf(p.GetValue("X_AXIS_SCALE")) == 0) {
    log.AddString("\tError! Unknown value for X_AXIS_SCALE!", LOG_INFORMATION);
    ok = false;
  }
  if (ScaleKindOf(p.GetValue("Y_AXIS_SCALE")) == 0) {
    log.AddString("\tError! Unknown value for Y_AXIS_SCALE!", LOG_INFORMATION);
    ok = false;
  }
  return ok;
}

bool CCommandReportModifyLineGraph::Execute(CProcessingLog& log, bool /*haltOnError*/) {
  if (!ParametersAccepted(*this, log)) return false;
  const int32_t page = GetIntValue("PAGE_NUMBER");
  const int32_t row = GetIntValue("ROW_NUMBER");
  const int32_t column = GetIntValue("COLUMN_NUMBER");
  const int32_t rowSpan = GetIntValue("ROW_SPAN");
  const int32_t columnSpan = GetIntValue("COLUMN_SPAN");
  // Spans count the cells covered, while LineGraphAt wants the extra cells beyond the first: a
  // span of 1 is passed as 0, a span of 3 as 2. The reason for a null result has already been
  // logged there.
  ReportGraph2D* graph = kw::commands::reports::LineGraphAt(page, column, row, columnSpan - 1, rowSpan - 1, log);
  if (graph == nullptr) return false;
  const int32_t xKind = ScaleKindOf(GetValue("X_AXIS_SCALE"));
  const int32_t yKind = ScaleKindOf(GetValue("Y_AXIS_SCALE"));
  float xMin = kModifyNoData;
  float xMax = kModifyNoData;
  float yMin = kModifyNoData;
  float yMax = kModifyNoData;
  // Limits given for an axis with another scale are ignored, even when they could not be
  // evaluated. Both axes have to pass before the first write below; moving a setter above these
  // lines would allow a half-changed graph.
  if (xKind == 2 && !ExplicitLimits(*this, 'X', xMin, xMax, log)) return false;
  if (yKind == 2 && !ExplicitLimits(*this, 'Y', yMin, yMax, log)) return false;

  // An empty text means "keep what the graph has", for the title and both labels. A script
  // therefore cannot clear them by passing an empty value.
  if (const std::string title = GetValue("GRAPH_TITLE"); !title.empty()) graph->SetTitle(title);
  if (const std::string label = GetValue("X_AXIS_LABEL"); !label.empty()) graph->xLabel = label;
  if (const std::string label = GetValue("Y_AXIS_LABEL"); !label.empty()) graph->yLabel = label;
  if (xKind == 2) {
    // The setter takes the maximum before the minimum, the reverse of ExplicitLimits. Both are
    // floats, so swapped arguments would compile without complaint.
    graph->SetXAxisScale(2, xMax, xMin);
  } else {
    graph->SetXAxisScale(xKind, 0.0f, 0.0f);
  }
  if (yKind == 2) {
    graph->SetYAxisScale(2, yMax, yMin);
  } else {
    graph->SetYAxisScale(yKind, 0.0f, 0.0f);
  }
  // Unlike the texts, this is written on every run: a script that leaves the parameter at its
  // default FALSE switches scientific notation off.
  graph->yScientific = GetBoolValue("Y_USE_SCIENTIFIC_NOTATION");
  log.AddString("\tCommand completed successfully", LOG_INFORMATION);
  // Comes after the last write to the graph, so the views update with the finished state.
  kw::commands::reports::ReportChanged();
  return true;
}

// Limits are passed on as text and not as numbers, so an expression survives a trip through the
// dialog unevaluated.
ModifyLineGraphValues CCommandReportModifyLineGraph::DialogValues() const {
  ModifyLineGraphValues v;
  v.page = GetIntValue("PAGE_NUMBER");
  v.row = GetIntValue("ROW_NUMBER");
  v.column = GetIntValue("COLUMN_NUMBER");
  v.rowSpan = GetIntValue("ROW_SPAN");
  v.columnSpan = GetIntValue("COLUMN_SPAN");
  v.title = GetValue("GRAPH_TITLE");
  v.xLabel = GetValue("X_AXIS_LABEL");
  v.xScale = GetValue("X_AXIS_SCALE");
  v.xMin = GetValue("X_AXIS_MIN");
  v.xMax = GetValue("X_AXIS_MAX");
  v.yLabel = GetValue("Y_AXIS_LABEL");
  v.yScale = GetValue("Y_AXIS_SCALE");
  v.yMin = GetValue("Y_AXIS_MIN");
  v.yMax = GetValue("Y_AXIS_MAX");
  v.yScientific = GetBoolValue("Y_USE_SCIENTIFIC_NOTATION");
  return v;
}

void CCommandReportModifyLineGraph::ApplyDialogValues(const ModifyLineGraphValues& v) {
  kw::events::SetParameterInt(*this, "PAGE_NUMBER", v.page);
  kw::events::SetParameterInt(*this, "ROW_NUMBER", v.row);
  kw::events::SetParameterInt(*this, "COLUMN_NUMBER", v.column);
  kw::events::SetParameterInt(*this, "ROW_SPAN", v.rowSpan);
  kw::events::SetParameterInt(*this, "COLUMN_SPAN", v.columnSpan);
  SetValueLower("GRAPH_TITLE", v.title);
  SetValueLower("X_AXIS_LABEL", v.xLabel);
  SetValueLower("X_AXIS_SCALE", v.xScale);
  SetValueLower("X_AXIS_MAX", v.xMax);
  SetValueLower("X_AXIS_MIN", v.xMin);
  SetValueLower("Y_AXIS_LABEL", v.yLabel);
  SetValueLower("Y_AXIS_SCALE", v.yScale);
  SetValueLower("Y_AXIS_MAX", v.yMax);
  SetValueLower("Y_AXIS_MIN", v.yMin);
  kw::events::SetParameterBool(*this, "Y_USE_SCIENTIFIC_NOTATION", v.yScientific);
  // Called once, after the last parameter is set, so the script text is not refreshed from a mix
  // of old and new values.
  RefreshScriptText();
}

// Passes the helper the current values to start from and a callback that stores a set of values
// through ApplyDialogValues.
bool CCommandReportModifyLineGraph::EditParameters() {
  return kw::events::EditThroughDialog<ModifyLineGraphValues, CCommandReportModifyLineGraph>(
      *this, DialogValues(),
      [](CCommandReportModifyLineGraph& c, const ModifyLineGraphValues& v) { c.ApplyDialogValues(v); });
}
