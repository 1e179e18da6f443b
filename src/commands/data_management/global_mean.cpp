/*
 * Averages signals that are cut between events and normalized to a set number of points, and backs
 * the dialog that edits this command. The dialog path reads the parameters into a list of
 * selections, lets the editor change it and writes it back on acceptance. Execute expands the
 * selections, cuts each signal found into instances, makes a one-column row of each and passes the
 * rows to WriteMean, per file, per library workspace and for GLOBAL. Result rows enter the shared
 * table before their mean is computed, so a mean that fails must take its row out again.
 */
#include "commands/data_management/global_mean.h"

#include <algorithm>
#include <cstdlib>

#include "commands/data_management/folder_commands.h"
#include "commands/data_management/signal_instances.h"
#include "commands/signal_math/signal_command_support.h"
#include "core/processing_log.h"
#include "data/data_table.h"
#include "data/row_statistics.h"
#include "exporters/signal_selections.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/command_dialogs.h"
#include "pipeline/command_signals.h"
#include "pipeline/result_signals.h"
#include "workspace/file_list.h"

using kw::pipeline::EqualsNoCase;

namespace kw::datamanagement {

// Pairs the labels by position. Starts {A, B} with ends {C} give {A, C} and {B}: a start without
// an end stays alone, and surplus ends are dropped.
std::vector<std::vector<std::string>> LegacySequences(const std::vector<std::string>& starts,
                                                      const std::vector<std::string>& ends) {
  std::vector<std::vector<std::string>> sequences;
  for (size_t i = 0; i < starts.size(); ++i) {
    sequences.push_back({starts[i]});
    if (i < ends.size()) sequences.back().push_back(ends[i]);
  }
  return sequences;
}

GlobalMeanDialogEditor::GlobalMeanDialogEditor(GlobalMeanDialogValues& values, const CDataTable* table)
    : picker(table), values_(values) {
  // Set before the choice lists are filled, so that the picker knows by then whether components
  // are shown.
  picker.showComponents = values.showComponentControls;
  picker.FillChoiceLists();
  eventLists.FillDefinedEvents(table);
  // The event lists open with the events of the last selection, so a further signal can be added
  // with the same events.
  if (!values.selections.empty())
    eventLists.SetLists(values.selections.back().eventSequence, values.selections.back().excludedEvents);
}

CSignalOutputSpec GlobalMeanDialogEditor::Current() const {
  CSignalOutputSpec spec;
  spec.type = picker.signal.type;
  spec.folder = picker.signal.folder;
  spec.name = picker.signal.name;
  // SetNames works out the component indices along with the names; assigning the names alone would
  // leave the indices unset.
  spec.components.SetNames(picker.signal.components);
  spec.eventSequence = eventLists.sequence;
  spec.excludedEvents = eventLists.excluded;
  return spec;
}

std::vector<std::string> GlobalMeanDialogEditor::RowTexts(size_t row) const {
  // The row must be below the number of selections. Events {LHS, LTO} appear as one cell
  // "LHS+LTO", and components are joined with spaces around the plus.
  const CSignalOutputSpec& s = values_.selections[row];
  return {SignalTypeName(s.type), s.folder, s.name, kw::pipeline::JoinList(s.components.names, " + "),
          kw::pipeline::JoinList(s.eventSequence, "+"), kw::pipeline::JoinList(s.excludedEvents, "+")};
}

// Type, folder and name make a selection complete. Components and events may still be empty here;
// CheckParameters tests them later.
bool GlobalMeanDialogEditor::Add() {
  const CSignalOutputSpec spec = Current();
  if (spec.type <= 0 || spec.name.empty() || spec.folder.empty()) return false;
  values_.selections.push_back(spec);
  return true;
}

// An empty return means either that the row was replaced or that there is no such row; a text is
// returned just for an incomplete selection, which leaves the row unchanged.
std::string GlobalMeanDialogEditor::Modify(int32_t row) {
  if (row < 0 || static_cast<size_t>(row) >= values_.selections.size()) return {};
  const CSignalOutputSpec spec = Current();
  // The same test as Add: a type that names no signal type is no complete selection.
  if (spec.type <= 0 || spec.name.empty() || spec.folder.empty()) return kSelectionNotComplete;
  values_.selections[static_cast<size_t>(row)] = spec;
  return {};
}

// A row outside the list, such as -1, is ignored.
void GlobalMeanDialogEditor::Delete(int32_t row) {
  if (row >= 0 && static_cast<size_t>(row) < values_.selections.size())
    values_.selections.erase(values_.selections.begin() + row);
}

void GlobalMeanDialogEditor::Show(int32_t row) {
  if (row < 0 || static_cast<size_t>(row) >= values_.selections.size()) return;
  const CSignalOutputSpec& s = values_.selections[static_cast<size_t>(row)];
  picker.signal.type = s.type;
  picker.signal.folder = s.folder;
  picker.signal.name = s.name;
  picker.signal.components = s.components.names;
  // Takes no arguments and shows what the picker holds, so the fields above have to be filled
  // first.
  picker.ShowCurrentValues();
  eventLists.SetLists(s.eventSequence, s.excludedEvents);
}

GlobalMeanDialogValues ReadGlobalMeanDialogValues(CCommandGlobalNormalizedSignalMean& command) {
  GlobalMeanDialogValues values;
  values.resultName = command.GetValue("RESULT_NAME");
  values.resultFolder = command.GetValue("RESULT_FOLDER");
  values.standardDeviation = command.GetBoolValue("CREATE_STANDARD_DEVIATION");
  values.perFile = command.GetBoolValue("CALCULATE_PER_FILE");
  values.points = command.GetIntValue("NORMALIZE_POINTS");
  // The selections are read on a copy: a dialog cancelled leaves the command as it was.
  std::unique_ptr<CCommandBase> copy = command.CreateInstance();
  CopyCommandProperties(command, *copy);
  // Anything this reading stores goes into the copy, while the script text still comes from the
  // command itself.
  kw::exporters::ReadSignalSelectionsFromText(command.GetScriptText(), values.selections, *copy);
  std::vector<EventSequenceFilter> definitions;
  ReadEventSequenceDefinitions(command, definitions);
  std::vector<std::string> starts, ends;
  command.GetListValue("START_LABEL", starts);
  command.GetListValue("END_LABEL", ends);
  const std::vector<std::vector<std::string>> legacy = LegacySequences(starts, ends);
  // Gives the selections their events. One definition serves all selections, several are matched
  // by position, and the legacy labels count only when there is no definition. With three
  // selections and two definitions, the third keeps the events it already has.
  for (size_t i = 0; i < values.selections.size(); ++i) {
    CSignalOutputSpec& selection = values.selections[i];
    if (!definitions.empty()) {
      // The minimum keeps the index in range for the reference alone. With i = 2 and two
      // definitions it picks index 1, and the test below then assigns nothing.
      const EventSequenceFilter& filter = definitions[definitions.size() == 1 ? 0 : std::min(i, definitions.size() - 1)];
      if (definitions.size() == 1 || i < definitions.size()) {
        selection.eventSequence = filter.eventSequence;
        selection.excludedEvents = filter.excludedEvents;
      }
    } else if (!legacy.empty() && (legacy.size() == 1 || i < legacy.size())) {
      selection.eventSequence = legacy[legacy.size() == 1 ? 0 : i];
    }
  }
  return values;
}

void WriteGlobalMeanDialogValues(CCommandGlobalNormalizedSignalMean& command, const GlobalMeanDialogValues& values) {
  command.SetValue("RESULT_NAME", values.resultName);
  command.SetValue("RESULT_FOLDER", values.resultFolder);
  command.SetValue("CREATE_STANDARD_DEVIATION", values.standardDeviation ? "TRUE" : "FALSE");
  command.SetValue("CALCULATE_PER_FILE", values.perFile ? "TRUE" : "FALSE");
  kw::exporters::StoreSignalSelections(values.selections, command);
  // After the selections, which write a count of their own: the dialog's count is the one kept.
  command.SetValue("NORMALIZE_POINTS", std::to_string(values.points));
  // The legacy labels have become event sequences in the selections by now. Left in place, they
  // would send CheckParameters down its legacy branch and bring back its warning.
  command.SetValue("START_LABEL", "");
  command.SetValue("END_LABEL", "");
  command.RefreshScriptText();
}

}  // namespace kw::datamanagement

