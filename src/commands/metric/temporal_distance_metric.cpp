// Metric_Compute_Temporal_Distance.

#include "commands/metric/temporal_distance_metric.h"

#include <array>

#include "commands/event_creation/event_command_support.h"
#include "commands/event_creation/temporal_distance.h"
#include "commands/metric/metric_support.h"
#include "commands/signal_math/signal_command_support.h"
#include "core/processing_log.h"
#include "core/strings.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "numerics/missing_value.h"
#include "data/signal_types.h"
#include "pipeline/parameter_numbers.h"
#include "pipeline/parameter_evaluation.h"
#include "workspace/file_list.h"
#include "workspace/real_time_signals.h"
#include "workspace/workspace_model.h"

using namespace kw::metrics;

namespace {

// Computes gait timing and distance results from four named foot events and stores them as METRIC
// rows. Execute walks the selected files, gathers their cycles into one pooled CTemporalDistance
// and, if asked, into one per file, and stores rows under GLOBAL and under the file.
// PrepareRealTime does the live counterpart: it first updates the foot positions kept in
// footEvents_, computes from them and appends to rolling rows. Both paths call ComputeSummary
// before handing out results, and both go through VisitResults, which applies the COMPUTE_
// switches and passes each result to a callback.
const std::array<const char*, 14> kComputeFlags = {
    "COMPUTE_SPEED",         "COMPUTE_STATURES_PER_SECOND", "COMPUTE_STRIDE_WIDTH",
    "COMPUTE_STRIDE_LENGTH", "COMPUTE_CYCLE_TIME",          "COMPUTE_STEP_LENGTH",
    "COMPUTE_STEP_TIME",     "COMPUTE_STANCE_TIME",         "COMPUTE_SWING_TIME",
    "COMPUTE_STEPS_PER_MINUTE", "COMPUTE_STRIDES_PER_MINUTE", "COMPUTE_DOUBLE_LIMB_SUPPORT_TIME",
    "COMPUTE_RIGHT_INITIAL_DOUBLE_LIMB_SUPPORT_TIME", "COMPUTE_RIGHT_TERMINAL_DOUBLE_LIMB_SUPPORT_TIME"};

// The row of that identity (folder text as written), emptied, with the run's step as its history.
CRow* PrepareRow(const std::string& file, const std::string& name, const std::string& folder,
                 const CProcessingStep& step) {
  CRow* row = kw::commands::FindOrAddRow(file, name, SignalTypes::METRIC, true, folder);
  if (!row) return nullptr;
  row->samples.clear();
  // One component per frame, so each value the callers push afterwards is a frame of its own.
  row->componentsStored = row->componentsUsed = 1;
  row->history.assign(1, step);
  return row;
}

}  // namespace

