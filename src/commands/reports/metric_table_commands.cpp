/*
 * Fills one table cell per selected signal, either in a table of an ODT document or in a new XML
 * table. The base class checks the parameters, turns the script text and the parallel lists into
 * cells, and hands them to the WriteCells of the derived command, which alone knows the output
 * format. The dialog functions make the same trip both ways: parameters become cells for editing,
 * and edited cells become parameters again. What ties a signal to its owner, row, column and text
 * is only the shared index in these lists, so their order must be kept together.
 */
#include "commands/reports/metric_table_commands.h"

#include "commands/event_creation/event_command_support.h"
#include "core/paths.h"
#include "exporters/export_columns.h"
#include "exporters/export_paths.h"
#include "exporters/odt_merge.h"
#include "exporters/signal_selections.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/command_signals.h"
#include "pipeline/interaction.h"
#include "workspace/file_list.h"

using namespace kw::exporters;

namespace {

// Returns a reference, possibly to the fallback itself, so the fallback must outlive the use of
// the result; a temporary would be unsuitable if the reference were kept.
const std::string& EntryOr(const std::vector<std::string>& list, size_t i, const std::string& fallback) {
  return i < list.size() ? list[i] : fallback;
}

}  // namespace

CCommandMetricTableBase::CCommandMetricTableBase(bool xml) : xml_(xml) {
  AddParameter("FILE_NAME", PARAM_TEXT, "", true);
  AddParameter("TABLE_NAME", PARAM_TEXT, "", xml);
  AddParameter("OWNERS", PARAM_TEXT, "", true);
  AddAliasedParameter(g_SignalTypesAliases, "", PARAM_TEXT, false);
  AddAliasedParameter(g_SignalFolderAliases, "ORIGINAL", PARAM_TEXT, true);
  AddAliasedParameter(g_SignalNamesAliases, "", PARAM_TEXT, true);
  AddAliasedParameter({"SIGNAL_COMPONENTS", "COMPONENT_SEQUENCE"}, "", PARAM_TEXT, true);
  DescribeNumber("SIGNAL_COMPONENTS", kw::pipeline::SignalComponents("ALL|X|Y|Z|R").Groups());
  AddParameter("ROW", PARAM_TEXT, "", true);
  AddParameter("COLUMN", PARAM_TEXT, "", true);
  // The place of each signal's cell: a row and a column of the table (from 1 in an XML table; in a
  // document's table a negative one counts from its end).
  DescribeNumbers({"ROW", "COLUMN"}, xml ? kw::pipeline::WholeNumber().List().AtLeast(1) : kw::pipeline::WholeNumber().List());
  // TEXT exists in the XML command only, and ReadMetricTableDialogValues tells the two commands
  // apart by its presence.
  if (xml) {
    AddParameter("TEXT", PARAM_TEXT, "", true);
    AddParameter("EXPORT_MEAN_AND_STD_DEV", PARAM_SWITCH, "FALSE", true);
  }
}

CCommandExportMetricsToODT::CCommandExportMetricsToODT() : CCommandMetricTableBase(false) {
  SetNames({"Export_Metric_Table_To_ODT"});
  Description = "Merge metrics to a table of an ODT document.";
}

CCommandExportXmlMetrics::CCommandExportXmlMetrics() : CCommandMetricTableBase(true) {
  SetNames({"Export_Signals_To_XML_Metric_Table"});
  Description = "Export metrics to a table formatted as an XML file.";
}

// The checks don't stop at the first failure, so the component error is logged even when an
// earlier parameter has already failed. The lists are tested only for being empty; their lengths
// are not compared with the number of signals.
bool CCommandMetricTableBase::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  bool ok = CheckSignalParameters(properties, log, false);
  if (properties.GetValue("TABLE_NAME").empty()) ok = false;
  for (const char* list : {"OWNERS", "ROW", "COLUMN"}) {
    if (properties.ListValue(list).empty()) ok = false;
  }
  // Without a component every value would be missing, and the document's paragraphs would be
  // emptied.
  if (properties.GetValue("SIGNAL_COMPONENTS").empty()) {
    log.AddEntry("\tError! SIGNAL_COMPONENTS is empty: name the component (X, Y, Z, R, a number or ALL) of each "
                 "signal.",
                 LOG_ERROR);
    ok = false;
  }
  return ok;
}

