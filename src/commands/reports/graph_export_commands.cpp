/*
 * Turns the list parameters of a graph export into one GraphLineSpec per line and hands these to a
 * writer. The shared base class owns the parameters, their checks and the order of Execute, and
 * the two derived commands supply only their names and WriteLines, one for an ODT document and one
 * for a set of XML or text files. BuildLines serves both the export and the dialog, with gaps
 * filled for the first and left open for the second. The table kLineLists links parameter names to
 * line fields, and it is used for reading into lines as well as for writing the dialog's lines
 * back.
 */
#include "commands/reports/graph_export_commands.h"

#include <algorithm>

#include "commands/event_creation/event_command_support.h"
#include "core/program_messages.h"
#include "exporters/export_columns.h"
#include "exporters/export_paths.h"
#include "core/paths.h"
#include "exporters/odt_chart.h"
#include "exporters/signal_selections.h"
#include "pipeline/command_signals.h"
#include "pipeline/interaction.h"
#include "workspace/file_list.h"

using namespace kw::exporters;

namespace {

// The list parameters of a line, but OWNERS, with the field each fills.
struct LineList {
  const char* name;
  // Returns the address of the field inside the given line, so one entry works for both reading
  // and writing. It takes a line that can be changed, which is why callers with a const line need
  // a copy.
  std::string* (*field)(GraphLineSpec&);
};
// The lambdas capture nothing and so convert to plain function pointers, which lets the table be
// constexpr. A parameter added here is picked up by BuildLines and by ApplyGraphExportDialogValues
// without further code.
constexpr LineList kLineLists[] = {
    {"XSIGNAL_TYPE", [](GraphLineSpec& l) { return &l.x.signalType; }},
    {"XSIGNAL_FOLDER", [](GraphLineSpec& l) { return &l.x.folder; }},
    {"XSIGNAL_NAME", [](GraphLineSpec& l) { return &l.x.name; }},
    {"XSIGNAL_COMPONENTS", [](GraphLineSpec& l) { return &l.x.component; }},
    {"XSIGNAL_RANGE", [](GraphLineSpec& l) { return &l.x.range; }},
    {"XSIGNAL_MIN", [](GraphLineSpec& l) { return &l.x.minimum; }},
    {"XSIGNAL_MAX", [](GraphLineSpec& l) { return &l.x.maximum; }},
    {"YSIGNAL_TYPE", [](GraphLineSpec& l) { return &l.y.signalType; }},
    {"YSIGNAL_FOLDER", [](GraphLineSpec& l) { return &l.y.folder; }},
    {"YSIGNAL_NAME", [](GraphLineSpec& l) { return &l.y.name; }},
    {"YSIGNAL_COMPONENTS", [](GraphLineSpec& l) { return &l.y.component; }},
    {"YSIGNAL_RANGE", [](GraphLineSpec& l) { return &l.y.range; }},
    {"YSIGNAL_MIN", [](GraphLineSpec& l) { return &l.y.minimum; }},
    {"YSIGNAL_MAX", [](GraphLineSpec& l) { return &l.y.maximum; }},
    {"LINE_STYLE", [](GraphLineSpec& l) { return &l.lineStyle; }},
    {"LINE_COLOR", [](GraphLineSpec& l) { return &l.lineColour; }},
    {"LINE_LEGEND", [](GraphLineSpec& l) { return &l.legend; }},
};

// The number of lines a graph export draws: the longest of the lists that give each line an entry
// (a list of one entry serves every line), so that one X signal against two Y signals is two lines.
size_t LineCount(const CCommandProperties& properties) {
  size_t lines = 0;
  // OWNERS and the MIN and MAX lists are left out, so extra entries in them add no lines. With
  // three Y names, one X name and one colour the count is 3.
  for (const char* name : {"XSIGNAL_NAME", "XSIGNAL_TYPE", "XSIGNAL_FOLDER", "XSIGNAL_COMPONENTS", "XSIGNAL_RANGE",
                           "YSIGNAL_NAME", "YSIGNAL_TYPE", "YSIGNAL_FOLDER", "YSIGNAL_COMPONENTS", "YSIGNAL_RANGE",
                           "LINE_STYLE", "LINE_COLOR", "LINE_LEGEND"})
    lines = std::max(lines, properties.ListValue(name).size());
  return lines;
}

// The legend of a line given none: its Y signal's name and component.
std::string DefaultLegend(const GraphLineSpec& line) {
  return line.y.component.empty() ? line.y.name : line.y.name + " " + line.y.component;
}

}  // namespace