using namespace kw::datamanagement;

namespace {

using kw::data::kMissing;

// One component of an instance as a row of its own, so that instances of different components
// never share a column.
std::unique_ptr<CRow> ComponentRow(const CRow& points, int32_t component) {
  // The component index counts from 0. A three-component instance of 101 points becomes a row of
  // 101 samples that keeps the type, file name and rate of its source.
  auto row = std::make_unique<CRow>();
  row->type = points.type;
  row->fileName = points.fileName;
  row->componentsStored = row->componentsUsed = 1;
  row->rate = points.rate;
  row->samples = points.CopyComponentToArray(component);
  return row;
}

// The result row of an entry, found and emptied or created; null when the table refuses it.
CRow* ResultRow(const std::string& entry, const std::string& name, bool processed, const std::string& folder,
                bool standardDeviation) {
  CRow* row = g_pDataTable->FindSignal(entry, name, SignalTypes::P2D, processed, folder);
  if (row == nullptr) {
    // The row belongs to the table once AddSignal accepts it; a refused row is still owned here
    // and has to be deleted.
    row = new CRow(entry, name, folder, SignalTypes::P2D, processed ? 1 : 0);
    if (!g_pDataTable->AddSignal(row)) {
      delete row;
      return nullptr;
    }
  }
  // WriteMean appends, so a row left from an earlier run must be emptied, or its old points would
  // stay in front of the new ones.
  row->samples.clear();
  row->history.clear();
  // The columns are point number, mean and, if asked for, standard deviation.
  row->componentsStored = row->componentsUsed = standardDeviation ? 3 : 2;
  return row;
}

// Writes the point-by-point mean (and deviation) of the rows; false when nothing was written.
bool WriteMean(CRow& result, const std::vector<std::unique_ptr<CRow>>& rows, bool standardDeviation) {
  // The type is taken from the first row below, so an empty list has to leave here.
  if (rows.empty()) return false;
  std::vector<const CRow*> list;
  for (const auto& row : rows) list.push_back(row.get());
  CRow mean, deviation;
  mean.type = deviation.type = rows[0]->type;
  mean.componentsStored = mean.componentsUsed = deviation.componentsStored = deviation.componentsUsed = 1;
  // The list holds plain pointers into rows, which keeps ownership and must outlive both
  // computations.
  ComputeMeanSignal(list, mean);
  if (standardDeviation) ComputeMeanAndStdDevSignal(list, deviation, mean);
  result.rate = mean.rate;
  // Columns are interleaved point by point: with a deviation, the first point adds 1, its mean and
  // its deviation, so 101 points make 303 samples.
  for (int32_t k = 0; k < mean.GetFrameCount(); ++k) {
    const auto at = static_cast<size_t>(k);
    result.samples.push_back(static_cast<float>(k + 1));
    // A value that wasn't computed is filled with the missing marker. Skipping it would shift the
    // columns of all later points.
    result.samples.push_back(at < mean.samples.size() ? mean.samples[at] : kMissing);
    if (standardDeviation)
      result.samples.push_back(at < deviation.samples.size() ? deviation.samples[at] : kMissing);
  }
  // False tells the caller that its result row is still empty and should be removed from the
  // table.
  return !result.samples.empty();
}

}  // namespace

