/*
 * Renames the signals that a report line graph plots and has its curves built again. An address
 * travels as four texts (type, folder, name, component), and the helpers here translate between
 * those texts and the numbers and flags held in a GraphSignalRef. Execute reads an old and a new
 * address for each axis, and for each template compares, removes the curves of the old signals,
 * rewrites the address and rebuilds, in that order. The dialog methods carry the place and the X
 * addresses between the command's parameters and a plain value struct.
 */
#include "commands/reports/graph_entities_command.h"

#include "commands/event_creation/event_command_support.h"
#include "commands/reports/report_command_support.h"
#include "core/number_text.h"
#include "core/processing_log.h"
#include "core/strings.h"
#include "core/text_catalogue.h"
#include "data/signal_types.h"
#include "data/text_fold.h"
#include "reports/graphs/report_graph.h"
#include "workspace/model_signals.h"

using kw::data::EqualsNoCase;

namespace {

constexpr const char* kEntityPlaceNames[] = {"PAGE_NUMBER", "ROW_NUMBER", "COLUMN_NUMBER"};

// The folder name is worked out from the processed flag and the stored folder together, the same
// way Matches does it, so a listed text can serve as an old address. The component is added only
// when it has a name.
std::string EntityText(const GraphSignalRef& s) {
  std::string text = SignalTypeName(s.signalType) + "::" + FolderNameFromFlag(s.processed != 0, s.folder) + "::" +
                     s.signalName;
  const std::string component = ComponentName(s.component, s.signalType);
  if (!component.empty()) text += "::" + component;
  return text;
}

// The old and new address of one axis, read from the command; false when they do not describe
// a replacement (a member empty, or neither type known).
bool ReadReplacement(const CCommandBase& c, char axis, GraphEntityAddress& oldOne, GraphEntityAddress& newOne) {
  const std::string p(1, axis);
  oldOne = {c.GetValue(p + "_DATA_TYPE_OLD"), c.GetValue(p + "_DATA_FOLDER_OLD"), c.GetValue(p + "_DATA_NAME_OLD"),
            c.GetValue(p + "_DATA_COMPONENT_OLD")};
  newOne = {c.GetValue(p + "_DATA_TYPE_NEW"), c.GetValue(p + "_DATA_FOLDER_NEW"), c.GetValue(p + "_DATA_NAME_NEW"),
            c.GetValue(p + "_DATA_COMPONENT_NEW")};
  // All eight texts of an axis are needed. An axis left blank in the command therefore gives false
  // and is not touched by Execute.
  for (const auto* a : {&oldOne, &newOne}) {
    if (a->type.empty() || a->folder.empty() || a->name.empty() || a->component.empty()) return false;
  }
  return SignalTypeFromName(oldOne.type) > 0 || SignalTypeFromName(newOne.type) > 0;
}

// Type and component are compared as numbers after their texts have been read, folder and name as
// texts without regard to case. Another case in the typed name thus does not prevent a match.
bool Matches(const GraphSignalRef& s, const GraphEntityAddress& a) {
  return s.signalType == SignalTypeFromName(a.type) && EqualsNoCase(FolderNameFromFlag(s.processed != 0, s.folder), a.folder) &&
         EqualsNoCase(s.signalName, a.name) && s.component == kw::core::ReadComponentText(a.component);
}

// The new address; the processed flag follows the new folder so that the curves find the signal.
void Retarget(GraphSignalRef& s, const GraphEntityAddress& a) {
  // The name is stored as typed, while the folder is brought to its normal form. Flag and folder
  // must change together, because FolderNameFromFlag reads both.
  s.signalType = SignalTypeFromName(a.type);
  s.processed = IsProcessedFolderName(a.folder) ? 1 : 0;
  s.folder = NormalizeFolderName(a.folder);
  s.signalName = a.name;
  s.component = kw::core::ReadComponentText(a.component);
}

}  // namespace