CCommandMetricComputeTemporalDistance::CCommandMetricComputeTemporalDistance() {
  SetNames({"Metric_Compute_Temporal_Distance"});
  InRecalcPipeline = true;
  Description = "Create the Temporal Distance metrics for Gait.";
  IsRealTimeCapable = true;
  AddAliasedParameter({"GLOBAL_RESULT_METRIC_FOLDER", "METRIC_FOLDER"}, "TEMPORAL_DISTANCE", PARAM_TEXT, true);
  AddParameter("CALCULATE_PER_FILE", PARAM_SWITCH, "FALSE", true);
  AddParameter("CREATE_ALL_INSTANCES", PARAM_SWITCH, "FALSE", true);
  AddParameter("RHS_EVENT", PARAM_TEXT, "RHS", false);
  AddParameter("LHS_EVENT", PARAM_TEXT, "LHS", false);
  AddParameter("RTO_EVENT", PARAM_TEXT, "RTO", false);
  AddParameter("LTO_EVENT", PARAM_TEXT, "LTO", false);
  AddParameter("STRICT_EVENT_SEQUENCE_VALIDATION", PARAM_SWITCH, "FALSE", true);
  AddParameter("INCLUDE_EVENTS", PARAM_TEXT, "", true);
  AddParameter("EXCLUDE_EVENTS", PARAM_TEXT, "", true);
  // 0 takes all instances of the included sequence and n takes the n-th, counted from 1. Execute
  // evaluates the text per file, so an expression can choose a different instance in each.
  AddParameter("EVENT_INSTANCE", PARAM_TEXT, "0", true);
  // All the switches start as TRUE, so a run reports the full set until some are turned off.
  // VisitResults asks for these switches by the same texts, so a name changed in the table must be
  // changed there too.
  for (const char* flag : kComputeFlags) AddParameter(flag, PARAM_SWITCH, "TRUE", true);
  AddParameter("TREADMILL_SPEED", PARAM_TEXT, "", true);
  AddParameter("TREADMILL_SPEED_TYPE", PARAM_TEXT, "ANALOG", true);
  AddParameter("TREADMILL_SPEED_FOLDER", PARAM_TEXT, "ORIGINAL", true);
  AddParameter("TREADMILL_SPEED_NAME", PARAM_TEXT, "", true);
  AddParameter("TREADMILL_DIRECTION", PARAM_REAL, "", true);
  DescribeNumber("EVENT_INSTANCE", kw::pipeline::WholeNumber().OrExpression());
  // A speed, or an expression of each file (empty: the setting's speed).
  DescribeNumber("TREADMILL_SPEED", kw::pipeline::RealNumber().OrExpression().EmptyAllowed());
  DescribeNumber("TREADMILL_DIRECTION", kw::pipeline::NoNumber());  // a direction: a vector or its expression
  AddParameter("TREADMILL_DIRECTION_X", PARAM_REAL, "", true);
  AddParameter("TREADMILL_DIRECTION_Y", PARAM_REAL, "", true);
  AddParameter("TREADMILL_DIRECTION_Z", PARAM_REAL, "", true);
  AddParameter("TREADMILL_DIRECTION_TYPE", PARAM_TEXT, "METRIC", true);
  AddParameter("TREADMILL_DIRECTION_FOLDER", PARAM_TEXT, "PROCESSED", true);
  AddParameter("TREADMILL_DIRECTION_NAME", PARAM_TEXT, "", true);
}

// Builds a signal path for use when TREADMILL_SPEED is empty. Type and folder have defaults, so
// normally the name decides: BELT gives "ANALOG::ORIGINAL::BELT", and no name gives an empty text.
std::string CCommandMetricComputeTemporalDistance::GetTreadmillSpeedText() const {
  const std::string type = GetValue("TREADMILL_SPEED_TYPE"), folder = GetValue("TREADMILL_SPEED_FOLDER"),
                    name = GetValue("TREADMILL_SPEED_NAME");
  if (type.empty() || folder.empty() || name.empty()) return {};
  return type + "::" + folder + "::" + name;
}

// A complete type, folder and name win over the X, Y and Z parameters. As the name is empty by
// default, the components are used until one is given: 0, 1, 0 becomes "UNIT_VECTOR(0,1,0)". The
// parts are pasted in as text and evaluated later for each file. With nothing given the result is
// empty.
std::string CCommandMetricComputeTemporalDistance::GetTreadmillDirectionText() const {
  const std::string type = GetValue("TREADMILL_DIRECTION_TYPE"), folder = GetValue("TREADMILL_DIRECTION_FOLDER"),
                    name = GetValue("TREADMILL_DIRECTION_NAME");
  if (!type.empty() && !folder.empty() && !name.empty()) return type + "::" + folder + "::" + name;
  const std::string x = GetValue("TREADMILL_DIRECTION_X"), y = GetValue("TREADMILL_DIRECTION_Y"),
                    z = GetValue("TREADMILL_DIRECTION_Z");
  if (x.empty() && y.empty() && z.empty()) return {};
  return FormatStdString("UNIT_VECTOR(%s,%s,%s)", x.c_str(), y.c_str(), z.c_str());
}

