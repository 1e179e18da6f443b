/*
 * Exports signals of the selected files as one text, P2D or XML file. Execute expands the
 * parameters into selections, reports signals and events that no selected file has, drops the
 * selections whose events are absent, and passes the rest to WriteSignalExport. That method builds
 * the columns, picks their values and composes the whole text in memory before one write.
 * CheckParameters tests how the lists fit together, and two free functions carry the parameters
 * into the dialog's values and back.
 */
#include "commands/file_save_export/output_signals_command.h"

#include <algorithm>
#include <filesystem>

#include "commands/event_creation/event_command_support.h"
#include "core/paths.h"
#include "core/safe_write.h"
#include "data/motionfile/motion_file.h"
#include "data/signal_types.h"
#include "exporters/export_columns.h"
#include "exporters/export_paths.h"
#include "exporters/signal_files.h"
#include "exporters/signal_selections.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/command_signals.h"
#include "pipeline/interaction.h"
#include "workspace/file_list.h"

using namespace kw::exporters;

namespace {

// Pairs of shown text and file patterns, parted by bars and closed by a double bar. The patterns
// inside one pair are parted by semicolons.
constexpr const char* kFilter =
    "ASCII Text File (*.txt, *.p2d, *.xml)|*.txt;*.p2d;*.xml|XML File (*.xml)|*.xml|P2D File (*.p2d)|*.p2d|All Files "
    "(*.*)|*.*||";

std::vector<std::string> ListOf(const CCommandProperties& properties, const std::string& name) {
  std::vector<std::string> items;
  properties.GetListValue(name, items);
  return items;
}

// The header's file text: the motion file's path, or its name alone, when the workspace has it.
FileLabelText HeaderFileText(bool shortNames) {
  // The flag is captured by value because the returned function is called after this one has
  // ended. The workspace is looked up at each call, and a label without a file there is returned
  // unchanged.
  return [shortNames](const std::string& label) {
    ZIdCapDataFile* file = g_pWorkspaceFileList != nullptr ? g_pWorkspaceFileList->FindFile(label) : nullptr;
    if (file == nullptr) return label;
    return shortNames ? file->GetShortFileName() : file->GetFileName();
  };
}

}  // namespace

CCommandOutputSignals::CCommandOutputSignals() {
  SetNames({"Export_Data_To_Ascii_File", "Output_Signals"});
  Description = "Exports the specified signals to an ascii text file.";
  AddParameter("FILE_NAME", PARAM_TEXT, "", true);
  AddAliasedParameter(g_SignalTypesAliases, "", PARAM_TEXT, false);
  AddAliasedParameter(g_SignalNamesAliases, "", PARAM_TEXT, true);
  AddAliasedParameter(g_SignalFolderAliases, "ORIGINAL", PARAM_TEXT, true);
  AddAliasedParameter(g_SignalComponentsAliases, "", PARAM_TEXT, true);
  AddParameter("COMPONENT_SEQUENCE", PARAM_TEXT, "", true);
  // Both component lists share one rule, so that a sequence accepts the same letters as the single
  // choice.
  DescribeNumbers({"SIGNAL_COMPONENTS", "COMPONENT_SEQUENCE"}, kw::pipeline::SignalComponents("ALL|X|Y|Z|R").Groups());
  AddParameter("SIGNAL_PRECISION", PARAM_TEXT, "", true);
  AddAliasedParameter({"START_LABEL", "NORMALIZE_START_LABEL", "NORMALISE_START_LABEL"}, "", PARAM_TEXT, true);
  AddAliasedParameter({"END_LABEL", "NORMALIZE_END_LABEL", "NORMALISE_END_LABEL"}, "", PARAM_TEXT, true);
  AddParameter("EVENT_SEQUENCE", PARAM_TEXT, "", true);
  AddParameter("EXCLUDE_EVENTS", PARAM_TEXT, "", true);
  AddParameter("USE_POINT_RATE", PARAM_SWITCH, "FALSE", true);
  AddParameter("NORMALIZE_DATA", PARAM_SWITCH, "FALSE", true);
  AddParameter("NORMALIZE_POINTS", PARAM_TEXT, "101", true);
  // Per signal or event range: the points of a normalised curve, the decimals of a value.
  DescribeNumber("NORMALIZE_POINTS", kw::pipeline::NormalizedPoints().List());
  DescribeNumber("SIGNAL_PRECISION", kw::pipeline::WholeNumber().List().AtLeast(0).AtMost(17));
  AddParameter("EXPORT_MEAN_AND_STD_DEV", PARAM_SWITCH, "FALSE", true);
  AddParameter("USE_P2D_FORMAT", PARAM_SWITCH, "FALSE", true);
  AddParameter("USE_XML_FORMAT", PARAM_SWITCH, "FALSE", true);
  // This parameter and the two after it are declared as text but read with GetBoolValue, so they
  // hold TRUE or FALSE like the switches.
  AddParameter("USE_SHORT_FILENAME", PARAM_TEXT, "FALSE", true);
  AddParameter("EXPORT_EMPTY_SIGNALS", PARAM_TEXT, "FALSE", true);
  AddParameter("EXPORT_WITHOUT_HEADER", PARAM_TEXT, "FALSE", true);
}

