/*
 * Averages each target of a standing trial into one position, then serves item locations, virtual
 * targets, segment poses and joint angles relative to standing. CalibrateFromStaticTrial must run
 * before target positions are asked for, because it fills them and sets staticTargetCount. That
 * count splits the numbering: 1 to n are measured targets, and from n + 1 on the numbers index
 * virtualTargets. A virtual target is an offset from a parent, and ResolveVirtualTarget follows
 * the parents down to a measured target. Slot 0 of the per-target arrays is a placeholder, and
 * kModelMissing marks a result that could not be had.
 */
#include "models/core/static_model.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/number_text.h"
#include "core/strings.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "data/signal_statistics.h"
#include "models/core/classic_segment.h"
#include "models/core/frame_targets.h"
#include "models/core/gait_geometry.h"
#include "models/core/model_results.h"
#include "numerics/rigid_body_fit.h"
#include "numerics/rotation.h"
#include "workspace/file_list.h"
#include "models/core/name_compare.h"

KW_IMPLEMENT_DYNCREATE(LinkModelWithStaticBase, LinkModelBase)

namespace {

constexpr size_t kVirtualTargetNameLimit = 255;


std::string TrimmedUpper(std::string text) {
  TrimLeftWhitespace(text);
  TrimRightWhitespace(text);
  MakeUpperLocale(text);
  return text;
}

// The TARGET row of a label: the processed one, else the one in ORIGINAL.
CRow* FindTargetSignal(CDataTable& table, const std::string& file, const std::string& label) {
  CRow* row = table.FindSignal(file, label, SignalTypes::TARGET, true, "");
  return row != nullptr ? row : table.FindSignal(file, label, SignalTypes::TARGET, false, "");
}

// Row-major 3x3 product. The output is written while the inputs are still being read, so out must
// not be a or b.
void MultiplyD(const double* a, const double* b, double* out) {
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      double sum = 0.0;
      for (int k = 0; k < 3; ++k) sum += a[3 * r + k] * b[3 * k + c];
      out[3 * r + c] = sum;
    }
  }
}

void TransposeD(const double* a, double* out) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) out[3 * c + r] = a[3 * r + c];
}

// Widens to double while transposing, so that the products built from it are not rounded to single
// precision on the way.
void Transpose(const float* a, double* out) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) out[3 * c + r] = a[3 * r + c];
}

// J = X^T (S_A S_B^T)^T (Rs Rr^T) X, all row-major.
void StandingRelativeRotation(const float* xA, const float* sA, const float* sB, const float* rs, const float* rr,
                              double* j) {
  double sBt[9], rrt[9], standing[9], standingT[9], moving[9], x[9], xt[9], left[9], middle[9];
  Transpose(sB, sBt);
  Transpose(rr, rrt);
  double sAd[9], rsd[9];
  for (int i = 0; i < 9; ++i) {
    sAd[i] = sA[i];
    rsd[i] = rs[i];
    x[i] = xA[i];
  }
  // With the segments posed as in the standing trial, moving equals standing, their product is the
  // identity and so is J, which gives zero angles. The outer X^T and X only express the difference
  // in the axes of segment A.
  MultiplyD(sAd, sBt, standing);
  TransposeD(standing, standingT);
  MultiplyD(rsd, rrt, moving);
  TransposeD(x, xt);
  MultiplyD(xt, standingT, left);
  MultiplyD(left, moving, middle);
  MultiplyD(middle, x, j);
}

}  // namespace

std::string StaticSpreadWarning(float maximum) {
  return FormatStdString("WARNING!!! The Maximum Standard Deviation of the Marker Locations is %f",
                         static_cast<double>(maximum)) +
         " Have you selected too many frames of data to be included in the average" +
         " location of the markers in the standing trial?";
}

LinkModelWithStaticBase::LinkModelWithStaticBase() : LinkModelBase() {}

LinkModelWithStaticBase::LinkModelWithStaticBase(CDataTable* table) : LinkModelBase(table) {
  LinkModelWithStaticBase::initializeModel();
}

LinkModelWithStaticBase::~LinkModelWithStaticBase() = default;

// Marks every static target as in use until a calibration decides from the data. Entry 0 is
// cleared because target numbers start at 1.
void LinkModelWithStaticBase::initializeModel() {
  virtualTargetPrefix = 'v';
  targetInUse.assign(static_cast<size_t>(staticTargetCount) + 1, 1);
  targetInUse[0] = 0;
  virtualTargets.clear();
  LinkModelBase::initializeModel();
}

