// Metric signals gathered over tag groups.

#include "commands/metric/metric_signals.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>

#include "commands/event_creation/event_command_support.h"
#include "commands/metric/metric_support.h"
#include "commands/signal_math/signal_command_support.h"
#include "core/processing_log.h"
#include "core/strings.h"
#include "numerics/vector3.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/signal_statistics.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/command_signals.h"
#include "pipeline/result_signals.h"
#include "workspace/file_list.h"

using namespace kw::metrics;

namespace {

using TagGroups = std::vector<std::vector<ZIdCapDataFile*>>;

// The motion files of each tag group, in sorted-name order.
TagGroups FilesOfTagGroups(CWorkspaceFileList& files, const std::vector<std::string>& tags) {
  // One entry is made per tag up front, so a tag without files keeps an empty group and index g
  // still matches tags[g]. The callers rely on that when they write group g to frame g + 1.
  TagGroups groups(tags.size());
  for (size_t g = 0; g < tags.size(); ++g)
    for (int32_t i = 0; i < files.GetRegisteredFileCount(); ++i) {
      ZIdCapDataFile* file = OpenMotionFile(files.GetRegisteredNameAt(i));
      // A file that belongs to several tag sets joins several groups, and its values then count in
      // each of them. A name that gives no open file is skipped.
      if (file && file->IsInFileSet(tags[g])) groups[g].push_back(file);
    }
  return groups;
}

// The metric a command's list names in a file, the lookup noted for the run's report of the names a
// file lacks.
const CRow* ListedMetric(const std::string& file, const std::string& name) {
  const CRow* metric = FindMetric(file, name, "");
  // The lookup is noted whether or not it succeeds; the last argument carries the outcome, so an
  // absent metric reaches the report as well.
  kw::pipeline::NamedSignalLookups::NoteSignal(file, SignalTypes::METRIC, true, NormalizeFolderName(""), name, true,
                                               metric != nullptr);
  return metric;
}

// The component counts (used, stored) of the metric, the same in every file of the groups; false
// when two files disagree. Both are -1 when no file holds it.
bool CommonMetricShape(const TagGroups& groups, const std::string& metricName, int32_t& used, int32_t& stored) {
  // The value -1 doubles as "no metric seen yet": the first metric found sets both counts and
  // later ones are compared with them. With 3 used and 3 stored in the first file, a file with 1
  // and 1 ends the walk with false.
  used = stored = -1;
  for (const auto& group : groups)
    for (ZIdCapDataFile* file : group)
      if (const CRow* metric = ListedMetric(file->GetFileName(), metricName)) {
        if (used < 0) {
          used = metric->componentsUsed;
          stored = metric->componentsStored;
        } else if (metric->componentsUsed != used || metric->componentsStored != stored) {
          return false;
        }
      }
  return true;
}

// Whether a file of the groups holds both metrics.
bool AnyFileHoldsBoth(const TagGroups& groups, const std::string& first, const std::string& second) {
  // Both metrics must sit in the same file; one in each of two files does not count. This probe
  // uses FindMetric directly, so it adds nothing to the noted lookups.
  for (const auto& group : groups)
    for (ZIdCapDataFile* file : group)
      if (FindMetric(file->GetFileName(), first, "") && FindMetric(file->GetFileName(), second, "")) return true;
  return false;
}

// The DERIVED output row in GLOBAL, emptied, with only the run's step; a new one takes the counts.
CRow* PrepareGlobalOutput(const std::string& name, int32_t used, int32_t stored, const CProcessingStep& step) {
  bool created = false;
  CRow* row = kw::commands::FindOrAddRow("GLOBAL", name, SignalTypes::DERIVED, true, "", &created);
  if (!row) return row;
  // A row that was already there keeps its own component counts, so callers must read
  // componentsUsed from the row and not assume the counts they passed in.
  if (created) {
    row->componentsUsed = used;
    row->componentsStored = stored;
  }
  // Samples and history of an earlier run are dropped here, so callers must finish the checks that
  // can end the run before they call this.
  row->samples.clear();
  row->history.assign(1, step);
  return row;
}

}  // namespace