// Faults are gathered in ok and the checks go on, so one run can log several of them. The shared
// signal checks come first, then the rules between the lists of this command.
bool CCommandOutputSignals::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  bool ok = CheckSignalParameters(properties, log, true);
  CheckRequiredParameters(ok, log, properties, *this);
  const std::vector<std::string> names = ListOf(properties, "SIGNAL_NAMES");
  const std::vector<std::string> points = ListOf(properties, "NORMALIZE_POINTS");
  std::vector<std::vector<std::string>> groups;
  properties.GetNestedListValue("EVENT_SEQUENCE", groups);
  const bool normalize = properties.GetBoolValue("NORMALIZE_DATA");
  // The rules for event ranges apply when both signal names and an event sequence are given;
  // otherwise there is nothing to pair up.
  if (!names.empty() && !groups.empty()) {
    for (const auto& group : groups) {
      // One event bounds no range. A group holding a single empty text is let through, since it
      // names no event at all.
      if (group.size() == 1 && !group[0].empty()) {
        log.AddEntry("\tError! You cannot have an EVENT_SEQUENCE with only one event listed!", LOG_INFORMATION);
        ok = false;
      }
    }
    // A single range passes without a count test, whatever the number of signals. From two ranges
    // on they are paired with the signals: three names with three ranges pass, three names with
    // two fail.
    if (groups.size() >= 2) {
      if (groups.size() != names.size()) {
        log.AddEntry("\tError! There must be the same number of event ranges as there are signals!", LOG_INFORMATION);
        ok = false;
      } else if (normalize && points.empty()) {
        log.AddEntry("\tError! - You must specify the number of points to normalize to!", LOG_INFORMATION);
        ok = false;
      } else if (normalize && points.size() != 1 && points.size() != groups.size()) {
        log.AddEntry("\tError! - You must specify the same number of NORMALIZE_POINTS as event ranges!",
                     LOG_INFORMATION);
        ok = false;
      }
    }
  }
  return ok;
}

// The current values are read before the dialog opens, and ApplyOutputSignalsDialogValues is
// handed over as the function that stores the edited ones.
bool CCommandOutputSignals::EditParameters() {
  return kw::events::EditThroughDialog(*this, ReadOutputSignalsDialogValues(*this), ApplyOutputSignalsDialogValues);
}

