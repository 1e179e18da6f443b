/*
 * Estimates a joint centre, and if asked an axis, from the motion of markers given frame by frame.
 * GatherMarkerFrames turns rows into one list of coordinates per frame, and ComputeJointCentre
 * fits a pose to each frame. Sets of three frames then give helical axes, whose near-crossings are
 * the candidate centres, and a shrinking sphere narrows these to one point. The directions
 * collected on the way are reduced to one by FunctionalAxis. Random draws come from one
 * process-wide source, which SetSearchRandom can replace before a search.
 */
#include "digitizing/joint_centre_search.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "core/processing_log.h"
#include "core/strings.h"
#include "data/row.h"
#include "models/hybrid/functional_joint.h"
#include "numerics/geometry.h"
#include "numerics/missing_value.h"
#include "numerics/permutations.h"
#include "numerics/rigid_body_fit.h"
#include "numerics/rotation.h"
#include "numerics/statistics.h"

namespace kw::digitizing {

namespace {

using kw::numerics::kMissing;
using search_detail::HelicalAxis;

IRandomSource* g_searchRandom = nullptr;

constexpr float kDegreesPerRadian = 57.29578f;
constexpr size_t kMostRepresentatives = 100;

// A uniform real in (0, 1] from two 15-bit draws.
double UniformOpen(IRandomSource& random) {
  const double bits = static_cast<double>((random.Next() & 0x7fff) << 15 | (random.Next() & 0x7fff));
  // The + 1 keeps the result above 0, so its logarithm is finite. 1073741824 is 2^30, the number
  // of values bits can take; the largest, 2^30 - 1, gives exactly 1.
  return (bits + 1.0) / 1073741824.0;
}

uint64_t Choose3(uint64_t c) { return c < 3 ? 0 : c * (c - 1) * (c - 2) / 6; }
uint64_t Choose2(uint64_t c) { return c < 2 ? 0 : c * (c - 1) / 2; }

// The 0-based frames of the 3-element set of colexicographic rank r.
void UnrankTriple(uint64_t r, uint64_t n, uint64_t out[3]) {
  // Finds the largest c with Choose3(c) <= r, then does the same with Choose2 on the remainder.
  // For n = 5 and r = 7, Choose3(4) = 4 leaves 3 and Choose2(3) = 3 leaves 0, so the set is {0, 3,
  // 4}. r must be below Choose3(n).
  uint64_t lo = 2, hi = n - 1;
  while (lo < hi) {
    // Rounded up, since lo = mid would otherwise repeat for ever once hi is lo + 1.
    const uint64_t mid = (lo + hi + 1) / 2;
    if (Choose3(mid) <= r) lo = mid;
    else hi = mid - 1;
  }
  out[2] = lo;
  r -= Choose3(lo);
  lo = 1;
  hi = out[2] - 1;
  while (lo < hi) {
    const uint64_t mid = (lo + hi + 1) / 2;
    if (Choose2(mid) <= r) lo = mid;
    else hi = mid - 1;
  }
  out[1] = lo;
  out[0] = r - Choose2(lo);
}

bool Complete(const MarkerFrame& frame) {
  return std::find(frame.begin(), frame.end(), kMissing) == frame.end();
}

JointPoint Negated(const JointPoint& v) { return {-v[0], -v[1], -v[2]}; }
float Dot(const JointPoint& a, const JointPoint& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

bool Normalised(JointPoint& v) {
  const float length = std::sqrt(Dot(v, v));
  // Written with ! so that a length that is not a number fails too; v is then left unchanged.
  if (!(length >= 1e-7f)) return false;
  for (float& c : v) c /= length;
  return true;
}

// The pose of every frame's markers relative to the first complete frame, fitted once per frame;
// the motion between two frames is composed from their poses, so that a frame pair costs a few
// products and memory grows with the frames only. A frame whose fit fails has no pose.
class FramePoses {
 public:
  explicit FramePoses(const std::vector<MarkerFrame>& frames) : poses_(frames.size()) {
    const MarkerFrame* reference = nullptr;
    for (const MarkerFrame& frame : frames) {
      if (Complete(frame)) {
        reference = &frame;
        break;
      }
    }
    if (reference == nullptr) return;
    for (size_t i = 0; i < frames.size(); ++i) {
      Pose& pose = poses_[i];
      pose.valid = Complete(frames[i]) && frames[i].size() == reference->size() &&
                   FitRigidBodyVectors(*reference, frames[i], pose.rotation, pose.translation) != kMissing;
    }
  }
  // The helical axis of the motion from frame a to frame b; false when either has no pose or the
  // motion gives no axis.
  bool Get(size_t a, size_t b, HelicalAxis& axis) const {
    const Pose& pa = poses_[a];
    const Pose& pb = poses_[b];
    if (!pa.valid || !pb.valid) return false;
    // x_b = R_b R_a^T x_a + t_b - R_b R_a^T t_a (rotations column by column).
    float rotation[9], translation[3];
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) {
        float v = 0.0f;
        // Entry (r, c) of R_b R_a^T. Both poses start from the same reference frame, which
        // therefore cancels out of the product.
        for (int k = 0; k < 3; ++k) v += pb.rotation[3 * k + r] * pa.rotation[3 * k + c];
        rotation[3 * c + r] = v;
      }
    }
    for (int r = 0; r < 3; ++r) {
      translation[r] = pb.translation[r] - (rotation[r] * pa.translation[0] + rotation[3 + r] * pa.translation[1] +
                                            rotation[6 + r] * pa.translation[2]);
    }
    return search_detail::AxisOfTransform(rotation, translation, axis);
  }