float ComputeTargetDirection(const ZIdCapDataFile& file, int32_t group) {
  const CRow* start = FindMetric(file.GetFileName(), "START_POS", "");
  const CRow* target = FindMetric(file.GetFileName(), "TARGET_POS", "");
  // Without both positions the group index stands in for an angle, so files of the third tag group
  // get 2.
  if (!start || !target) return static_cast<float>(group);
  const auto at = [](const CRow& row, size_t i) { return i < row.samples.size() ? row.samples[i] : kMissing; };
  // Y is the second value of a frame holding X, Y, Z, else the first value of the second frame.
  const auto y = [&](const CRow& row) {
    // With one stored component the second frame starts at index 1, so both layouts end up reading
    // samples[1]. A row too short for that yields kMissing through the lambda above.
    return at(row, row.componentsStored >= 2 ? 1 : static_cast<size_t>(std::max(row.componentsStored, 1)));
  };
  const float dx = at(*target, 0) - at(*start, 0);
  const float dy = y(*target) - y(*start);
  // A vertical line is settled before the division by dx. Straight up gives 90, straight down 270,
  // and two equal points give 0.
  if (dx == 0.0f) return dy > 0.0f ? 90.0f : (dy < 0.0f ? 270.0f : 0.0f);
  // The arctangent covers only -90 to 90 degrees, so the signs of dx and dy choose the turn to
  // add. For dx = 1, dy = -1 it is -45 and becomes 315; for dx = -1, dy = 1 it is also -45 but
  // becomes 135.
  const float a = std::atan(dy / dx);
  if (dx > 0.0f && dy >= 0.0f) return static_cast<float>(a * 57.29577951308232);
  if (dx > 0.0f) return static_cast<float>(static_cast<float>(a + 6.283185307179586) * 180.0 / 3.141592653589793);
  return static_cast<float>((a + 3.141592653589793) * 180.0 / 3.141592653589793);
}

// One class serves both commands. The flag picks the script name, the description and the extra
// parameters here, and later the filter and the warning prefix in Execute.
CCommandCreateMetricSignal::CCommandCreateMetricSignal(bool byThreshold) : byThreshold_(byThreshold) {
  SetNames({byThreshold ? "Create_Metric_Signal_By_Threshold" : "Create_Metric_Signal"});
  Description = byThreshold ? "Create a derived signal containing metrics. Inclusion in signal is determined by a "
                              "threshold value. signal_names = metric\n"
                            : "Create a derived signal containing metrics.\nsignal_names = metric\n";
  IsHidden = true;
  AddAliasedParameter(g_SignalTypesAliases, "", PARAM_TEXT, false);
  AddAliasedParameter(g_SignalNamesAliases, "", PARAM_TEXT, true);
  AddAliasedParameter(g_SignalFolderAliases, "ORIGINAL", PARAM_TEXT, true);
  AddParameter("DERIVED_SIGNAL_NAME", PARAM_TEXT, "", false);
  AddParameter("TAG_ORDER", PARAM_TEXT, "", false);
  // The threshold parameters exist only in this variant, which is why Execute tests byThreshold_
  // before it reads either of them.
  if (byThreshold) {
    AddParameter("INCLUDE_METRICS_ABOVE_THRESHOLD", PARAM_SWITCH, "TRUE", true);
    AddParameter("THRESHOLD_VALUE", PARAM_REAL, "0", true);
  }
  AddParameter("CALCULATE_DIRECTION", PARAM_SWITCH, "FALSE", true);
}

bool CCommandCreateMetricSignal::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  std::vector<std::string> names;
  properties.GetListValue("SIGNAL_NAMES", names);
  // Both conditions must hold. A failed signal check and an empty name list end in the same error
  // line.
  if (CheckSignalParameters(properties, log, true) && !names.empty()) return true;
  log.AddString("\tError! SIGNAL_NAME must be specified for CREATE_METRIC_SIGNAL processing!", LOG_INFORMATION);
  return false;
}

