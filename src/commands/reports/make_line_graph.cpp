/*
 * Builds a line graph from command parameters or from the graph dialog and puts it in the report's
 * page grid. In the command, the parameters are checked, then the files, signals and events they
 * name are looked up, a GraphRequest is filled, and its template is built and handed to
 * PlaceGraphTemplate. That function makes a graph or adds the template to the one standing at the
 * same place. The dialog uses it too for a new graph, but swaps the first template of an existing
 * graph itself. Requests count places from 1, while graphs store them from 0 with spans as
 * extents.
 */
#include "commands/reports/make_line_graph.h"

#include <algorithm>
#include <optional>

#include "commands/reports/report_command_support.h"

#include "core/processing_log.h"
#include "pipeline/command_dialogs.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "data/text_fold.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/parameter_evaluation.h"
#include "pipeline/parameter_numbers.h"
#include "reports/graphs/report_graph.h"
#include "reports/items/graph_request.h"
#include "reports/items/graph_style_names.h"
#include "workspace/document/document_globals.h"
#include "workspace/file_list.h"
#include "workspace/object_list.h"

using kw::data::EqualsNoCase;
using kw::reports::items::GraphRequest;

namespace {
constexpr int32_t kCheckSeverity = 9;

constexpr const char* kSignalTypeNames[] = {"ANALOG", "COFP", "FRAME_NUMBERS", "FREEMOMENT", "GRFORCE", "FORCE",
                                            "LINK_MODEL_BASED", "IAA", "P2D", "TARGET", "DERIVED", "METRIC"};
constexpr const char* kScaleNames[] = {"Normalize 0% to 100%", "Global Min to Max", "By Explicit Setting"};

// The array's length is deduced, so a name added to a list is tested without any count to update.
template <size_t N>
bool IsOneOfNoCase(const std::string& text, const char* const (&names)[N]) {
  for (const char* name : names) {
    if (EqualsNoCase(text, name)) return true;
  }
  return false;
}

// Without a workspace file list, no path counts as a calibration file.
bool IsCalibrationPath(const std::string& path) {
  return g_pWorkspaceFileList != nullptr && g_pWorkspaceFileList->FindCalibrationFileByPath(path) != nullptr;
}

// The object list holds other kinds of objects too; the cast passes over them. Without a list,
// visit is not called at all.
template <typename F>
void ForEachMotionFile(F&& visit) {
  if (g_pObjList == nullptr) return;
  for (int32_t i = 0; i < g_pObjList->GetSize(); ++i) {
    if (auto* file = dynamic_cast<ZIdCapDataFile*>(g_pObjList->GetAt(i))) visit(*file);
  }
}

// A component text: X, Y, Z, R (any case) as 0..3, otherwise a number or expression counted from 1.
int32_t ComponentFromText(const std::string& text, CProcessingLog& log) {
  int32_t index = EvaluateComponentParameter(text, nullptr, log);
  const bool letter = EqualsNoCase(text, "X") || EqualsNoCase(text, "Y") || EqualsNoCase(text, "Z") ||
                      EqualsNoCase(text, "R");
  // Letters already count from 0, numbers from 1: "Y" stays 1 and "2" becomes 1, the same
  // component.
  if (!letter) index -= 1;
  // A text of "0" would give -1 here; it is raised to the first component so that the result can
  // serve as an index.
  return index < 0 ? 0 : index;
}

// The number the parameter's check took (a float's), or fallback for an empty text.
float NumberOr(const CCommandBase& command, const char* name, float fallback) {
  const std::optional<double> value = kw::pipeline::NumberOf(command, name);
  return value ? static_cast<float>(*value) : fallback;
}

// A scaling. The command gives no limits: the data range and the normalised range (0 to 100) are
// asked for with limits 0 and 0, never with the graph's current ones (unset on a new graph).
// Explicit limits are kept once set; an explicit axis without limits keeps the data range until
// limits are given.
void ApplyScaling(ReportGraph2D& graph, bool xAxis, int32_t kind) {
  // These are references, so they follow the graph: when set(1, ...) below changes the limits, the
  // set(2, ...) after it reads the new ones and not those from the start.
  const float& upper = xAxis ? graph.xMax : graph.yMax;
  const float& lower = xAxis ? graph.xMin : graph.yMin;
  auto set = [&](int32_t k, float u, float l) {
    if (xAxis) {
      graph.SetXAxisScale(k, u, l);
    } else {
      graph.SetYAxisScale(k, u, l);
    }
  };
  if (kind != 2) {
    set(kind, 0.0f, 0.0f);
    return;
  }
  // Limits of 0 and 50 pass and are kept. Equal or reversed limits, huge ones and NaN fail the
  // test, which is written as a negation for the sake of NaN, and the data range is asked for
  // first.
  if (!(upper > lower && upper < 1e8f && lower > -1e8f)) set(1, 0.0f, 0.0f);
  set(2, upper, lower);
}

}  // namespace