// The flag decides whether GRAPH_NAME exists at all, and it is kept because the dialog functions
// must not read or set that parameter when it does not. Names and description are left to the
// derived constructors.
CCommandGraphExportBase::CCommandGraphExportBase(bool graphName) : graphName_(graphName) {
  AddParameter("FILE_NAME", PARAM_TEXT, "", true);
  if (graphName) AddParameter("GRAPH_NAME", PARAM_TEXT, "", false);
  AddParameter("OWNERS", PARAM_TEXT, "", true);
  for (const char axis : {'X', 'Y'}) {
    const std::string prefix = std::string(1, axis) + "SIGNAL_";
    AddParameter(prefix + "TYPE", PARAM_TEXT, "", false);
    AddParameter(prefix + "FOLDER", PARAM_TEXT, "ORIGINAL", true);
    AddParameter(prefix + "NAME", PARAM_TEXT, "", true);
    AddParameter(prefix + "COMPONENTS", PARAM_TEXT, "", true);
    DescribeNumber(prefix + "COMPONENTS", kw::pipeline::SignalComponents("ALL|X|Y|Z|R").Groups());
    // The default range differs by axis: NORMALIZE for X, MAXMIN for Y.
    AddParameter(prefix + "RANGE", PARAM_TEXT, axis == 'X' ? "NORMALIZE" : "MAXMIN", true);
    AddParameter(prefix + "MIN", PARAM_TEXT, "", true);
    AddParameter(prefix + "MAX", PARAM_TEXT, "", true);
  }
  AddParameter("LINE_COLOR", PARAM_TEXT, "#000000", true);
  AddParameter("LINE_STYLE", PARAM_TEXT, "SOLID", true);
  AddParameter("LINE_LEGEND", PARAM_TEXT, "", true);
  AddParameter("EVENT_SEQUENCE", PARAM_TEXT, "", true);
  AddParameter("EXCLUDE_EVENTS", PARAM_TEXT, "", true);
  AddParameter("NORMALIZE_DATA", PARAM_SWITCH, "FALSE", true);
  AddParameter("NORMALIZE_POINTS", PARAM_INT, "101", true);
  AddParameter("EXPORT_MEAN_AND_STD_DEV", PARAM_SWITCH, "FALSE", true);
  DescribeNumbers({"XSIGNAL_MIN", "XSIGNAL_MAX", "YSIGNAL_MIN", "YSIGNAL_MAX"}, kw::pipeline::RealNumber());
  DescribeNumber("NORMALIZE_POINTS", kw::pipeline::NormalizedPoints());
}

CCommandExportSignalsToODT::CCommandExportSignalsToODT() : CCommandGraphExportBase(true) {
  SetNames({"Export_Signals_To_ODT_Graph"});
  Description = "Merge a graph of signals into an ODT document.";
}

CCommandExportXmlSignals::CCommandExportXmlSignals() : CCommandGraphExportBase(false) {
  SetNames({"Export_Signals_To_XML_Graph"});
  Description = "Export signals to a 2D graph formatted as an XML file.";
}