// The cached landmark rows are dropped before the removal, so that none outlives its landmark in
// the cache. They are dropped even if the base class finds no such landmark.
bool LinkModelWithStaticBase::RemoveLandmark(const std::string& name) {
  landmarkRowCache.clear();
  landmarkRowCacheFile.clear();
  return LinkModelBase::RemoveLandmark(name);
}

// The arm length has to be set first, because both sets of points are computed from it.
void LinkModelWithStaticBase::ResetKadDefaults() {
  kadArmLength = kw::models::gait::kKadArmLength;
  kadRightPoints = kw::models::gait::KadCanonicalPoints(true, kadArmLength);
  kadLeftPoints = kw::models::gait::KadCanonicalPoints(false, kadArmLength);
}

// The fourth component is the calibration's verdict: 1 for a target with at least one usable
// frame, -1 for one without. The position array has a spare entry past the last target whose
// fourth component stays 0, so number n + 1 is refused as well. Number 0 is refused by the range
// test although its entry holds a 1.
bool LinkModelWithStaticBase::IsStaticTargetValid(int number) const {
  return number >= 1 && static_cast<size_t>(number) < staticTargetPositions.size() &&
         staticTargetPositions[static_cast<size_t>(number)][3] > 0.0f &&
         staticTargetPositions[static_cast<size_t>(number)][0] != kModelMissing;
}

void LinkModelWithStaticBase::ReportStaticSpread(CProcessingLog* log) const {
  // Written as a negated comparison so that a NaN spread reports nothing either.
  if (!(maxStaticStdDev > stdDevWarningThreshold)) return;
  CProcessingLog spread = kw::models::NewModelLog();
  spread.AddString(StaticSpreadWarning(maxStaticStdDev), LOG_WARNING);
  // The caller's log is optional; the shared results receive the warning in either case.
  if (log != nullptr) kw::models::AppendEntries(*log, spread);
  kw::models::ModelResults().Append(spread);
  kw::models::ModelResults().Show();
}

// Makes the calibration range usable for a trial of the given length. If either end is 0 the range
// becomes the whole trial. Otherwise the first frame is clamped before the last, which may not
// precede it: with 100 frames, a range of 120 to 50 becomes 100 to 100. The inner std::max calls
// keep each upper bound from falling below its lower one, which std::clamp requires.
void LinkModelWithStaticBase::ClampCalibrationFrames(int32_t frames) {
  if (calibrationFirstFrame != 0 && calibrationLastFrame != 0) {
    calibrationFirstFrame = std::clamp(calibrationFirstFrame, 1, std::max(frames, 1));
    calibrationLastFrame = std::clamp(calibrationLastFrame, calibrationFirstFrame, std::max(frames, calibrationFirstFrame));
  } else {
    calibrationFirstFrame = 1;
    calibrationLastFrame = frames;
  }
}