// The selections set the number of cells, and the other lists are read by index. With three
// selections and ROW holding two entries, the third cell (i = 2) gets an empty row; entries beyond
// the last selection are ignored.
std::vector<CExportTableCell> CCommandMetricTableBase::BuildMetricCells() {
  const std::vector<std::string> owners = ListValue("OWNERS");
  const std::vector<std::string> rows = ListValue("ROW");
  const std::vector<std::string> columns = ListValue("COLUMN");
  const std::vector<std::string> texts = xml_ ? ListValue("TEXT") : std::vector<std::string>{};
  std::vector<CSignalOutputSpec> selections;
  // Signals come from the script text, not from the single parameters, so the text has to be up to
  // date before this runs.
  ReadSignalSelectionsFromText(GetScriptText(), selections, *this);
  std::vector<CExportTableCell> cells;
  const std::string none;
  for (size_t i = 0; i < selections.size(); ++i) {
    const CSignalOutputSpec& selection = selections[i];
    CExportTableCell cell;
    cell.owner = EntryOr(owners, i, none);
    cell.signalType = SignalTypeName(selection.type);
    cell.folder = selection.folder;
    cell.name = selection.name;
    cell.row = EntryOr(rows, i, none);
    cell.column = EntryOr(columns, i, none);
    cell.legend = EntryOr(texts, i, none);
    const std::vector<std::string>& names = selection.components.names;
    // An XML cell takes the first component only, or an empty string when there is none. An ODT
    // cell keeps them all in one joined string, which ApplyMetricTableDialogValues splits again.
    cell.component = xml_ ? (names.empty() ? std::string() : names.front()) : JoinPlusList(names);
    cells.push_back(cell);
  }
  return cells;
}

// Having no selected files or no signals is logged but counts as success, so neither fails the
// run. The file test comes first: without selected files the parameters are not examined at all.
bool CCommandMetricTableBase::Execute(CProcessingLog& log, bool) {
  if (g_pWorkspaceFileList == nullptr || g_pWorkspaceFileList->GetSelectedCount() == 0) {
    log.AddMessage(21025);
    return true;
  }
  if (!ParametersAccepted(*this, log)) return false;
  const std::string fileName = GetValue("FILE_NAME");
  std::vector<CExportTableCell> cells = BuildMetricCells();
  if (cells.empty()) {
    log.AddEntry("\tWarning! - No signals found!", LOG_WARNING);
    return true;
  }
  if (!kw::exporters::CheckExportFolder(fileName, log)) return false;
  if (WriteCells(cells, log, fileName)) return true;
  // Added after whatever WriteCells logged itself. It is the only entry made here when the user
  // closes the ODT file choice without picking a file.
  log.AddMessage(25081);
  return false;
}