CCommandGlobalNormalizedSignalMean::CCommandGlobalNormalizedSignalMean() {
  SetNames({"Global_Normalized_Signal_Mean"});
  Description =
      "Normalize a signal between events and generate a global mean.\nDon't use START_LABEL, END_LABEL and "
      "EVENT_SEQUENCE, EXCLUDED_EVENTS at the same time.";
  AddAliasedParameter(g_SignalTypesAliases, "", PARAM_TEXT, false);
  AddAliasedParameter(g_SignalNamesAliases, "", PARAM_TEXT, false);
  AddAliasedParameter(g_SignalFolderAliases, "ORIGINAL", PARAM_TEXT, true);
  AddAliasedParameter({"SIGNAL_COMPONENTS", "SIGNAL_COMPONENT"}, "", PARAM_TEXT, true);
  AddParameter("COMPONENT_SEQUENCE", PARAM_TEXT, "", true);
  DescribeNumbers({"SIGNAL_COMPONENTS", "COMPONENT_SEQUENCE"}, kw::pipeline::SignalComponents("ALL|X|Y|Z|R").Groups());
  AddParameter("START_LABEL", PARAM_TEXT, "", true);
  AddParameter("END_LABEL", PARAM_TEXT, "", true);
  AddParameter("EVENT_SEQUENCE", PARAM_TEXT, "", true);
  AddParameter("EXCLUDE_EVENTS", PARAM_TEXT, "", true);
  AddAliasedParameter({"RESULT_NAME", "RESULT_NAMES"}, "", PARAM_TEXT, false);
  AddParameter("RESULT_FOLDER", PARAM_TEXT, "ORIGINAL", true);
  AddParameter("NORMALIZE_POINTS", PARAM_INT, "101", true);
  DescribeNumber("NORMALIZE_POINTS", kw::pipeline::NormalizedPoints());
  AddParameter("CREATE_STANDARD_DEVIATION", PARAM_SWITCH, "FALSE", true);
  AddParameter("CALCULATE_PER_FILE", PARAM_SWITCH, "FALSE", true);
}