// Runs in two passes over the same frames: the first averages each target's position, the second
// measures how far the targets strayed. Both leave out the same frames, so the spread describes
// exactly the samples that were averaged. The earlier targets' names, labels, positions and use
// marks are replaced; virtualTargets is not touched here. The option argument has no effect.
void LinkModelWithStaticBase::CalibrateFromStaticTrial(ZIdCapDataFile* file, int /*option*/) {
  if (file == nullptr) return;
  file->m_ModelAssignedMark = 1;
  isCalibrated = true;
  staticTargetNames.clear();
  staticFileNames.clear();
  // The labels also carry an entry 0 that is no target, hence the size less one. An empty label
  // list would give -1, which the outer maximum turns into 0 targets.
  const int32_t n = std::max<int32_t>(0, std::min<int32_t>(file->m_PointsUsed, static_cast<int32_t>(file->m_PointLabels.size()) - 1));
  staticTargetCount = n;
  staticTargetPositions.assign(static_cast<size_t>(n) + 2, {0.0f, 0.0f, 0.0f, 0.0f});
  staticTargetLabels.assign(static_cast<size_t>(n) + 2, std::string());
  std::vector<int32_t> counts(static_cast<size_t>(n) + 2, 0);
  staticTargetPositions[0] = {0.0f, 0.0f, 0.0f, 1.0f};
  targetInUse.assign(1, 0);
  const std::string& fileName = file->m_FileName;
  staticFileNames.assign(static_cast<size_t>(n) + 1, fileName);
  staticTargetNames.reserve(static_cast<size_t>(n) + 1);
  for (int32_t k = 0; k <= n; ++k) staticTargetNames.push_back(TrimmedUpper(file->GetTargetName(k)));
  for (int32_t k = 1; k <= n; ++k) staticTargetLabels[static_cast<size_t>(k)] = file->GetTargetName(k);
  // Must come before the loops below, which take the calibration range as it stands.
  ClampCalibrationFrames(file->m_FrameCount);
  CDataTable* table = SignalTableFor(file);
  // Each target's row, looked up once for the positions and the spread.
  std::vector<CRow*> rows(static_cast<size_t>(n) + 1, nullptr);
  // Without a table every row stays null, and each target then ends up marked as having no
  // position.
  for (int32_t k = 1; k <= n && table != nullptr; ++k)
    rows[static_cast<size_t>(k)] = FindTargetSignal(*table, fileName, staticTargetLabels[static_cast<size_t>(k)]);
  for (int32_t k = 1; k <= n; ++k) {
    const CRow* row = rows[static_cast<size_t>(k)];
    auto& position = staticTargetPositions[static_cast<size_t>(k)];
    // Four components are needed: x, y, z and the value whose negative sign marks a frame to leave
    // out.
    if (row != nullptr && row->componentsStored >= 4) {
      for (int32_t f = calibrationFirstFrame; f <= calibrationLastFrame; ++f) {
        // Frames count from 1 and samples from 0: frame 3 of a row with four components starts at
        // sample 8. The 64-bit product cannot overflow on long trials, and frames beyond the
        // stored samples are skipped.
        const int64_t base = (static_cast<int64_t>(f) - 1) * row->componentsStored;
        if (base < 0 || base + 3 >= static_cast<int64_t>(row->samples.size())) continue;
        if (row->samples[static_cast<size_t>(base + 3)] < 0.0f) continue;
        ++counts[static_cast<size_t>(k)];
        for (int c = 0; c < 3; ++c) position[static_cast<size_t>(c)] += row->samples[static_cast<size_t>(base + c)];
      }
    }
    if (counts[static_cast<size_t>(k)] != 0) {
      for (int c = 0; c < 3; ++c) position[static_cast<size_t>(c)] /= static_cast<float>(counts[static_cast<size_t>(k)]);
      position[3] = 1.0f;
    } else {
      // The coordinates stay 0 here and look like a real point at the origin, so readers have to
      // test the fourth component, as IsStaticTargetValid does.
      position[3] = -1.0f;
    }
    if (targetInUse.size() < static_cast<size_t>(k) + 1) targetInUse.resize(static_cast<size_t>(k) + 1, 0);
    targetInUse[static_cast<size_t>(k)] = counts[static_cast<size_t>(k)] != 0 ? 1 : 0;
  }
  maxStaticStdDev = 0.0f;
  // One set of statistics serves every target: each starts reset, keeping the room of the last.
  SignalStatistics statistics[3];
  for (int32_t k = 1; k <= n; ++k) {
    const CRow* row = rows[static_cast<size_t>(k)];
    // Also keeps the division by componentsStored below from meeting a zero.
    if (row == nullptr || row->componentsStored < 4) continue;
    for (SignalStatistics& s : statistics) s.Reset();
    const int64_t frames = static_cast<int64_t>(calibrationLastFrame) - calibrationFirstFrame + 1;
    const size_t stored = row->samples.size() / static_cast<size_t>(row->componentsStored);
    // The reservation is capped by the frames the row holds, so a calibration range longer than
    // the data does not claim room for nothing.
    for (SignalStatistics& s : statistics) s.values.reserve(std::min(stored, static_cast<size_t>(std::max<int64_t>(0, frames))));
    for (int32_t f = calibrationFirstFrame; f <= calibrationLastFrame; ++f) {
      const int64_t base = (static_cast<int64_t>(f) - 1) * row->componentsStored;
      if (base < 0 || base + 3 >= static_cast<int64_t>(row->samples.size())) continue;
      if (row->samples[static_cast<size_t>(base + 3)] < 0.0f) continue;
      for (int c = 0; c < 3; ++c) statistics[c].AddValue(row->samples[static_cast<size_t>(base + c)]);
    }
    for (SignalStatistics& s : statistics) {
      s.Compute();
      // One sample has no spread, so a target seen in a single frame does not count towards the
      // maximum.
      const double deviation = s.count > 1 ? s.standardDeviation : -999999.0;
      // The maximum runs over x, y and z of all targets together, so a single unsteady coordinate
      // is enough to raise the warning.
      if (deviation != -999999.0 && deviation > maxStaticStdDev) maxStaticStdDev = static_cast<float>(deviation);
    }
  }
  ReportStaticSpread(modelLog.get());
}