bool CCommandExportMetricsToODT::WriteCells(std::vector<CExportTableCell>& cells, CProcessingLog& log,
                                            const std::string& fileName) {
  std::string path = fileName;
  if (path.empty()) {
    const std::vector<std::string> chosen = kw::pipeline::PipelineInteraction().ChooseOpenFiles(
        "Export Metric Table to ODT", "ODT Files (*.odt)|*.odt|All Files (*.*)|*.*||", true, "");
    if (chosen.empty() || chosen.front().empty()) return false;
    path = chosen.front();
  }
  path = ResolveExportPath(path);
  // Values are stored in the caller's cells, which is why the parameter is not const.
  for (CExportTableCell& cell : cells) GatherMetricCellValues(cell, MetricOwnerRule::document);
  // A cell without a value keeps the document's text; with none the document is left as it is.
  std::vector<const CExportTableCell*> gathered;
  std::vector<CExportTableCell> valued;
  for (const CExportTableCell& cell : cells) {
    gathered.push_back(&cell);
    if (!cell.values.empty()) valued.push_back(cell);
  }
  if (!MetricCellsHaveValues(gathered, log)) return false;
  std::string error;
  if (!MergeIntoOdtTable(path, GetValue("TABLE_NAME"),
                         [&valued](XmlNode& table) { return FillOdtMetricCells(valued, table); }, error)) {
    // An empty error text after a failed merge is reported as a missing table or missing rows and
    // columns; otherwise the merge's own text is shown.
    log.AddEntry("\tError! " + (error.empty() ? "No table " + GetValue("TABLE_NAME") + " with the rows and columns of the "
                                                  "cells was found in " + path
                                              : error),
                 LOG_ERROR);
    return false;
  }
  log.AddMessageArg(24009, path);
  return true;
}

bool CCommandExportXmlMetrics::WriteCells(std::vector<CExportTableCell>& cells, CProcessingLog& log,
                                          const std::string& fileName) {
  // Tested before the layout, so a refused set of cells builds no table and writes no file. An
  // empty refusal means the size is accepted.
  if (const std::string refusal = kw::exporters::MetricTableSizeRefusal(cells, ScriptName()); !refusal.empty()) {
    log.AddEntry(refusal, LOG_ERROR);
    return false;
  }
  CExportTable table = LayOutMetricTable(cells, GetValue("TABLE_NAME"));
  return WriteXmlMetricTable(log, table, fileName);
}

bool CCommandMetricTableBase::EditParameters() {
  return kw::events::EditThroughDialog(*this, ReadMetricTableDialogValues(*this), ApplyMetricTableDialogValues);
}

MetricTableDialogValues ReadMetricTableDialogValues(CCommandMetricTableBase& command) {
  MetricTableDialogValues values;
  values.fileName = command.GetValue("FILE_NAME");
  values.tableName = command.GetValue("TABLE_NAME");
  values.xmlCommand = command.Find("TEXT") != nullptr;
  // The cells are read on a copy: a dialog cancelled leaves the command as it was.
  std::unique_ptr<CCommandBase> copy = command.CreateInstance();
  CopyCommandProperties(command, *copy);
  // The cast is unchecked: each derived command's CreateInstance must return a
  // CCommandMetricTableBase, as both do now.
  values.cells = static_cast<CCommandMetricTableBase&>(*copy).BuildMetricCells();
  return values;
}

// Each cell adds one entry to every list, even an empty one, so the indexes still match when
// BuildMetricCells reads them back. Skipping an empty row, say, would shift the rows of all later
// signals.
void ApplyMetricTableDialogValues(CCommandMetricTableBase& command, const MetricTableDialogValues& values) {
  command.SetValue("TABLE_NAME", values.tableName);
  command.SetValue("FILE_NAME", values.fileName);
  std::vector<std::string> owners, rows, columns, texts;
  std::vector<CSignalOutputSpec> selections;
  for (const CExportTableCell& cell : values.cells) {
    owners.push_back(cell.owner);
    rows.push_back(cell.row);
    columns.push_back(cell.column);
    texts.push_back(cell.legend);
    CSignalOutputSpec selection;
    selection.type = SignalTypeFromName(cell.signalType);
    selection.folder = cell.folder;
    selection.name = cell.name;
    selection.components.SetNames(values.xmlCommand ? std::vector<std::string>{cell.component}
                                                    : SplitComponentItems(cell.component));
    selections.push_back(selection);
  }
  command.SetListValue("OWNERS", owners);
  StoreSignalSelections(selections, command);
  command.SetListValue("ROW", rows);
  command.SetListValue("COLUMN", columns);
  if (values.xmlCommand) command.SetListValue("TEXT", texts);
  // Must come last: BuildMetricCells reads the signals from the script text, which has to reflect
  // the values set above.
  command.RefreshScriptText();
}