bool CCommandCreateMetricSignal::Execute(CProcessingLog& log, bool) {
  // Runs that stop early mostly return true, leaving the workspace without new output. Files that
  // disagree on the metric's component counts are the case that returns false.
  if (!ParametersAccepted(*this, log)) return true;
  const std::string lead = byThreshold_ ? "Warning! - " : "\tWarning! ";
  log.AddString(ScriptName(), LOG_INFORMATION);
  CProcessingStep step;
  step.name = ScriptName();
  const ResolvedSignals signals = kw::events::ResolveOwnSignals(*this, log);
  if (signals.size() > 1) log.AddString(lead + "Only the first metric is used for creating a signal.", LOG_INFORMATION);
  if (signals.size() == 0) {
    log.AddString(lead + "No signals processed!", LOG_INFORMATION);
    return true;
  }
  const std::string metricName = signals.names[0];
  std::vector<std::string> tags;
  GetListValue("TAG_ORDER", tags);
  const bool above = byThreshold_ && GetBoolValue("INCLUDE_METRICS_ABOVE_THRESHOLD");
  const float threshold = byThreshold_ ? GetDoubleValue("THRESHOLD_VALUE") : 0.0f;
  const std::string derivedName = GetValue("DERIVED_SIGNAL_NAME");
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  if (!files) return true;

  const TagGroups groups = FilesOfTagGroups(*files, tags);
  int32_t used = -1, stored = -1;
  // This check comes before the outputs are prepared, because preparing empties existing rows. It
  // also lets the loops below use one frame stride for the files of the groups.
  if (!CommonMetricShape(groups, metricName, used, stored)) {
    log.AddString(lead + "Not all metrics contain the same number of elements", LOG_INFORMATION);
    return false;
  }
  // No tagged file holds the metric: the workspace stays as it was (no output made or emptied).
  if (used < 0) {
    log.AddString(lead + "No signals processed!", LOG_INFORMATION);
    return true;
  }
  // Both counts are raised to at least 1, so the frame stride is never zero and there is a value
  // component to write.
  const int32_t m = std::max(used, 1), s = std::max(stored, 1);
  // Component 0 holds the direction and components 1 to m the values. In the "_MEAN" row the means
  // are followed by mean plus SD and then mean minus SD. With m = 3 that row has 10 components,
  // and value component 2 fills components 2, 5 and 8.
  CRow* derived = PrepareGlobalOutput(derivedName, m + 1, s + 1, step);
  CRow* grouped = PrepareGlobalOutput(derivedName + "_MEAN", 3 * m + 1, 3 * s + 1, step);
  if (!derived || !grouped) return true;
  // An existing row may have fewer components than m + 1, so the loop is bounded by the row's own
  // count as well as by m.
  for (int32_t e = 1; e < derived->componentsUsed && e <= m; ++e) {
    // Values of one component are pooled over the groups in tag order, so the derived frames of
    // the first tag come before those of the second.
    std::vector<std::pair<float, float>> all;
    for (size_t g = 0; g < groups.size(); ++g) {
      SignalStatistics values, directions;
      for (ZIdCapDataFile* file : groups[g]) {
        const CRow* metric = ListedMetric(file->GetFileName(), metricName);
        if (!metric) continue;
        const float direction = ComputeTargetDirection(*file, static_cast<int32_t>(g));
        for (int32_t k = 0; k < metric->GetFrameCount(); ++k) {
          // Samples lie frame after frame, with e counted from 1. For k = 2, s = 3 and e = 2 the
          // index is 2 * 3 + 1 = 7.
          const size_t at = static_cast<size_t>(k) * static_cast<size_t>(s) + static_cast<size_t>(e - 1);
          const float v = at < metric->samples.size() ? metric->samples[at] : kMissing;
          // The test is made for one component at a time, and a value equal to the threshold
          // passes in both modes.
          if (byThreshold_ && !(above ? v >= threshold : v <= threshold)) continue;
          // A missing value that passed the filter is still added here, so it keeps a frame in the
          // derived signal although it is left out of the mean and deviation.
          all.emplace_back(direction, v);
          // Missing values never enter the group's statistics.
          if (v == kMissing) continue;
          values.AddValue(v);
          // The direction is added once per counted value, so the group's mean direction is
          // weighted by how many values each file contributes.
          directions.AddValue(direction);
        }
      }
      values.Compute();
      directions.Compute();
      const int32_t frame = static_cast<int32_t>(g) + 1;
      // A group without values still gets its frame, marked missing, so frame numbers in the
      // "_MEAN" row keep following the tag order.
      if (values.count == 0) {
        grouped->SetValue(frame, e, kMissing);
        continue;
      }
      // A deviation needs two values. With a single one the mean is written and both bands are
      // missing; with mean 10 and deviation 2 the bands are 12 and 8.
      const float sd = values.count > 1 ? static_cast<float>(values.standardDeviation) : kMissing;
      const float mean = static_cast<float>(values.mean);
      grouped->SetValue(frame, 0, static_cast<float>(directions.mean));
      grouped->SetValue(frame, e, mean);
      grouped->SetValue(frame, m + e, sd == kMissing ? kMissing : mean + sd);
      grouped->SetValue(frame, 2 * m + e, sd == kMissing ? kMissing : mean - sd);
    }
    // Frames are counted from 1. The directions in component 0 are written again on each pass over
    // e, together with that component's values.
    for (size_t k = 0; k < all.size(); ++k) {
      derived->SetValue(static_cast<int32_t>(k) + 1, 0, all[k].first);
      derived->SetValue(static_cast<int32_t>(k) + 1, e, all[k].second);
    }
  }
  return true;
}