// Looks an item up by kind and name. The location starts as missing in all three coordinates and
// is left so when the result is false. foundKind repeats the requested kind unless a target or a
// landmark was matched, in which case it names which of the two it was.
bool LinkModelWithStaticBase::GetStaticItemLocation(const std::string& name, std::string& foundKind,
                                                    const std::string& kind, std::array<float, 3>& location) const {
  location = {kModelMissing, kModelMissing, kModelMissing};
  foundKind = kind;
  // Either kind searches the targets first and the landmarks second, so a target hides a landmark
  // of the same name, even when LANDMARK was asked for.
  if (kind == "TARGET" || kind == "LANDMARK") {
    const std::string wanted = TrimmedUpper(name);
    for (size_t k = 1; k < staticTargetNames.size(); ++k) {
      if (!EqualNoCase(staticTargetNames[k], wanted)) continue;
      foundKind = "TARGET";
      // A target without a valid frame in the standing trial is not found.
      if (!IsStaticTargetValid(static_cast<int>(k))) return false;
      const auto& p = staticTargetPositions[k];
      location = {p[0], p[1], p[2]};
      return true;
    }
    if (const CLandmarkItem* landmark = FindLandmark(name)) {
      foundKind = "LANDMARK";
      location = landmark->location;
      if (!landmark->HasLocation()) {
        location = {kModelMissing, kModelMissing, kModelMissing};
        return false;
      }
      return true;
    }
    return false;
  }
  if (kind == "VIRTUAL TARGET") {
    for (size_t i = 0; i < virtualTargets.size(); ++i) {
      if (!EqualNoCase(virtualTargets[i].name, name)) continue;
      float offset[3];
      int root = 0;
      // Turns the list index into a target number: with 30 static targets, index 2 is number 33.
      // The average of the root target is then shifted by the summed offsets.
      if (!ResolveVirtualTarget(staticTargetCount + 1 + static_cast<int>(i), offset, root) || !IsStaticTargetValid(root))
        return false;
      const auto& p = staticTargetPositions[static_cast<size_t>(root)];
      location = {p[0] + offset[0], p[1] + offset[1], p[2] + offset[2]};
      return true;
    }
    return false;
  }
  if (kind == "FLOAT") {
    // The number the text is, read whole; a text that is no number locates nothing.
    double value = 0.0;
    if (kw::core::ReadNumberIn(name, kw::core::NumberPrecision::kSingle, value) != kw::core::NumberReading::kFits)
      return false;
    // Only the first coordinate carries the number; the other two stay missing. The
    // single-precision reading above has already refused a value too large for this cast.
    location[0] = static_cast<float>(value);
    return true;
  }
  if (kind == "METRIC") {
    location[0] = static_cast<float>(modelMetrics.GetItemValue(name));
    return true;
  }
  return false;
}

// Returns the list index, from 0, of a virtual target that already has this parent and exactly
// this offset, -1 when a new one was added, and -2 when the parent is out of range. A match
// ignores the name and leaves the use marks alone.
int LinkModelWithStaticBase::AddNamedVirtualTarget(const std::string& name, int parent, const float offset[3],
                                                   int parentInUse) {
  for (size_t i = 0; i < virtualTargets.size(); ++i) {
    const VirtualTarget& target = virtualTargets[i];
    if (target.parentTarget == parent && target.offset[0] == offset[0] && target.offset[1] == offset[1] &&
        target.offset[2] == offset[2])
      return static_cast<int>(i);
  }
  const int number = staticTargetCount + static_cast<int>(virtualTargets.size()) + 1;
  // The parent must have a lower number than the new target, so a chain of parents leads downwards
  // and cannot loop when it is built. With 30 static and 2 virtual targets the new number is 33
  // and the parent may be 1 to 32. This also keeps the write to the parent's use mark inside the
  // array.
  if (parent < 1 || parent >= number) return -2;
  if (targetInUse.size() < static_cast<size_t>(number) + 1) targetInUse.resize(static_cast<size_t>(number) + 1, 0);
  targetInUse[static_cast<size_t>(number)] = 1;
  targetInUse[static_cast<size_t>(parent)] = parentInUse;
  VirtualTarget target;
  target.name = name.substr(0, kVirtualTargetNameLimit);
  target.parentTarget = parent;
  target.offset = {offset[0], offset[1], offset[2]};
  virtualTargets.push_back(target);
  return -1;
}

