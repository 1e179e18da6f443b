/*
 * Reduces three-component signals to one value per frame, over event ranges, for the selected
 * workspace files. Execute settles signals, result names, folders and events once; ProcessFile
 * then turns the events into time ranges for one file and pairs each signal with a result row.
 * ComputeRanges passes the points of each range to ComputeFromPoints, which supplies the
 * calculation, and writes the values back at the same frames. The result row has to be reset
 * before that, because the reset sizes it and marks its frames as missing.
 */
#include "pipeline/signal_3d_to_1d.h"

#include <algorithm>
#include <memory>

#include "data/data_table.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/parameter_evaluation.h"
#include "pipeline/result_signals.h"
#include "workspace/file_list.h"

namespace {

constexpr float kMissing = -999999.0f;
// The frame number that stands for "no such frame" in TimeToFrame's result; ComputeRanges skips a
// range with it at either end.
constexpr int32_t kMissingFrame = -999999;

// A list with one entry applies to every signal; a missing entry gives the empty text.
std::string EntryFor(const std::vector<std::string>& list, size_t k) {
  // {"A"} gives "A" for any k, while {"A", "B"} gives an empty text for k = 2, and ProcessFile
  // skips a signal whose result name is empty.
  if (list.size() == 1) return list[0];
  return k < list.size() ? list[k] : std::string();
}

float SampleAt(const CRow& row, int32_t frame, int32_t component) {
  // Frames count from 1 and components from 0. A row storing one component therefore gives its
  // value followed by two missing ones, instead of reading into the next frame.
  if (frame < 1 || component >= row.componentsStored) return kMissing;
  return row.GetValue(frame, component);
}

}  // namespace

CCommandSignal3Dto1DBase::CCommandSignal3Dto1DBase() {
  AddAliasedParameter(g_SignalTypesAliases, "", PARAM_TEXT, false);
  AddAliasedParameter(g_SignalNamesAliases, "", PARAM_TEXT, true);
  AddAliasedParameter(g_SignalFolderAliases, "ORIGINAL", PARAM_TEXT, true);
  // Both spellings name one parameter: CheckParameters reads it as RESULT_NAME and Execute as
  // RESULT_NAMES. The folders work the same way.
  AddAliasedParameter({"RESULT_NAMES", "RESULT_NAME"}, "", PARAM_TEXT, true);
  AddAliasedParameter({"RESULT_FOLDERS", "RESULT_FOLDER"}, "PROCESSED", PARAM_TEXT, true);
  AddParameter("RESULT_SUFFIX", PARAM_TEXT, "", true);
  AddParameter("EVENT_NAME", PARAM_TEXT, "", true);
  AddParameter("EVENT_SEQUENCE", PARAM_TEXT, "", false);
  AddParameter("EXCLUDE_EVENTS", PARAM_TEXT, "", true);
}

bool CCommandSignal3Dto1DBase::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  // The outcome is held until the end, so that a fault in the result names or folders is logged in
  // the same pass as one in the signals.
  const bool ok = CheckSignalParameters(properties, log, true);
  std::vector<std::string> names, types, folders;
  GetSignalSelectionLists(properties, GetScriptText(), names, types, folders);

  std::vector<std::string> resultNames;
  properties.GetListValue("RESULT_NAME", resultNames);
  const std::string suffix = properties.GetValue("RESULT_SUFFIX");
  if (resultNames.empty() && suffix.empty()) {
    log.AddString("\tError! You must specify the Result_Names", LOG_ERROR);
    return false;
  }
  // One result name serves all signals; otherwise the counts must match. For three signal names,
  // one or three result names pass and two are refused.
  if (resultNames.size() > 1 && resultNames.size() != names.size()) {
    log.AddString("\tError! The number of Result_Names does not equal the number of Signal_Names", LOG_ERROR);
    return false;
  }
  std::vector<std::string> resultFolders;
  properties.GetListValue("RESULT_FOLDER", resultFolders);
  if (resultFolders.empty()) {
    log.AddString("\tError! You must specify the Result_Folders", LOG_ERROR);
    return false;
  }
  if (resultFolders.size() > 1 && resultFolders.size() != names.size()) {
    log.AddString("\tError! The number of Result_Folders does not equal the number of Signal_Names", LOG_ERROR);
    return false;
  }
  return ok;
}

