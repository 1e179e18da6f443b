// The convex hull over frame ranges.

#include "commands/metric/convex_hull_metric.h"

#include <algorithm>

#include "commands/event_creation/event_command_support.h"
#include "commands/metric/metric_support.h"
#include "commands/signal_math/convex_hull.h"
#include "commands/signal_math/signal_command_support.h"
#include "core/processing_log.h"
#include "core/strings.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/signal_types.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/command_signals.h"
#include "pipeline/parameter_numbers.h"
#include "pipeline/result_signals.h"
#include "workspace/file_list.h"

using namespace kw::metrics;

// Registers two script names for the same command. The frame and event parameters start empty, so
// the ranges to measure have to come from the user: a start and end frame, an event sequence, or
// both.
CCommandSignalMathConvexHullAcrossFrames::CCommandSignalMathConvexHullAcrossFrames() {
  SetNames({"Metric_Compute_Volume_of_a_Convex_Hull_Across_Frames", "Compute_Volume_of_a_Convex_Hull_Across_Frames"});
  Description =
      "Metric - Compute the volume of the convex hull surrounding a set of vertices (in 2D or 3D) over all frames "
      "of data. Does not require all vertices to be present for all frames.";
  AddAliasedParameter(g_SignalTypesAliases, "", PARAM_TEXT, false);
  AddAliasedParameter(g_SignalNamesAliases, "", PARAM_TEXT, true);
  AddAliasedParameter(g_SignalFolderAliases, "ORIGINAL", PARAM_TEXT, true);
  AddAliasedParameter({"RESULT_NAME", "RESULT_NAMES"}, "", PARAM_TEXT, false);
  AddParameter("RESULT_FOLDER", PARAM_TEXT, "PROCESSED", true);
  AddParameter("NUMBER_OF_DIMENSIONS", PARAM_TEXT, "3", true);
  AddParameter("REQUIRE_ALL_SIGNALS", PARAM_TEXT, "TRUE", true);
  AddParameter("START_FRAME", PARAM_TEXT, "", true);
  AddParameter("END_FRAME", PARAM_TEXT, "", true);
  // A typed number must be 2 or 3. An expression is also accepted, and Execute evaluates it anew
  // for each file, so its value may differ between files.
  DescribeNumber("NUMBER_OF_DIMENSIONS", kw::pipeline::WholeNumber().AtLeast(2).AtMost(3).OrExpression());
  for (const char* frame : {"START_FRAME", "END_FRAME"})
    DescribeNumber(frame, kw::pipeline::FrameNumber().OrExpression());
  AddParameter("EVENT_SEQUENCE", PARAM_TEXT, "", true);
  AddParameter("EXCLUDE_EVENTS", PARAM_TEXT, "", true);
}

bool CCommandSignalMathConvexHullAcrossFrames::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  return kw::commands::CheckHullParameters(properties, log, true);
}