// No selected file, refused parameters and an empty list of selections end with true. Signals or
// events that no file has, a refused folder and a failed write end with false.
bool CCommandOutputSignals::Execute(CProcessingLog& log, bool) {
  if (g_pWorkspaceFileList == nullptr || g_pWorkspaceFileList->GetSelectedCount() == 0) {
    log.AddMessage(21025);
    return true;
  }
  if (!ParametersAccepted(*this, log)) return true;
  // Every signal of a type and folder is every signal the selected files have of it.
  std::vector<std::string> selected;
  for (int32_t i = 0; i < g_pWorkspaceFileList->GetSelectedCount(); ++i)
    selected.push_back(g_pWorkspaceFileList->GetSelectedName(i));
  std::vector<CSignalOutputSpec> selections;
  ExpandSignalSelections(*this, GetScriptText(), selections, &selected);
  if (selections.empty()) {
    log.AddMessage(25068);
    return true;
  }
  // A named signal no selected file has exports nothing: said by name, and with none found no
  // file is written.
  std::vector<std::string> missing;
  bool anyFound = false;
  // The inner loop stops at the first selected file that has the signal, as one is enough. A
  // selection with an empty name counts as found without a search.
  for (const CSignalOutputSpec& selection : selections) {
    bool found = selection.name.empty();  // every signal of the type and folder
    for (int32_t i = 0; !found && i < g_pWorkspaceFileList->GetSelectedCount(); ++i)
      found = static_cast<bool>(kw::exporters::FindExportSignal(g_pWorkspaceFileList->GetSelectedName(i), selection));
    if (found) {
      anyFound = true;
    } else {
      missing.push_back(SignalTypeName(selection.type) + "::" + selection.folder + "::" + selection.name);
    }
  }
  // The messages wait until each selection has been looked up, because anyFound decides their
  // weight. With one of two names found the other is a warning; with neither found both are errors
  // and the command stops.
  for (const std::string& signal : missing) {
    log.AddString((anyFound ? "\tWarning! " : "\tError! ") + ScriptName() + ": no selected file has the signal " +
                      signal + (anyFound ? "; it is left out." : "; no file was written."),
                  anyFound ? LOG_WARNING : LOG_ERROR);
  }
  if (!anyFound) return false;
  // So is a range between events no selected file has (a misspelt label): its signals are left
  // out, and with none left no file is written.
  std::vector<std::string> absentEvents;
  std::vector<CSignalOutputSpec> ranged;
  for (const CSignalOutputSpec& selection : selections) {
    // One absent event is enough to drop the selection, since its range could not be closed. A
    // label shared by several selections is collected once, so it is reported once.
    const std::vector<std::string> absent = kw::exporters::EventsNoFileHas(selection.eventSequence, selected);
    for (const std::string& label : absent)
      if (std::find(absentEvents.begin(), absentEvents.end(), label) == absentEvents.end()) absentEvents.push_back(label);
    if (absent.empty()) ranged.push_back(selection);
  }
  for (const std::string& label : absentEvents) {
    log.AddString((ranged.empty() ? "\tError! " : "\tWarning! ") + ScriptName() + ": no selected file has the event " +
                      label + (ranged.empty() ? "; no file was written." : "; the signals of its range are left out."),
                  ranged.empty() ? LOG_ERROR : LOG_WARNING);
  }
  if (ranged.empty()) return false;
  // From here on, the selections are those whose events were all found in some selected file; the
  // emptied ranged list is not used again.
  selections = std::move(ranged);
  const std::string fileName = GetValue("FILE_NAME");
  // The folder is tested before any column is built and before the user could be asked for a file.
  if (!kw::exporters::CheckExportFolder(fileName, log)) return false;
  std::string path;
  if (WriteSignalExport(selections, log, fileName, path)) {
    log.AddMessageArg(24009, path);
    return true;
  }
  log.AddMessage(25081);
  return false;
}