std::vector<FramePoint> CCommandSignal3Dto1DBase::ExtractPoints(const CRow& source, int32_t first, int32_t last) {
  std::vector<FramePoint> points;
  if (first > last) return points;
  points.reserve(static_cast<size_t>(static_cast<int64_t>(last) - first + 1));
  // The range includes both ends, so 10 to 12 gives three points. Frames below 1 are kept as
  // missing points, so that index j always means frame first + j. The 64-bit counter lets the loop
  // end even when last is the largest int32_t.
  for (int64_t f = first; f <= last; ++f) {
    const auto frame = static_cast<int32_t>(f);
    points.push_back({SampleAt(source, frame, 0), SampleAt(source, frame, 1), SampleAt(source, frame, 2)});
  }
  return points;
}

CRow* CCommandSignal3Dto1DBase::FindOrAddResultRow(const CRow& source, const std::string& name,
                                                   const std::string& folder) {
  if (!g_pDataTable) return nullptr;
  const std::string userFolder = NormalizeFolderName(folder);
  CRow* result = g_pDataTable->FindSignal(source.fileName, name, SignalTypes::DERIVED, true, userFolder);
  if (result) return result;
  auto row = std::make_unique<CRow>(source.fileName, name, userFolder, SignalTypes::DERIVED, 1);
  // The unique_ptr keeps the new row until the table has accepted it, so a refused row is freed
  // here. After release the table holds it, and callers must not delete the returned pointer.
  if (!g_pDataTable->AddSignal(row.get())) return nullptr;
  return row.release();
}

void CCommandSignal3Dto1DBase::ResetResultRow(CRow& result, const CRow& source) {
  // Has to come before componentsStored becomes 1: 300 samples of 3 components are 100 frames, but
  // would count as 300 afterwards if both references named one row. A source storing no components
  // gives an empty result.
  const size_t frames = source.componentsStored > 0 ? source.samples.size() / source.componentsStored : 0;
  if (&result != &source) result.CopyAttributes(source);
  result.componentsStored = 1;
  result.componentsUsed = 1;
  result.rate = source.rate;
  result.pointRate = source.pointRate;
  // Discards the values of an earlier run, so frames outside the present ranges read as missing.
  result.samples.assign(frames, kMissing);
  result.history.clear();
}

void CCommandSignal3Dto1DBase::ComputeRanges(const CRow& source, CRow& result, const std::vector<float>& starts,
                                             const std::vector<float>& ends) {
  // Start r belongs with end r, and an unpaired time is ignored. Where ranges overlap, the later
  // one overwrites the earlier one's values.
  for (size_t r = 0; r < starts.size() && r < ends.size(); ++r) {
    const int32_t f0 = source.TimeToFrame(starts[r]);
    const int32_t f1 = source.TimeToFrame(ends[r]);
    if (f0 == kMissingFrame || f1 == kMissingFrame) continue;
    const std::vector<FramePoint> points = ExtractPoints(source, f0, f1);
    std::vector<float> values;
    if (!ComputeFromPoints(points, values)) continue;
    // One value per frame of the range: extra values would overwrite frames outside it.
    const size_t count = std::min(values.size(), points.size());
    for (size_t j = 0; j < count; ++j) {
      const int64_t frame = static_cast<int64_t>(f0) + static_cast<int64_t>(j);
      // A range starting at frame -1 drops its values 0 and 1, and value 2 lands on frame 1.
      if (frame >= 1) result.SetValue(static_cast<int32_t>(frame), 0, values[j]);
    }
  }
}