// Leaves a row of exactly one frame: PrepareRow empties it first, so a second run replaces the
// value instead of adding to it. If no row can be had, the value is dropped.
void CCommandMetricComputeTemporalDistance::StoreMetricValue(const std::string& file, const std::string& name,
                                                             float value, const std::string& folder) {
  if (CRow* row = PrepareRow(file, name, folder, kw::commands::MakeProcessingStep(*this)))
    row->samples.push_back(value);
}

// Takes the series by value because Compute works on the object itself, while the callers hold it
// as const. A mean needs one value and a deviation two: an empty series stores missing, missing
// and 0, and a single 1.2 stores 1.2, missing and 1. The three rows are written in each case, so
// old numbers do not survive a run without cycles.
void CCommandMetricComputeTemporalDistance::StoreMetricSummary(const std::string& file, const std::string& name,
                                                               SignalStatistics series, const std::string& folder) {
  series.Compute();
  const float mean = series.count > 0 ? static_cast<float>(series.mean) : kMissing;
  const float deviation = series.count > 1 ? static_cast<float>(series.standardDeviation) : kMissing;
  StoreMetricValue(file, name + "_Mean", mean, folder);
  StoreMetricValue(file, name + "_StdDev", deviation, folder);
  StoreMetricValue(file, name + "_Count", static_cast<float>(series.count), folder);
}

// Writes one frame per value under the plain name. The summary rows carry a suffix, so
// "Stride_Width" and "Stride_Width_Mean" can stand side by side in one folder when both kinds are
// requested.
void CCommandMetricComputeTemporalDistance::StoreMetricInstances(const std::string& file, const std::string& name,
                                                                 const SignalStatistics& series,
                                                                 const std::string& folder) {
  // No values means the row is deleted, not left as it was; otherwise instances from an earlier
  // run would pass for results of this one. Execute relies on this to clear rows on purpose.
  if (series.values.empty()) {
    if (CRow* row = g_pDataTable ? g_pDataTable->FindSignal(file, name, SignalTypes::METRIC, true, folder) : nullptr)
      row->DeleteFromTable(*g_pDataTable);
    return;
  }
  if (CRow* row = PrepareRow(file, name, folder, kw::commands::MakeProcessingStep(*this)))
    for (double v : series.values) row->samples.push_back(static_cast<float>(v));
}

// The value callback is reached only for summaries, since VisitResults reports no single values
// when instances is true.
void CCommandMetricComputeTemporalDistance::StoreResults(const std::string& file, const CTemporalDistance& r,
                                                         const std::string& folder, bool instances) {
  VisitResults(
      r, instances,
      [&](const char* name, const SignalStatistics& s) {
        if (instances)
          StoreMetricInstances(file, name, s, folder);
        else
          StoreMetricSummary(file, name, s, folder);
      },
      [&](const char* name, float value) { StoreMetricValue(file, name, value, folder); });
}