namespace kw::commands::reports {

std::vector<std::string> GraphEntityTexts(const ReportGraph2D& graph) {
  std::vector<std::string> texts;
  for (const GraphTrace& t : graph.templates) {
    for (const GraphSignalRef* s : {&t.x, &t.y}) {
      std::string text = EntityText(*s);
      bool listed = false;
      // The search compares with each text kept so far, so the first spelling met is the one
      // listed.
      for (const std::string& known : texts) listed = listed || EqualsNoCase(known, text);
      if (!listed) texts.push_back(std::move(text));
    }
  }
  return texts;
}

// Cuts at each "::" from the left. "TARGET::ORIGINAL::HEEL::X" gives type TARGET, folder ORIGINAL,
// name HEEL and component X. "TARGET::ORIGINAL" sets the type alone, since the folder is taken
// only when a further "::" follows it.
void SplitEntityText(const std::string& text, GraphEntityAddress& address) {
  size_t at = text.find("::");
  if (at == std::string::npos) return;
  address.type = text.substr(0, at);
  std::string rest = text.substr(at + 2);
  at = rest.find("::");
  if (at == std::string::npos) return;
  address.folder = rest.substr(0, at);
  rest = rest.substr(at + 2);
  at = rest.find("::");
  // Without a third "::" the position is npos, and substr then takes the whole remainder as the
  // name.
  address.name = rest.substr(0, at);
  if (at == std::string::npos) return;
  // A text ending in "::" gives an empty component, and the address keeps the one it had.
  if (std::string component = rest.substr(at + 2); !component.empty()) address.component = component;
}

}  // namespace kw::commands::reports

CCommandReportModifyGraphEntities::CCommandReportModifyGraphEntities() {
  SetNames({"Modify_Report_Graph_Entities"});
  Description = "Modify a graph entity in the report.";
  IsHidden = true;
  AddParameter("PAGE_NUMBER", PARAM_INT, "1", false);
  AddParameter("COLUMN_NUMBER", PARAM_INT, "1", false);
  AddParameter("ROW_NUMBER", PARAM_INT, "1", false);
  AddParameter("ENTITY_NUMBER", PARAM_INT, "1", true);
  // The loops build sixteen names, from X_DATA_TYPE_OLD to Y_DATA_COMPONENT_NEW. ReadReplacement
  // puts the same names together from the axis letter, so the pattern must stay alike in both.
  for (const char* axis : {"X", "Y"}) {
    for (const char* age : {"OLD", "NEW"}) {
      for (const char* part : {"TYPE", "FOLDER", "NAME", "COMPONENT"})
        AddParameter(std::string(axis) + "_DATA_" + part + "_" + age, PARAM_TEXT, "", true);
    }
  }
  DescribeNumbers({"PAGE_NUMBER"}, kw::pipeline::WholeNumber().AtLeast(1).AtMost(CInteractiveGraphViewItem::kLargestPage));
  DescribeNumbers({"ENTITY_NUMBER"}, kw::pipeline::WholeNumber().AtLeast(1));
  DescribeNumbers({"COLUMN_NUMBER", "ROW_NUMBER", "COLUMN_SPAN", "ROW_SPAN"},
                  kw::pipeline::WholeNumber().AtLeast(1).AtMost(CInteractiveGraphViewItem::kLargestCellPlace));
  DescribeNumbers({"X_DATA_COMPONENT_OLD", "X_DATA_COMPONENT_NEW", "Y_DATA_COMPONENT_OLD", "Y_DATA_COMPONENT_NEW"},
                  kw::pipeline::SignalComponent());
}

bool CCommandReportModifyGraphEntities::CheckParameters(CCommandProperties& p, CProcessingLog& log) {
  bool ok = true;
  for (const char* name : kEntityPlaceNames) {
    if (p.GetIntValue(name) < 1) {
      log.AddString(FormatMessageText1(24040, name), LOG_INFORMATION);
      ok = false;
    }
  }
  // Both X types empty is accepted, which leaves room for a command that replaces Y signals alone;
  // one without the other is refused.
  if (p.GetValue("X_DATA_TYPE_OLD").empty() != p.GetValue("X_DATA_TYPE_NEW").empty()) {
    log.AddText("\tError! X_DATA_TYPE_OLD and X_DATA_TYPE_NEW must be given together.", LOG_ERROR);
    ok = false;
  }
  return ok;
}