// Builds a name from the prefix, the parent's label without blanks and control characters, and a
// counter, then leaves the search for an equal target to AddNamedVirtualTarget. The name is used
// only if a target is really added.
int LinkModelWithStaticBase::FindOrAddVirtualTarget(int parent, const float offset[3], int parentInUse) {
  int sameParent = 1;
  for (const VirtualTarget& target : virtualTargets) sameParent += target.parentTarget == parent ? 1 : 0;
  std::string name(1, virtualTargetPrefix);
  if (parent >= 0 && static_cast<size_t>(parent) < staticTargetLabels.size()) {
    for (unsigned char c : staticTargetLabels[static_cast<size_t>(parent)]) {
      if (c >= 33 && c <= 127) name += static_cast<char>(c);
    }
  }
  // The count starts at 1 and character 48 is '0', so the first virtual target of parent "R HIP"
  // is named "vRHIP0" and the second "vRHIP1".
  name += static_cast<char>(47 + sameParent);
  return AddNamedVirtualTarget(name, parent, offset, parentInUse);
}

// Adds up the offsets along the chain of parents until a measured target is reached. With 30
// static targets, let 32 be (0, 0, 5) from 31 and 31 be (10, 0, 0) from 4: the result is root 4
// with offset (10, 0, 5). A measured target's own number returns false with a zero offset and
// itself as root, so callers must tell that case apart from a broken chain.
bool LinkModelWithStaticBase::ResolveVirtualTarget(int t, float offsetOut[3], int& rootTarget) const {
  const int n = staticTargetCount;
  offsetOut[0] = offsetOut[1] = offsetOut[2] = 0.0f;
  rootTarget = t;
  if (t <= n) return false;
  for (size_t steps = 0; t > n; ++steps) {
    const size_t i = static_cast<size_t>(t - n - 1);
    // A chain cannot have more links than there are virtual targets, so the step count ends a loop
    // among the parents. On this exit offsetOut holds a partial sum and must not be used.
    if (i >= virtualTargets.size() || steps > virtualTargets.size()) return false;
    for (int c = 0; c < 3; ++c) offsetOut[c] += virtualTargets[i].offset[static_cast<size_t>(c)];
    t = virtualTargets[i].parentTarget;
  }
  rootTarget = t;
  return t >= 1;
}

// Fits the segment's pose to the target records of one frame and returns the value of the fit, or
// kModelMissing when no fit is possible. The outputs are not written on those early exits, so the
// result must be checked before they are read. A segment with a fixed pose returns its current
// pose and 0, but it too needs the calibration file to be found first.
float LinkModelWithStaticBase::CalibrateSegment(CSegment_Base* segment, const std::vector<TargetDataV2>& targets,
                                                float originOut[3], float rotationOut[9]) {
  if (segment == nullptr) return kModelMissing;
  ZIdCapDataFile* calibration = g_pWorkspaceFileList != nullptr ? g_pWorkspaceFileList->FindCalibrationFileByPath(modelName)
                                                                : nullptr;
  if (calibration == nullptr) return kModelMissing;
  if (segment->useFixedPose) {
    std::copy(segment->currentOrigin.begin(), segment->currentOrigin.end(), originOut);
    std::copy(segment->currentRotation.begin(), segment->currentRotation.end(), rotationOut);
    return 0.0f;
  }
  const auto* classic = dynamic_cast<const CSegment*>(segment);
  std::vector<float> measured, model;
  for (int j = 0; j < segment->GetTrackingTargetCount(); ++j) {
    std::string label = calibration->GetTargetName(segment->GetTrackingTargetNumber(j));
    TrimLeftWhitespace(label);
    TrimRightWhitespace(label);
    for (const TargetDataV2& record : targets) {
      std::string recordName = record.GetName();
      TrimLeftWhitespace(recordName);
      TrimRightWhitespace(recordName);
      // Names are compared without case or surrounding blanks. The search goes on after a match,
      // so two records of one name contribute two point pairs.
      if (!record.valid || record.x == kModelMissing || CompareNoCase(recordName, label) != 0) continue;
      measured.insert(measured.end(), {record.x, record.y, record.z});
      const std::array<float, 3> local = classic != nullptr && static_cast<size_t>(j) < classic->calibratedTargetPositions.size()
                                             ? classic->calibratedTargetPositions[static_cast<size_t>(j)]
                                             : std::array<float, 3>{0, 0, 0};
      // Measured and model points are appended together, because the fit pairs them by position in
      // the two lists.
      model.insert(model.end(), local.begin(), local.end());
    }
  }
  // Nine values are three points, the fewest that can fix a rigid pose; two matched targets give
  // six and are refused.
  if (measured.size() < 9) return kModelMissing;
  return FitRigidBody(static_cast<int>(measured.size() / 3), measured.data(), model.data(), rotationOut, originOut);
}