// The one place that ties a result's name to its switch, so the stored and the live rows cannot
// drift apart. With instances true it skips the results that are single numbers, as they have no
// list of values to store. A result that is switched off is not visited at all, so a row it has
// from an earlier run is neither updated nor deleted.
void CCommandMetricComputeTemporalDistance::VisitResults(
    const CTemporalDistance& r, bool instances, const std::function<void(const char*, const SignalStatistics&)>& series,
    const std::function<void(const char*, float)>& value) const {
  const auto on = [&](const char* flag) { return GetBoolValue(flag); };
  if (!instances && on("COMPUTE_SPEED")) value("Speed", r.speed);
  if (!instances && on("COMPUTE_STATURES_PER_SECOND")) value("Statures_Per_Second", r.staturesPerSecond);
  if (on("COMPUTE_STRIDE_WIDTH")) series("Stride_Width", r.strideWidth);
  if (on("COMPUTE_STRIDE_LENGTH")) {
    series("Left_Stride_Length", r.leftStrideLength);
    series("Right_Stride_Length", r.rightStrideLength);
    series("Stride_Length", r.strideLength);
  }
  if (on("COMPUTE_STEP_TIME")) {
    series("Left_Step_Time", r.leftStepTime);
    series("Right_Step_Time", r.rightStepTime);
  }
  if (on("COMPUTE_STEP_LENGTH")) {
    series("Left_Step_Length", r.leftStepLength);
    series("Right_Step_Length", r.rightStepLength);
  }
  if (on("COMPUTE_STANCE_TIME")) {
    series("Left_Stance_Time", r.leftStanceTime);
    series("Right_Stance_Time", r.rightStanceTime);
  }
  if (on("COMPUTE_SWING_TIME")) {
    series("Left_Swing_Time", r.leftSwingTime);
    series("Right_Swing_Time", r.rightSwingTime);
  }
  if (on("COMPUTE_CYCLE_TIME")) {
    series("Left_Cycle_Time", r.leftCycleTime);
    series("Right_Cycle_Time", r.rightCycleTime);
    series("Cycle_Time", r.cycleTime);
  }
  if (on("COMPUTE_STEPS_PER_MINUTE")) {
    series("Left_Steps_Per_Minute", r.leftStepsPerMinute);
    series("Right_Steps_Per_Minute", r.rightStepsPerMinute);
  }
  if (on("COMPUTE_STRIDES_PER_MINUTE")) {
    series("Left_Strides_Per_Minute", r.leftStridesPerMinute);
    series("Right_Strides_Per_Minute", r.rightStridesPerMinute);
  }
  // This switch governs the rest of the method: when it is off, the two right-side phases below
  // are not reported either, whatever their own switches say.
  if (!on("COMPUTE_DOUBLE_LIMB_SUPPORT_TIME")) return;
  if (!instances) {
    // Copies, because Compute works on the object and r is const.
    SignalStatistics terminal = r.rightTerminalDoubleSupportTime, initial = r.rightInitialDoubleSupportTime;
    terminal.Compute();
    initial.Compute();
    const double tm = terminal.count > 0 ? terminal.mean : kMissing, im = initial.count > 0 ? initial.mean : kMissing;
    const double ts = terminal.count > 1 ? terminal.standardDeviation : kMissing,
                 is = initial.count > 1 ? initial.standardDeviation : kMissing;
    // The count adds both phases, and the "_Ave" value is the sum of their means, not the mean of
    // the two. Three terminal phases averaging 0.12 s and four initial ones averaging 0.10 s give
    // a count of 7 and 0.22 s.
    value("Double_Limb_Support_Time_Count", static_cast<float>(terminal.count + initial.count));
    value("Double_Limb_Support_Time_Ave", static_cast<float>(kw::numerics::SumOrMissing(tm, im)));
    // The sum of the two phases' deviations, as the total's deviation is not kept.
    value("Double_Limb_Support_Time_StdDev", static_cast<float>(kw::numerics::SumOrMissing(ts, is)));
  }
  if (on("COMPUTE_RIGHT_INITIAL_DOUBLE_LIMB_SUPPORT_TIME"))
    series("Right_Initial_Double_Limb_Support_Time", r.rightInitialDoubleSupportTime);
  if (on("COMPUTE_RIGHT_TERMINAL_DOUBLE_LIMB_SUPPORT_TIME"))
    series("Right_Terminal_Double_Limb_Support_Time", r.rightTerminalDoubleSupportTime);
}

