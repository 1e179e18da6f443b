// The functional joint centre and axis search: from frames of marker positions in the tracking
// segment's coordinates, the finite helical axis of many frame pairs; for two axes that share a
// frame the point where they come closest is a candidate centre; the centre is the mode of the
// candidates, found by a sphere that shrinks around a moving median, and the axis (when asked for)
// the typical direction of the helical axes.
//
// The search is pure: it reads the joint's settings, writes its lines to the log and returns the
// points (the centre first, then the representative points) and the axis. Frame sets are drawn
// from a random source (SearchRandom(), seeded from the clock unless a caller installs another).
// Each frame's markers are fitted once to the first complete frame, and the motion of a frame
// pair is composed from the two fits, so that memory grows with the frames and the combinations
// asked for, never with the square of the frames. The command Add_Functional_Joint_Landmark, the
// Functional Joints page and the calibration tester use it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

class CProcessingLog;
class CRow;
struct CFunctionalJoint;

namespace kw::digitizing {

using JointPoint = std::array<float, 3>;
// x, y, z of each marker in a fixed order; -999999 for a marker not seen.
using MarkerFrame = std::vector<float>;

// Uniform integers 0 to 32767. Seed() starts a new sequence (the search seeds before the
// candidates and again before the representative points).
class IRandomSource {
 public:
  virtual ~IRandomSource() = default;
  virtual void Seed() = 0;
  virtual int Next() = 0;
};

// Seeded from the clock at each Seed(): repeated runs may differ slightly.
class ClockRandomSource : public IRandomSource {
 public:
  void Seed() override;
  int Next() override;

 private:
  std::mt19937 engine_;
};

// The same sequence after each Seed() (tests and benchmarks).
class SeededRandomSource : public IRandomSource {
 public:
  explicit SeededRandomSource(uint32_t seed) : seed_(seed), engine_(seed) {}
  void Seed() override { engine_.seed(seed_); }
  int Next() override;

 private:
  uint32_t seed_;
  std::mt19937 engine_;
};

// The installed source (never null: a clock-seeded one until another is installed), and its
// installation (null restores the clock); returns the previous one.
IRandomSource& SearchRandom();
IRandomSource* SetSearchRandom(IRandomSource* source);

// The rows (one per marker, three or more components each) for frames first..last (1-based,
// inclusive), marker by marker; a sample outside a row is -999999. False, frames untouched,
// without rows or with last before first.
bool GatherMarkerFrames(const std::vector<const CRow*>& rows, int32_t first, int32_t last,
                        std::vector<MarkerFrame>& frames);

// The search. True when a centre was found: points then holds the centre first and, with the
// joint's representative landmarks, up to 100 points drawn from the final candidates; directions
// holds the functional axis when the joint computes one. False with fewer than 3 frames (nothing
// logged, outputs untouched) or fewer than 3 candidates (the parameter lines, then message 24077).
bool ComputeJointCentre(CProcessingLog& log, const CFunctionalJoint& joint, const std::vector<MarkerFrame>& frames,
                        std::vector<JointPoint>& points, std::vector<JointPoint>& directions);

// The parts of the search, for their tests.
namespace search_detail {
// The helical axis of the rigid motion from frame a to frame b (angle in degrees); false when the
// frames do not fix a motion (missing or degenerate markers).
struct HelicalAxis {
  JointPoint point{};
  JointPoint direction{};
  float angle = 0.0f;
};
bool PairAxis(const MarkerFrame& a, const MarkerFrame& b, HelicalAxis& axis);
// The helical axis of x' = R x + t (rotation column by column); false when it is not finite.
bool AxisOfTransform(const float rotation[9], const float translation[3], HelicalAxis& axis);
// The midpoint of the closest points of two axes; false for parallel or degenerate axes.
bool IntersectAxes(const HelicalAxis& first, const HelicalAxis& second, JointPoint& candidate);
// The candidates strictly inside the sphere of radius r about centre: fewer than minimum gives 0
// and changes nothing; otherwise the centre becomes their component-wise median, the median
// distance v (unless it is -999999) the root of the median squared distance, inside the accepted
// candidates, and the result is their number.
int32_t CollectInSphere(const std::vector<JointPoint>& candidates, float r, JointPoint& centre, float& v,
                        int32_t minimum, std::vector<JointPoint>& inside);
// The typical direction of the gathered directions (unit length when it is not too short).
JointPoint FunctionalAxis(std::vector<JointPoint> directions);
}  // namespace search_detail

}  // namespace kw::digitizing
