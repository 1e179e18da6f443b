// The workspace records of a classic segment, the same sequence in both flavours: code, state,
// mass and inertia, centre of mass, radii, tracking targets with their local coordinates, the
// frame points, shape and length, end targets, axes, inverse-kinematics settings, geometry and the
// standing pose.
#include <cmath>

#include "core/record_io.h"
#include "models/core/classic_segment.h"
#include "models/core/record_refusal.h"
#include "models/core/segment_graphics_record.h"

namespace {

// Each tag goes with its record in both directions: the write and the read of one record must pass
// the same constant, so a change to one branch of SerializeRecords has to be made in the other as
// well.
constexpr int32_t kTag = 20000522;
constexpr int32_t kKinematicTag = 20000706;
constexpr int32_t kStaticTag = 20020615;
constexpr int32_t kZeroTag = 20030424;
constexpr int32_t kCgAxialTag = 20050321;
constexpr int32_t kCgTag = 20050316;
constexpr int32_t kAxesTag = 20010924;
constexpr int32_t kIKTag = 20090108;
constexpr int32_t kIKSecondTag = 20090409;
constexpr int32_t kEndsTag = 20000525;
// Limit handed to the count reader for the inverse-kinematics list: 1 << 20 is 1048576 entries.
constexpr int32_t kIKListLimit = 1 << 20;

const SegmentGraphicsFormat kClassicGraphics{kTag,     20011129, 20011130, 20020521, 20031003,
                                             20020412, 20021206, 20060112, true,     true, true};

// The missing marker is never written for mass or inertia. A segment whose mass is kSegmentMissing
// stores 0 and therefore reads back as 0, not as missing.
float StoredValue(float value) { return value == kSegmentMissing ? 0.0f : value; }

// One call covers both directions, so the place of the record in the sequence is stated once. The
// version v matters only when reading.
void Int(RecordIo& io, int32_t v, int32_t tag, int32_t& value) {
  if (io.IsStoring()) {
    io.WriteInt(tag, value);
  } else {
    io.ReadInt(v, tag, value);
  }
}

// The written and the read text are separate parameters so that a getter's result can be stored
// while reading fills a local that is checked first. Where no check is needed, the same member is
// passed for both.
void Text(RecordIo& io, int32_t v, int32_t tag, const std::string& written, std::string& read) {
  if (io.IsStoring()) {
    io.WriteString(tag, written);
  } else {
    io.ReadString(v, tag, read);
  }
}

}  // namespace