// Declares the parameters with their defaults and number rules. Names read elsewhere in this class
// must match these texts exactly, since they are looked up as strings.
CCommandReportMakeLineGraph::CCommandReportMakeLineGraph() {
  SetNames({"Make_Line_Graph"});
  Description = "Create a new line graph and insert into the report.";
  AddParameter("PAGE_NUMBER", PARAM_INT, "", false);
  AddParameter("COLUMN_NUMBER", PARAM_INT, "", false);
  AddParameter("ROW_NUMBER", PARAM_INT, "", false);
  AddParameter("COLUMN_SPAN", PARAM_INT, "1", true);
  AddParameter("ROW_SPAN", PARAM_INT, "1", true);
  AddParameter("GRAPH_TITLE", PARAM_TEXT, "", true);
  AddParameter("FILES_TO_GRAPH", PARAM_TEXT, "ALL_FILES", true);
  AddParameter("DISPLAY_LEGEND", PARAM_SWITCH, "FALSE", true);
  AddParameter("LEGEND_POSITION", PARAM_TEXT, "UR", true);
  AddParameter("LEGEND_TEXT", PARAM_TEXT, "", true);
  AddParameter("DISPLAY_LEGEND_TAG", PARAM_TEXT, "FALSE", true);
  AddParameter("DISPLAY_LEGEND_FOLDER", PARAM_TEXT, "FALSE", true);
  AddParameter("DISPLAY_LEGEND_SIGNAL", PARAM_TEXT, "FALSE", true);
  AddParameter("LINE_STYLE", PARAM_TEXT, "Solid", true);
  AddParameter("LINE_COLOR", PARAM_TEXT, "Black", true);
  AddParameter("LINE_BOLD", PARAM_SWITCH, "FALSE", true);
  AddParameter("SHOW_POINTS", PARAM_SWITCH, "FALSE", true);
  AddParameter("GRAPH_MEAN", PARAM_SWITCH, "FALSE", true);
  AddParameter("GRAPH_STDDEV", PARAM_SWITCH, "FALSE", true);
  AddParameter("MEAN_STDDEV_LINE_STYLE", PARAM_TEXT, "Solid", true);
  AddParameter("MEAN_STDDEV_LINE_COLOR", PARAM_TEXT, "Black", true);
  AddParameter("MEAN_STDDEV_LINE_BOLD", PARAM_SWITCH, "FALSE", true);
  // Scripts may use either name of these three; the code below reads them by the first.
  AddAliasedParameter({"USE_EVENT_RANGE", "X_GRAPH_RANGE"}, "FALSE", PARAM_SWITCH, true);
  AddAliasedParameter({"START_EVENT_LABEL", "X_EVENT_RANGE_BEGIN"}, "", PARAM_TEXT, true);
  AddAliasedParameter({"END_EVENT_LABEL", "X_EVENT_RANGE_END"}, "", PARAM_TEXT, true);
  AddParameter("INTERMEDIATE_EVENTS", PARAM_TEXT, "", true);
  AddParameter("EXCLUDE_EVENTS", PARAM_TEXT, "", true);
  AddParameter("X_AXIS_LABEL", PARAM_TEXT, "", true);
  AddParameter("X_DATA_TYPE", PARAM_TEXT, "", false);
  AddParameter("X_DATA_NAME", PARAM_TEXT, "", true);
  AddParameter("X_DATA_COMPONENT", PARAM_TEXT, "", true);
  AddParameter("X_DATA_PROCESSED", PARAM_TEXT, "ORIGINAL", true);
  AddParameter("X_AXIS_SCALE", PARAM_TEXT, "Normalize 0% to 100%", true);
  AddParameter("Y_AXIS_LABEL", PARAM_TEXT, "", true);
  AddParameter("Y_DATA_TYPE", PARAM_TEXT, "", false);
  AddParameter("Y_DATA_NAME", PARAM_TEXT, "", true);
  AddParameter("Y_DATA_COMPONENT", PARAM_TEXT, "", true);
  AddParameter("Y_DATA_PROCESSED", PARAM_TEXT, "ORIGINAL", true);
  AddParameter("Y_AXIS_SCALE", PARAM_TEXT, "Global Min to Max", true);
  AddParameter("Y_USE_SCIENTIFIC_NOTATION", PARAM_SWITCH, "FALSE", true);
  AddParameter("USE_P2D_STDDEV", PARAM_TEXT, "FALSE", true);
  AddParameter("STDDEV_COMPONENT", PARAM_TEXT, "2", true);
  // The components graphed: X, Y, Z, R or a number counted from 1 (or an expression giving one); the
  // P2D signal's deviation component counted from 0.
  DescribeNumbers({"X_DATA_COMPONENT", "Y_DATA_COMPONENT"}, kw::pipeline::SignalComponent().AtLeast(1).OrExpression());
  // Because this one counts from 0, its default of 2 is the third component, whereas a 2 in
  // X_DATA_COMPONENT is the second.
  DescribeNumber("STDDEV_COMPONENT", kw::pipeline::SignalComponent());
  AddParameter("USE_P2D_BARGRAPH", PARAM_TEXT, "FALSE", true);
  AddParameter("P2D_BARGRAPH_POSITION", PARAM_TEXT, "", true);
  AddParameter("P2D_BARGRAPH_WIDTH", PARAM_TEXT, "", true);
  DescribeNumbers({"PAGE_NUMBER"}, kw::pipeline::WholeNumber().AtLeast(1).AtMost(CInteractiveGraphViewItem::kLargestPage));
  DescribeNumbers({"ENTITY_NUMBER"}, kw::pipeline::WholeNumber().AtLeast(1));
  DescribeNumbers({"COLUMN_NUMBER", "ROW_NUMBER", "COLUMN_SPAN", "ROW_SPAN"},
                  kw::pipeline::WholeNumber().AtLeast(1).AtMost(CInteractiveGraphViewItem::kLargestCellPlace));
  DescribeNumber("P2D_BARGRAPH_WIDTH", kw::pipeline::RealNumber().Above(0));
  DescribeNumber("P2D_BARGRAPH_POSITION", kw::pipeline::RealNumber());
}