bool CCommandMetricComputeTemporalDistance::Execute(CProcessingLog& log, bool) {
  const std::string folder = GetValue("GLOBAL_RESULT_METRIC_FOLDER");
  const std::string rhs = GetValue("RHS_EVENT"), lhs = GetValue("LHS_EVENT"), rto = GetValue("RTO_EVENT"),
                    lto = GetValue("LTO_EVENT");
  const bool perFile = GetBoolValue("CALCULATE_PER_FILE");
  const bool allInstances = GetBoolValue("CREATE_ALL_INSTANCES");
  const bool strict = GetBoolValue("STRICT_EVENT_SEQUENCE_VALIDATION");
  // Reset once, before the loop, and never inside it, so that it carries over from file to file
  // and its summary covers the whole selection.
  CTemporalDistance pooled;
  pooled.Reset();
  std::string speedText = GetValue("TREADMILL_SPEED");
  // A speed or direction given directly wins; the path built from type, folder and name is the
  // fallback. Both stay text here, because they may be expressions to be evaluated for each file.
  if (speedText.empty()) speedText = GetTreadmillSpeedText();
  std::string directionText = GetValue("TREADMILL_DIRECTION");
  if (directionText.empty()) directionText = GetTreadmillDirectionText();
  std::vector<std::string> include, exclude;
  GetListValue("INCLUDE_EVENTS", include);
  GetListValue("EXCLUDE_EVENTS", exclude);
  // No names make the whole file one window from BOF to EOF. A single name runs to the end of the
  // file: RHS becomes RHS, EOF. The first line already fills in two names, so the second leaves
  // that case alone.
  if (include.empty()) include = {"BOF", "EOF"};
  if (include.size() == 1) include.push_back("EOF");
  const std::string instanceText = GetValue("EVENT_INSTANCE");
  if (kw::events::SelectionIsGlobal()) {
    log.AddMessage(25038);
    return false;
  }
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  for (int32_t a = 0; files && a < files->GetSelectedCount(); ++a) {
    const std::string fileName = files->GetSelectedName(a);
    ZIdCapDataFile* file = OpenMotionFile(fileName);
    if (!file) continue;
    // A treadmill direction that gives none for the file is said, not read as the default.
    if (!TreadmillDirectionGiven(directionText, fileName)) {
      log.AddString(kw::pipeline::NumberRefusalLine("TREADMILL_DIRECTION", directionText,
                                                    "which gives no direction (three numbers, not all 0) for " + fileName,
                                                    "nothing was done for " + fileName),
                    LOG_ERROR);
      // The file is left out of the pooled result too, and its rows from an earlier run stay as
      // they were. The remaining files are still worked through.
      continue;
    }
    CTemporalDistance own;
    own.Reset();
    const int instance = EvaluateIntParameter(instanceText, fileName, log);
    // The cycles inside the chosen instances, each gathered once for the file.
    std::vector<std::pair<float, float>> windows = SequenceInstances(*file, include, exclude);
    // With three windows, instance 2 keeps windows[1] alone, while instance 5 leaves none. A
    // negative instance also leaves none, and 0 keeps all three.
    if (instance > 0) {
      windows = static_cast<size_t>(instance) <= windows.size()
                    ? std::vector<std::pair<float, float>>{windows[static_cast<size_t>(instance) - 1]}
                    : std::vector<std::pair<float, float>>{};
    } else if (instance != 0) {
      windows.clear();
    }
    if (!windows.empty()) {
      // The windows must be set before ComputeFromEvents runs. In pooled they replace those of the
      // file before, because the times belong to one file and mean nothing in the next.
      own.windows = windows;
      pooled.windows = windows;
      if (perFile) own.ComputeFromEvents(*file, rhs, lhs, rto, lto, strict, speedText, directionText);
      pooled.ComputeFromEvents(*file, rhs, lhs, rto, lto, strict, speedText, directionText);
    }
    // Also runs when the file had no windows. Its summary rows are then written from an empty
    // result, with counts of 0 and missing means.
    if (perFile) own.ComputeSummary();
    if (allInstances) {
      // Without per-file results there are no instances to store. Passing a fresh object with
      // empty series sends each switched-on result into the deleting branch of
      // StoreMetricInstances.
      if (perFile)
        StoreResults(fileName, own, folder, true);
      else
        StoreResults(fileName, CTemporalDistance(), folder, true);  // removes stale instance rows
    }
    if (perFile) StoreResults(fileName, own, folder, false);
  }
  // The summary has to wait until the last file has been added. The GLOBAL rows are written even
  // if no file contributed, and they hold summaries only, never instances.
  pooled.ComputeSummary();
  StoreResults("GLOBAL", pooled, folder, false);
  return true;
}