double FCriticalValueTwoNumeratorDegrees(double alpha, double d) {
  // The conditions are written as negated comparisons so that a NaN argument is refused too.
  if (!(d >= 1.0) || !(alpha > 0.0 && alpha < 1.0)) return kMissing;
  // With two numerator degrees the upper tail is (1 + 2f/d)^(-d/2), which can be solved for f
  // directly. For alpha = 0.05 and d = 2 this gives 1 * (20 - 1) = 19.
  return d / 2.0 * (std::pow(alpha, -2.0 / d) - 1.0);
}

// The flag chooses between two commands that share parameters and input gathering; Execute
// branches on it once a group's movements are collected.
CCommandCreateHandPositionError::CCommandCreateHandPositionError(bool ellipse) : ellipse_(ellipse) {
  SetNames({ellipse ? "Create_Hand_Position_Error_Ellipse" : "Create_Hand_Position_Error_Signal"});
  Description = ellipse ? "Create a derived signal containing hand position error confidence ellipse.See Equal "
                          "Frequency Ellipse.signal_names = metric\nSpecify metric containing Start Position and End "
                          "Position"
                        : "Create a derived signal containing hand position error metrics.\nsignal_names = metric\n";
  IsHidden = true;
  AddAliasedParameter(g_SignalTypesAliases, "", PARAM_TEXT, false);
  AddAliasedParameter(g_SignalNamesAliases, "", PARAM_TEXT, true);
  AddAliasedParameter(g_SignalFolderAliases, "ORIGINAL", PARAM_TEXT, true);
  AddParameter("DERIVED_SIGNAL_NAME", PARAM_TEXT, "", false);
  AddParameter("TAG_ORDER", PARAM_TEXT, "", false);
  AddParameter("CALCULATE_DIRECTION", PARAM_SWITCH, "FALSE", true);
  AddParameter("SET_START_POSITION_TO_ORIGIN", PARAM_SWITCH, "FALSE", true);
}

bool CCommandCreateHandPositionError::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  std::vector<std::string> names;
  properties.GetListValue("SIGNAL_NAMES", names);
  if (CheckSignalParameters(properties, log, true) && !names.empty()) return true;
  log.AddString(std::string("\tError! SIGNAL_NAME must be specified for ") +
                    (ellipse_ ? "Create_Hand_Position_Error_Ellipse" : "Create_Hand_Position_Error_Signal") +
                    " processing!",
                LOG_INFORMATION);
  return false;
}

namespace {

// One movement of a group. Records are stored only when their six coordinates are present, so the
// calculations on them need no test for missing values.
struct PositionRecord {
  float direction;
  std::array<float, 3> start, end;
};

// Reading past the end yields kMissing, so a shorter end metric makes its movements incomplete
// instead of reading outside the array.
float Stored(const CRow& row, size_t i) { return i < row.samples.size() ? row.samples[i] : kMissing; }

}  // namespace

