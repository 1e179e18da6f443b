/*
 * Collects frames for functional joints while a subject moves and, once enough are kept, turns
 * them into landmarks on the model. Starting a run builds or finds a proximal and a distal side
 * per selected joint; each live frame is then expressed in the proximal side's coordinates and
 * kept only if its pose differs enough from those already held; the kept frames go to
 * ComputeJointCentre. The shared state holds one count per joint (negative means not selected),
 * while sides, buffers and last frames are indexed by slot, the joint's position among the
 * selected ones. The page methods wrap these steps and postpone the computation until asked.
 */
#include "digitizing/live_functional_joints.h"

#include <algorithm>
#include <cmath>

#include "core/processing_log.h"
#include "core/strings.h"
#include "data/signal_types.h"
#include "digitizing/functional_joint_inputs.h"
#include "models/hybrid/hybrid_model.h"
#include "models/hybrid/hybrid_segment.h"
#include "numerics/rigid_body_fit.h"
#include "pipeline/command_properties.h"
#include "workspace/file_list.h"
#include "workspace/real_time_signals.h"

namespace kw::digitizing {
namespace {

// Negative on purpose of the checks below: a pose whose residual still has this value fails the
// residual < 0 test, and a fit that returns it counts as failed.
constexpr float kLiveJointMissing = -999999.0f;
constexpr double kLiveJointPi = 3.14159265358979323846;

bool IsLaboratory(const std::string& name) { return kw::pipeline::EqualsNoCase(name, "LAB"); }

// The tracking marker names of a named body segment; false when the model has none of that name.
bool SegmentMarkers(const LinkModel_Hybrid& model, const std::string& name, std::vector<std::string>& names,
                    std::vector<std::string>* kinds = nullptr) {
  // The cast gives null both for an unknown name and for a segment of another class; either way
  // names and kinds stay untouched.
  const auto* segment = dynamic_cast<const CSegment_Hybrid_Base*>(model.FindBodySegment(name));
  if (segment == nullptr) return false;
  names = segment->trackingTargetNames;
  if (kinds != nullptr) {
    *kinds = segment->trackingTargetKinds;
    // Keeps kinds parallel to names: a shorter list is padded with TARGET, a longer one is cut.
    kinds->resize(names.size(), "TARGET");
  }
  return true;
}

// A name the model does not know as a landmark counts as a target, so an unknown name is not
// reported here.
std::vector<int32_t> TypesFromLandmarks(const LinkModel_Hybrid& model, const std::vector<std::string>& names) {
  std::vector<int32_t> types;
  for (const std::string& name : names)
    types.push_back(model.FindLandmark(name) != nullptr ? SignalTypes::LANDMARK : SignalTypes::TARGET);
  return types;
}

std::vector<std::string> TypeNames(const std::vector<int32_t>& types) {
  std::vector<std::string> names;
  for (int32_t type : types) names.push_back(type == SignalTypes::LANDMARK ? "LANDMARK" : "TARGET");
  return names;
}

// Row-major rotation of a fit (column by column).
void RowMajor(const float columns[9], float rows[9]) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) rows[3 * r + c] = columns[3 * c + r];
}

