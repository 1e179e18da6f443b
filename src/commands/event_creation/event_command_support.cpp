/*
 * Shared helpers for commands that create events: listing the selected files, finding the signals
 * a command names, reading offsets and closing a label after a run. Signal lookups go through
 * parallel lists of names, types, folders and processed flags, where a list with one entry applies
 * to all names. FindSearchedSignal adds to the plain lookup a refusal of GLOBAL rows for other
 * files. RangeEventsFound reports what MissingRangeEvents collects.
 */
#include "commands/event_creation/event_command_support.h"

#include <algorithm>
#include <cstdlib>

#include "commands/event_creation/event_labels.h"
#include "core/number_text.h"
#include "core/refusal_line.h"
#include "core/strings.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/signal_types.h"
#include "expression/named_metrics.h"
#include "pipeline/command_base.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/parameter_numbers.h"
#include "pipeline/result_signals.h"
#include "workspace/file_list.h"

namespace kw::events {

namespace {

// A single entry serves any index, so one type or folder can cover many names. With two entries,
// index 2 gives null, and so does an empty list. The pointer is valid only while the list is
// unchanged.
template <typename T>
const T* EntryAt(const std::vector<T>& list, size_t k) {
  if (list.size() == 1) return &list[0];
  return k < list.size() ? &list[k] : nullptr;
}

}  // namespace

// Returns a snapshot, so a caller can loop over it independently of later changes to the
// selection. Without a workspace list it is empty.
std::vector<std::string> SelectedNames() {
  std::vector<std::string> names;
  if (g_pWorkspaceFileList == nullptr) return names;
  for (int32_t i = 0; i < g_pWorkspaceFileList->GetSelectedCount(); ++i)
    names.push_back(g_pWorkspaceFileList->GetSelectedName(i));
  return names;
}

// In each-workspace mode the selections of all library workspaces are joined in workspace order.
// Duplicates stay, so a name selected in two workspaces appears twice.
std::vector<std::string> SelectionEntryNames() {
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  if (files == nullptr || !files->eachWorkspaceMode) return SelectedNames();
  std::vector<std::string> names;
  for (int32_t i = 0; i < files->GetLibraryWorkspaceCount(); ++i) {
    for (int32_t j = 0; j < files->GetSelectionCount(i); ++j) names.push_back(files->GetSelectionName(i, j));
  }
  return names;
}

bool SelectionIsGlobal() {
  return g_pWorkspaceFileList != nullptr &&
         (g_pWorkspaceFileList->globalMode || g_pWorkspaceFileList->allWorkspaceGlobalsMode);
}

bool IsGlobalName(const std::string& name) { return CompareNoCase(name, "GLOBAL") == 0; }

// Parses the command's own script text back into it before resolving, so the selection follows
// that text.
ResolvedSignals ResolveOwnSignals(CCommandBase& command, CProcessingLog& log) {
  std::string own = command.GetScriptText();
  ParseCommandText(own, command);
  ResolvedSignals signals;
  ResolveSignalSelection(command, log, signals);
  return signals;
}

CRow* FindResolvedSignalIn(CDataTable& table, const std::string& fileName, size_t k, const ResolvedSignals& signals) {
  if (k >= signals.names.size()) return nullptr;
  std::string file = fileName;
  std::string name = signals.names[k];
  // A GLOBAL prefix on the name overrides the file asked for, and the lookup is noted under GLOBAL
  // as well.
  if (HasGlobalPrefix(name)) {
    file = "GLOBAL";
    name = std::string(WithoutGlobalPrefix(name));
  }
  const SignalType* type = EntryAt(signals.types, k);
  const std::string* folder = EntryAt(signals.folders, k);
  const bool processed = signals.processed.size() == 1 ? signals.processed[0]
                                                        : (k < signals.processed.size() && signals.processed[k]);
  // Without an entry the type is passed as -1, the folder as empty text and the processed flag as
  // false.
  CRow* row = table.FindSignal(file, name, type ? *type : -1, processed, folder ? *folder : std::string());
  // Misses are noted as well as hits, so this must stay ahead of the return.
  kw::pipeline::NamedSignalLookups::Note(file, k, signals, row != nullptr);
  return row;
}

// Null has two meanings: with refused left alone the signal was not found, and with refused set it
// was found but refused and logged. The flag is never cleared here, so the caller must start it at
// false and can collect refusals over several calls.
CRow* FindSearchedSignal(const std::string& fileName, size_t k, const ResolvedSignals& signals,
                         CProcessingLog& log, bool& refused) {
  CRow* row = g_pDataTable != nullptr ? FindResolvedSignalIn(*g_pDataTable, fileName, k, signals) : nullptr;
  if (row == nullptr) return nullptr;
  const std::string refusal = GlobalSignalRefusal(*row, ResolvedSignalPath(log, k, signals), fileName);
  if (refusal.empty()) return row;
  refused = true;
  kw::core::LogRefusal(log, refusal + "; nothing was searched in " + fileName + ".");
  return nullptr;
}

// An empty text means no refusal. Only a GLOBAL row used for another file is refused; a search in
// GLOBAL itself passes.
std::string GlobalSignalRefusal(const CRow& row, const std::string& path, const std::string& fileName) {
  if (!IsGlobalName(row.fileName) || IsGlobalName(fileName)) return {};
  return path + " is a signal of GLOBAL, which has no time of " + fileName + " to place events by";
}

// Builds the path for messages with the same one-entry rule as the lookup, but a missing type
// falls back to 0 because a type name has to be printed.
std::string ResolvedSignalPath(const CProcessingLog& log, size_t k, const ResolvedSignals& signals) {
  if (k >= signals.names.size()) return {};
  const SignalType* type = EntryAt(signals.types, k);
  const std::string* folder = EntryAt(signals.folders, k);
  const bool processed = signals.processed.size() == 1 ? signals.processed[0]
                                                        : (k < signals.processed.size() && signals.processed[k]);
  return log.FormatSignalPath(SignalTypeName(type ? *type : 0), FolderNameFromFlag(processed, folder ? *folder : ""),
                              signals.names[k]);
}

// Gives a new instance owned by the caller, never the catalogue's prototype; null when the
// catalogue or the name is not there.
std::unique_ptr<CCommandBase> CreateCommandByName(const std::string& name) {
  const CCommandBase* prototype = g_pCommandCatalogue != nullptr ? g_pCommandCatalogue->FindPrototype(name) : nullptr;
  return prototype != nullptr ? prototype->CreateInstance() : nullptr;
}

void SetParameterBool(CCommandBase& command, const std::string& name, bool on) {
  command.SetValue(name, on ? "TRUE" : "FALSE");
}

void SetParameterInt(CCommandBase& command, const std::string& name, int32_t value) {
  command.SetValue(name, std::to_string(value));
}

void SetDoubleValue(CCommandBase& command, const std::string& name, double value) {
  command.SetValue(name, kw::core::ParameterNumberText(value, kw::core::NumberPrecision::kDouble));
}

// Only the number of events is compared: going from 3 to 5 records the step, 3 to 3 records
// nothing. An empty label is removed, even if it was empty before, so the caller must not use the
// reference afterwards.
void FinishEventLabel(CRow& label, size_t before, const CProcessingStep& step) {
  if (label.samples.empty()) RemoveEventLabelRow(label);
  else if (label.samples.size() != before) label.history.push_back(step);
}

CProcessingStep MakeProcessingStep(const CCommandBase& command) {
  CProcessingStep step;
  step.name = command.ScriptName();
  step.scriptText = command.GetScriptText();
  return step;
}

// Plain numbers are converted directly and do not reach the expression evaluator. For an
// expression, only the first value of the first list counts. On false, which covers non-numeric,
// empty and no-data results, value is left as it was.
bool EvaluateNumberOrExpression(const std::string& text, const std::string& fileName, float& value) {
  if (const std::optional<double> number = kw::pipeline::PlainNumberOf(text)) {
    value = static_cast<float>(*number);
    return true;
  }
  bool flag = true;
  const CValueData result = EvaluateExpressionWithValues(fileName, "", nullptr, text, &flag);
  if (result.kind != CValueData::kNumber || result.values.empty() || result.values[0].empty()) return false;
  if (result.values[0][0] == kNoData) return false;
  value = static_cast<float>(result.values[0][0]);
  return true;
}

// Offsets may be expressions or empty, empty meaning not given, while the instance numbers must be
// plain whole numbers.
void DescribeRangeOffsets(CCommandProperties& command) {
  using kw::pipeline::RealNumber;
  using kw::pipeline::WholeNumber;
  command.DescribeNumber("FRAME_OFFSET", WholeNumber().OrExpression().EmptyAllowed());
  command.DescribeNumber("TIME_OFFSET", RealNumber().OrExpression().EmptyAllowed());
  command.DescribeNumber("PERCENT_OFFSET", RealNumber().OrExpression().EmptyAllowed());
  command.DescribeNumber("EVENT_INSTANCE", WholeNumber());
  command.DescribeNumber("RANGE_INSTANCE", WholeNumber());
}

// Frames are 1-based: frame 1 is time 0, and at 100 frames per second frame 51 is 0.5 s. This
// undoes the conversion in Event_Between, where 0.5 * 100 + 1 is 51 again. The point rate must not
// be zero.
float FrameTime(const ZIdCapDataFile& file, int32_t frame) {
  return static_cast<float>(frame - 1) / file.GetPointRate();
}

std::vector<std::string> MissingRangeEvents(const std::string& fileName, const std::vector<std::string>& names) {
  std::vector<std::string> missing;
  for (const std::string& name : names) {
    // BOF and EOF stand for the ends of the file, not for stored labels, so they cannot be
    // missing.
    if (name.empty() || CompareNoCase(name, "BOF") == 0 || CompareNoCase(name, "EOF") == 0) continue;
    if (std::find(missing.begin(), missing.end(), name) != missing.end()) continue;
    const CRow* label = FindEventLabel(fileName, name);
    // A label that exists but holds no times counts as missing too. For BOF, RHS, RHS, LTO with
    // neither label stored, the result is RHS, LTO.
    if (label == nullptr || EventTimes(*label).empty()) missing.push_back(name);
  }
  return missing;
}

// The warning flag changes only the wording and the log level; missing events give false either
// way.
bool RangeEventsFound(const std::string& command, const std::string& fileName, const std::vector<std::string>& names,
                      CProcessingLog& log, bool warning) {
  const std::vector<std::string> missing = MissingRangeEvents(fileName, names);
  if (missing.empty()) return true;
  std::string listed;
  for (size_t i = 0; i < missing.size(); ++i)
    listed += (i == 0 ? "" : i + 1 == missing.size() ? " and " : ", ") + missing[i];
  log.AddString(std::string(warning ? "\tWarning! " : "\tError! ") + command +
                    (missing.size() == 1 ? ": the event " : ": the events ") + listed +
                    (missing.size() == 1 ? " was" : " were") + " not found in " + fileName +
                    "; no metric was made for it.",
                warning ? LOG_WARNING : LOG_ERROR);
  return false;
}

}  // namespace kw::events