 private:
  struct Pose {
    bool valid = false;
    float rotation[9] = {};
    float translation[3] = {};
  };
  std::vector<Pose> poses_;
};

// Each coordinate is taken on its own, so the result need not be one of the points: (0, 0, 0), (1,
// 5, 0) and (2, 1, 0) give (1, 1, 0).
JointPoint ComponentMedian(const std::vector<JointPoint>& points) {
  JointPoint median{};
  std::vector<float> values(points.size());
  for (size_t k = 0; k < 3; ++k) {
    for (size_t i = 0; i < points.size(); ++i) values[i] = points[i][k];
    median[k] = MedianOfValid(values);
  }
  return median;
}

JointPoint ComponentMean(const std::vector<JointPoint>& points) {
  JointPoint mean{};
  std::vector<float> values(points.size());
  for (size_t k = 0; k < 3; ++k) {
    for (size_t i = 0; i < points.size(); ++i) values[i] = points[i][k];
    mean[k] = MeanOfValid(values);
  }
  return mean;
}

// The row of the half-range mode of an ascending column.
size_t HalfRangeModeRow(const std::vector<float>& v) {
  // v must be sorted and not empty. Each step keeps the half with the smaller spread, the upper
  // one on a tie. For 0, 5, 6, 6.5, 10 the range goes from rows 0-4 to 2-4, then 2-3, then 2
  // alone, so row 2 (value 6) is returned.
  size_t lo = 0, hi = v.size() - 1, mid = (v.size() - 1) / 2;
  for (;;) {
    if (v[hi] - v[mid] > v[mid] - v[lo]) {
      hi = mid;
      mid = (lo + mid) / 2;
      if (!(hi > mid)) break;
    } else {
      lo = mid;
      mid = (mid + hi) / 2;
      if (!(lo < mid)) break;
    }
  }
  return mid;
}

}  // namespace