// Tests only what the parameter texts show by themselves, without the workspace; CheckGraphSources
// does the rest. Each failure is logged and the tests go on, so one run names them all.
bool CCommandReportMakeLineGraph::CheckParameters(CCommandProperties& p, CProcessingLog& log) {
  bool ok = true;
  auto fail = [&](const char* message) {
    log.AddText(message, kCheckSeverity);
    ok = false;
  };
  if (p.GetIntValue("PAGE_NUMBER") < 1) fail("\tError! PAGE_NUMBER must be greater than zero!");
  if (p.GetIntValue("ROW_NUMBER") < 1) fail("\tError! ROW_NUMBER must be greater than zero!");
  if (p.GetIntValue("COLUMN_NUMBER") < 1) fail("\tError! COLUMN_NUMBER must be greater than zero!");
  if (p.GetIntValue("ROW_SPAN") < 1) fail("\tError! ROW_SPAN must be greater than zero!");
  if (p.GetIntValue("COLUMN_SPAN") < 1) fail("\tError! COLUMN_SPAN must be greater than zero!");
  if (!kw::reports::items::IsGraphColorText(p.GetValue("LINE_COLOR"))) fail("\tError! Didn't recognize the LINE_COLOR!");
  if (!kw::reports::items::IsGraphColorText(p.GetValue("MEAN_STDDEV_LINE_COLOR")))
    fail("\tError! Didn't recognize the MEAN_STDDEV_LINE_COLOR!");
  // An empty canonical name is how an unknown style is told; FillGraphRequest later passes on the
  // canonical form, not the text as typed.
  if (kw::reports::items::CanonicalLineStyleName(p.GetValue("LINE_STYLE")).empty())
    fail("\tError! Didn't recognize the LINE_STYLE!");
  if (kw::reports::items::CanonicalLineStyleName(p.GetValue("MEAN_STDDEV_LINE_STYLE")).empty())
    fail("\tError! Didn't recognize the MEAN_STDDEV_LINE_STYLE!");
  if (p.GetValue("FILES_TO_GRAPH").empty()) fail("\tError! FILES_TO_GRAPH was empty!");
  if (!IsOneOfNoCase(p.GetValue("X_DATA_TYPE"), kSignalTypeNames)) fail("\tError! Unknown value for X_DATA_TYPE!");
  if (!IsOneOfNoCase(p.GetValue("Y_DATA_TYPE"), kSignalTypeNames)) fail("\tError! Unknown value for Y_DATA_TYPE!");
  if (!IsOneOfNoCase(p.GetValue("X_AXIS_SCALE"), kScaleNames)) fail("\tError! Unknown value for X_AXIS_SCALE!");
  return ok;
}