bool CCommandSignal3Dto1DBase::Execute(CProcessingLog& log, bool) {
  // False is returned only when the result names do not fit the selection; rejected parameters and
  // an absent file list both end with true.
  if (!ParametersAccepted(*this, log)) return true;
  std::string own = GetScriptText();
  ParseCommandText(own, *this);
  ResolvedSignals signals;
  ResolveSignalSelection(*this, log, signals);

  std::vector<std::string> resultNames;
  GetListValue("RESULT_NAMES", resultNames);
  const std::string suffix = GetValue("RESULT_SUFFIX");
  // Explicit names win over the suffix. Without them, signals HIP and KNEE with suffix _1D give
  // HIP_1D and KNEE_1D.
  if (resultNames.empty() && !suffix.empty()) {
    for (const std::string& name : signals.names) resultNames.push_back(name + suffix);
  }
  std::vector<std::string> resultFolders;
  GetListValue("RESULT_FOLDERS", resultFolders);
  // CheckParameters counted the names written in the script; this check uses the number of signals
  // after they were resolved.
  if (!ResultNamesFitSelection(*this, log, "RESULT_NAMES", resultNames, signals.size(), ResultNameCount::kOnePerSignal,
                               resultFolders))
    return false;

  std::vector<std::string> sequence;
  GetListValue("EVENT_SEQUENCE", sequence);
  const std::string eventName = GetValue("EVENT_NAME");
  // EVENT_NAME counts only when EVENT_SEQUENCE is empty. The steps below leave at least two
  // entries: nothing given becomes BOF, EOF, and a single event X becomes X, EOF.
  if (sequence.empty() && !eventName.empty()) sequence.push_back(eventName);
  if (sequence.empty()) sequence.push_back("BOF");
  if (sequence.size() == 1) sequence.push_back("EOF");
  std::vector<std::string> exclusions;
  GetListValue("EXCLUDE_EVENTS", exclusions);

  CWorkspaceFileList* files = g_pWorkspaceFileList;
  if (!files) return true;
  for (int32_t a = 0; a < files->GetSelectedCount(); ++a) {
    ProcessFile(a, files->GetSelectedName(a), signals, resultNames, resultFolders, sequence, exclusions, log);
  }
  return true;
}

void CCommandSignal3Dto1DBase::ProcessFile(int32_t fileIndex, const std::string& path, const ResolvedSignals& signals,
                                           const std::vector<std::string>& resultNames,
                                           const std::vector<std::string>& resultFolders,
                                           const std::vector<std::string>& sequence,
                                           const std::vector<std::string>& exclusions, CProcessingLog& log) {
  log.AddMessageArg(24000, path);
  EventRangeRequest request;
  request.FileName = path;
  request.AllowOverlap = true;
  request.Sequence = sequence;
  request.Exclusions = exclusions;
  std::vector<float> starts, ends;
  request.EndTimes = &ends;
  // Leaving before the signal loop means that a file without ranges keeps its existing result rows
  // untouched.
  if (!ComputeEventFrameRanges(request, log, starts) || starts.empty()) {
    log.AddMessage(25080);
    return;
  }
  for (size_t k = 0; k < signals.size(); ++k) {
    const CRow* found = FindSelectedFileSignal(fileIndex, k, signals);
    const std::string name = EntryFor(resultNames, k);
    if (!found || name.empty()) continue;
    // A negative rate is only reported; the signal is still processed.
    if (found->rate < 0.0f) log.AddString("\tWarning! Signal did not have a valid data rate.", LOG_INFORMATION);
    CRow* result = FindOrAddResultRow(*found, name, EntryFor(resultFolders, k));
    if (!result) continue;
    // A result that is its own source is read from a copy taken before it is reset.
    const CRow copy = result == found ? *found : CRow();
    const CRow& source = result == found ? copy : *found;
    ResetResultRow(*result, source);
    ComputeRanges(source, *result, starts, ends);
  }
}