// The angle (degrees) of the rigid motion from frame a to frame b over the markers present in
// both; negative when fewer than three are or the fit fails.
float MotionAngle(const MarkerFrame& a, const MarkerFrame& b) {
  // An empty frame never matches a filled one, so the first frame of a run, compared with an empty
  // reference, gives -1.
  if (a.size() != b.size() || a.size() % 3 != 0) return -1.0f;
  std::vector<float> from, to;
  for (size_t i = 0; i + 2 < a.size(); i += 3) {
    // A marker missing in either frame is dropped from both lists, so that entry i of from and to
    // remains the same marker.
    if (a[i] == kLiveJointMissing || b[i] == kLiveJointMissing) continue;
    from.insert(from.end(), {a[i], a[i + 1], a[i + 2]});
    to.insert(to.end(), {b[i], b[i + 1], b[i + 2]});
  }
  // Nine floats are three markers, the fewest that fix a rotation.
  if (from.size() < 9) return -1.0f;
  float rotation[9], translation[3];
  if (FitRigidBodyVectors(from, to, rotation, translation) == kLiveJointMissing) return -1.0f;
  float rows[9];
  RowMajor(rotation, rows);
  static const float kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  float v[3];
  // Against the identity the rotation vector is that of the fit itself, and its length is the
  // angle, 0 to 180 degrees.
  RotationVectorDegrees(v, rows, kIdentity);
  return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

// The defaults mean no pose: identity axes at the origin, but a negative residual. The laboratory
// uses the same axes and only sets the residual to 0.
struct Pose {
  float rotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  float origin[3] = {0, 0, 0};
  float residual = kLiveJointMissing;
};

Pose SidePose(const LiveFunctionalJointState::Side& side, TargetFrameV2& frame, IRealTimeSignals* engine) {
  Pose pose;
  if (side.laboratory) {
    pose.residual = 0.0f;
    return pose;
  }
  if (side.segment == nullptr) return pose;
  kw::workspace::LiveSegmentPoses live;
  // The engine's pose is used only for segments the model already had; one built for the joint, or
  // one the engine does not find, is computed from this frame's records.
  if (!side.temporary && engine != nullptr && engine->FindLiveSegment(side.segment->GetName(), live)) {
    std::copy(live.rotations[4].begin(), live.rotations[4].end(), pose.rotation);
    std::copy(live.origins[4].begin(), live.origins[4].end(), pose.origin);
    pose.residual = live.residuals[4];
    return pose;
  }
  pose.residual = side.segment->ComputeSegmentPose(frame.records, pose.rotation, pose.origin);
  return pose;
}

// Compares addresses only and never reads through the model pointer, so it can be asked about a
// model that may have been deleted meanwhile.
bool ModelInWorkspace(const LinkModel_Hybrid* model) {
  if (model == nullptr || g_pWorkspaceModelList == nullptr) return false;
  const CObjList& list = g_pWorkspaceModelList->objectList;
  const int32_t count = CWorkspaceModelList::GetModelCount(list);
  for (int32_t i = 0; i < count; ++i)
    if (dynamic_cast<const LinkModel_Hybrid*>(CWorkspaceModelList::GetModelAt(list, i)) == model) return true;
  return false;
}

}  // namespace

// Returns the number of joints left out. Skipped joints leave no gap, so an index into copies is
// not an index into the model's list: with A, B, C and B skipped, C is at 1.
int32_t CopyModelFunctionalJoints(const LinkModel_Hybrid& model, std::vector<CFunctionalJoint>& copies,
                                  CProcessingLog& log) {
  copies.clear();
  int32_t skipped = 0;
  for (const CFunctionalJoint& definition : model.functionalJoints) {
    CFunctionalJoint copy;
    copy.name = definition.name;
    copy.computeAxis = definition.computeAxis;
    copy.useTrackingSegment = definition.useTrackingSegment;
    copy.trackingSegmentName = definition.trackingSegmentName;
    copy.useOtherSegment = definition.useOtherSegment;
    copy.otherSegmentName = definition.otherSegmentName;
    bool found = true;
    // Settles one side's marker names: the joint's own list, none for the laboratory, or the
    // tracking markers the named segment has now. A missing segment logs a warning and clears
    // found.
    const auto resolve = [&](bool useSegment, const std::string& segment, const std::vector<std::string>& own,
                             std::vector<std::string>& names) {
      if (!useSegment) {
        names = own;
      } else if (IsLaboratory(segment)) {
        names.clear();
      } else if (!SegmentMarkers(model, segment, names)) {
        log.AddEntry(FormatStdString("Warning: functional joint %s skipped: the model has no segment %s",
                                     definition.name.c_str(), segment.c_str()),
                     LOG_WARNING);
        found = false;
      }
    };
    resolve(copy.useTrackingSegment, copy.trackingSegmentName, definition.trackingMarkerNames, copy.trackingMarkerNames);
    // Skipped once the first side has failed, so a joint gives one warning at most.
    if (found) resolve(copy.useOtherSegment, copy.otherSegmentName, definition.otherMarkerNames, copy.otherMarkerNames);
    if (!found) {
      ++skipped;
      continue;
    }
    copy.createRepresentativeLandmarks = false;
    copy.minimumHelicalAngle = definition.minimumHelicalAngle;
    copy.searchRadius = definition.searchRadius;
    copy.rateOfVolumeReduction = definition.rateOfVolumeReduction;
    copy.axisDistance = definition.axisDistance;
    copy.approximateCombinations = definition.approximateCombinations;
    copy.iterations = definition.iterations;
    copy.minimumValuesInRadius = definition.minimumValuesInRadius;
    copy.FillMarkerDefaults();
    copies.push_back(std::move(copy));
  }
  return skipped;
}