std::unique_ptr<CCommandBase> CCommandGlobalNormalizedSignalMean::CreateInstance() const {
  return std::make_unique<CCommandGlobalNormalizedSignalMean>();
}

bool CCommandGlobalNormalizedSignalMean::EditParameters() {
  if (!kw::pipeline::HasCommandDialog<GlobalMeanDialogValues>()) return EditParametersAsText();
  // The dialog edits these values, and the command is written after acceptance only.
  GlobalMeanDialogValues values = ReadGlobalMeanDialogValues(*this);
  if (!kw::pipeline::RunCommandDialog(values)) return false;
  WriteGlobalMeanDialogValues(*this, values);
  return true;
}

bool CCommandGlobalNormalizedSignalMean::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  // Failed checks clear ok and go on, so one run can log several errors together.
  bool ok = CheckSignalParameters(properties, log, true);
  CheckRequiredParameters(ok, log, properties, *this);
  std::vector<std::string> names, starts;
  properties.GetListValue("SIGNAL_NAME", names);
  properties.GetListValue("START_LABEL", starts);
  std::vector<EventSequenceFilter> definitions;
  ReadEventSequenceDefinitions(properties, definitions);
  // Legacy labels are looked at first; when START_LABEL is given, the event sequence definitions
  // aren't counted.
  if (!starts.empty()) {
    log.AddText("WARNING!! START_LABEL and END_LABEL are legacy parameters and will be converted to EVENT_SEQUENCE",
                LOG_INFORMATION);
    // Two signals need two START_LABEL entries here, even though Execute could spread a single
    // range over all of them.
    if (starts.size() != names.size()) {
      log.AddText("\tError! There must be the same number of ranges as signals!", LOG_INFORMATION);
      ok = false;
    }
  } else if (!definitions.empty()) {
    if (definitions.size() != names.size()) {
      log.AddText("\tError! There must be the same number of event sequences as signals when ranges are used!",
                  LOG_INFORMATION);
      ok = false;
    }
  } else {
    log.AddText("\tError! You must specify an Event Sequence", LOG_INFORMATION);
    ok = false;
  }
  std::vector<std::string> results;
  properties.GetListValue("RESULT_NAME", results);
  if (results.empty()) {
    log.AddText("\tError! You must specify a RESULT_NAME for GLOBAL_NORMALIZED_SIGNAL_MEAN processing!",
                LOG_INFORMATION);
    ok = false;
  } else if (results.size() > 1) {
    log.AddText("\tError! You must specify only one RESULT_NAME for GLOBAL_NORMALIZED_SIGNAL_MEAN processing!",
                LOG_INFORMATION);
    ok = false;
  }
  // A mean is taken of one column: each selection names exactly one component.
  std::vector<ComponentList> components;
  // COMPONENT_SEQUENCE takes precedence. Without it each item of SIGNAL_COMPONENTS becomes a list
  // of its own, so X and Y give two selections with one component each rather than one with two.
  GetComponentSequence(properties, components);
  if (components.empty()) {
    std::vector<std::string> items;
    properties.GetListValue("SIGNAL_COMPONENTS", items);
    for (const std::string& item : items) {
      components.emplace_back();
      components.back().SetNames({item});
    }
  }
  // The empty case needs its own test because all_of is true for an empty range. A list with two
  // indices or a negative one fails.
  const bool oneEach = !components.empty() && std::all_of(components.begin(), components.end(), [](const ComponentList& c) {
    return c.indices.size() == 1 && c.indices[0] >= 0;
  });
  if (!oneEach) {
    log.AddText("\tError! Each signal needs exactly one component (COMPONENT_SEQUENCE or SIGNAL_COMPONENTS)!",
                LOG_ERROR);
    ok = false;
  }
  // Two points are the least that can hold both the start and the end of a range.
  if (properties.GetIntValue("NORMALIZE_POINTS") < 2) {
    log.AddText("\tError! NORMALIZE_POINTS must be at least 2!", LOG_ERROR);
    ok = false;
  }
  return ok;
}

