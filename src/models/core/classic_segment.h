// The classic segment: a segment of the fixed-structure models identified by its three-character
// code, whose ends rest on four numbered targets (or local points) and which is tracked by up to
// 64 numbered targets of the model's calibration file, whose positions in the segment's frame and
// in the standing trial it keeps. Its centre of mass is three plain fractions of its length. The
// laboratory segment of a model without hybrid segments is one.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "models/core/segment_base.h"

class RecordIo;

class CSegment : public CSegment_Base {
 public:
  // The most tracking targets a classic segment has.
  static constexpr size_t kMaxTrackingTargets = 64;
  // The end targets, in the order of the end-target tables.
  enum EndTarget : int { kLateralDistal = 0, kMedialDistal = 1, kLateralProximal = 2, kMedialProximal = 3 };
  static constexpr int32_t kEndUndefined = -999999;

  // The default form the workspace readers make before the records: base defaults, own fields
  // cleared, centre of mass at half the length.
  CSegment();
  // A segment of the code (leading blanks removed, first three characters kept) for a subject of
  // totalMass with the laboratory axes (row-major 3x3; null for the standard directions). A
  // standard code gets its standard shape, mass and geometry file.
  CSegment(const std::string& code, float totalMass, const float* axes = nullptr);

  // Clears the fields of this class (the code included) and the four radii; axes are not used.
  void SetDefaults(const float* axes) override;
  bool HasDefaultInertialValues(float totalMass) override { return HasStandardParameters(totalMass); }
  // True when the code is a standard R/L code and mass, shape and inertia are its standard ones
  // for the body mass; recomputed moments stay when they agree, else the kept ones come back.
  bool HasStandardParameters(float bodyMass);
  // Classic segments are posed by their model, not by themselves.
  float ComputeSegmentPose(const std::vector<TargetDataV2>&, float[9], float[3]) override { return kSegmentMissing; }
  void SetDistalRadius(float radius) override;
  void SetProximalRadius(float radius) override;
  // The segment code, trailing blanks removed.
  std::string GetName() const override;
  int GetTrackingTargetCount() const override { return static_cast<int>(trackingTargetNumbers.size()); }
  int GetTrackingTargetNumber(int index) const override;

  // Appends a model target number unless it is 0 or negative, listed already, or the list holds
  // kMaxTrackingTargets (then false).
  bool AddTrackingTarget(int32_t number);
  // Empties the tracking list (and the positions kept per entry).
  void ClearTrackingTargets();
  // The local and standing positions of entry (grown with the list).
  std::array<float, 3>& TrackingLocalPosition(size_t entry);
  std::array<float, 3>& TrackingStandingPosition(size_t entry);

  // The centre-of-mass fractions as texts ("%f") and from texts, each read whole as one plain number
  // ("3e-1" is 0.3); false, the fraction unchanged, for a text that is no number ("0,45", "12abc").
  bool SetProxCGAxialText(const std::string& text);
  bool SetProxCGMLText(const std::string& text);
  bool SetProxCGAPText(const std::string& text);
  std::string GetProxCGAxialText() const;
  std::string GetProxCGMLText() const;
  std::string GetProxCGAPText() const;
  // The centre-of-mass fractions from the shape (a custom segment keeps its own); with
  // updatePoints the end points and the centre of mass in the segment frame as well.
  void ComputeLocalGeometry(bool updatePoints, const std::string& context);

  // The segment's workspace records (both flavours; the file version is the stream's).
  // keepStoredInertia: the read centre-of-mass fractions and moments stay as stored (not
  // recomputed from the shape).
  void SerializeRecords(RecordIo& io, int32_t version, bool keepStoredInertia = false);

  // --- Fields ---
  std::array<char, 4> segmentCode{};
  // Lateral distal, medial distal, lateral proximal, medial proximal: -999999 undefined, 0 a local
  // point, above 0 a model target number.
  std::array<int32_t, 4> endTargetIndices{kEndUndefined, kEndUndefined, kEndUndefined, kEndUndefined};
  // Offsets from the end targets (or the local points of index 0).
  std::array<std::array<float, 3>, 4> endTargetOffsets{};
  std::array<int32_t, 4> endTargetWorkingCopies{};
  std::array<int32_t, 4> endTargetDefinitions{};
  // The radii as the model file gives them (the segment dialog bar may edit these alone).
  float modelFileProximalRadius = 0.0f;
  float modelFileDistalRadius = 0.0f;
  // Per tracking target: its target number and positions in the segment frame and in the standing
  // trial (the position lists may be longer than the number list: records keep them by position).
  std::vector<int> trackingTargetNumbers;
  std::vector<std::array<float, 3>> calibratedTargetPositions;
  std::vector<std::array<float, 3>> standingTargetPositions;
};

// The standard row of a classic code's second and third characters ("FT", "SK", ...): mass
// fraction and shape; false when the code is not R/L followed by a row.
bool ClassicStandardParameters(const std::string& code, float& massFraction, int32_t& shape);