// Subtracts the origin, then multiplies by the rows of rotation, which must therefore hold the
// segment's axes row by row. With identity axes and origin (1, 0, 0), a marker at (1.5, 0, 0.2)
// becomes (0.5, 0, 0.2).
void TransformLiveTargetsToSegment(const CFunctionalJoint& joint, MarkerFrame& out, TargetFrameV2& frame,
                                   const float rotation[9], const float origin[3]) {
  out.clear();
  for (const std::string& name : joint.otherMarkerNames) {
    float p[3];
    if (!FindTargetPosition(name, frame, p[0], p[1], p[2]) || p[0] == kLiveJointMissing) {
      // A missing marker still takes its three places, so marker i starts at 3 * i in each frame
      // and frames can be compared by index.
      out.insert(out.end(), {kLiveJointMissing, kLiveJointMissing, kLiveJointMissing});
      continue;
    }
    const float d[3] = {p[0] - origin[0], p[1] - origin[1], p[2] - origin[2]};
    for (int r = 0; r < 3; ++r)
      out.push_back(rotation[3 * r] * d[0] + rotation[3 * r + 1] * d[1] + rotation[3 * r + 2] * d[2]);
  }
}

// The rotation that takes second to first, as axis times angle. For a quarter turn about z against
// the identity the trace is 1, the cosine 0 and the antisymmetric part (0, 0, 2); divided by 2 sin
// 90 = 2 it is (0, 0, 1), and out is (0, 0, 90).
void RotationVectorDegrees(float out[3], const float first[9], const float second[9]) {
  // M = second^T first.
  double m[9] = {};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      for (int k = 0; k < 3; ++k) m[3 * r + c] += static_cast<double>(second[3 * k + r]) * first[3 * k + c];
  // Rounding can push the trace slightly past 3 or below -1, where acos would return NaN; the
  // clamp prevents that.
  const double cosine = std::clamp((m[0] + m[4] + m[8] - 1.0) / 2.0, -1.0, 1.0);
  const double angle = std::acos(cosine);
  double axis[3] = {m[7] - m[5], m[2] - m[6], m[3] - m[1]};
  const double s = std::sin(angle);
  // Without a turn there is no axis, and the division by the sine below would be 0 / 0.
  if (angle == 0.0) {
    axis[0] = axis[1] = axis[2] = 0.0;
  } else if (cosine > -0.5) {
    for (double& a : axis) a /= 2.0 * s;
  } else {
    // Towards a half turn the antisymmetric part vanishes: the axis from the symmetric part,
    // (M + M^T) / 2 = c I + (1 - c) a a^T, signed by what is left of the antisymmetric part.
    int big = 0;
    // The largest diagonal element belongs to the largest axis component, which is the best
    // divisor for finding the other two.
    for (int i = 1; i < 3; ++i)
      if (m[4 * i] > m[4 * big]) big = i;
    double a[3];
    // From m_ii = c + (1 - c) a_i^2. A half turn about z has the diagonal (-1, -1, 1) and c = -1,
    // so a_z = sqrt(2 / 2) = 1 and the result is (0, 0, 180).
    a[big] = std::sqrt(std::max(0.0, (m[4 * big] - cosine) / (1.0 - cosine)));
    for (int i = 0; i < 3; ++i)
      if (i != big) a[i] = a[big] > 0.0 ? (m[3 * big + i] + m[3 * i + big]) / (2.0 * (1.0 - cosine) * a[big]) : 0.0;
    const double n = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    // At an exact half turn both signs describe the same rotation; the sum is then 0 and the sign
    // stays positive.
    const double sign = a[0] * axis[0] + a[1] * axis[1] + a[2] * axis[2] < 0.0 ? -1.0 : 1.0;
    for (int i = 0; i < 3; ++i) axis[i] = n > 0.0 ? sign * a[i] / n : 0.0;
  }
  for (int i = 0; i < 3; ++i) {
    double v = angle * axis[i] * 180.0 / kLiveJointPi;
    if (v > 180.0) v -= 360.0;
    out[i] = static_cast<float>(v);
  }
}

