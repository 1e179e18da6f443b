/*
 * Stores and reloads a functional joint definition, then brings what was read into a usable state.
 * Both sides' marker names go through one helper that writes or reads depending on the stream's
 * direction. After reading, settings out of range are replaced by defaults and the per-marker
 * lists are rebuilt to match the names. The record order is the format, so a field added or moved
 * in one half needs the same change in the other.
 */
#include "models/hybrid/functional_joint.h"

#include "core/record_io.h"
#include "data/signal_types.h"
#include "models/core/name_compare.h"
#include "models/core/record_refusal.h"

namespace {
constexpr int32_t kJointTag = 20070622;
constexpr int32_t kUnusedFlagTag = 20070719;
constexpr int32_t kUnusedFloatTag = 20090306;
constexpr int32_t kRangeTag = 20071018;
constexpr int32_t kJointNameLimit = 4096;

// A count and that many names; names equal to an earlier one (letter case ignored) are dropped.
void SerializeJointNames(RecordIo& io, int version, std::vector<std::string>& names) {
  if (io.IsStoring()) {
    io.WriteInt(kJointTag, static_cast<int32_t>(names.size()));
    for (const std::string& name : names) io.WriteString(kJointTag, name);
    return;
  }
  int32_t count = 0;
  names.clear();
  if (!io.ReadBoundedCount(version, kJointTag, 7, count)) return;
  // The count is held to the limit before the loop, and the list is already empty if it is
  // refused.
  if (!HoldsAtMost(io, "marker names of a functional joint", count, kJointNameLimit)) return;
  for (int32_t i = 0; i < count && !io.Failed(); ++i) {
    std::string name;
    io.ReadString(version, kJointTag, name);
    bool seen = false;
    for (const std::string& kept : names) seen = seen || EqualNoCase(kept, name);
    // A dropped duplicate has still been read from the stream, so the list may end shorter than
    // the stored count.
    if (!seen) names.push_back(name);
  }
}

template <typename T>
void Resize(std::vector<T>& list, size_t size, const T& value) {
  // Replaces the whole content rather than extending it, so earlier entries are lost even when the
  // size is unchanged.
  list.assign(size, value);
}
}  // namespace

// Call this after any change to the marker names: the lists are matched to them by index. It
// overwrites folders, types and flags already filled in.
void CFunctionalJoint::FillMarkerDefaults() {
  const int32_t target = static_cast<int32_t>(SignalTypes::TARGET);
  Resize(otherMarkerFolders, otherMarkerNames.size(), std::string("ORIGINAL"));
  Resize(otherMarkerTypes, otherMarkerNames.size(), target);
  Resize(otherMarkerProcessed, otherMarkerNames.size(), false);
  Resize(trackingMarkerFolders, trackingMarkerNames.size(), std::string("ORIGINAL"));
  Resize(trackingMarkerTypes, trackingMarkerNames.size(), target);
  Resize(trackingMarkerProcessed, trackingMarkerNames.size(), false);
}

void CFunctionalJoint::Serialize(RecordIo& io, int version) {
  if (io.IsStoring()) {
    io.WriteString(kJointTag, name);
    io.WriteBool(kJointTag, useTrackingSegment);
    io.WriteBool(kJointTag, useOtherSegment);
    io.WriteString(kJointTag, trackingSegmentName);
    SerializeJointNames(io, version, trackingMarkerNames);
    io.WriteString(kJointTag, otherSegmentName);
    SerializeJointNames(io, version, otherMarkerNames);
    io.WriteBool(kJointTag, computeAxis);
    // A placeholder that holds its position in the sequence; reading takes it into a local and
    // drops it. The zero float below works the same way.
    io.WriteBool(kUnusedFlagTag, false);
    io.WriteFloat(kJointTag, minimumHelicalAngle);
    io.WriteFloat(kUnusedFloatTag, 0.0f);
    io.WriteFloat(kJointTag, searchRadius);
    io.WriteFloat(kJointTag, rateOfVolumeReduction);
    io.WriteFloat(kJointTag, axisDistance);
    io.WriteInt(kJointTag, approximateCombinations);
    io.WriteInt(kJointTag, iterations);
    io.WriteInt(kJointTag, minimumValuesInRadius);
    io.WriteInt(kRangeTag, firstFrame);
    io.WriteInt(kRangeTag, lastFrame);
    io.WriteString(kRangeTag, motionFile);
    return;
  }
  // Records a file of an older version lacks keep their values silently, in both flavours.
  name.clear();
  io.ReadString(version, kJointTag, name);
  io.ReadBool(version, kJointTag, useTrackingSegment);
  io.ReadBool(version, kJointTag, useOtherSegment);
  trackingSegmentName.clear();
  io.ReadString(version, kJointTag, trackingSegmentName);
  SerializeJointNames(io, version, trackingMarkerNames);
  // Nothing after a failed list can be read reliably, so the rest is left alone.
  if (io.Failed()) return;
  otherSegmentName.clear();
  io.ReadString(version, kJointTag, otherSegmentName);
  SerializeJointNames(io, version, otherMarkerNames);
  if (io.Failed()) return;
  io.ReadBool(version, kJointTag, computeAxis);
  bool unusedFlag = false;
  io.ReadBool(version, kUnusedFlagTag, unusedFlag);
  io.ReadFloat(version, kJointTag, minimumHelicalAngle);
  // The negated comparison also catches NaN, which fails every comparison. Zero is accepted here,
  // while the search radius and reduction rate below must be above zero.
  if (!(minimumHelicalAngle >= 0.0f)) minimumHelicalAngle = 2.0f;
  float unusedFloat = 0.0f;
  io.ReadFloat(version, kUnusedFloatTag, unusedFloat);
  io.ReadFloat(version, kJointTag, searchRadius);
  io.ReadFloat(version, kJointTag, rateOfVolumeReduction);
  io.ReadFloat(version, kJointTag, axisDistance);
  io.ReadInt(version, kJointTag, approximateCombinations);
  io.ReadInt(version, kJointTag, iterations);
  io.ReadInt(version, kJointTag, minimumValuesInRadius);
  if (!(searchRadius > 0.0f)) searchRadius = 0.5f;
  if (!(rateOfVolumeReduction > 0.0f)) rateOfVolumeReduction = 0.8f;
  // The bounds also turn away infinities and NaN; a negative distance such as -0.1 is kept.
  if (!(axisDistance >= -1000000.0f && axisDistance <= 1000000.0f)) axisDistance = 0.1f;
  if (approximateCombinations < 1) approximateCombinations = 100000;
  if (iterations < 1) iterations = 50;
  if (minimumValuesInRadius < 1) minimumValuesInRadius = 500;
  // Reset to unset first, so a file without range records does not inherit the previous frame
  // range.
  firstFrame = lastFrame = -1;
  io.ReadInt(version, kRangeTag, firstFrame);
  io.ReadInt(version, kRangeTag, lastFrame);
  motionFile.clear();
  io.ReadString(version, kRangeTag, motionFile);
  // Runs last because it sizes the lists from the names just read.
  FillMarkerDefaults();
}