// Gives the angles between the two named segments, measured from their standing pose. Rs and Rr
// are the moving rotations of the first and the second segment, and a negative rs or rr means that
// pose is missing. The segments' currentRotation serves as the standing pose, so it must hold that
// pose when this is called. If a segment is unknown or a pose is missing, all three angles are
// kModelMissing.
std::array<float, 3> LinkModelWithStaticBase::ComputeJointAngleFromStatic(const LinkModelSignalDefinition& definition,
                                                                         float rs, const float Rs[9], float rr,
                                                                         const float Rr[9]) const {
  std::array<float, 3> result{kModelMissing, kModelMissing, kModelMissing};
  const int a = FindSegmentIndex(definition.text1);
  const int b = FindSegmentIndex(definition.text2);
  if (a < 0 || b < 0 || rs < 0.0f || rr < 0.0f) return result;
  const CSegment_Base& segmentA = *segments[static_cast<size_t>(a)];
  const CSegment_Base& segmentB = *segments[static_cast<size_t>(b)];
  double j[9];
  StandingRelativeRotation(segmentA.axisMatrix.data(), segmentA.currentRotation.data(), segmentB.currentRotation.data(),
                           Rs, Rr, j);
  float jf[9];
  for (int i = 0; i < 9; ++i) jf[i] = static_cast<float>(j[i]);
  const auto& axes = definition.secondGroup;
  float angles[3];
  MatrixToCardanAngles(jf, axes[0], axes[1], axes[2], angles[0], angles[1], angles[2]);
  for (int i = 0; i < 3; ++i) {
    // The angles come out in the order of the rotation sequence and are stored by axis: for the
    // sequence 2, 0, 1 the first angle goes to component 2. An axis outside 0 to 2 is skipped, and
    // a component that no axis names stays missing.
    const int at = axes[static_cast<size_t>(i)];
    if (at >= 0 && at < 3) result[static_cast<size_t>(at)] = angles[i];
  }
  return result;
}

std::array<float, 3> LinkModelWithStaticBase::ComputeJointAngleFromStaticDouble(
    const LinkModelSignalDefinition& definition, float rs, const float Rs[9], float rr, const float Rr[9]) const {
  // The same standing-relative rotation as the single-precision form, decomposed in double.
  std::array<float, 3> result{kModelMissing, kModelMissing, kModelMissing};
  const int a = FindSegmentIndex(definition.text1);
  const int b = FindSegmentIndex(definition.text2);
  if (a < 0 || b < 0 || rs < 0.0f || rr < 0.0f) return result;
  const CSegment_Base& segmentA = *segments[static_cast<size_t>(a)];
  const CSegment_Base& segmentB = *segments[static_cast<size_t>(b)];
  double j[9];
  StandingRelativeRotation(segmentA.axisMatrix.data(), segmentA.currentRotation.data(), segmentB.currentRotation.data(),
                           Rs, Rr, j);
  const auto& axes = definition.secondGroup;
  double angles[3];
  MatrixToCardanAnglesD(j, axes[0], axes[1], axes[2], angles[0], angles[1], angles[2]);
  for (int i = 0; i < 3; ++i) {
    const int at = axes[static_cast<size_t>(i)];
    // Only the finished angle is narrowed to single precision, so the rounding of the matrix in
    // the other form does not enter here.
    if (at >= 0 && at < 3) result[static_cast<size_t>(at)] = static_cast<float>(angles[i]);
  }
  return result;
}