// Decides whether a frame adds a new pose to the n frames already in kept, and stores it at index
// n if so. The caller must then raise its count, or the next accepted frame overwrites this one.
bool AcceptLiveFrame(int32_t n, const MarkerFrame& frame, std::vector<MarkerFrame>& kept, const MarkerFrame& reference) {
  if (n < 0) return false;
  const float r0 = MotionAngle(reference, frame);
  // The step is measured from the reference frame, not accumulated since the last kept one, so
  // frames 0.5 degrees apart are refused however far the motion goes in total. The -1 of a failed
  // fit is refused here too.
  if (r0 < 0.8f) return false;
  float smallest = 999999.0f, largest = 0.0f, sum = 0.0f;
  for (int32_t i = 0; i < n && static_cast<size_t>(i) < kept.size(); ++i) {
    const float r = MotionAngle(kept[static_cast<size_t>(i)], frame);
    // A frame that cannot be compared with one of the kept frames is refused altogether.
    if (r < 0.0f) return false;
    smallest = std::min(smallest, r);
    largest = std::max(largest, r);
    sum += r;
  }
  // With fewer than five kept frames the mean is left at 0, and only the 3 degree spacing below
  // applies. For n = 0 smallest is still 999999, so that test passes.
  const float mean = n >= 5 ? sum / static_cast<float>(n) : 0.0f;
  // From five frames on, a new pose must lie far from the others on average. With poses kept at 0,
  // 4, 8, 12 and 16 degrees about one axis, a frame at 18 has mean 10 and is refused; one at 21
  // has mean 13 and nearest 5, and is kept. A mean of 15 is still refused when the largest angle
  // is 48, as 48 / 3 = 16.
  if (n >= 5 && (mean < 12.0f || (mean < 20.0f && mean < largest / 3.0f))) return false;
  if ((n < 5 || mean < 10.0f) && smallest < 3.0f) return false;
  // The required distance to the nearest kept frame shrinks as the mean grows: 2 degrees below a
  // mean of 17, 1 below 20, then 0.75.
  if (mean >= 10.0f && mean < 17.0f && smallest < 2.0f) return false;
  if (mean >= 17.0f && mean < 20.0f && smallest < 1.0f) return false;
  if (mean >= 20.0f && smallest < 0.75f) return false;
  if (kept.size() <= static_cast<size_t>(n)) kept.resize(static_cast<size_t>(n) + 1);
  kept[static_cast<size_t>(n)] = frame;
  return true;
}