// The path is handed back as soon as it is resolved, so it can be set even when the result is
// false. After a cancelled file choice it is left as the caller passed it.
bool CCommandOutputSignals::WriteSignalExport(const std::vector<CSignalOutputSpec>& selections, CProcessingLog& log,
                                              const std::string& fileName, std::string& path) {
  std::string chosen = fileName;
  if (chosen.empty()) {
    chosen = kw::pipeline::PipelineInteraction().ChooseSaveFile("Select Output ASCII File", kFilter, "");
    if (chosen.empty()) return false;
  }
  path = ResolveExportPath(chosen);
  // The error_code form reports a failure without throwing, and the resolved path then stays in
  // use. Normalising removes detours: out/../a.txt ends as a.txt in the folder above out.
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (!error) path = absolute.lexically_normal().string();

  ExportColumnOptions options;
  options.meanAndStdDev = GetBoolValue("EXPORT_MEAN_AND_STD_DEV");
  options.normalize = GetBoolValue("NORMALIZE_DATA");
  options.usePointRate = GetBoolValue("USE_POINT_RATE");
  options.exportEmpty = GetBoolValue("EXPORT_EMPTY_SIGNALS");
  std::vector<CExportColumn> columns;
  // The mean and deviation columns are asked for first, then those of the files, in the same
  // vector. ChooseExportValues comes after both, so it sees the complete set.
  if (options.meanAndStdDev) BuildMeanAndStdDevColumns(columns, selections, options);
  BuildAllExportColumns(columns, selections, options);
  ChooseExportValues(columns, options);
  // Nothing to write (no instance of the event range in any file): the old file is kept.
  if (!options.exportEmpty && !AnyColumnHasValues(columns)) {
    log.AddString("\tError! " + ScriptName() + ": no selected file has a frame of the signals in the range asked for; " +
                      path + " was not written.",
                  LOG_ERROR);
    return false;
  }

  // The text is composed completely before WriteExportFile is called. XML is tested first, so it
  // wins when the P2D switch is on as well.
  std::string text;
  if (GetBoolValue("USE_XML_FORMAT")) {
    WriteSignalXml(text, columns);
  } else {
    SignalTextOptions textOptions;
    textOptions.p2d = GetBoolValue("USE_P2D_FORMAT");
    // This flag is for an export of exactly one selection whose type is P2D; a second selection of
    // any type turns it off.
    textOptions.singleP2D = selections.size() == 1 && selections.front().type == SignalTypes::P2D;
    textOptions.withoutHeader = GetBoolValue("EXPORT_WITHOUT_HEADER");
    textOptions.fileLabelText = HeaderFileText(GetBoolValue("USE_SHORT_FILENAME"));
    textOptions.path = path;
    WriteSignalText(text, log, columns, textOptions);
  }
  return kw::exporters::WriteExportFile(path, text, log, false);
}

// The signal rows are taken from the script text, unlike the other fields, which are read as
// single values. That text therefore has to be up to date when this is called.
kw::exporters::OutputSignalsDialogValues ReadOutputSignalsDialogValues(CCommandOutputSignals& command) {
  OutputSignalsDialogValues values;
  values.fileName = command.GetValue("FILE_NAME");
  values.usePointRate = command.GetBoolValue("USE_POINT_RATE");
  values.meanAndStdDev = command.GetBoolValue("EXPORT_MEAN_AND_STD_DEV");
  values.p2d = command.GetBoolValue("USE_P2D_FORMAT");
  values.xml = command.GetBoolValue("USE_XML_FORMAT");
  values.normalize = command.GetBoolValue("NORMALIZE_DATA");
  values.shortFileNames = command.GetBoolValue("USE_SHORT_FILENAME");
  values.withoutHeader = command.GetBoolValue("EXPORT_WITHOUT_HEADER");
  CCommandBase::AddSignalParameters(command, command.GetScriptText(), values.rows);
  return values;
}

void ApplyOutputSignalsDialogValues(CCommandOutputSignals& command, const kw::exporters::OutputSignalsDialogValues& values) {
  // Switches are stored as the words TRUE and FALSE, the same form as their defaults in the
  // constructor.
  auto flag = [&](const char* name, bool on) { command.SetValue(name, on ? "TRUE" : "FALSE"); };
  command.SetValue("FILE_NAME", values.fileName);
  // The old range labels are emptied before the rows are stored, so no former range is left beside
  // the event sequences of the new rows.
  command.SetValue("START_LABEL", "");
  command.SetValue("END_LABEL", "");
  StoreSignalSelections(values.rows, command);
  flag("USE_POINT_RATE", values.usePointRate);
  flag("NORMALIZE_DATA", values.normalize);
  flag("EXPORT_MEAN_AND_STD_DEV", values.meanAndStdDev);
  flag("USE_P2D_FORMAT", values.p2d);
  flag("USE_XML_FORMAT", values.xml);
  flag("USE_SHORT_FILENAME", values.shortFileNames);
  flag("EXPORT_WITHOUT_HEADER", values.withoutHeader);
  // This comes last, so that the refreshed script text takes in all the values set above.
  command.RefreshScriptText();
}