bool CCommandReportModifyGraphEntities::Execute(CProcessingLog& log, bool /*haltOnError*/) {
  if (!ParametersAccepted(*this, log)) return false;
  const int32_t page = GetIntValue("PAGE_NUMBER");
  const int32_t row = GetIntValue("ROW_NUMBER");
  const int32_t column = GetIntValue("COLUMN_NUMBER");
  // LineGraphAt takes the column before the row, the reverse of the order in which they are read
  // above. Without a graph there the command fails and nothing is changed.
  ReportGraph2D* graph = kw::commands::reports::LineGraphAt(page, column, row, 0, 0, log);
  if (graph == nullptr) return false;
  GraphEntityAddress oldX, newX, oldY, newY;
  // The axes are independent: a template may have its X signal replaced, its Y signal, both or
  // neither.
  const bool replaceX = ReadReplacement(*this, 'X', oldX, newX);
  const bool replaceY = ReadReplacement(*this, 'Y', oldY, newY);
  for (size_t i = 0; i < graph->templates.size(); ++i) {
    GraphTrace& t = graph->templates[i];
    // Both matches are worked out before anything is rewritten, since the removal of curves below
    // has to know whether either axis will change.
    const bool xMatches = replaceX && Matches(t.x, oldX);
    const bool yMatches = replaceY && Matches(t.y, oldY);
    // The curves of the old signals go before the template names the new ones.
    if (xMatches || yMatches) {
      // Runs from the last curve down, because an erase shifts the curves after it. With curves 1
      // and 2 both due, going up would move the second into place 1 and step over it.
      for (int32_t k = static_cast<int32_t>(graph->traces.size()) - 1; k >= 0; --k) {
        if (graph->TraceBelongsToTemplate(k, t)) graph->traces.erase(graph->traces.begin() + k);
      }
    }
    if (xMatches) Retarget(t.x, newX);
    if (yMatches) Retarget(t.y, newY);
    std::vector<std::string> names;
    graph->BuildTracesFromTemplate(names, t);
    kw::commands::reports::RefreshReportItemList();
  }
  log.AddString("\tCommand completed successfully", LOG_INFORMATION);
  // Reached also when no template matched an old address, so success means that the graph was
  // found, not that a signal was replaced.
  kw::commands::reports::ReportChanged();
  return true;
}

// Y addresses have no place in the dialog values, so they are neither shown nor changed by
// ApplyDialogValues.
GraphEntitiesValues CCommandReportModifyGraphEntities::DialogValues() const {
  GraphEntitiesValues v;
  v.page = GetIntValue("PAGE_NUMBER");
  v.row = GetIntValue("ROW_NUMBER");
  v.column = GetIntValue("COLUMN_NUMBER");
  v.oldX = {GetValue("X_DATA_TYPE_OLD"), GetValue("X_DATA_FOLDER_OLD"), GetValue("X_DATA_NAME_OLD"),
            GetValue("X_DATA_COMPONENT_OLD")};
  v.newX = {GetValue("X_DATA_TYPE_NEW"), GetValue("X_DATA_FOLDER_NEW"), GetValue("X_DATA_NAME_NEW"),
            GetValue("X_DATA_COMPONENT_NEW")};
  return v;
}

void CCommandReportModifyGraphEntities::ApplyDialogValues(const GraphEntitiesValues& v) {
  kw::events::SetParameterInt(*this, "PAGE_NUMBER", v.page);
  kw::events::SetParameterInt(*this, "ROW_NUMBER", v.row);
  kw::events::SetParameterInt(*this, "COLUMN_NUMBER", v.column);
  SetValueLower("X_DATA_TYPE_OLD", v.oldX.type);
  SetValueLower("X_DATA_FOLDER_OLD", v.oldX.folder);
  SetValueLower("X_DATA_NAME_OLD", v.oldX.name);
  SetValueLower("X_DATA_COMPONENT_OLD", v.oldX.component);
  SetValueLower("X_DATA_TYPE_NEW", v.newX.type);
  SetValueLower("X_DATA_FOLDER_NEW", v.newX.folder);
  SetValueLower("X_DATA_NAME_NEW", v.newX.name);
  SetValueLower("X_DATA_COMPONENT_NEW", v.newX.component);
  // Comes last, so that the script text is made from the complete set of new values.
  RefreshScriptText();
}

// The dialog starts from the command's present values; the lambda is the way its result gets back
// into the parameters.
bool CCommandReportModifyGraphEntities::EditParameters() {
  return kw::events::EditThroughDialog<GraphEntitiesValues, CCommandReportModifyGraphEntities>(
      *this, DialogValues(),
      [](CCommandReportModifyGraphEntities& c, const GraphEntitiesValues& v) { c.ApplyDialogValues(v); });
}