bool CCommandGlobalNormalizedSignalMean::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return true;
  // Built once, so that each result written by this run gets the same step in its history.
  const CProcessingStep step = kw::commands::MakeProcessingStep(*this);
  std::vector<std::string> starts, ends;
  GetListValue("START_LABEL", starts);
  GetListValue("END_LABEL", ends);
  std::vector<EventSequenceFilter> definitions;
  ReadEventSequenceDefinitions(*this, definitions);
  // The names the lists give, before an empty one stands for every signal of its type.
  std::vector<std::string> givenNames, givenTypes, givenFolders;
  GetSignalSelectionLists(*this, GetScriptText(), givenNames, givenTypes, givenFolders);
  std::vector<CSignalOutputSpec> selections;
  ExpandSignalSelections(*this, GetScriptText(), selections);
  // Leaves before any result row is created, so an existing result of that name isn't emptied.
  if (selections.empty()) {
    log.AddMessage(25068);
    return true;
  }
  // The same rule as in ReadGlobalMeanDialogValues: one legacy range serves all selections,
  // several go by position, and a selection past the last range gets none from here.
  if (definitions.empty()) {
    const std::vector<std::vector<std::string>> legacy = LegacySequences(starts, ends);
    for (size_t i = 0; i < selections.size(); ++i) {
      if (legacy.size() == 1 || i < legacy.size()) selections[i].eventSequence = legacy[legacy.size() == 1 ? 0 : i];
    }
  }
  const std::string resultName = GetValue("RESULT_NAME");
  const std::string folderText = GetValue("RESULT_FOLDER");
  const bool processed = IsProcessedFolderName(folderText);
  const std::string folder = NormalizeFolderName(folderText);
  const bool sd = GetBoolValue("CREATE_STANDARD_DEVIATION");
  const bool perFile = GetBoolValue("CALCULATE_PER_FILE");
  const int32_t points = GetIntValue("NORMALIZE_POINTS");

  CWorkspaceFileList* files = g_pWorkspaceFileList;
  // ResultRow and the loops below use both pointers without testing them again.
  if (files == nullptr || g_pDataTable == nullptr) return true;
  // Created ahead of the work, so a refused GLOBAL result ends the command before any signal is
  // processed.
  CRow* global = ResultRow("GLOBAL", resultName, processed, folder, sd);
  if (global == nullptr) {
    log.AddString("\tError! The result " + resultName + " could not be added to GLOBAL", LOG_ERROR);
    return true;
  }
  // In the library modes each pass handles one workspace and writes a mean for it; otherwise a
  // single pass covers the selected files.
  const bool library = files->eachWorkspaceMode || files->allWorkspaceGlobalsMode;
  const int32_t passes = library ? files->GetLibraryWorkspaceCount() : 1;
  // Holds the rows the GLOBAL mean is taken of: workspace means in the library modes, single
  // instances otherwise.
  std::vector<std::unique_ptr<CRow>> globalList;
  for (int32_t w = 0; w < passes; ++w) {
    std::vector<std::unique_ptr<CRow>> pooled;
    for (int32_t j = 0; j < files->GetSelectionCount(w); ++j) {
      const std::string fileName = files->GetSelectionName(w, j);
      if (!library) log.AddMessageArg(24000, fileName);
      std::vector<std::unique_ptr<CRow>> fileList;
      for (size_t s = 0; s < selections.size(); ++s) {
        const CSignalOutputSpec& selection = selections[s];
        std::string name = selection.name;
        const CRow* row = FindSelectionEntrySignalByName(w, j, name, selection.type,
                                                         IsProcessedFolderName(selection.folder),
                                                         NormalizeFolderName(selection.folder));
        // Tells a name written in the parameters from one that came from expanding an empty name,
        // since the lookup record keeps the two apart.
        const bool named = std::any_of(givenNames.begin(), givenNames.end(), [&selection](const std::string& given) {
          return !given.empty() && kw::pipeline::EqualsNoCase(given, selection.name);
        });
        // Recorded before the null test, so that signals which weren't found are noted as well.
        kw::pipeline::NamedSignalLookups::NoteSignal(fileName, selection.type, IsProcessedFolderName(selection.folder),
                                                     NormalizeFolderName(selection.folder), selection.name, named,
                                                     row != nullptr);
        if (row == nullptr) continue;
        // A selection can be left without events when fewer ranges than selections were assigned;
        // it's skipped with a warning and the others go on.
        if (selection.eventSequence.empty()) {
          log.AddString("\tWarning! " + selection.name + " has no event sequence of its own and was skipped.",
                        LOG_WARNING);
          continue;
        }
        // Selections without an index fall back to component 0.
        const int32_t component = selection.components.indices.empty() ? 0 : selection.components.indices[0];
        const std::shared_ptr<CRow> filled = GapFilledCopy(*row, log);
        // Each instance is one stretch of the signal that matches the event sequence, so one
        // signal can add several rows or none.
        for (const SignalInstance& instance : FindSignalInstances(fileName, *row, filled, selection.eventSequence,
                                                                  selection.excludedEvents, points, log)) {
          pooled.push_back(ComponentRow(instance.points, component));
          // A second copy is made because both lists own their rows. GLOBAL is left out: a
          // per-file result for it would be the very row that global points to, which would then
          // be emptied or deleted too early.
          if (perFile && fileName != "GLOBAL") fileList.push_back(ComponentRow(instance.points, component));
        }
      }
      if (!fileList.empty()) {
        if (CRow* own = ResultRow(fileName, resultName, processed, folder, sd)) {
          if (WriteMean(*own, fileList, sd)) {
            own->history.push_back(step);
          } else {
            // ResultRow has already put the emptied row into the table, so a failed mean is
            // removed rather than left there without samples.
            g_pDataTable->DeleteSignal(resultName, SignalTypes::P2D, fileName, processed, folder);
            if (!files->eachWorkspaceMode)
              log.AddString("\tWarning! Resulting mean not generated for File " + fileName + "!", LOG_INFORMATION);
          }
        }
      }
    }
    if (library) {
      const std::string entry = files->GetLibraryGlobalName(w);
      // Without any instance no row is requested, so own stays null and the deletion below is
      // skipped.
      CRow* own = pooled.empty() ? nullptr : ResultRow(entry, resultName, processed, folder, sd);
      if (own != nullptr && WriteMean(*own, pooled, sd)) {
        own->history.push_back(step);
        // Column 1 is the mean; column 0 holds the point numbers. GLOBAL thus becomes a mean of
        // workspace means: a workspace with ten instances counts as much as one with two, and the
        // deviation shows the spread between workspaces.
        globalList.push_back(ComponentRow(*own, 1));
      } else {
        if (own != nullptr) g_pDataTable->DeleteSignal(resultName, SignalTypes::P2D, entry, processed, folder);
        if (!files->eachWorkspaceMode) log.AddText("Warning! - Resulting mean not generated for KWO!", LOG_INFORMATION);
      }
    } else {
      // Here the instances themselves move on, so each has the same weight: files with three and
      // one instances give four rows, and the first file counts three times as much.
      for (auto& row : pooled) globalList.push_back(std::move(row));
    }
  }
  // An empty globalList also ends in the branch below, as WriteMean returns false for it.
  if (WriteMean(*global, globalList, sd)) {
    global->history.push_back(step);
  } else {
    // The row behind global is removed from the table here, so the pointer must not be used
    // afterwards.
    g_pDataTable->DeleteSignal(resultName, SignalTypes::P2D, "GLOBAL", processed, folder);
    log.AddText("Warning! - Resulting GLOBAL mean not generated!", LOG_INFORMATION);
  }
  return true;
}