// Checks the request against the loaded data. The parameter check runs first, and a refusal there
// ends it, so the lookups below work on accepted values.
bool CCommandReportMakeLineGraph::CheckGraphSources(CProcessingLog& log) {
  if (!ParametersAccepted(*this, log)) return false;
  bool ok = true;
  const std::string files = GetValue("FILES_TO_GRAPH");
  // Any text other than these two words is taken as a tag, which at least one motion file other
  // than a calibration file must carry.
  if (!EqualsNoCase(files, "ALL_FILES") && !EqualsNoCase(files, "GLOBAL")) {
    bool tagFound = false;
    ForEachMotionFile([&](ZIdCapDataFile& file) {
      if (IsCalibrationFile(&file)) return;
      for (const std::string& tag : file.m_Tags) {
        if (EqualsNoCase(tag, files)) tagFound = true;
      }
    });
    if (!tagFound) {
      log.AddText("\tError! Could not find the tag specified in FILES_TO_GRAPH!", kCheckSeverity);
      ok = false;
    }
  }
  const bool useRange = GetBoolValue("USE_EVENT_RANGE");
  const std::string startLabel = GetValue("START_EVENT_LABEL");
  const std::string endLabel = GetValue("END_EVENT_LABEL");
  // XDataName supplies the default name, so the name looked up here is the same one
  // FillGraphRequest puts in the request.
  const std::string xName = XDataName();
  const std::string yName = GetValue("Y_DATA_NAME");
  const SignalType xType = SignalTypeFromName(GetValue("X_DATA_TYPE"));
  const SignalType yType = SignalTypeFromName(GetValue("Y_DATA_TYPE"));
  bool xFound = false;
  bool yFound = false;
  bool startFound = false;
  bool endFound = false;
  // One pass over the table answers all four questions. Without a table the flags stay false, and
  // both signal names are then reported as unknown.
  if (g_pDataTable != nullptr) {
    CDataTable& table = *g_pDataTable;
    for (int32_t e = 0; e < static_cast<int32_t>(table.FileEntries.size()); ++e) {
      if (IsCalibrationPath(table.FileEntries[static_cast<size_t>(e)]->FileName)) continue;
      for (SignalType type = SignalTypes::FIRST_SLOT; type <= SignalTypes::LAST_SLOT; ++type) {
        const auto* rows = table.FileEntries[static_cast<size_t>(e)]->Slot(type);
        if (rows == nullptr) continue;
        for (const auto& row : *rows) {
          if (row == nullptr) continue;
          // Name and type must match in the same row: a signal of the right name under another
          // type does not count. One file having it is enough.
          if (type == xType && EqualsNoCase(row->signalName, xName)) xFound = true;
          if (type == yType && EqualsNoCase(row->signalName, yName)) yFound = true;
          if (type == SignalTypes::EVENT_LABEL) {
            if (EqualsNoCase(row->signalName, startLabel)) startFound = true;
            if (EqualsNoCase(row->signalName, endLabel)) endFound = true;
          }
        }
      }
    }
  }
  auto fail = [&](const char* message) {
    if (!log.IsOff()) log.AddEntry(message, LOG_ERROR);
    ok = false;
  };
  if (!xFound) fail("\tError! Unknown value for X_DATA_NAME!");
  if (!yFound) fail("\tError! Unknown value for Y_DATA_NAME!");
  // The event labels matter only with USE_EVENT_RANGE; otherwise they may be empty or unknown.
  if (useRange && !startFound) fail("\tError! Unknown event label for START_EVENT_LABEL!");
  if (useRange && !endFound) fail("\tError! Unknown event label for END_EVENT_LABEL!");
  return ok;
}