// The order of the statements is the format: moving one shifts every record after it. The early
// returns leave the members read so far in place, so a failed read gives a partly filled segment.
// keepStoredInertia skips the two recomputations, ComputeLocalGeometry and ComputeInertia, that
// otherwise follow a read.
void CSegment::SerializeRecords(RecordIo& io, int32_t v, bool keepStoredInertia) {
  const bool storing = io.IsStoring();
  // Records 1-6: code, built, kinematics only, static model.
  if (storing) {
    for (size_t i = 0; i < 3; ++i) io.WriteChar(kTag, segmentCode[i]);
    io.WriteInt(kTag, isBuilt);
    io.WriteInt(kKinematicTag, kinematicOnly);
    io.WriteBool(kStaticTag, useFixedPose);
  } else {
    // The name is not stored but rebuilt from the three code characters, leaving out NULs: 'R',
    // 'T', NUL gives "RT". The fourth character of segmentCode is always the terminator.
    name.clear();
    for (size_t i = 0; i < 3; ++i) {
      char c = segmentCode[i];
      io.ReadChar(v, kTag, c);
      segmentCode[i] = c;
      if (c != '\0') name += c;
    }
    segmentCode[3] = '\0';
    isBuilt = 0;
    io.ReadInt(v, kTag, isBuilt);
    // Reading goes through a bool, so kinematicOnly comes back as exactly 0 or 1 although it is
    // written as an integer.
    bool kinematic = false;
    ReadSegmentBool(io, v, kKinematicTag, kinematic, true);
    kinematicOnly = kinematic ? 1 : 0;
    bool fixed = false;
    ReadSegmentBool(io, v, kStaticTag, fixed, true);
    useFixedPose = fixed;
  }
  // Records 7-11: mass and inertia.
  if (storing) {
    io.WriteFloat(kTag, StoredValue(mass));
    io.WriteFloat(kTag, StoredValue(inertiaXX));
    io.WriteFloat(kTag, StoredValue(inertiaYY));
    io.WriteFloat(kTag, StoredValue(inertiaZZ));
    // This record carries no value but holds its place in the sequence; the reader has to consume
    // it into a local that is dropped.
    io.WriteFloat(kZeroTag, 0.0f);
  } else {
    float value = 0.0f;
    io.ReadFloat(v, kTag, value);
    // The mass goes through its setter and the inertias straight into the members. They are read
    // after SetMass, so the stored inertias are the last values written here.
    SetMass(value);
    io.ReadFloat(v, kTag, inertiaXX);
    io.ReadFloat(v, kTag, inertiaYY);
    io.ReadFloat(v, kTag, inertiaZZ);
    float dropped = 0.0f;
    io.ReadFloat(v, kZeroTag, dropped);
  }
  // Records 12-14: the centre-of-mass fractions as texts.
  std::string axial = "0.0", ml = "0.0", ap = "0.0";
  // The locals start as "0.0", which parses as a number. Reading fills them, and they reach the
  // segment only through the setters below.
  Text(io, v, kCgAxialTag, GetProxCGAxialText(), axial);
  Text(io, v, kCgTag, GetProxCGMLText(), ml);
  Text(io, v, kCgTag, GetProxCGAPText(), ap);
  // The texts this program writes are numbers: one that is none is a damaged record.
  if (!storing) {
    // All three setters run while this array is built, so one bad text does not keep the others
    // from being applied. The loop then reports the first failure in the order axial,
    // medio-lateral, anterior-posterior, quoting its text.
    const std::pair<const char*, bool> fractions[] = {{"axial", SetProxCGAxialText(axial)},
                                                      {"medio-lateral", SetProxCGMLText(ml)},
                                                      {"anterior-posterior", SetProxCGAPText(ap)}};
    const std::string* texts[] = {&axial, &ml, &ap};
    for (size_t i = 0; i < 3; ++i) {
      if (fractions[i].second) continue;
      return FailUnexpectedFormat(io, "the " + std::string(fractions[i].first) + " centre-of-mass fraction of the segment " +
                                          GetName() + ", \"" + *texts[i] + "\", is not a number");
    }
  }
  // Records 15-16: radii (the model-file copies follow).
  if (storing) {
    io.WriteFloat(kTag, proximalRadius);
    io.WriteFloat(kTag, distalRadius);
  } else {
    // The locals start from the current radii and are handed to the setters instead of being read
    // into the members directly.
    float proximal = proximalRadius, distal = distalRadius;
    io.ReadFloat(v, kTag, proximal);
    io.ReadFloat(v, kTag, distal);
    SetProximalRadius(proximal);
    SetDistalRadius(distal);
  }
  // Nothing may be sized from a count once the stream has failed, so the read stops before the
  // tracking count.
  if (io.Failed()) return;
  // Records 17 and 21: the tracking count n and n local triples.
  int32_t n = GetTrackingTargetCount();
  if (storing) {
    io.WriteInt(kTag, n);
  } else if (!ReadCountUpTo(io, v, kTag, 21, static_cast<int64_t>(kMaxTrackingTargets),
                            "tracking markers of the segment " + GetName(), n)) {
    return;
  }
  // Records 18-20: the frame points.
  SerializeSegmentFloats(io, v, kTag, pointC.data(), 3);
  SerializeSegmentFloats(io, v, kTag, pointB.data(), 3);
  SerializeSegmentFloats(io, v, kTag, pointA.data(), 3);
  if (storing) {
    for (int32_t i = 0; i < n; ++i) SerializeSegmentFloats(io, v, kTag, TrackingLocalPosition(static_cast<size_t>(i)).data(), 3);
  } else {
    // The vector gets its full size of zero triples first, so the loop below can read in place.
    calibratedTargetPositions.assign(static_cast<size_t>(n), {0.0f, 0.0f, 0.0f});
    for (auto& position : calibratedTargetPositions) SerializeSegmentFloats(io, v, kTag, position.data(), 3);
  }
  // Records 22-25: shape, length, depth, link number.
  Int(io, v, kTag, inertiaShape);
  if (storing) {
    io.WriteFloat(kTag, segmentLength);
  } else {
    float length = segmentLength;
    io.ReadFloat(v, kTag, length);
    SetSegmentLength(length);
  }
  SerializeSegmentFloats(io, v, kTag, &segmentDepth, 1);
  Int(io, v, kTag, segmentTypeCode);
  // This runs once radii, shape, length and depth are known, and before the end targets and axes
  // are read, so those records are applied after it.
  if (!storing && !keepStoredInertia) ComputeLocalGeometry(false, std::string());
  // Records 26-31: end-target indices, the tracking count again and the indices.
  for (int32_t& index : endTargetIndices) Int(io, v, kTag, index);
  // The count is stored a second time, before the target numbers: with 4 targets the sequence
  // holds a 4 ahead of the frame points and another 4 here.
  int32_t m = GetTrackingTargetCount();
  if (storing) {
    io.WriteInt(kTag, m);
    for (int32_t i = 0; i < m; ++i) io.WriteInt(kTag, GetTrackingTargetNumber(i));
  } else {
    m = 0;
    if (!ReadCountUpTo(io, v, kTag, 10, static_cast<int64_t>(kMaxTrackingTargets),
                       "tracking marker numbers of the segment " + GetName(), m))
      return;
    // AddTrackingTarget appends to what is there, so the old numbers are cleared first. The loop
    // ends at the first failed read.
    trackingTargetNumbers.clear();
    for (int32_t i = 0; i < m && !io.Failed(); ++i) {
      int32_t number = 0;
      io.ReadInt(v, kTag, number);
      AddTrackingTarget(number);
    }
    // The standing positions follow the number of calibrated positions, which is n and not m.
    // Entries already present are kept and new ones start at zero.
    standingTargetPositions.resize(calibratedTargetPositions.size(), {0.0f, 0.0f, 0.0f});
  }
  // Records 32-35: end-target offsets.
  for (auto& offset : endTargetOffsets) SerializeSegmentFloats(io, v, kTag, offset.data(), 3);
  // Records 36-39: axes and the axis-convention matrix.
  SerializeSegmentFloats(io, v, kAxesTag, axialDirection.data(), 3);
  SerializeSegmentFloats(io, v, kAxesTag, mlDirection.data(), 3);
  SerializeSegmentFloats(io, v, kAxesTag, apDirection.data(), 3);
  SerializeSegmentFloats(io, v, kAxesTag, axisMatrix.data(), 9);
  if (!storing) {
    bool outside = false;
    // One element outside 0 to 1 is enough to discard the stored matrix. It is then rebuilt with
    // the medio-lateral, anterior-posterior and axial directions as its columns; directions
    // (1,0,0), (0,1,0) and (0,0,1) give the identity.
    for (float value : axisMatrix) outside = outside || value < 0.0f || value > 1.0f;
    if (outside) {
      for (size_t r = 0; r < 3; ++r) {
        axisMatrix[3 * r] = mlDirection[r];
        axisMatrix[3 * r + 1] = apDirection[r];
        axisMatrix[3 * r + 2] = axialDirection[r];
      }
    }
  }
  if (io.Failed()) return;
  // Records 40-47: inverse-kinematics settings.
  for (int32_t& dof : ikDegreesOfFreedom) Int(io, v, kIKTag, dof);
  Int(io, v, kIKTag, ikMinTrackingMarkers);
  SerializeSegmentFloats(io, v, kIKTag, &ikWeightFactor, 1);
  SerializeSegmentFloats(io, v, kIKTag, &ikFilterFrequency, 1);
  Text(io, v, kIKTag, ikParentName, ikParentName);
  SerializeSegmentFloats(io, v, kIKTag, ikJointLocation.data(), 3);
  SerializeSegmentFloats(io, v, kIKTag, ikRotationAxes.data(), 9);
  if (storing) {
    io.WriteInt(kIKTag, static_cast<int32_t>(ikIntList.size()));
    for (int32_t value : ikIntList) io.WriteInt(kIKTag, value);
  } else {
    int32_t k = 0;
    if (!ReadCountUpTo(io, v, kIKTag, 10, kIKListLimit, "inverse kinematics entries of the segment " + GetName(), k))
      return;
    ikIntList.clear();
    // The failure test in the loop condition keeps a large count from running on after the stream
    // has ended.
    for (int32_t i = 0; i < k && !io.Failed(); ++i) {
      int32_t value = 0;
      io.ReadInt(v, kIKTag, value);
      ikIntList.push_back(value);
    }
  }
  SerializeSegmentFloats(io, v, kIKSecondTag, ikReservedVector.data(), 3);
  if (io.Failed()) return;
  // Records 48-59: geometry.
  if (!SerializeSegmentGraphics(io, v, *this, kClassicGraphics)) return;
  // Records 60-63: the standing pose and end points.
  SerializeSegmentFloats(io, v, kTag, currentOrigin.data(), 3);
  SerializeSegmentFloats(io, v, kTag, currentRotation.data(), 9);
  SerializeSegmentFloats(io, v, kEndsTag, proximalEndPosition.data(), 3);
  SerializeSegmentFloats(io, v, kEndsTag, distalEndPosition.data(), 3);
  // The inertia is computed last, when the geometry and pose have been read, and only after a read
  // without failure.
  if (!storing && !io.Failed() && !keepStoredInertia) ComputeInertia();
}