// Callers mark the selected joints with a count of 0 beforehand; the resize keeps those marks and
// adds missing joints as not selected. Joint settings are changed in place: marker types are
// filled in, and marker names may be replaced.
bool StartLiveFunctionalJoints(LinkModel_Hybrid* model, LiveFunctionalJointState& state,
                               std::vector<CFunctionalJoint>& joints, int32_t framesToCollect, CProcessingLog& log) {
  RemoveLiveFunctionalJointSegments(state);
  state.counts.resize(joints.size(), -1);
  state.frameBuffers.clear();
  state.lastFrames.clear();
  size_t k = 0;
  // A failed start leaves the joints it did not prepare out of the frame steps.
  const auto fail = [&](const std::string& why) {
    for (size_t i = k; i < state.counts.size(); ++i) state.counts[i] = -1;
    // Trims the slot made for the joint that failed, so that the buffers match the proximal sides
    // recorded so far.
    state.frameBuffers.resize(state.proximal.size());
    state.lastFrames.resize(state.proximal.size());
    if (!why.empty()) log.AddEntry("Error! " + why, LOG_ERROR);
    return false;
  };
  // The empty text makes the failure silent; only the return value tells.
  if (model == nullptr) return fail("");
  const int32_t frames = std::max<int32_t>(framesToCollect, 1);
  for (; k < joints.size(); ++k) {
    if (state.counts[k] < 0) continue;
    CFunctionalJoint& joint = joints[k];
    // The slot is the number of joints prepared so far. The frame and compute steps find it again
    // by counting joints with a count of 0 or more: counts of -1, 0, 0 give joint 1 slot 0 and
    // joint 2 slot 1.
    const size_t j = state.proximal.size();
    state.frameBuffers.resize(j + 1);
    state.lastFrames.resize(j + 1);
    state.frameBuffers[j].assign(static_cast<size_t>(frames) + 1, MarkerFrame{});
    joint.trackingMarkerTypes = TypesFromLandmarks(*model, joint.trackingMarkerNames);

    LiveFunctionalJointState::Side proximal;
    proximal.model = model;
    if (joint.useTrackingSegment) {
      proximal.name = joint.trackingSegmentName;
      if (IsLaboratory(joint.trackingSegmentName))
        proximal.laboratory = true;
      else
        proximal.segment = model->FindBodySegment(joint.trackingSegmentName);
    } else {
      proximal.name = FormatStdString("Func%s_Prox_Seg", joint.name.c_str());
      std::vector<std::string> types = TypeNames(joint.trackingMarkerTypes);
      // If no triad can be chosen the segment stays null and the start fails just below.
      if (ChooseTrackingTriad(joint.trackingMarkerNames, types, *model))
        proximal.segment = BuildTrackingSegment(*model, proximal.name, joint.trackingMarkerNames, types);
      // Only a segment flagged as created for a functional joint is marked for removal; any other
      // belongs to the model and must survive the run.
      proximal.temporary = proximal.segment != nullptr && proximal.segment->createdByFunctionalJoint;
    }
    if (!proximal.laboratory && proximal.segment == nullptr)
      return fail(FormatStdString("functional joint %s: no tracking segment %s", joint.name.c_str(), proximal.name.c_str()));

    LiveFunctionalJointState::Side distal;
    distal.model = model;
    if (joint.useOtherSegment) {
      distal.name = joint.otherSegmentName;
      std::vector<std::string> kinds;
      // Reads the marker names afresh from the segment, with their kinds in the same order, so the
      // types built below match them one to one.
      if (!SegmentMarkers(*model, joint.otherSegmentName, joint.otherMarkerNames, &kinds))
        return fail(FormatStdString("functional joint %s: no segment %s", joint.name.c_str(), distal.name.c_str()));
      distal.segment = model->FindBodySegment(joint.otherSegmentName);
      joint.otherMarkerTypes.clear();
      for (const std::string& kind : kinds) joint.otherMarkerTypes.push_back(static_cast<int32_t>(SignalTypeFromName(kind)));
    } else {
      distal.name = FormatStdString("Func%s_Dist_Seg", joint.name.c_str());
      joint.otherMarkerTypes = TypesFromLandmarks(*model, joint.otherMarkerNames);
      std::vector<std::string> types = TypeNames(joint.otherMarkerTypes);
      if (ChooseTrackingTriad(joint.otherMarkerNames, types, *model))
        distal.segment = BuildTrackingSegment(*model, distal.name, joint.otherMarkerNames, types);
      if (distal.segment == nullptr) {
        state.proximal.push_back(proximal);  // removed with the others
        return fail(FormatStdString("functional joint %s: no segment on its markers", joint.name.c_str()));
      }
      distal.temporary = distal.segment->createdByFunctionalJoint;
    }
    joint.FillMarkerDefaults();
    state.proximal.push_back(proximal);
    state.distal.push_back(distal);
    // The placeholders give buffers the full frame length with no marker seen. lastFrames stays
    // empty instead, so the first live frame only becomes the reference.
    for (MarkerFrame& frame : state.frameBuffers[j]) frame.assign(3 * joint.otherMarkerNames.size(), kLiveJointMissing);
  }
  if (state.proximal.empty() || state.distal.empty()) return fail("no functional joint selected");
  return true;
}