// Keeps the foot's position at the latest events of each kind. Index k ties together the label,
// the foot segment, the row and the last event time: 0 and 1 belong to RFT, 2 and 3 to LFT.
// PrepareRealTime picks rows 0 and 2 by number, so this order must not change on one side alone.
void CCommandMetricComputeTemporalDistance::TrackRealTimeFootEvents(IRealTimeSignals& engine, const std::string& rhs,
                                                                     const std::string& rto, const std::string& lhs,
                                                                     const std::string& lto) {
  // The four rows are built together on the first call, so testing the first is enough. They are
  // members of the command and are not added to the engine's table; their contents last from call
  // to call.
  if (footEvents_[0] == nullptr) {
    const char* names[4] = {"RFHS", "RFTO", "LFHS", "LFTO"};
    for (size_t k = 0; k < 4; ++k) {
      footEvents_[k] = std::make_unique<CRow>(kRealTimeFileName, names[k], "", SignalTypes::DERIVED, 0);
      footEvents_[k]->componentsStored = footEvents_[k]->componentsUsed = 3;
    }
  }
  const std::string labels[4] = {rhs, rto, lhs, lto};
  const char* feet[4] = {"RFT", "RFT", "LFT", "LFT"};
  const std::array<double, 5> times = engine.RecentFrameTimes();
  CDataTable& table = engine.Table();
  for (size_t k = 0; k < 4; ++k) {
    const CRow* label = table.FindSignal(kRealTimeFileName, labels[k], SignalTypes::EVENT_LABEL, false, "");
    // Just the last time of each label is looked at, so of several events that arrive between two
    // calls the latest one is recorded.
    if (label == nullptr || label->samples.empty()) continue;
    const float t = label->samples.back();
    // Each new event once (also after the live times' origin moved on): the position of its foot at
    // the recent pose nearest the event.
    const double at = static_cast<double>(t) + engine.LiveTimeOrigin();
    // A frame rate of 0 would make the division below meaningless, so 1 stands in for it.
    const double rate = engine.FrameRate() > 0.0f ? engine.FrameRate() : 1.0;
    // Times within a quarter of a frame count as the same event. At 100 frames per second that is
    // 0.0025 s: an event seen again at 12.340 s is skipped, and one a frame later at 12.350 s is
    // taken.
    if (std::abs(at - lastFootEvent_[k]) < 0.25 / rate) continue;
    // Noted before the segment is looked up, so an event whose foot cannot be found is passed over
    // and not tried again on the next call.
    lastFootEvent_[k] = at;
    kw::workspace::LiveSegmentPoses foot;
    if (!engine.FindLiveSegment(feet[k], foot)) continue;
    // Starts at the middle of the five poses and moves only to a strictly nearer one, so the
    // middle wins a tie. With times 0.00 to 0.04 in steps of 0.01 and an event at 0.031, pose 3 is
    // chosen. The comparison uses t, not at, because the frame times are not shifted by the live
    // origin.
    size_t pose = 2;
    for (size_t p = 0; p < 5; ++p)
      if (std::abs(times[p] - t) < std::abs(times[pose] - t)) pose = p;
    CRow& row = *footEvents_[k];
    // A row holds at most two events of three components. With events A and B stored, a third one,
    // C, drops A's three samples and leaves B and C.
    if (row.samples.size() >= 6) row.samples.erase(row.samples.begin(), row.samples.begin() + 3);
    const std::array<float, 3>& origin = foot.origins[pose];
    // A negative residual marks a pose without a usable position. Missing values are pushed in its
    // place, so the event still takes up one frame.
    const bool posed = foot.residuals[pose] >= 0.0f;
    for (size_t c = 0; c < 3; ++c) row.samples.push_back(posed ? origin[c] : kMissing);
  }
}