// Frame numbers need no name from the user: an empty X_DATA_NAME with that type means "TIME". For
// other types an empty name stays empty.
std::string CCommandReportMakeLineGraph::XDataName() const {
  const std::string name = GetValue("X_DATA_NAME");
  if (name.empty() && SignalTypeFromName(GetValue("X_DATA_TYPE")) == SignalTypes::FRAME_NUMBERS) return "TIME";
  return name;
}

// Copies the parameters into the request, with places still counted from 1 and spans as full
// counts; PlaceGraphTemplate does the conversion. Call it after CheckGraphSources, which has
// turned away unknown colours, styles and names.
void CCommandReportMakeLineGraph::FillGraphRequest(GraphRequest& r, CProcessingLog& log) {
  r.page = GetIntValue("PAGE_NUMBER");
  r.column = GetIntValue("COLUMN_NUMBER");
  r.row = GetIntValue("ROW_NUMBER");
  r.columnSpan = GetIntValue("COLUMN_SPAN");
  r.rowSpan = GetIntValue("ROW_SPAN");
  r.title = GetValue("GRAPH_TITLE");
  r.xLabel = GetValue("X_AXIS_LABEL");
  r.yLabel = GetValue("Y_AXIS_LABEL");
  r.yScientific = GetBoolValue("Y_USE_SCIENTIFIC_NOTATION");
  r.showLegend = GetBoolValue("DISPLAY_LEGEND");
  r.legendPosition = GetValue("LEGEND_POSITION");
  r.legendShowSignal = GetBoolValue("DISPLAY_LEGEND_SIGNAL");
  r.legendShowFolder = GetBoolValue("DISPLAY_LEGEND_FOLDER");
  r.legendShowTag = GetBoolValue("DISPLAY_LEGEND_TAG");
  r.xScale = GetValue("X_AXIS_SCALE");
  r.yScale = GetValue("Y_AXIS_SCALE");
  r.xType = GetValue("X_DATA_TYPE");
  r.xName = XDataName();
  r.xComponent = ComponentFromText(GetValue("X_DATA_COMPONENT"), log);
  r.xFolder = GetValue("X_DATA_PROCESSED");
  r.yType = GetValue("Y_DATA_TYPE");
  r.yName = GetValue("Y_DATA_NAME");
  r.yComponent = ComponentFromText(GetValue("Y_DATA_COMPONENT"), log);
  r.yFolder = GetValue("Y_DATA_PROCESSED");
  const std::string files = GetValue("FILES_TO_GRAPH");
  // Any spelling of ALL_FILES is brought to capitals; a tag or GLOBAL is passed on as typed.
  r.filesToGraph = EqualsNoCase(files, "ALL_FILES") ? "ALL_FILES" : files;
  r.linkLookupFileSet = r.filesToGraph;
  r.legendText = GetValue("LEGEND_TEXT");
  r.lineColor = GetValue("LINE_COLOR");
  r.lineStyle = kw::reports::items::CanonicalLineStyleName(GetValue("LINE_STYLE"));
  r.lineBold = GetBoolValue("LINE_BOLD");
  r.showPoints = GetBoolValue("SHOW_POINTS");
  r.graphMean = GetBoolValue("GRAPH_MEAN");
  r.graphStdDev = GetBoolValue("GRAPH_STDDEV");
  r.meanColor = GetValue("MEAN_STDDEV_LINE_COLOR");
  r.meanLineStyle = kw::reports::items::CanonicalLineStyleName(GetValue("MEAN_STDDEV_LINE_STYLE"));
  // The band's hatch is named by the mean's style: solid under "Solid", horizontal otherwise.
  r.bandHatch = r.meanLineStyle;
  r.meanBold = GetBoolValue("MEAN_STDDEV_LINE_BOLD");
  r.useEventRange = GetBoolValue("USE_EVENT_RANGE");
  r.startEvent = GetValue("START_EVENT_LABEL");
  r.endEvent = GetValue("END_EVENT_LABEL");
  // Emptied first, so that events already in the request cannot mix with those of this command.
  r.intermediateEvents.clear();
  r.excludedEvents.clear();
  GetListValue("INTERMEDIATE_EVENTS", r.intermediateEvents);
  GetListValue("EXCLUDE_EVENTS", r.excludedEvents);
  r.useP2DStdDev = GetBoolValue("USE_P2D_STDDEV");
  // Evaluated directly and not through ComponentFromText, which would take 1 off a number: "2" has
  // to stay 2 here.
  r.stdDevComponent = EvaluateComponentParameter(GetValue("STDDEV_COMPONENT"), nullptr, log);
  r.useP2DBarGraph = GetBoolValue("USE_P2D_BARGRAPH");
  // Empty texts give a bar at position 0 with a width of 1.
  r.barPosition = NumberOr(*this, "P2D_BARGRAPH_POSITION", 0.0f);
  r.barWidth = NumberOr(*this, "P2D_BARGRAPH_WIDTH", 1.0f);
}

