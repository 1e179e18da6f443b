/*
 * Helpers that the signal commands call around their own arithmetic: they find a row's motion file
 * and rate, find or create result rows, carry rates and processing history from source to result,
 * and build the value and path texts of the log. The free functions keep nothing between calls and
 * work on the rows handed in; the file lookups go through the global g_pWorkspaceFileList, and the
 * rate functions have a fallback for a row whose file is not found there. RowPathLines is the
 * exception, as it remembers the last path it built.
 */
#include "commands/signal_math/signal_command_support.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>

#include "core/processing_log.h"
#include "core/strings.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/sample_memory.h"
#include "pipeline/command_base.h"
#include "pipeline/parameter_evaluation.h"
#include "pipeline/result_signals.h"
#include "workspace/file_list.h"

namespace kw::commands {

CProcessingStep MakeProcessingStep(const CCommandBase& command) {
  CProcessingStep step;
  step.name = command.ScriptName();
  step.scriptText = command.GetScriptText();
  return step;
}

void SayBeyondFloat(CProcessingLog& log, const CRow& row, size_t beyond) {
  if (beyond == 0) return;
  log.AddString("\tWarning! " + std::to_string(beyond) + " values of " + RowPath(log, row) +
                    " lie beyond a float's range and are missing.",
                LOG_WARNING);
}

ZIdCapDataFile* OwningMotionFile(const CRow& row) {
  if (!g_pWorkspaceFileList) return nullptr;
  int32_t index = 0;
  // The sorted names are searched first, so FindFile runs only for a name the list holds.
  if (!g_pWorkspaceFileList->FindSortedName(row.fileName, index)) return nullptr;
  return g_pWorkspaceFileList->FindFile(row.fileName);
}

float ProcessingRate(const CRow& row) {
  ZIdCapDataFile* file = OwningMotionFile(row);
  if (!file) return row.rate;
  // The point-rate test comes first and decides for a row that would pass both tests.
  if (row.IsPointRateSignal()) return file->GetPointRate();
  if (row.IsLengthConsistent()) return file->GetAnalogRate();
  return row.rate;
}

float EffectiveRate(const CRow& row) {
  if (row.rate != 0.0f) return row.rate;
  ZIdCapDataFile* file = OwningMotionFile(row);
  return file ? file->GetPointRate() : 1.0f;
}

std::string FormatTrimmed(double value) {
  std::string text = FormatStdString("%f", value);
  // Zeros go only after a point was found, and the loop stops at the point: "10.000000" becomes
  // "10." and then "10", keeping the zero of the ten. A text without a point, such as that of an
  // infinity, stays as it is. Values under six decimals vanish: 0.0000004 gives "0".
  if (text.find('.') != std::string::npos) {
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
  }
  return text;
}

CRow* FindOrAddRow(const std::string& file, const std::string& name, SignalType type, bool processed,
                   const std::string& folder, bool* created) {
  return FileSignalLookup(file).FindOrAdd(name, type, processed, folder, created);
}

void TakeSourceHistory(CRow& result, const CRow& source) {
  if (&result == &source) return;
  result.history = source.history;
  result.rate = source.rate;
  result.pointRate = source.pointRate;
  result.reservedRate = source.reservedRate;
  result.modelSignalDefinition = source.modelSignalDefinition;
}

void ReserveResultSamples(const std::vector<ResultOfSource>& rows) {
  std::vector<std::pair<std::vector<float>*, std::size_t>> storage;
  for (const ResultOfSource& row : rows)
    if (row.result && row.source && row.result != row.source)
      storage.emplace_back(&row.result->samples, row.source->samples.size());
  kw::data::ReserveSampleArrays(storage);
}

int32_t RoundToInt(double value) {
  if (std::isnan(value)) return 0;
  const double r = value >= 0 ? std::trunc(value + 0.5) : std::trunc(value - 0.5);
  // The limits are tested before the cast, because converting a double outside the int32 range is
  // undefined in C++. 2.5 gives 3, -2.5 gives -3 and 1e12 gives INT_MAX.
  if (r >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (r <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int32_t>(r);
}

std::string EntryFor(const std::vector<std::string>& list, size_t k) {
  // With {"A"} signal 5 gets "A"; with {"A", "B"} signal 1 gets "B" and signal 2 an empty text.
  if (list.size() == 1) return list[0];
  return k < list.size() ? list[k] : std::string();
}

std::string RowPath(const CProcessingLog& log, const CRow& row) {
  return SignalPath(log, row.type, row.processed, row.folder, row.signalName);
}

void SetHistoryWithStep(std::vector<CProcessingStep>& history, const std::vector<CProcessingStep>& before,
                        const CProcessingStep& step) {
  // When both names refer to one vector (a row processed in place) nothing is compared or copied,
  // and each run appends another step.
  if (&history != &before) {
    // With before {A} and step B, a history {A, B} is left alone, while {A, C} is rebuilt as {A,
    // B}. The size test also keeps std::equal within both vectors.
    if (history.size() == before.size() + 1 && history.back() == step &&
        std::equal(before.begin(), before.end(), history.begin()))
      return;
    history.reserve(before.size() + 1);
    history.assign(before.begin(), before.end());
  }
  history.push_back(step);
}

void RowPathLines::Add(const CRow& row) {
  // havePath_ forces the first path to be set even if the first row happens to match the members'
  // initial values.
  if (!havePath_ || row.type != type_ || row.processed != processed_ || row.folder != folder_) {
    lines_.SetPath(SignalTypeName(row.type), FolderNameFromFlag(row.processed, row.folder));
    type_ = row.type;
    processed_ = row.processed;
    folder_ = row.folder;
    havePath_ = true;
  }
  lines_.AddName(row.signalName);
}

std::string SignalPath(const CProcessingLog& log, SignalType type, bool processed, const std::string& folder,
                       const std::string& name) {
  return log.FormatSignalPath(SignalTypeName(type), FolderNameFromFlag(processed, folder), name);
}

bool SequenceRanges(const std::string& fileName, const std::vector<std::string>& sequence,
                    const std::vector<std::string>& exclusions, CProcessingLog& log,
                    std::vector<float>& starts, std::vector<float>& ends) {
  EventRangeRequest request;
  request.FileName = fileName;
  request.AllowOverlap = true;
  request.Sequence = sequence;
  request.Exclusions = exclusions;
  request.EndTimes = &ends;
  return ComputeEventFrameRanges(std::move(request), log, starts);
}

}  // namespace kw::commands