void ClockRandomSource::Seed() {
  // The clock gives a new seed at each call, so two searches of the same trial can differ
  // slightly.
  engine_.seed(static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
}
int ClockRandomSource::Next() { return static_cast<int>(engine_() & 0x7fff); }
int SeededRandomSource::Next() { return static_cast<int>(engine_() & 0x7fff); }

IRandomSource& SearchRandom() {
  static ClockRandomSource clock;
  return g_searchRandom != nullptr ? *g_searchRandom : clock;
}

// Only the pointer is kept, so the source has to live until it is replaced. The previous one is
// returned so that the caller can put it back; null goes back to the clock.
IRandomSource* SetSearchRandom(IRandomSource* source) {
  IRandomSource* previous = g_searchRandom;
  g_searchRandom = source;
  return previous;
}

bool GatherMarkerFrames(const std::vector<const CRow*>& rows, int32_t first, int32_t last,
                        std::vector<MarkerFrame>& frames) {
  if (rows.empty() || last < first) return false;
  frames.assign(static_cast<size_t>(last - first + 1), MarkerFrame());
  for (int32_t f = first; f <= last; ++f) {
    MarkerFrame& frame = frames[static_cast<size_t>(f - first)];
    frame.reserve(3 * rows.size());
    for (const CRow* row : rows) {
      // A null row still adds three missing values, which keeps the other markers at their places;
      // the frame then counts as incomplete and gets no pose. With first = 11, frame 11 is
      // frames[0].
      for (int32_t c = 0; c < 3; ++c) frame.push_back(row != nullptr ? row->GetValue(f, c) : kMissing);
    }
  }
  return true;
}

namespace search_detail {

bool AxisOfTransform(const float rotation[9], const float translation[3], HelicalAxis& axis) {
  float angle = 0.0f, along = 0.0f;
  Vector3 point, direction;
  HelicalAxisFromTransform(rotation, translation, angle, point, direction, along);
  if (!std::isfinite(angle) || !std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z)) return false;
  axis.point = {point.x, point.y, point.z};
  axis.direction = {direction.x, direction.y, direction.z};
  // In degrees, because the angle is compared with the joint's minimumHelicalAngle: pi / 2 becomes
  // 90.
  axis.angle = angle * kDegreesPerRadian;
  return true;
}

bool PairAxis(const MarkerFrame& a, const MarkerFrame& b, HelicalAxis& axis) {
  float rotation[9], translation[3];
  // A degenerate fit (fewer than three distinct markers, collinear markers) gives no axis.
  if (a.size() != b.size() || !Complete(a) || !Complete(b) || FitRigidBodyVectors(a, b, rotation, translation) == kMissing) return false;
  return AxisOfTransform(rotation, translation, axis);
}

bool IntersectAxes(const HelicalAxis& first, const HelicalAxis& second, JointPoint& candidate) {
  const auto at = [](const HelicalAxis& axis, float sign) {
    return Vector3(axis.point[0] + sign * axis.direction[0], axis.point[1] + sign * axis.direction[1],
                   axis.point[2] + sign * axis.direction[2]);
  };
  Vector3 c1, c2;
  float s = 0.0f, t = 0.0f;
  if (ClosestPointsOfTwoLines(at(first, -1.0f), at(first, 1.0f), at(second, -1.0f), at(second, 1.0f), c1, c2, s, t) ==
      0)
    return false;
  // Two axes in space rarely meet, so the midpoint of their closest points is used. The x axis and
  // a line along y at height 0.02 give (0, 0, 0.01).
  candidate = {(c1.x + c2.x) / 2.0f, (c1.y + c2.y) / 2.0f, (c1.z + c2.z) / 2.0f};
  return std::isfinite(candidate[0]) && std::isfinite(candidate[1]) && std::isfinite(candidate[2]);
}

int32_t CollectInSphere(const std::vector<JointPoint>& candidates, float r, JointPoint& centre, float& v,
                        int32_t minimum, std::vector<JointPoint>& inside) {
  std::vector<JointPoint> taken;
  std::vector<float> squared;
  const float r2 = r * r;
  for (const JointPoint& p : candidates) {
    const float dx = p[0] - centre[0], dy = p[1] - centre[1], dz = p[2] - centre[2];
    const float d2 = dx * dx + dy * dy + dz * dz;
    if (d2 < r2) {
      taken.push_back(p);
      squared.push_back(d2);
    }
  }
  // Too few points leave centre, v and inside untouched.
  if (static_cast<int64_t>(taken.size()) < minimum) return 0;
  // The median distance is measured from the old centre, before the next line moves it. Squared
  // distances 0.0001, 0.0004 and 0.0009 give 0.02. A v of kMissing on entry asks for no distance.
  if (v != kMissing) v = std::sqrt(MedianOfValid(squared));
  centre = ComponentMedian(taken);
  inside = std::move(taken);
  return static_cast<int32_t>(inside.size());
}

JointPoint FunctionalAxis(std::vector<JointPoint> directions) {
  const size_t count = directions.size();
  if (count == 0) return {0.0f, 0.0f, 0.0f};
  // The components by the sum of their squares, largest first.
  std::array<float, 3> sums{};
  for (size_t k = 0; k < 3; ++k) {
    std::vector<float> values(count);
    for (size_t i = 0; i < count; ++i) values[i] = directions[i][k];
    sums[k] = SumOfSquaresOfValid(values);
  }
  std::array<size_t, 3> order{0, 1, 2};
  for (size_t p = 0; p < 2; ++p) {
    for (size_t q = p + 1; q < 3; ++q) {
      if (sums[order[q]] > sums[order[p]]) std::swap(order[p], order[q]);
    }
  }
  // A direction and its opposite describe the same axis. They are turned so that the largest
  // component is not negative; otherwise the two signs would form two groups and split the mode.
  for (JointPoint& d : directions) {
    if (d[order[0]] < 0.0f) d = Negated(d);
  }
  // Three stages, each narrowing the working set to the rows about the previous stage's mode (in
  // that stage's sorted order) and storing the mode of its own component; a stage left without
  // rows ends the search with the mode so far.
  JointPoint mode{};
  std::vector<JointPoint> working = directions;
  JointPoint modeRow = working.front();
  for (size_t s = 0; s < 3; ++s) {
    const size_t component = order[s];
    std::stable_sort(working.begin(), working.end(),
                     [component](const JointPoint& a, const JointPoint& b) { return a[component] < b[component]; });
    std::vector<float> column(working.size());
    for (size_t i = 0; i < working.size(); ++i) column[i] = working[i][component];
    const size_t row = HalfRangeModeRow(column);
    modeRow = working[row];
    mode[component] = modeRow[component];
    if (s == 2) break;
    // An eighth of the rows goes on: 80 directions with the mode at row 40 leave rows 35 to 44,
    // and from those 10 a single row reaches the last stage. Fewer than 8 rows give width 0.
    const size_t width = working.size() / 8;
    if (width == 0) {
      for (size_t rest = s + 1; rest < 3; ++rest) mode[order[rest]] = modeRow[order[rest]];
      break;
    }
    const size_t start = row >= width / 2 ? row - width / 2 : 0;
    const size_t end = std::min(working.size(), start + width);
    working = std::vector<JointPoint>(working.begin() + static_cast<std::ptrdiff_t>(start),
                                      working.begin() + static_cast<std::ptrdiff_t>(end));
  }
  // The mode's components can come from different rows, so the collected direction nearest to it
  // is returned rather than the mode itself.
  float best = 1e8f;
  JointPoint result = directions.front();
  for (const JointPoint& d : directions) {
    const float dx = d[0] - mode[0], dy = d[1] - mode[1], dz = d[2] - mode[2];
    const float d2 = dx * dx + dy * dy + dz * dz;
    if (d2 < best) {
      best = d2;
      result = d;
    }
  }
  Normalised(result);
  return result;
}

}  // namespace search_detail