// Does one live pass over the engine's current state. The results object is built anew each time;
// what persists between passes is the foot event rows, their last times and the rolling METRIC
// rows.
void CCommandMetricComputeTemporalDistance::PrepareRealTime() {
  IRealTimeSignals* engine = kw::workspace::RealTimeSignals();
  if (engine == nullptr) return;
  const std::string folder = GetValue("GLOBAL_RESULT_METRIC_FOLDER");
  const std::string rhs = GetValue("RHS_EVENT"), lhs = GetValue("LHS_EVENT"), rto = GetValue("RTO_EVENT"),
                    lto = GetValue("LTO_EVENT");
  if (rhs.empty() || lhs.empty() || rto.empty() || lto.empty()) {
    engine->ReportLine("Error! " + ScriptName() + ": the four gait event names are required.");
    return;
  }
  std::string speedText = GetValue("TREADMILL_SPEED");
  if (speedText.empty()) speedText = GetTreadmillSpeedText();
  std::string directionText = GetValue("TREADMILL_DIRECTION");
  if (directionText.empty()) directionText = GetTreadmillDirectionText();
  // Must run before ComputeFromRealTimeEvents, which is given the rows filled here.
  TrackRealTimeFootEvents(*engine, rhs, rto, lhs, lto);
  const IWorkspaceLinkModel* model = g_pWorkspaceModelList != nullptr ? g_pWorkspaceModelList->currentModel : nullptr;
  CTemporalDistance results;
  // Mind the order: the rows go in left first (2, then 0), while the event names go in right
  // first. Without a current model the subject height is passed as 0.
  results.ComputeFromRealTimeEvents(*engine, *footEvents_[2], *footEvents_[0], rhs, lhs, rto, lto,
                                    GetBoolValue("STRICT_EVENT_SEQUENCE_VALIDATION"), speedText, directionText,
                                    model != nullptr ? model->GetSubjectHeight() : 0.0);
  results.ComputeSummary();
  const int32_t n = engine->BufferedFrameCount();
  // The rolling row of a result: one value per frame; a value of exactly 0 is not appended.
  const auto append = [&](const std::string& name, float value) {
    // The suffix is added to every name, so the single value "Speed" that Execute stores as
    // "Speed" appears live as "Speed_Mean".
    CRow* row = kw::workspace::LiveRow(*engine, name + "_Mean", SignalTypes::METRIC, true, folder, 1);
    if (row == nullptr) return;
    // Trims the row by the engine's buffered frame count before the new value goes in, which keeps
    // a long session from growing it without end.
    kw::workspace::KeepLiveWindow(*row, n);
    if (value != 0.0f) row->samples.push_back(value);
  };
  // Asks for summaries, so the series and the single values both arrive. Of a series only the mean
  // is kept live, without its deviation or count.
  VisitResults(
      results, false,
      [&](const char* name, const SignalStatistics& series) {
        append(name, series.count > 0 ? static_cast<float>(series.mean) : kMissing);
      },
      [&](const char* name, float value) {
        // Made a std::string because == on two char pointers would compare addresses, not text.
        // The combined double support average is stored under a name of its own, ending in
        // "_Ave_Mean" once append adds its suffix; its count and deviation match no branch and are
        // left out.
        const std::string text = name;
        if (text == "Double_Limb_Support_Time_Ave") append("Right_I_T_Double_Limb_Support_Time_Ave", value);
        else if (text == "Speed" || text == "Statures_Per_Second") append(text, value);
      });
}