bool CCommandGraphExportBase::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  bool ok = true;
  CheckRequiredParameters(ok, log, properties, *this);
  // The owners have a check of their own, since they are not among the lists that set or must fit
  // the number of lines.
  if (properties.ListValue("OWNERS").empty()) {
    log.AddMessage(kw::messages::kGraphWithoutOwners);
    ok = false;
  }
  struct Empty {
    const char* name;
    int32_t message;
  };
  // These lists need at least one entry. Ranges are missing here because the count check below
  // catches an empty one once there is a line to draw.
  static const Empty kEmpty[] = {{"XSIGNAL_TYPE", 25062}, {"XSIGNAL_FOLDER", 24239}, {"XSIGNAL_NAME", 25063},
                                 {"XSIGNAL_COMPONENTS", 25063}, {"YSIGNAL_TYPE", 25062}, {"YSIGNAL_FOLDER", 24239},
                                 {"YSIGNAL_NAME", 25063}, {"YSIGNAL_COMPONENTS", 25063}, {"LINE_STYLE", 25062},
                                 {"LINE_COLOR", 25062}};
  for (const Empty& list : kEmpty) {
    if (properties.ListValue(list.name).empty()) {
      log.AddMessage(list.message);
      ok = false;
    }
  }
  // Taken from all the counted lists, so one list that is too long makes the others fail the check
  // below, not itself.
  const size_t lines = LineCount(properties);
  static const Empty kCounts[] = {{"XSIGNAL_NAME", 24240}, {"XSIGNAL_TYPE", 24241}, {"XSIGNAL_FOLDER", 24242},
                                  {"XSIGNAL_RANGE", 24241}, {"YSIGNAL_NAME", 24240}, {"YSIGNAL_TYPE", 24241},
                                  {"YSIGNAL_FOLDER", 24242}, {"YSIGNAL_RANGE", 24241}, {"LINE_STYLE", 24241},
                                  {"LINE_COLOR", 24241}};
  for (const Empty& list : kCounts) {
    const size_t count = properties.ListValue(list.name).size();
    const bool nameList = list.message == 24240;
    // One entry serves all lines, otherwise there must be one for each. With three lines, two
    // colours are refused. An empty name list is passed over, as the loop above has already
    // reported it.
    if ((nameList && count == 0) || count == 1 || count == lines) continue;
    log.AddMessage(list.message);
    ok = false;
  }
  // Without legends each line is named by its Y signal (BuildLines); given, one serves every line
  // or each line has its own.
  if (const size_t legends = properties.ListValue("LINE_LEGEND").size(); legends > 1 && legends != lines) {
    if (!log.IsOff())
      log.AddEntry("\tError! LINE_LEGEND gives " + std::to_string(legends) + " legends for " + std::to_string(lines) +
                       " lines: give one legend for every line, or one for each.",
                   LOG_ERROR);
    ok = false;
  }
  return ok;
}

// With completed true the lines are ready for a writer: named, with a legend and at least two
// events. With false, gaps stay gaps, so that the dialog does not show made-up legends or events
// and write them back into the command.
std::vector<GraphLineSpec> CCommandGraphExportBase::BuildLines(bool completed) {
  const std::vector<std::string> owners = ListValue("OWNERS");
  const size_t count = LineCount(*this);
  std::vector<EventSequenceFilter> definitions;
  ReadEventSequenceDefinitions(*this, definitions);
  std::vector<std::vector<std::string>> lists;
  // Read once before the loop and kept in the order of kLineLists, so that lists[l] belongs to
  // kLineLists[l].
  for (const LineList& list : kLineLists) lists.push_back(ListValue(list.name));
  std::vector<GraphLineSpec> lines;
  GraphLineSpec line;
  for (size_t i = 0; i < count; ++i) {
    // The same object is filled again for each line; without the reset, events and other fields of
    // the line before would carry over.
    line.Reset();
    if (completed) line.seriesName = "Line_" + std::to_string(i);
    // One owner serves every line.
    if (owners.size() == 1) {
      line.owners = owners.front();
    } else if (i < owners.size()) {
      // With two or more owners, a line beyond the end of the list keeps the owner that Reset
      // left. The first owner is not repeated in that case.
      line.owners = owners[i];
    }
    for (size_t l = 0; l < std::size(kLineLists); ++l) {
      const std::vector<std::string>& entries = lists[l];
      // A line past the end of a list takes its first entry: "SOLID" alone gives SOLID for each
      // line, and of components X, Y on three lines the third gets X again. An empty list leaves
      // the field as Reset set it.
      if (!entries.empty()) *kLineLists[l].field(line) = i < entries.size() ? entries[i] : entries.front();
    }
    // Event definitions are matched to lines by position. A line with no definition gets no events
    // here, and when completed it runs from BOF to EOF.
    if (i < definitions.size()) {
      for (const std::string& label : definitions[i].eventSequence) {
        // Empty labels are dropped for the export but kept for the dialog, which gets the
        // definition just as it was read.
        if (!completed || !label.empty()) line.eventSequence.push_back(label);
      }
      for (const std::string& label : definitions[i].excludedEvents) {
        if (!completed || !label.empty()) line.excludedEvents.push_back(label);
      }
    }
    if (completed) {
      if (line.legend.empty()) line.legend = DefaultLegend(line);
      // The order of these two steps matters: an empty sequence first becomes BOF and then, now
      // holding one label, gains EOF. A sequence with one label, say RHS, becomes RHS, EOF.
      if (line.eventSequence.empty()) line.eventSequence.push_back("BOF");
      if (line.eventSequence.size() == 1) line.eventSequence.push_back("EOF");
    }
    lines.push_back(line);
  }
  return lines;
}