bool CCommandCreateHandPositionError::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return true;
  log.AddString(ScriptName(), LOG_INFORMATION);
  CProcessingStep step;
  step.name = ScriptName();
  const ResolvedSignals signals = kw::events::ResolveOwnSignals(*this, log);
  // The order of the names matters: the first is taken as the start position and the second as the
  // end position.
  if (signals.size() != 2) {
    log.AddString("Warning! - Two metrics are required. Start Position and End Position.", LOG_INFORMATION);
    return false;
  }
  std::vector<std::string> tags;
  GetListValue("TAG_ORDER", tags);
  const bool toOrigin = GetBoolValue("SET_START_POSITION_TO_ORIGIN");
  const std::string base = GetValue("DERIVED_SIGNAL_NAME");
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  if (!files) return true;
  const TagGroups groups = FilesOfTagGroups(*files, tags);
  int32_t used = -1, stored = -1;
  if (!CommonMetricShape(groups, signals.names[0], used, stored)) {
    log.AddString("Warning! - Not all metrics contain the same number of elements", LOG_INFORMATION);
    return false;
  }
  // No tagged file holds both metrics: the workspace stays as it was (no output made or emptied).
  if (!AnyFileHoldsBoth(groups, signals.names[0], signals.names[1])) {
    log.AddString("Warning! - No signals processed!", LOG_INFORMATION);
    return true;
  }
  const int32_t m = std::max(used, 1), s = std::max(stored, 1);
  // The ellipse row has five components: direction, two variances and two axis ratios. The other
  // form writes one frame per movement here and one frame per group to the "_SD" row, which stays
  // null for the ellipse.
  CRow* primary = ellipse_ ? PrepareGlobalOutput(base, 5, 5, step) : PrepareGlobalOutput(base, m + 1, s + 1, step);
  CRow* deviations = ellipse_ ? nullptr : PrepareGlobalOutput(base + "_SD", m + 1, s + 1, step);
  if (!primary || (!ellipse_ && !deviations)) return true;
  // Counts the movements of earlier groups, so that frames run on between groups. After a group of
  // four, the next group's first movement goes to frame 5.
  int32_t offset = 0;
  for (size_t g = 0; g < groups.size(); ++g) {
    std::vector<PositionRecord> records;
    for (ZIdCapDataFile* file : groups[g]) {
      const CRow* start = ListedMetric(file->GetFileName(), signals.names[0]);
      const CRow* end = ListedMetric(file->GetFileName(), signals.names[1]);
      if (!start || !end) continue;
      const float direction = ComputeTargetDirection(*file, static_cast<int32_t>(g));
      // Start and end metrics have separate strides, since the shape check above covered only the
      // start metric.
      const size_t cs = static_cast<size_t>(std::max(start->componentsStored, 1));
      const size_t ce = static_cast<size_t>(std::max(end->componentsStored, 1));
      for (int32_t k = 0; k < start->GetFrameCount(); ++k) {
        PositionRecord r{direction, {}, {}};
        bool missing = false;
        for (size_t i = 0; i < 3; ++i) {
          r.start[i] = Stored(*start, static_cast<size_t>(k) * cs + i);
          r.end[i] = Stored(*end, static_cast<size_t>(k) * ce + i);
          // The origin is the start position in the file's first frame, used for all frames of
          // that file. The missing test must come before the subtraction, which would turn
          // kMissing into an ordinary-looking number.
          const float origin = toOrigin ? Stored(*start, i) : 0.0f;
          missing = missing || r.start[i] == kMissing || r.end[i] == kMissing || origin == kMissing;
          r.start[i] -= origin;
          r.end[i] -= origin;
        }
        // A movement with a missing position takes no part.
        if (!missing) records.push_back(r);
      }
    }
    const int32_t frame = static_cast<int32_t>(g) + 1;
    const double n = static_cast<double>(records.size());
    double meanDirection = 0.0;
    // Dividing inside the loop means an empty group never divides by zero; its mean direction
    // stays 0 and is not written.
    for (const auto& r : records) meanDirection += r.direction / n;
    if (!ellipse_) {
      // An empty group adds no movement frames and leaves the offset alone, but its frame in the
      // deviations row is marked missing.
      if (records.empty()) {
        for (int32_t c = 1; c < primary->componentsUsed; ++c) deviations->SetValue(frame, c, kMissing);
        continue;
      }
      double sums[3] = {0, 0, 0};
      for (const auto& r : records)
        for (int i = 0; i < 3; ++i) sums[i] += r.end[i];
      const Vector3 mean(static_cast<float>(sums[0] / n), static_cast<float>(sums[1] / n), static_cast<float>(sums[2] / n));
      SignalStatistics along, across, third;
      for (size_t i = 0; i < records.size(); ++i) {
        const auto& r = records[i];
        const Vector3 start(r.start[0], r.start[1], r.start[2]), end(r.end[0], r.end[1], r.end[2]);
        // The reference line runs from this movement's start to the group's mean end. Projecting
        // the movement on it gives p; p less the line's length is the error along it, positive for
        // an overshoot, and the remainder w is the error across. For start (0,0,0), mean (10,0,0)
        // and end (12,-1,0) the errors are 2 and -1.
        const Vector3 d = mean - start;
        Vector3 u = d;
        NormalizeVector3(u);
        const Vector3 v = end - start;
        const float p = v.x * u.x + v.y * u.y + v.z * u.z;
        const float a = p - Vector3Norm(d);
        const Vector3 w = v - u * p;
        float c = Vector3Norm(w);
        Vector3 vn = v;
        NormalizeVector3(vn);
        // The length of w has no sign, so the z part of the cross product supplies it: an end
        // point clockwise of the reference line in the XY plane is negative.
        if (u.x * vn.y - vn.x * u.y < 0.0f) c = -c;
        const int32_t f = offset + static_cast<int32_t>(i) + 1;
        primary->SetValue(f, 0, r.direction);
        primary->SetValue(f, 1, a);
        primary->SetValue(f, 2, c);
        primary->SetValue(f, 3, 0.0f);
        along.AddValue(a);
        across.AddValue(c);
        // The third error is always zero, so its deviation is 0 for two or more movements and
        // missing for one.
        third.AddValue(0.0);
      }
      offset += static_cast<int32_t>(records.size());
      deviations->SetValue(frame, 0, static_cast<float>(meanDirection));
      int32_t c = 1;
      for (SignalStatistics* stats : {&along, &across, &third}) {
        stats->Compute();
        deviations->SetValue(frame, c++, stats->count > 1 ? static_cast<float>(stats->standardDeviation) : kMissing);
      }
      continue;
    }
    // The ellipse needs two movements for the variances and three for the F point.
    if (records.size() < 3) {
      // The F point is taken with n - 2 degrees, which must be at least 1. Smaller groups get
      // missing values, though the direction is still written when there was a movement.
      for (int32_t c = 1; c <= 4; ++c) primary->SetValue(frame, c, kMissing);
      if (!records.empty()) primary->SetValue(frame, 0, static_cast<float>(meanDirection));
      continue;
    }
    // Summed in double, then kept as before.
    double sx = 0, sy = 0;
    // The ellipse lies in the XY plane; the third coordinate takes no part beyond having to be
    // present.
    for (const auto& r : records) {
      sx += r.end[0];
      sy += r.end[1];
    }
    const double cx = sx / n, cy = sy / n;
    double sxx = 0, syy = 0, sxy = 0;
    for (const auto& r : records) {
      sxx += (r.end[0] - cx) * (r.end[0] - cx);
      syy += (r.end[1] - cy) * (r.end[1] - cy);
      sxy += (r.end[0] - cx) * (r.end[1] - cy);
    }
    const float mx = static_cast<float>(cx), my = static_cast<float>(cy);
    float vxx = static_cast<float>(sxx / (n - 1)), vyy = static_cast<float>(syy / (n - 1)),
          cov = static_cast<float>(sxy / (n - 1));
    // The variances along the principal axes are the roots of the 2 by 2 covariance matrix. For
    // variances 4 and 1 without covariance, tr = 5 and root = sqrt(25 - 16) = 3, giving 4 and 1.
    // Clamping at zero keeps rounding from producing the root of a negative number.
    const double tr = static_cast<double>(vxx) + vyy;
    const float root = static_cast<float>(std::sqrt(std::max(0.0, tr * tr - 4.0 * (vxx * vyy - cov * cov))));
    const float l1 = static_cast<float>((tr + root) * 0.5), l2 = static_cast<float>((tr - root) * 0.5);
    // The major axis angle from atan2; a slope that is not defined is missing.
    const float theta = 0.5f * std::atan2(2.0f * cov, vxx - vyy);
    // The two ratios are negative reciprocals of each other. Each is guarded by its own
    // denominator, so at theta = 0 the first is missing and the second is zero.
    const float b1 = std::fabs(std::sin(theta)) > 1e-12f ? std::cos(theta) / std::sin(theta) : kMissing;
    const float b2 = std::fabs(std::cos(theta)) > 1e-12f ? -std::sin(theta) / std::cos(theta) : kMissing;
    primary->SetValue(frame, 0, static_cast<float>(meanDirection));
    primary->SetValue(frame, 1, l1);
    primary->SetValue(frame, 2, l2);
    primary->SetValue(frame, 3, b1);
    primary->SetValue(frame, 4, b2);
    const double fValue = FCriticalValueTwoNumeratorDegrees(0.05, n - 2);
    const double k = 2.0 * fValue * l1 * l2 * (n - 1);
    // Dividing q by l2 leaves l1 under the root, so a is the half length of the major axis, and b
    // likewise of the minor. q2 is n times q, which makes the second ellipse sqrt(n) times larger.
    // With n = 4, l1 = 4 and l2 = 1, q is 57 and q2 is 228, so a is about 7.55 and a2 about 15.1.
    const double q = k / (n * (n - 2)), q2 = k / (n - 2);
    CRow* path = PrepareGlobalOutput(FormatStdString("%s_PATH_%s", base.c_str(), tags[g].c_str()), 8, 8, step);
    if (!path) continue;
    // End positions on one straight line can make l2 zero and the quotient NaN or infinite; such a
    // half axis is stored as missing.
    const auto safe = [](double v) { return std::isfinite(v) ? static_cast<float>(v) : kMissing; };
    const float a = safe(std::sqrt(std::fabs(q / l2))), b = safe(std::sqrt(std::fabs(q / l1)));
    const float a2 = safe(std::sqrt(std::fabs(q2 / l2))), bb2 = safe(std::sqrt(std::fabs(q2 / l1)));
    const float ct = std::cos(theta), st = std::sin(theta);
    // The 33 steps take the fraction from 0 to exactly 1. The axes run from one tip through the
    // mean at j = 16 to the other, and the ellipses end at the angle where they began.
    for (int32_t j = 0; j <= 32; ++j) {
      const float fraction = static_cast<float>(j) * 0.03125f;
      // The axes along (cos, sin) of their angles, through the mean.
      const float major = a == kMissing ? kMissing : (fraction * 2.0f - 1.0f) * a;
      const float minor = b == kMissing ? kMissing : (fraction * 2.0f - 1.0f) * b;
      path->SetValue(j + 1, 0, major == kMissing ? kMissing : mx + major * ct);
      path->SetValue(j + 1, 1, major == kMissing ? kMissing : my + major * st);
      path->SetValue(j + 1, 2, minor == kMissing ? kMissing : mx - minor * st);
      path->SetValue(j + 1, 3, minor == kMissing ? kMissing : my + minor * ct);
      const float t = fraction * 6.283185307179586f;
      // Components 0 to 3 hold the axis points; this loop fills 4 and 5 with the smaller ellipse
      // and 6 and 7 with the larger. An ellipse needs both half axes, so one missing axis makes
      // its points missing.
      for (const auto& [ax, bx, c] : {std::tuple{a, b, 4}, std::tuple{a2, bb2, 6}}) {
        const bool ok = ax != kMissing && bx != kMissing;
        const float u = ax * std::cos(t), v = bx * std::sin(t);
        path->SetValue(j + 1, c, ok ? mx + u * ct - v * st : kMissing);
        path->SetValue(j + 1, c + 1, ok ? my + u * st + v * ct : kMissing);
      }
    }
  }
  return true;
}