// Returns true when no selected joint was still collecting as the call began. The call that
// accepts the last frame needed therefore returns false, and the next one returns true.
bool TakeLiveFunctionalJointFrame(TargetFrameV2& frame, LiveFunctionalJointState& state,
                                  std::vector<CFunctionalJoint>& joints, int32_t framesToCollect,
                                  IRealTimeSignals* engine) {
  bool allDone = true;
  size_t j = 0;
  const size_t prepared = std::min({state.proximal.size(), state.distal.size(), state.frameBuffers.size(),
                                    state.lastFrames.size()});
  for (size_t k = 0; k < joints.size() && k < state.counts.size(); ++k) {
    const int32_t c = state.counts[k];
    if (c < 0) continue;
    // The slot is consumed before the checks that may skip the joint; otherwise the joints after a
    // finished one would use the wrong buffers.
    const size_t slot = j++;
    if (c >= framesToCollect || slot >= prepared) continue;
    allDone = false;
    const Pose proximal = SidePose(state.proximal[slot], frame, engine);
    const Pose distal = SidePose(state.distal[slot], frame, engine);
    // The distal pose serves only as a condition, since the coordinates use the proximal one. On a
    // failure the last frame is left alone, so the next comparison is with the last frame that had
    // both poses.
    if (proximal.residual < 0.0f || distal.residual < 0.0f) continue;
    MarkerFrame list;
    TransformLiveTargetsToSegment(joints[k], list, frame, proximal.rotation, proximal.origin);
    // The count is also the index of the next free buffer entry. This must run before the move
    // below, which replaces the reference whether or not the frame was accepted.
    if (AcceptLiveFrame(c, list, state.frameBuffers[slot], state.lastFrames[slot])) ++state.counts[k];
    state.lastFrames[slot] = std::move(list);
  }
  return allDone;
}

void ComputeLiveFunctionalJoints(LinkModel_Hybrid& model, const LiveFunctionalJointState& state,
                                 const std::vector<CFunctionalJoint>& joints, CProcessingLog& log) {
  const size_t prepared = std::min({state.proximal.size(), state.distal.size(), state.frameBuffers.size(),
                                    state.lastFrames.size()});
  CProcessingLog local;
  size_t j = 0;
  for (size_t k = 0; k < joints.size() && k < state.counts.size(); ++k) {
    const int32_t c = state.counts[k];
    if (c < 0) continue;
    const size_t slot = j++;
    // A joint without an accepted frame is passed over without a warning, and its landmark stays
    // as it was.
    if (c == 0 || slot >= prepared) continue;
    const CFunctionalJoint& joint = joints[k];
    // Takes only the accepted frames; the buffer entries behind them are still placeholders.
    std::vector<MarkerFrame> frames(state.frameBuffers[slot].begin(),
                                    state.frameBuffers[slot].begin() + std::min<size_t>(static_cast<size_t>(c), state.frameBuffers[slot].size()));
    std::vector<JointPoint> points, directions;
    // Landmarks are created only after a centre was found, because the second call is not reached
    // otherwise.
    const bool found = ComputeJointCentre(local, joint, frames, points, directions) &&
                       CreateFunctionalLandmarks(model, state.proximal[slot].name, joint, points, directions);
    // A failed computation keeps what the joint had (a landmark from a recorded trial, say).
    if (!found)
      local.AddEntry(FormatStdString("Warning: functional joint %s not computed from the live frames; its landmark is kept",
                                     joint.name.c_str()),
                     LOG_WARNING);
  }
  // Rebuilds once, after the landmarks of all joints are in. The joints' own messages waited in
  // local, so they follow the build's lines under a single separator.
  model.BuildModel(log);
  log.AddEntry("Compute Functional Joints Results", LOG_SEPARATOR);
  for (const auto& entry : local.entries) log.entries.push_back(entry);
}

// The counts are not reset after a computation, so a further call would compute again; the caller
// stops feeding frames once this returns true.
bool AddLiveFunctionalJointFrame(LinkModel_Hybrid& model, TargetFrameV2& frame, LiveFunctionalJointState& state,
                                 std::vector<CFunctionalJoint>& joints, int32_t framesToCollect, bool computeWhenDone,
                                 CProcessingLog& log, IRealTimeSignals* engine) {
  if (!TakeLiveFunctionalJointFrame(frame, state, joints, framesToCollect, engine) || !computeWhenDone) return false;
  ComputeLiveFunctionalJoints(model, state, joints, log);
  return true;
}

