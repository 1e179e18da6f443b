/*
 * Three steps run in order and share a RodDimensionsState: ComputeRodTipLandmark for each pivot
 * trial, MergeTipLandmarks, then UpdateRodDimensions for a trial whose model holds both tips. Each
 * step finds its trial again by name and leaves its result in the device model, where the next
 * step picks it up. A model is rebuilt and its files recomputed after its landmarks change,
 * because the later means read segment poses and landmark signals derived from them. The marker
 * signals kept in the state supply only a frame count to the last step. The value -999999 stands
 * for missing data and is tested before a measured value is stored.
 */
#include "calibration/rod_dimensions.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "calibration/live_rod_force.h"
#include "calibration/rod_segment.h"
#include "calibration/tester_evaluation.h"
#include "calibration/tester_model.h"
#include "calibration/tester_trials.h"
#include "core/processing_log.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "digitizing/joint_centre_search.h"
#include "models/core/landmark_item.h"
#include "models/core/model_results.h"
#include "models/hybrid/functional_joint.h"
#include "models/hybrid/model_definitions.h"
#include "workspace/file_list.h"

namespace kw::calibration {
namespace {

// Below 2^24 in size, so a float holds it exactly and the == tests match any value that was stored
// as this constant.
constexpr float kMissing = -999999.0f;

// Left_Bottom, Right_Bottom, Left_Top, Right_Top, Left_Middle.
constexpr std::array<int, kRodRoleCount> kTipSearchOrder = {kLeftBottom, kRightBottom, kLeftTop, kRightTop, kLeftMiddle};
// Right_Top, Left_Top, Right_Bottom, Left_Bottom, Left_Middle.
constexpr std::array<int, kRodRoleCount> kUpdateOrder = {kRightTop, kLeftTop, kRightBottom, kLeftBottom, kLeftMiddle};

// A model is looked up only in a trial that was found, so callers that have tested model may use
// trial without a test of its own. Neither pointer is owned.
struct TrialModel {
  ZIdCapDataFile* trial = nullptr;
  LinkModel_Quorvin* model = nullptr;
};

TrialModel FindTrialModel(const std::string& trialName) {
  TrialModel found;
  if (g_pWorkspaceFileList == nullptr || trialName.empty()) return found;
  found.trial = g_pWorkspaceFileList->FindFile(trialName);
  if (found.trial != nullptr) found.model = FindQuorvinDevice(*found.trial);
  return found;
}

// The mean of R (p - o) over the frames of the segment's pose; -999999 without a posed frame.
template <typename PointAt>
std::array<float, 3> MeanInSegment(ZIdCapDataFile& trial, int segment, int32_t first, int32_t last, PointAt point) {
  double sum[3] = {0.0, 0.0, 0.0};  // in double: a long trial loses the last digits in a float sum
  int32_t count = 0;
  for (int32_t f = first; f <= last; ++f) {
    const float* rotation = trial.GetSegmentRotation(f, segment);
    const float* origin = trial.GetSegmentPosition(f, segment);
    // A frame without a pose adds to neither the sum nor the count, so it cannot pull the mean
    // towards zero.
    if (rotation == nullptr || origin == nullptr || origin[0] == kMissing) continue;
    const std::array<float, 3> p = point(f);
    if (p[0] == kMissing || p[1] == kMissing || p[2] == kMissing) continue;  // marker not seen
    const float d[3] = {p[0] - origin[0], p[1] - origin[1], p[2] - origin[2]};
    // The rotation is stored row by row, and row i times d gives component i along the segment's
    // axes. With rows (0, 1, 0), (-1, 0, 0), (0, 0, 1) and d = (0.1, 0.2, 0) the frame adds (0.2,
    // -0.1, 0).
    for (int i = 0; i < 3; ++i) sum[i] += rotation[3 * i] * d[0] + rotation[3 * i + 1] * d[1] + rotation[3 * i + 2] * d[2];
    ++count;
  }
  // A window whose last frame lies before its first also ends here, before the division by count.
  if (count == 0) return {kMissing, kMissing, kMissing};
  return {static_cast<float>(sum[0] / count), static_cast<float>(sum[1] / count), static_cast<float>(sum[2] / count)};
}

// The longest finite float printed with "%f" takes 47 characters (sign, 39 digits, point, 6
// decimals), so the buffer is never cut short.
std::string FormatFloat(float value) {
  char text[64];
  std::snprintf(text, sizeof(text), "%f", static_cast<double>(value));
  return text;
}

// The landmark of the name (letter case ignored) or a new one appended.
CLandmarkItem& FindOrAppendLandmark(LinkModelBase& model, const std::string& name) {
  // The model holds its landmarks through unique_ptr, so the returned reference stays valid when a
  // later append makes the vector grow.
  if (CLandmarkItem* landmark = model.FindLandmark(name)) return *landmark;
  model.landmarks.push_back(std::make_unique<CLandmarkItem>());
  return *model.landmarks.back();
}

// Overwrites the settings listed here whether the landmark is new or was found, so a repeated run
// updates the same landmark. The offsets are kept as text with six decimals: 0.1234567 becomes
// "0.123457".
void SetRodLandmark(CLandmarkItem& landmark, const std::string& name, const std::string& segment,
                    const std::array<float, 3>& location) {
  landmark.name = name;
  landmark.userGenerated = true;
  landmark.useTargets = false;
  landmark.usePercentage = false;
  landmark.calibrationOnly = false;
  landmark.useReferenceLocation = false;
  landmark.segmentName = segment;
  landmark.offsetExpressions = {FormatFloat(location[0]), FormatFloat(location[1]), FormatFloat(location[2])};
}

// Building comes first because the recomputation of the assigned files has to see the landmarks
// and segments as just changed.
void Rebuild(LinkModel_Quorvin& model, CProcessingLog& log, bool recompute) {
  model.BuildModel(log);
  if (recompute) model.RecomputeAssignedFiles(log);
}

}  // namespace

// Both ends go through the same conversion. A fallback is already a frame number and is returned
// as it stands, without the conversion from seconds.
std::array<int32_t, 2> QuorvinTrialFrameWindow(const ZIdCapDataFile& trial, int32_t fallbackEnd, bool clampNegative) {
  // A point rate of 0 would turn every time into frame 1; with a rate of 1 the seconds count as
  // frames.
  const float rate = trial.m_PointRate != 0.0f ? trial.m_PointRate : 1.0f;
  const auto frameOf = [&](const char* name, int32_t fallback) {
    const CRow* row = g_pDataTable != nullptr ? g_pDataTable->FindSignal(trial.GetFileName(), name, SignalTypes::METRIC,
                                                                          true, kQuorvinFolder)
                                              : nullptr;
    if (row == nullptr) return fallback;
    // A metric that exists but has no sample counts as -999999 seconds, which clampNegative turns
    // into 0 and so into frame 1. The fallback is used only when there is no metric row at all.
    float t = row->samples.empty() ? kMissing : row->samples[0];
    if (clampNegative && t < 0.0f) t = 0.0f;
    // Time 0 is frame 1. At 200 frames a second, 0.503 s gives 100.6, cut to 100, and 101.5 is cut
    // to frame 101. Without the clamp, -0.5 s gives -100, then -98.5, and so frame -98.
    return static_cast<int32_t>(std::trunc(std::trunc(static_cast<double>(rate) * t) + 1.5));
  };
  return {frameOf("QV_FirstTimeAboveForceThreshold", 1), frameOf("QV_LastTimeAboveForceThreshold", fallbackEnd)};
}

bool ComputeRodTipLandmark(RodDimensionsState& state, std::string& report, const std::string& trialName,
                           const std::string& landmarkName) {
  const TrialModel found = FindTrialModel(trialName);
  CSegment_Quorvin* rod = found.model != nullptr ? FindRodSegment(*found.model) : nullptr;
  if (rod == nullptr || g_pDataTable == nullptr) return false;
  ZIdCapDataFile& trial = *found.trial;
  LinkModel_Quorvin& model = *found.model;

  // The list is emptied before the search, so a call that then finds too few markers leaves the
  // signals found so far in the state, not those of the earlier trial.
  state.markerSignals.clear();
  for (int role : kTipSearchOrder) {
    const std::string& name = rod->markerNames[static_cast<size_t>(role)];
    if (name.empty()) continue;
    if (const CRow* row = g_pDataTable->FindSignal(trial.GetFileName(), name, SignalTypes::TARGET, false, "ORIGINAL")) {
      state.markerSignals.push_back(row);
    }
  }
  // One of the five roles may lack a name or a signal; with two absent the search is not started.
  if (state.markerSignals.size() < 4) return false;

  CFunctionalJoint joint;
  joint.name = landmarkName;
  joint.minimumHelicalAngle = 2.0f;
  joint.searchRadius = 0.5f;
  joint.rateOfVolumeReduction = 0.8f;
  joint.approximateCombinations = 500000;
  joint.iterations = 70;
  joint.minimumValuesInRadius = 500;
  // Only the centre is used below, so neither the axis nor representative landmarks are asked for.
  joint.computeAxis = false;
  joint.createRepresentativeLandmarks = false;
  // The frame count of the first marker found ends the window when the trial has no last-time
  // metric. Times before the start are raised to frame 1 here, unlike in UpdateRodDimensions.
  const std::array<int32_t, 2> window = QuorvinTrialFrameWindow(trial, state.markerSignals[0]->GetFrameCount(), true);
  joint.firstFrame = window[0];
  joint.lastFrame = window[1];

  std::vector<kw::digitizing::MarkerFrame> frames;
  kw::digitizing::GatherMarkerFrames(state.markerSignals, window[0], window[1], frames);
  CProcessingLog log;
  log.minimumSeverity = 1;
  std::vector<kw::digitizing::JointPoint> points, directions;
  // The test for an empty list protects the access to points[0] further down.
  const bool ok = kw::digitizing::ComputeJointCentre(log, joint, frames, points, directions) && !points.empty();
  // At most the first four log lines reach the report, on success and on failure alike; this has
  // to stay ahead of the return for a failed search.
  for (size_t i = 0; i < log.entries.size() && i < 4; ++i) report += log.entries[i].text + "\n";
  if (!ok) {
    report += "\n**************";
    return false;
  }

  const kw::digitizing::JointPoint centre = points[0];
  const int segment = model.FindSegmentIndex(rod->GetName());
  // The window's end comes from a metric or a marker signal, so it is limited to the trial's point
  // frames before poses are read.
  const int32_t last = std::min(window[1], trial.PointFrames());
  // The centre is the same point in each frame while the rod's pose changes. Expressing it in the
  // rod's frame one frame at a time and averaging gives the tip as a fixed offset of the rod
  // segment.
  const std::array<float, 3> tip =
      MeanInSegment(trial, segment, window[0], last, [&](int32_t) { return std::array<float, 3>{centre[0], centre[1], centre[2]}; });
  if (tip[0] == kMissing) {
    // No frame of the window has a rod pose: a missing tip is never stored.
    report += "\nError! No frame of the force window has a rod pose: the landmark is not changed.";
    log.AddString("Error! " + landmarkName + ": no frame of the force window has a rod pose", LOG_ERROR);
    kw::models::ModelResults().Append(log);
    return false;
  }
  SetRodLandmark(FindOrAppendLandmark(model, landmarkName), landmarkName, rod->GetName(), tip);
  Rebuild(model, log, true);
  report += "\nFinished ....";
  return true;
}

// An early return leaves merged as it was. When both names lead to the same model nothing is
// copied, since that model already holds whatever tips were computed, and merged is still set.
void MergeTipLandmarks(RodDimensionsState& state) {
  const TrialModel top = FindTrialModel(state.topTrialName);
  if (top.model == nullptr) return;
  const TrialModel bottom = FindTrialModel(state.bottomTrialName);
  if (bottom.model == nullptr) return;
  const CLandmarkItem* topTip = top.model->FindLandmark(kTopTipLandmark);
  const CLandmarkItem* bottomTip = bottom.model->FindLandmark(kBottomTipLandmark);
  if (topTip != nullptr && top.model != bottom.model) {
    // The whole landmark is assigned, segment name and offsets included, and replaces a landmark
    // of the same name in the receiving model.
    FindOrAppendLandmark(*bottom.model, kTopTipLandmark) = *topTip;
    CProcessingLog log;
    Rebuild(*bottom.model, log, true);
  }
  if (bottomTip != nullptr && top.model != bottom.model) {
    FindOrAppendLandmark(*top.model, kBottomTipLandmark) = *bottomTip;
    CProcessingLog log;
    Rebuild(*top.model, log, true);
  }
  state.merged = true;
}

// The order matters: the lateral landmark, then TempSeg built on it and the tips, then the
// recomputed poses, and only then the means. The rod itself changes last, followed by one more
// rebuild so that the model follows the new geometry.
bool UpdateRodDimensions(const RodDimensionsState& state, const std::string& trialName) {
  const TrialModel found = FindTrialModel(trialName);
  if (found.model == nullptr) return false;
  LinkModel_Quorvin& model = *found.model;
  const CLandmarkItem* bottomTip = model.FindLandmark(kBottomTipLandmark);
  const CLandmarkItem* topTip = model.FindLandmark(kTopTipLandmark);
  CSegment_Quorvin* rod = FindRodSegment(model);
  if (bottomTip == nullptr || topTip == nullptr || rod == nullptr) return false;
  const std::string bottomName = bottomTip->name, topName = topTip->name;
  CProcessingLog log;
  log.minimumSeverity = 1;

  // Uses the Right_Bottom position the rod has now, before the loop below measures it anew.
  SetRodLandmark(FindOrAppendLandmark(model, kLateralLandmark), kLateralLandmark, rod->GetName(),
                 rod->markerPositions[kRightBottom]);
  model.BuildModel(log);

  kw::models::HybridSegmentDefinition tipFrame;
  // A second run keeps the other settings of an existing TempSeg; the flags and reference objects
  // set below are replaced either way.
  if (const auto* existing = dynamic_cast<const CSegment_Hybrid_Base*>(model.FindBodySegment(kTipFrameSegment))) {
    tipFrame = kw::models::DescribeHybridSegment(model, *existing);
  } else {
    tipFrame.type = "Kestrova";
    tipFrame.name = kTipFrameSegment;
  }
  tipFrame.kinematicOnly = true;
  tipFrame.useCalibrationTargetsForTracking = true;
  tipFrame.referenceObjects = {{"Proximal Joint", "LANDMARK", bottomName},
                               {"Distal Joint", "LANDMARK", topName},
                               {"Additional Object", "LANDMARK", kLateralLandmark},
                               {"Proximal Radius", "FLOAT", "0.01"},
                               {"Distal Radius", "FLOAT", "0.01"}};
  kw::models::DefineHybridSegment(model, tipFrame, log);
  Rebuild(model, log, true);

  const CRow* first = state.markerSignals.empty() ? nullptr : state.markerSignals[0];
  // Without stored marker signals the fallback end is 0. If the last-time metric is missing too, a
  // window from 1 to 0 has no frames, every mean is missing and the function returns false.
  const int32_t fallbackEnd = first != nullptr ? first->GetFrameCount() : 0;
  const std::array<int32_t, 2> window = QuorvinTrialFrameWindow(*found.trial, fallbackEnd, false);
  bool measured = true;
  for (int role : kUpdateOrder) {
    std::array<float, 3> location{};
    // A marker without a name or signal is passed over and keeps its old position without making
    // the result false.
    if (!MeanMarkerLocationInSegment(trialName, window[0], window[1], rod->markerNames[static_cast<size_t>(role)],
                                     location)) {
      continue;
    }
    // TempSeg's axial axis runs from the top tip to the bottom one: the rod frame is
    // diag(1, -1, -1) of it.
    if (location[0] == kMissing) {
      measured = false;  // a missing mean never replaces the rod's location
      continue;
    }
    // Turning the signs of y and z is a half turn about x, so the frame stays right-handed: (0.02,
    // 0.03, -0.4) becomes (0.02, -0.03, 0.4). The model is not rebuilt inside the loop, so all
    // roles are measured against the same TempSeg poses.
    rod->markerPositions[static_cast<size_t>(role)] = {location[0], -location[1], -location[2]};
  }
  const float length = MeanLandmarkDistance(window[0], window[1], trialName, kTopTipLandmark, kBottomTipLandmark);
  // Both failure values of MeanLandmarkDistance, 0 and -999999, fail this test, so the old length
  // stays.
  if (length > 0.0f) {
    rod->rodLength = length;
    rod->SetSegmentLengthMetric(length, &model);
  } else {
    measured = false;
  }
  Rebuild(model, log, true);
  if (!measured) {
    log.AddString("Error! " + trialName + ": the rod could not be measured in every frame set (no pose or no tip "
                  "samples in the force window); the missing values are kept", LOG_ERROR);
    kw::models::ModelResults().Append(log);
  }
  return measured;
}

// True means only that the signal was found; location may still hold -999999, which the caller has
// to test.
bool MeanMarkerLocationInSegment(const std::string& trialName, int32_t first, int32_t last, const std::string& marker,
                                 std::array<float, 3>& location) {
  const TrialModel found = FindTrialModel(trialName);
  if (found.model == nullptr || g_pDataTable == nullptr || found.model->FindBodySegment(kTipFrameSegment) == nullptr) {
    return false;
  }
  const CRow* row = marker.empty() ? nullptr
                                   : g_pDataTable->FindSignal(found.trial->GetFileName(), marker, SignalTypes::TARGET,
                                                              false, "ORIGINAL");
  if (row == nullptr) return false;
  const int segment = found.model->FindSegmentIndex(kTipFrameSegment);
  location = MeanInSegment(*found.trial, segment, first, last, [&](int32_t f) {
    return std::array<float, 3>{row->GetValue(f, 0), row->GetValue(f, 1), row->GetValue(f, 2)};
  });
  return true;
}

float MeanLandmarkDistance(int32_t first, int32_t last, const std::string& trialName, const std::string& a,
                           const std::string& b) {
  const TrialModel found = FindTrialModel(trialName);
  if (found.model == nullptr || g_pDataTable == nullptr || found.model->FindBodySegment(kTipFrameSegment) == nullptr) {
    return 0.0f;
  }
  const std::string& file = found.trial->GetFileName();
  const CRow* rowA = g_pDataTable->FindSignal(file, a, SignalTypes::LANDMARK, false, "");
  const CRow* rowB = g_pDataTable->FindSignal(file, b, SignalTypes::LANDMARK, false, "");
  // Each landmark falls back to the second lookup on its own, so the two rows may come from
  // different lookups.
  if (rowA == nullptr) rowA = g_pDataTable->FindSignal(file, a, SignalTypes::LANDMARK, true, "");
  if (rowB == nullptr) rowB = g_pDataTable->FindSignal(file, b, SignalTypes::LANDMARK, true, "");
  if (rowA == nullptr || rowB == nullptr) return kMissing;
  double sum = 0.0;
  int32_t count = 0;
  for (int32_t f = first; f <= last; ++f) {
    const float pa[3] = {rowA->GetValue(f, 0), rowA->GetValue(f, 1), rowA->GetValue(f, 2)};
    const float pb[3] = {rowB->GetValue(f, 0), rowB->GetValue(f, 1), rowB->GetValue(f, 2)};
    if (pa[0] == kMissing || pb[0] == kMissing) continue;
    // Distances are averaged, not positions: 0.80 in one frame and 0.82 in the next give 0.81,
    // wherever the rod was in each.
    sum += std::sqrt((pa[0] - pb[0]) * (pa[0] - pb[0]) + (pa[1] - pb[1]) * (pa[1] - pb[1]) + (pa[2] - pb[2]) * (pa[2] - pb[2]));
    ++count;
  }
  return count == 0 ? kMissing : static_cast<float>(sum / count);
}

}  // namespace kw::calibration