// Builds one metric per selected file with one value per range. The vertices of all frames in a
// range are pooled and a single hull is measured around them, so the value covers the whole space
// swept; it is not a mean or maximum of per-frame hulls. Four signals present over 10 frames give
// up to 40 vertices for one hull.
bool CCommandSignalMathConvexHullAcrossFrames::Execute(CProcessingLog& log, bool) {
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  if (kw::events::SelectionIsGlobal()) {
    log.AddMessage(25088);
    return false;
  }
  if (!files || files->GetSelectedCount() == 0) {
    log.AddMessageArg(25002, "Warning!");
    return false;
  }
  if (!ParametersAccepted(*this, log)) return true;
  // The step is made once from the command's parameters and appended to the history of each metric
  // that receives values.
  const CProcessingStep step = kw::commands::MakeProcessingStep(*this);
  const ResolvedSignals signals = kw::events::ResolveOwnSignals(*this, log);
  const std::string resultName = kw::pipeline::Trimmed(GetValue("RESULT_NAME"));
  const std::string resultFolder = GetValue("RESULT_FOLDER");
  if (!kw::commands::HullInputsGiven(resultName, resultFolder, signals, log)) return false;
  const std::string dimensionText = GetValue("NUMBER_OF_DIMENSIONS");
  const bool requireAll = GetBoolValue("REQUIRE_ALL_SIGNALS");
  std::vector<std::string> sequence, exclusions;
  GetListValue("EVENT_SEQUENCE", sequence);
  GetListValue("EXCLUDE_EVENTS", exclusions);
  const std::string startText = GetValue("START_FRAME"), endText = GetValue("END_FRAME");
  std::string rangeText;
  for (int32_t a = 0; a < files->GetSelectedCount(); ++a) {
    const std::string fileName = files->GetSelectedName(a);
    log.AddMessageArg(24000, fileName);
    log.AddMessageArg(24025, FormatStdString("METRIC::%s::%s", resultFolder.c_str(), resultName.c_str()));
    ZIdCapDataFile* file = OpenMotionFile(fileName);
    if (!file) continue;  // rows only for open motion files
    // When the range events are missing, a metric of this name left from an earlier run is
    // deleted, so old values cannot pass for this run's result.
    if (!RangeEventsFound(ScriptName(), fileName, sequence, log)) {
      DeleteMetric(fileName, resultName, resultFolder);
      continue;
    }
    // The frames given are the file's, before anything of it changes (a frame far past the trial
    // would be walked to one by one).
    int32_t startFrame = 0, endFrame = 0;
    // Explicit frames count only when both texts are given. They are evaluated per file, since an
    // expression may depend on it, and a frame the trial does not accept skips the file before its
    // metric row is created or reset.
    if (!startText.empty() && !endText.empty()) {
      startFrame = FrameFromValueText(startText, fileName, log);
      endFrame = FrameFromValueText(endText, fileName, log);
      if (!kw::pipeline::FrameOfTrial(*this, "START_FRAME", startFrame, file->PointFrames(), fileName, log) ||
          !kw::pipeline::FrameOfTrial(*this, "END_FRAME", endFrame, file->PointFrames(), fileName, log))
        continue;
    }
    // An existing row of this name is reused, so it is reset before the new values go in;
    // otherwise values of an earlier run with more ranges could remain behind the new ones.
    CRow* result = FindOrAddMetric(fileName, resultName, resultFolder);
    if (!result) continue;
    ResetMetric(*result, 1);
    // Signals that are absent or hold no data are logged and left out, and the file carries on
    // with the rest.
    std::vector<const CRow*> accepted;
    for (size_t k = 0; k < signals.size(); ++k) {
      const CRow* row = FindSelectedFileSignal(a, k, signals);
      if (!row)
        log.AddMessageArg(24017, signals.names[k]);
      else if (row->componentsStored <= 0 || row->GetFrameCount() == 0)
        log.AddMessageArg(25065, signals.names[k]);
      else
        accepted.push_back(row);
    }
    const int32_t dimensions = kw::commands::EvaluateDimensionExpression(dimensionText, fileName, log);
    const bool allAnalog = std::all_of(accepted.begin(), accepted.end(),
                                       [](const CRow* r) { return kw::commands::IsAnalogRateRow(*r); });
    log.AddMessage(allAnalog ? 24027 : 24028);
    // With no usable signal, or a dimension of 0, nothing can be measured. The row was already
    // added above, so it is taken out again to leave no empty metric.
    if (accepted.empty() || dimensions == 0) {
      log.AddMessage(26013);
      result->DeleteFromTable(*g_pDataTable);
      continue;
    }
    // Both sources may contribute, the explicit range first and then the event instances in their
    // order. Frames 10 to 50 plus two instances give three ranges, and so three values.
    std::vector<std::pair<int32_t, int32_t>> ranges;
    if (!sequence.empty() || (!startText.empty() && !endText.empty())) {
      // Empty frame texts are not evaluated.
      if (!startText.empty() && !endText.empty()) ranges.emplace_back(startFrame, endFrame);
      if (!sequence.empty())
        for (const auto& [s, e] : SequenceInstances(*file, sequence, exclusions))
          ranges.emplace_back(file->TimeToFrame(s, false), file->TimeToFrame(e, false));
    }
    // Having no range is only logged here; the loop below then does not run and no value is set.
    if (ranges.empty()) log.AddMessage(25080);
    kw::commands::HullVertices vertices, frame;
    for (size_t k = 0; k < ranges.size(); ++k) {
      const auto [first, last] = ranges[k];
      log.AddMessageArgs(24029, "Point Frames :\t" + std::to_string(first), std::to_string(last));
      // A frame with a missing vertex gives nothing under REQUIRE_ALL_SIGNALS; the others count.
      vertices.clear();
      // Both end frames are included, so 10 to 12 gathers three frames. If the last frame lies
      // before the first, no vertices are gathered and the range is stored as missing.
      for (int32_t f = first; f <= last; ++f) {
        kw::commands::GatherHullVertices(accepted, f, f, true, requireAll, frame);
        vertices.insert(vertices.end(), frame.begin(), frame.end());
      }
      log.AddMessageArg(24026, std::to_string(vertices.size()));
      rangeText += (rangeText.size() < 34 ? "\t" : "") + std::to_string(last);
      log.AddString(rangeText, LOG_INFORMATION);
      // An unmeasurable range is stored as missing, never as 0.
      const float value = vertices.empty() ? kMissing : kw::commands::HullMeasureOfVertices(vertices, dimensions);
      // Range k is stored at frame k + 1, as metric frames count from 1. A missing value still
      // takes its place, so later values stay matched to their ranges.
      result->SetValue(static_cast<int32_t>(k) + 1, 0, value);
    }
    // Only a row that holds samples gets the processing step. One without samples is removed, and
    // the path is logged first because it is read from the row. The return ends the command, so
    // selected files after this one are not processed.
    if (!result->samples.empty()) {
      result->history.push_back(step);
    } else {
      log.AddMessageArg(25067, kw::commands::RowPath(log, *result));
      result->DeleteFromTable(*g_pDataTable);
      return false;
    }
  }
  return true;
}