// The steps run from cheap to costly: selection, parameters, lines, folder, then writing. No
// selected file is logged but counts as success, while refused parameters, a refused folder or a
// failed write return false.
bool CCommandGraphExportBase::Execute(CProcessingLog& log, bool) {
  if (g_pWorkspaceFileList == nullptr || g_pWorkspaceFileList->GetSelectedCount() == 0) {
    log.AddMessage(21025);
    return true;
  }
  if (!ParametersAccepted(*this, log)) return false;
  const std::string fileName = GetValue("FILE_NAME");
  std::vector<GraphLineSpec> lines = BuildLines(true);
  if (ListValue("LINE_LEGEND").empty())
    log.AddString("\tInfo! No LINE_LEGEND was given: each line is named by its Y signal and component.",
                  LOG_INFORMATION);
  if (!kw::exporters::CheckExportFolder(fileName, log)) return false;
  // False here covers a failed write and, for the XML command, a file question that was left
  // unanswered; both end with the same message.
  if (WriteLines(lines, log, fileName)) return true;
  log.AddMessage(25081);
  return false;
}

bool CCommandExportSignalsToODT::WriteLines(std::vector<GraphLineSpec>& lines, CProcessingLog& log,
                                            const std::string& fileName) {
  // Filled in by the exporter and used only for the log line, so the log shows the exporter's name
  // for the result and not the parameter's text.
  std::string written;
  if (!ExportGraphToOdt(log, lines, fileName, GetValue("GRAPH_NAME"), written)) return false;
  log.AddMessageArg(24009, written);
  return true;
}

bool CCommandExportXmlSignals::WriteLines(std::vector<GraphLineSpec>& lines, CProcessingLog& log,
                                          const std::string& fileName) {
  std::string chosen = fileName;
  if (chosen.empty()) {
    // The question names the four files written, not the name chosen.
    const kw::pipeline::ScopedSaveQuestionFiles asked(kw::exporters::GraphXmlFileNames);
    chosen = kw::pipeline::PipelineInteraction().ChooseSaveFile(
        "Export Signals to XML Formatted Graph",
        XmlOutput ? "XML Files (*.xml)|*.xml|All Files (*.*)|*.*||" : "TXT Files (*.txt)|*.txt|All Files (*.*)|*.*||",
        "");
    // No name chosen means that nothing is written, and Execute reports the failure.
    if (chosen.empty()) return false;
  }
  // The writer logs each of the four files it writes.
  return ExportGraphToXmlFiles(lines, chosen, log);
}

bool CCommandGraphExportBase::EditParameters() {
  return kw::events::EditThroughDialog(*this, ReadGraphExportDialogValues(*this), ApplyGraphExportDialogValues);
}

// Reads the lines with completed false, so the dialog starts from what the command really says.
GraphExportDialogValues ReadGraphExportDialogValues(CCommandGraphExportBase& command) {
  GraphExportDialogValues values;
  values.fileName = command.GetValue("FILE_NAME");
  values.showGraphName = command.HasGraphName();
  if (values.showGraphName) values.graphName = command.GetValue("GRAPH_NAME");
  values.lines = command.BuildLines(false);
  return values;
}

// The reverse of ReadGraphExportDialogValues. Each list is written with one entry per line, so a
// single colour that served three lines is handed over as three equal entries, and the position in
// each list stays the line's number.
void ApplyGraphExportDialogValues(CCommandGraphExportBase& command, const GraphExportDialogValues& values) {
  command.SetValue("FILE_NAME", values.fileName);
  if (command.HasGraphName()) command.SetValue("GRAPH_NAME", values.graphName);
  std::vector<std::string> owners;
  for (const GraphLineSpec& line : values.lines) owners.push_back(line.owners);
  command.SetListValue("OWNERS", owners);
  for (const LineList& list : kLineLists) {
    std::vector<std::string> entries;
    // The line is copied because the table's functions ask for one that can be changed, while
    // values is const.
    for (GraphLineSpec line : values.lines) entries.push_back(*list.field(line));
    command.SetListValue(list.name, entries);
  }
  std::vector<EventSequenceFilter> definitions;
  // One definition per line, also for a line without events, so that BuildLines finds the events
  // of line i again at position i.
  for (const GraphLineSpec& line : values.lines) definitions.push_back({line.eventSequence, line.excludedEvents});
  StoreEventSequences(definitions, command);
  command.RefreshScriptText();
}
