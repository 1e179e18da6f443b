// Operations on a whole hybrid model: the conversion of a classic six-degree-of-freedom model into a
// hybrid one (read through IClassicModelSource, which the classic model implements), the working
// copy of a model, and the removal of a segment or landmarks with the checks that keep the
// model's references sound.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "models/core/landmark_item.h"

class CLandmarkItem;
class CProcessingLog;
class CSegment_Base;
class LinkModel_Hybrid;
class ZIdCapDataFile;

// One body segment of a classic model, as the conversion reads it. Missing values are -999999.
struct ClassicSegmentData {
  std::string name;
  std::array<float, 9> axisMatrix{1, 0, 0, 0, 1, 0, 0, 0, 1};
  int32_t kinematicOnly = 0;
  bool useFixedPose = false;
  int32_t inertiaShape = 0;
  float segmentDepth = 0.0f;
  int32_t segmentTypeCode = 0;
  float length = 0.0f;
  float mass = kLandmarkMissing;
  std::array<float, 3> moments{kLandmarkMissing, kLandmarkMissing, kLandmarkMissing};
  // Centre-of-gravity values as texts: axial, medio-lateral, anterior-posterior (fractions of the
  // segment length).
  std::array<std::string, 3> centreOfGravity;
  std::array<float, 3> axialDirection{0, 0, 1};
  std::array<float, 3> mlDirection{1, 0, 0};
  std::array<float, 3> apDirection{0, 1, 0};
  float proximalRadius = 0.0f;
  float distalRadius = 0.0f;
  std::array<float, 3> pointB{}, pointC{}, pointA{};
  std::string graphicsFile, materialFile;
  // Lateral proximal, medial proximal, lateral distal, medial distal: 1-based target numbers of the
  // calibration file, numbers past its points name virtual targets; 0 or -999999 for none.
  std::array<int32_t, 4> markers{0, 0, 0, 0};
  std::vector<int32_t> trackingTargets;  // 1-based target numbers
};

struct ClassicVirtualTarget {
  std::string name;
  int32_t parentTarget = 0;  // 1-based; past the file's points: a virtual target
  std::array<float, 3> offset{};
};

// What the conversion reads of a classic model (read only).
class IClassicModelSource {
 public:
  virtual ~IClassicModelSource() = default;
  virtual std::string ClassicModelName() const = 0;
  virtual double ClassicSubjectMass() const = 0;
  virtual double ClassicSubjectHeight() const = 0;
  virtual std::array<float, 3> ClassicLabMLAxis() const = 0;
  virtual std::array<float, 3> ClassicLabAPAxis() const = 0;
  virtual std::array<float, 3> ClassicLabAxialAxis() const = 0;
  virtual float ClassicJointTolerance() const = 0;
  virtual int32_t ClassicStaticTargetCount() const = 0;
  virtual char ClassicVirtualTargetPrefix() const = 0;
  virtual std::vector<ClassicVirtualTarget> ClassicVirtualTargets() const = 0;
  virtual std::vector<int32_t> ClassicTargetUseFlags() const = 0;
  // Body segments, the laboratory excluded.
  virtual std::vector<ClassicSegmentData> ClassicSegments() const = 0;
  virtual std::vector<CLandmarkItem> ClassicLandmarks() const = 0;
};

namespace kw::models {

// Fills the freshly made model from the classic one; labels are the calibration file's point
// labels (target number n is labels[n - 1]), calibration the file itself (null when it is not in
// the workspace: then nothing is calibrated and target numbers give empty names).
bool ConvertClassicToHybrid(LinkModel_Hybrid& model, const IClassicModelSource& classic,
                            const std::vector<std::string>& labels, ZIdCapDataFile* calibration);

// A working copy that owns copies of everything (segments, landmarks, links, metrics), so that
// changing, emptying or deleting it leaves the source as it was.
std::unique_ptr<LinkModel_Hybrid> CopyHybridModel(const LinkModel_Hybrid& source);

// True, after the message box, when a landmark defined on the segment is used by a segment of the
// model (tracking target or property of kind LANDMARK), by another landmark's reference items or
// by a muscle path; names compared without regard to case.
bool SegmentLandmarksInUse(const LinkModel_Hybrid& model, const CSegment_Base& segment);
// Removes the segment's METRIC properties' metrics and its "_Seg_Length" metric.
void RemoveSegmentMetrics(LinkModel_Hybrid& model, const CSegment_Base& segment);
// Deletes every landmark defined on the segment (names compared without regard to case); the
// number removed.
int RemoveSegmentLandmarks(LinkModel_Hybrid& model, const CSegment_Base& segment);
// Deletes every landmark of that name (letter case ignored); the number removed.
int RemoveLandmarksByName(std::vector<std::unique_ptr<CLandmarkItem>>& landmarks, const std::string& name);
// The builder's segment deletion: refused (false) for the laboratory, for a segment that is not
// the model's and while its landmarks are in use; otherwise joints, links, landmarks, metrics and
// the segment go, and the model is rebuilt.
bool RemoveSegment(LinkModel_Hybrid& model, const std::string& name, CProcessingLog& log);

inline constexpr const char* kSegmentLandmarksInUse =
    "You cannot delete a segment which generates landmarks in use by other segments!\n\nAll dependencies must be "
    "removed before deleting the segment!";

}  // namespace kw::models