// Returns the graph that took the template, or null when the template could not be built or
// placed; the reason is then in the log, except where there is no object list to hold a new graph.
ReportGraph2D* CCommandReportMakeLineGraph::InsertGraph(const GraphRequest& r, CProcessingLog& log) {
  GraphTrace t;
  std::string refusal;
  std::vector<std::string> warnings;
  const bool built = r.BuildTemplate(t, refusal, warnings);
  // Warnings are logged whether or not the template was built, ahead of any refusal.
  for (const std::string& warning : warnings) log.AddString("\tError! " + warning, kCheckSeverity);
  if (!built) {
    log.AddString("\tError! " + refusal, kCheckSeverity);
    return nullptr;
  }
  // The command supplies no annotations.
  t.annotations.clear();
  return kw::commands::reports::PlaceGraphTemplate(r, std::move(t), {}, log);
}

namespace kw::commands::reports {

// Takes the template by value and moves it into the graph. All refusals over an item already at
// the place come before the first change, so a refused template leaves that graph as it was. The
// graph returned belongs to the object list.
ReportGraph2D* PlaceGraphTemplate(const GraphRequest& r, GraphTrace t, const std::vector<GraphEventEntry>& annotations,
                                  CProcessingLog& log) {
  const int32_t page = r.page;
  const int32_t column = r.column - 1;
  const int32_t row = r.row - 1;
  const int32_t columnExtent = r.columnSpan - 1;
  const int32_t rowExtent = r.rowSpan - 1;
  CInteractiveGraphViewItem* found = kw::reports::FindReportItemAt(page, column, row, columnExtent, rowExtent);
  // Owns a new graph until the list takes it over, and stays null when the template joins an
  // existing one; the end of the function tells the two cases apart by it.
  std::unique_ptr<ReportGraph2D> made;
  ReportGraph2D* graph = nullptr;
  if (found != nullptr) {
    graph = dynamic_cast<ReportGraph2D*>(found);
    if (graph == nullptr) {
      log.AddString("\tError! You cannot mix types of report objects at the same report location!!", kCheckSeverity);
      return nullptr;
    }
    if (graph->ContainsTemplate(t)) {
      log.AddString("\tError! GRAPH NOT ADDED: A duplicate graph template already exists at that location!",
                    kCheckSeverity);
      return nullptr;
    }
    // The item found need not cover exactly the cells asked for. A template can only share a graph
    // of the same position and size, so a graph at column 0 with extent 0 refuses a request with
    // COLUMN_SPAN 2.
    if (graph->column != column || graph->row != row || graph->columnSpan != columnExtent ||
        graph->rowSpan != rowExtent) {
      log.AddString(
          "\tError! GRAPH NOT ADDED: Both graphs must have the same dimensions, and be placed at the same position!",
          kCheckSeverity);
      return nullptr;
    }
  } else {
    made = std::make_unique<ReportGraph2D>();
    graph = made.get();
    // The display defaults of the graph form: grid, ticks and zero line from "GraphFormat".
    graph->ReadGraphFormatSettings("GraphFormat");
    graph->showLegend = r.showLegend;
    // Exactly one corner is set, after all four are cleared; any text other than UR, UL or LR
    // gives the lower left.
    graph->legendUpperLeft = graph->legendLowerLeft = graph->legendUpperRight = graph->legendLowerRight = false;
    if (EqualsNoCase(r.legendPosition, "UR")) {
      graph->legendUpperRight = true;
    } else if (EqualsNoCase(r.legendPosition, "UL")) {
      graph->legendUpperLeft = true;
    } else if (EqualsNoCase(r.legendPosition, "LR")) {
      graph->legendLowerRight = true;
    } else {
      graph->legendLowerLeft = true;
    }
    graph->legendUseSignalName = r.legendShowSignal;
    graph->legendUseFolderName = r.legendShowFolder;
    graph->legendUseTagName = r.legendShowTag;
  }
  // Replaces the whole set, also on a graph that already had annotations; an empty vector removes
  // them.
  graph->annotations = annotations;
  // -1 means no order was chosen. The count is taken before the push, so the third template of a
  // graph gets 2 and is numbered after 0 and 1.
  if (t.drawOrder == -1) t.drawOrder = static_cast<int32_t>(graph->templates.size());
  graph->templates.push_back(std::move(t));
  const int32_t xKind = r.XScaleKind();
  const int32_t yKind = r.YScaleKind();
  ApplyScaling(*graph, true, xKind);
  ApplyScaling(*graph, false, yKind);
  r.ApplyGraphSettings(*graph);
  graph->page = page;
  graph->column = column;
  graph->row = row;
  graph->columnSpan = columnExtent;
  graph->rowSpan = rowExtent;
  std::vector<std::string> names;
  // The template just pushed is the last one; t itself has been moved from and must not be used
  // any more.
  graph->BuildTracesFromTemplate(names, graph->templates.back());
  // Scaled a second time because the first calls came before the new template had any traces.
  ApplyScaling(*graph, true, xKind);
  ApplyScaling(*graph, false, yKind);
  if (made != nullptr && g_pObjList != nullptr) {
    g_pObjList->Add(std::move(made));
    RefreshReportPage(page, true);
  } else if (made != nullptr) {
    // With no list to own it, the new graph is destroyed on return, so its pointer must not be
    // handed out.
    return nullptr;
  }
  ReportChanged();
  return graph;
}

// Edits the graph's first template, or starts a new graph when graph is null. False means that the
// dialog was not accepted or the new graph was refused.
bool EditGraphInDialog(ReportGraph2D* graph, int32_t page, CProcessingLog& log) {
  kw::reports::items::GraphDialogValues values;
  if (graph != nullptr) {
    values.request = kw::reports::items::RequestForGraph(*graph, 0);
    values.modify = true;
    // The place as the graph stores it, rows before columns, unlike the request's column before
    // row.
    values.oldPlace = {graph->page, graph->row, graph->column, graph->rowSpan, graph->columnSpan};
  } else {
    // The page offered is at least 1, so a caller may pass 0 when no page is showing.
    values.request.page = std::max(page, 1);
  }
  if (!kw::pipeline::RunCommandDialog(values)) return false;
  std::vector<GraphEventEntry> global;
  // Only entries of scope 0 are handed to the graph as its own annotations.
  for (const GraphEventEntry& entry : values.request.annotations)
    if (entry.scope == 0) global.push_back(entry);
  const GraphRequest& r = values.request;
  if (graph == nullptr || graph->templates.empty()) return PlaceGraphTemplate(r, values.result, global, log) != nullptr;
  // The graph's first template is the one shown: it gives way to the new one, at the new place.
  const int32_t oldPage = graph->page;
  GraphTrace t = std::move(values.result);
  // Taken over before the old template goes, so that the replacement is drawn in the same turn as
  // the one it replaces.
  t.drawOrder = graph->templates.front().drawOrder;
  // Removal has to come before the insertion: afterwards index 0 would be the new template.
  graph->RemoveTemplate(0);
  graph->templates.insert(graph->templates.begin(), std::move(t));
  graph->annotations = global;
  graph->page = r.page;
  graph->column = r.column - 1;
  graph->row = r.row - 1;
  graph->columnSpan = r.columnSpan - 1;
  graph->rowSpan = r.rowSpan - 1;
  r.ApplyGraphSettings(*graph);
  std::vector<std::string> names;
  // The new template stands first here, not last as in PlaceGraphTemplate. The scaling follows the
  // building, so it is applied with the new traces in place.
  graph->BuildTracesFromTemplate(names, graph->templates.front());
  ApplyScaling(*graph, true, r.XScaleKind());
  ApplyScaling(*graph, false, r.YScaleKind());
  // A graph moved from page 1 to page 3 changes both pages, hence the old number saved above; one
  // that stays on its page needs a single refresh.
  RefreshReportPage(oldPage, false);
  if (r.page != oldPage) RefreshReportPage(r.page, true);
  ReportChanged();
  return true;
}

}  // namespace kw::commands::reports

// False comes only from the checks. A template refused by InsertGraph is reported through the log,
// and the command still returns true.
bool CCommandReportMakeLineGraph::Execute(CProcessingLog& log, bool /*haltOnError*/) {
  if (!CheckGraphSources(log)) return false;
  GraphRequest request;
  FillGraphRequest(request, log);
  InsertGraph(request, log);
  return true;
}