// Can be called repeatedly, as the side lists end up empty. Counts and buffers remain, but with no
// sides left the frame and compute steps treat no slot as prepared.
void RemoveLiveFunctionalJointSegments(LiveFunctionalJointState& state) {
  for (auto* sides : {&state.proximal, &state.distal}) {
    for (LiveFunctionalJointState::Side& side : *sides) {
      // A side whose model has left the workspace is only forgotten; its segment is not touched.
      if (!side.temporary || side.model == nullptr || !ModelInWorkspace(side.model)) continue;
      CProcessingLog scratch;
      RemoveTrackingSegment(*side.model, side.name, scratch);
    }
    sides->clear();
  }
}

void LiveFunctionalJointsPage::Activate(LinkModel_Hybrid* activeModel, CProcessingLog& pageLog) {
  model = activeModel;
  collecting = false;
  computationDue = false;
  computed = false;
  joints.clear();
  if (model != nullptr) CopyModelFunctionalJoints(*model, joints, pageLog);
  state.counts.assign(joints.size(), -1);
  listText = ListText();
}

// The selected indices refer to the joints as copied here, without the skipped ones. Indices out
// of range are ignored, and a repeated one has no further effect.
bool LiveFunctionalJointsPage::StartCollecting(const std::vector<size_t>& selected, CProcessingLog& pageLog) {
  RemoveLiveFunctionalJointSegments(state);
  joints.clear();
  if (model != nullptr) CopyModelFunctionalJoints(*model, joints, pageLog);
  state.counts.assign(joints.size(), -1);
  for (size_t k : selected)
    if (k < state.counts.size()) state.counts[k] = 0;
  collecting = StartLiveFunctionalJoints(model, state, joints, framesToCollect, pageLog);
  computationDue = false;
  computed = false;
  listText = ListText();
  return collecting;
}

// Only notes that a computation is due; CompleteComputation does the work, which lets the caller
// choose when the model is rebuilt. Without computeWhenDone the page simply goes on collecting.
void LiveFunctionalJointsPage::TakeFrame(TargetFrameV2& frame) {
  if (model == nullptr || !collecting) return;
  if (TakeLiveFunctionalJointFrame(frame, state, joints, framesToCollect, engine) && computeWhenDone) {
    collecting = false;
    computationDue = true;
  }
  listText = ListText();
}

void LiveFunctionalJointsPage::TakeFrameFromEngine(IRealTimeSignals& live) {
  // TakeFrame needs a frame it may modify, so the engine's targets are held in a local variable.
  TargetFrameV2 frame = live.CurrentTargets();
  IRealTimeSignals* before = engine;
  // Installed for this one call, so that SidePose can ask this engine for segment poses; the
  // previous one is put back afterwards.
  engine = &live;
  TakeFrame(frame);
  engine = before;
}

bool LiveFunctionalJointsPage::CompleteComputation() {
  if (!computationDue) return false;
  // Cleared before the work, so one finished collection is computed once.
  computationDue = false;
  if (model == nullptr) return false;
  CProcessingLog scratch;
  ComputeLiveFunctionalJoints(*model, state, joints, log != nullptr ? *log : scratch);
  computed = true;
  listText = ListText();
  return true;
}

void LiveFunctionalJointsPage::UpdateFromFrame(TargetFrameV2& frame) {
  TakeFrame(frame);
  CompleteComputation();
}

void LiveFunctionalJointsPage::UpdateFromEngine(IRealTimeSignals& live) {
  TakeFrameFromEngine(live);
  CompleteComputation();
}

void LiveFunctionalJointsPage::Leave() {
  RemoveLiveFunctionalJointSegments(state);
  collecting = false;
  computationDue = false;
  joints.clear();
  if (model != nullptr) {
    CProcessingLog scratch;
    // The run may have changed the marker lists of the copies, so they are taken again from the
    // model; warnings about skipped joints go to a log that is dropped.
    CopyModelFunctionalJoints(*model, joints, scratch);
  }
  state.counts.assign(joints.size(), -1);
}

// One line per joint: the count, a tab and the name. A joint that is not selected shows -1, and
// one with 12 accepted frames shows 12.
std::string LiveFunctionalJointsPage::ListText() const {
  std::string text;
  for (size_t k = 0; k < joints.size(); ++k)
    text += FormatStdString("%d\t%s\n", k < state.counts.size() ? state.counts[k] : -1, joints[k].name.c_str());
  return text;
}

}  // namespace kw::digitizing