bool ComputeJointCentre(CProcessingLog& log, const CFunctionalJoint& joint, const std::vector<MarkerFrame>& frames,
                        std::vector<JointPoint>& points, std::vector<JointPoint>& directions) {
  const size_t n = frames.size();
  if (n < 3) return false;
  log.AddMessageArg(24185, joint.name);
  points.clear();
  directions.clear();
  const double sets = static_cast<double>(n - 1) * static_cast<double>(n) * static_cast<double>(n - 2) / 6.0;
  const double requested = static_cast<double>(std::max<int32_t>(joint.approximateCombinations, 1));
  // About one set in 3T/A is used; each gives up to three candidates.
  const double keep = requested < sets ? requested / (3.0 * sets) : 1.0;
  IRandomSource& random = SearchRandom();
  random.Seed();

  const FramePoses cache(frames);
  // The number of candidates varies with the draws, so the cap lies 1000 above the request; the
  // reservation stops at 2^20 entries for very large requests.
  const size_t capacity = static_cast<size_t>(requested) + 1000;
  std::vector<JointPoint> candidates;
  candidates.reserve(std::min<size_t>(capacity, 1u << 20));
  JointPoint reference{};
  bool haveReference = false;
  const float minimumAngle = joint.minimumHelicalAngle;
  // Directions of pairs turned by more than the minimum angle, each aligned with the first.
  const auto gather = [&](const HelicalAxis& axis) {
    // A small turn fixes its axis poorly, so it is left out; the angle's sign does not matter.
    if (!joint.computeAxis || !(std::fabs(axis.angle) > minimumAngle)) return;
    JointPoint d = axis.direction;
    if (!Normalised(d)) return;
    if (!haveReference) {
      reference = d;
      haveReference = true;
    } else if (Dot(d, reference) < 0.0f) {
      d = Negated(d);
    }
    directions.push_back(d);
  };
  const auto useSet = [&](const size_t set[3]) {
    // The set's three pairs, each looked up once; the three bases pair them as the frames of
    // each frame's two motions.
    HelicalAxis ab, ac, bc;
    const bool hasAB = cache.Get(set[0], set[1], ab), hasAC = cache.Get(set[0], set[2], ac),
               hasBC = cache.Get(set[1], set[2], bc);
    // The motion back from b to a has the same axis line with its direction reversed. The angle is
    // copied as it is, since only its size is tested.
    HelicalAxis ba = ab, ca = ac, cb = bc;
    ba.direction = Negated(ab.direction);
    ca.direction = Negated(ac.direction);
    cb.direction = Negated(bc.direction);
    const struct {
      bool hasFirst;
      const HelicalAxis* first;
      bool hasSecond;
      const HelicalAxis* second;
    } bases[3] = {{hasAB, &ab, hasAC, &ac}, {hasAB, &ba, hasBC, &bc}, {hasAC, &ca, hasBC, &cb}};
    for (const auto& base : bases) {
      if (base.hasFirst) gather(*base.first);
      if (base.hasSecond) gather(*base.second);
      if (base.hasFirst && base.hasSecond && std::fabs(base.first->angle) > minimumAngle &&
          std::fabs(base.second->angle) > minimumAngle) {
        JointPoint candidate;
        if (search_detail::IntersectAxes(*base.first, *base.second, candidate)) candidates.push_back(candidate);
      }
      if (candidates.size() >= capacity) return;
    }
  };
  if (keep >= 1.0) {
    CCombination combination(static_cast<int>(n));
    int triple[3];
    while (candidates.size() < capacity && combination.Next(triple)) {
      const size_t set[3] = {static_cast<size_t>(triple[0] - 1), static_cast<size_t>(triple[1] - 1),
                             static_cast<size_t>(triple[2] - 1)};
      useSet(set);
    }
  } else {
    // The kept sets drawn directly: the gaps between them are geometric, so that each set is kept
    // with the same probability without visiting the sets in between.
    const double logSkip = std::log1p(-keep);
    const uint64_t total = Choose3(n);
    uint64_t rank = 0;
    while (candidates.size() < capacity) {
      const double gap = std::floor(std::log(UniformOpen(random)) / logSkip);
      // Tested before the cast, since a gap beyond the remaining sets ends the draw and might not
      // fit the integer.
      if (!(gap < static_cast<double>(total - rank))) break;
      rank += static_cast<uint64_t>(gap);
      uint64_t triple[3];
      UnrankTriple(rank, n, triple);
      const size_t set[3] = {static_cast<size_t>(triple[0]), static_cast<size_t>(triple[1]),
                             static_cast<size_t>(triple[2])};
      useSet(set);
      // Steps past the set just used, so no set is drawn twice.
      if (++rank >= total) break;
    }
  }

  log.AddMessage(24186);
  if (joint.computeAxis) log.AddMessage(24194);
  log.AddMessageFloat(24188, static_cast<float>(3.0 * sets));
  log.AddMessageInt(24190, joint.approximateCombinations);
  log.AddMessageInt(24189, static_cast<int32_t>(candidates.size()));
  log.AddMessageFloat(24191, joint.minimumHelicalAngle);
  log.AddMessageFloat(24187, joint.searchRadius);
  log.AddMessageFloat(24192, joint.rateOfVolumeReduction);
  log.AddMessageInt(24193, joint.iterations);
  if (candidates.size() < 3) {
    log.AddMessage(24077);
    return false;
  }

  JointPoint centre = ComponentMedian(candidates);
  float radius = joint.searchRadius;
  float median = 0.0f;
  // The points averaged when a pass finds too few: all candidates until pass 1 has succeeded, then
  // the contents of the last accepted sphere.
  std::vector<JointPoint> fallback = candidates;
  int32_t lastCount = 0;
  for (int32_t pass = 0; pass < joint.iterations; ++pass) {
    JointPoint moved = centre;
    std::vector<JointPoint> inside;
    lastCount = search_detail::CollectInSphere(candidates, radius, moved, median, joint.minimumValuesInRadius, inside);
    if (lastCount <= joint.minimumValuesInRadius) {
      centre = ComponentMean(fallback);
      break;
    }
    centre = moved;
    log.AddString(FormatStdString("\t%3d) Radius of Search Volume=%f : Number of Acceptable Values=%d : Center Value= %f "
                                  ", %f , %f",
                                  pass, static_cast<double>(radius), lastCount, static_cast<double>(centre[0]),
                                  static_cast<double>(centre[1]), static_cast<double>(centre[2])),
                  LOG_INFORMATION);
    // The smaller of the two is used: radius 0.1 and rate 0.9 continue with 0.03 when the median
    // distance is 0.03, and with 0.09 when it is 0.095.
    radius = std::min(radius * joint.rateOfVolumeReduction, median);
    if (pass >= 1) fallback = std::move(inside);
  }
  log.AddString(FormatStdString("\t\t\tFunctional Landmark value= %f , %f , %f", static_cast<double>(centre[0]),
                                static_cast<double>(centre[1]), static_cast<double>(centre[2])),
                LOG_INFORMATION);
  // The centre goes first; CreateFunctionalLandmarks gives points[0] the joint's own name.
  points.push_back(centre);

  random.Seed();
  if (joint.createRepresentativeLandmarks && lastCount > 1 && fallback.size() >= 2) {
    // points already holds the centre, so <= allows 100 more. Points are drawn with repetition, at
    // most as many as fallback holds: 40 points give 40 draws.
    for (size_t k = 0; k < fallback.size() && points.size() <= kMostRepresentatives; ++k) {
      const double u = static_cast<double>(random.Next()) / 32767.0;
      const size_t index = static_cast<size_t>(u * static_cast<double>(fallback.size() - 2));
      points.push_back(fallback[std::min(index, fallback.size() - 1)]);
    }
  }
  if (joint.computeAxis && !directions.empty()) {
    const JointPoint axis = search_detail::FunctionalAxis(directions);
    // One direction replaces the collected ones, as CreateFunctionalLandmarks uses only the first.
    directions.assign(1, axis);
  } else {
    directions.clear();
  }
  return true;
}

}  // namespace kw::digitizing
