// Synthetic joint trials for the functional-joint tests and the benchmark: a pelvis that drifts
// and turns slowly, a thigh that circumducts about a hip centre fixed in the pelvis, and a shank
// that flexes about a knee axis fixed in the thigh. Markers get seeded Gaussian noise; some frames
// hide one moving marker. Positions are in metres, poses map local points as R p + t.
#pragma once

#include <array>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace jointtrial {

using Vec = std::array<float, 3>;
using Mat = std::array<float, 9>;  // row-major

inline Mat Multiply(const Mat& a, const Mat& b) {
  Mat m{};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      for (int k = 0; k < 3; ++k) m[3 * r + c] += a[3 * r + k] * b[3 * k + c];
  return m;
}
inline Vec Apply(const Mat& m, const Vec& v) {
  return {m[0] * v[0] + m[1] * v[1] + m[2] * v[2], m[3] * v[0] + m[4] * v[1] + m[5] * v[2],
          m[6] * v[0] + m[7] * v[1] + m[8] * v[2]};
}
inline Vec Add(const Vec& a, const Vec& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
inline Vec Sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline float Length(const Vec& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }
// The rotation by angle (radians) about a unit axis.
inline Mat AxisAngle(const Vec& a, float angle) {
  const float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
  return {t * a[0] * a[0] + c,        t * a[0] * a[1] - s * a[2], t * a[0] * a[2] + s * a[1],
          t * a[0] * a[1] + s * a[2], t * a[1] * a[1] + c,        t * a[1] * a[2] - s * a[0],
          t * a[0] * a[2] - s * a[1], t * a[1] * a[2] + s * a[0], t * a[2] * a[2] + c};
}

// The markers of each segment in its own frame.
inline const std::map<std::string, Vec>& PelvisMarkers() {
  static const std::map<std::string, Vec> m = {
      {"PA", {0.12f, 0.0f, 0.0f}}, {"PB", {-0.12f, 0.0f, 0.0f}}, {"PC", {0.0f, 0.13f, 0.03f}}, {"PD", {0.02f, -0.06f, 0.09f}}};
  return m;
}
// Thigh markers about the hip centre.
inline const std::map<std::string, Vec>& ThighMarkers() {
  static const std::map<std::string, Vec> m = {
      {"T1", {0.05f, 0.02f, -0.15f}}, {"T2", {0.04f, -0.04f, -0.26f}}, {"T3", {-0.03f, 0.06f, -0.21f}}, {"T4", {0.06f, 0.01f, -0.36f}}};
  return m;
}
// Shank markers about the knee centre.
inline const std::map<std::string, Vec>& ShankMarkers() {
  static const std::map<std::string, Vec> m = {
      {"S1", {0.05f, 0.03f, -0.1f}}, {"S2", {0.045f, -0.03f, -0.2f}}, {"S3", {-0.02f, 0.05f, -0.3f}}};
  return m;
}

inline const Vec kHipInPelvis{0.08f, -0.03f, -0.09f};
// The knee in the thigh's frame (below the hip) and its hinge axis, tilted from medio-lateral.
inline const Vec kKneeInThigh{0.01f, 0.0f, -0.42f};
inline Vec KneeAxis() {
  const Vec a{1.0f, 0.12f, 0.05f};
  const float n = Length(a);
  return {a[0] / n, a[1] / n, a[2] / n};
}

struct Frame {
  Mat pelvisR;
  Vec pelvisT;
  Mat thighR;  // in the laboratory
  Vec hip;     // in the laboratory
  Mat shankR;
  Vec knee;
};

// Frame f (0-based) of n: the pelvis drifts and turns; the thigh circumducts (flexion and
// abduction out of phase) with a growing flexion; the shank flexes 0 to 90 degrees and back.
// Frame -1 is the standing pose.
inline Frame PoseAt(int f, int n) {
  const float u = f < 0 ? 0.0f : static_cast<float>(f) / static_cast<float>(std::max(n - 1, 1));
  const float pi = 3.14159265f;
  Frame frame;
  frame.pelvisR = AxisAngle({0.0f, 0.0f, 1.0f}, f < 0 ? 0.0f : 0.15f * std::sin(2.0f * pi * u));
  frame.pelvisT = {0.4f + (f < 0 ? 0.0f : 0.05f * u), 0.2f, 0.9f};
  const float flexion = f < 0 ? 0.0f : (0.35f + 0.25f * u) * std::sin(6.0f * pi * u);
  const float abduction = f < 0 ? 0.0f : 0.3f * std::cos(6.0f * pi * u);
  const Mat hipRotation = Multiply(AxisAngle({1.0f, 0.0f, 0.0f}, flexion), AxisAngle({0.0f, 1.0f, 0.0f}, abduction));
  frame.thighR = Multiply(frame.pelvisR, hipRotation);
  frame.hip = Add(Apply(frame.pelvisR, kHipInPelvis), frame.pelvisT);
  const float knee = f < 0 ? 0.0f : 0.5f * pi * (0.5f - 0.5f * std::cos(4.0f * pi * u));
  frame.shankR = Multiply(frame.thighR, AxisAngle(KneeAxis(), knee));
  frame.knee = Add(Apply(frame.thighR, kKneeInThigh), frame.hip);
  return frame;
}

// The laboratory position of a marker in a pose.
inline Vec MarkerAt(const std::string& name, const Frame& frame) {
  if (auto p = PelvisMarkers().find(name); p != PelvisMarkers().end())
    return Add(Apply(frame.pelvisR, p->second), frame.pelvisT);
  if (auto t = ThighMarkers().find(name); t != ThighMarkers().end()) return Add(Apply(frame.thighR, t->second), frame.hip);
  const Vec& s = ShankMarkers().at(name);
  return Add(Apply(frame.shankR, s), frame.knee);
}

inline std::vector<std::string> AllMarkers() {
  std::vector<std::string> names;
  for (const auto* set : {&PelvisMarkers(), &ThighMarkers(), &ShankMarkers()})
    for (const auto& [name, p] : *set) names.push_back(name);
  return names;
}

// Positions of a moving trial of n frames (1-based frame f), with Gaussian noise of the given
// standard deviation (seeded) and, every hideEvery-th frame, marker T2 and S2 hidden (NaN x).
class MovingTrial {
 public:
  MovingTrial(int n, float noise, int hideEvery, unsigned seed = 7) : n_(n) {
    std::mt19937 engine(seed);
    std::normal_distribution<float> gauss(0.0f, noise);
    for (int f = 1; f <= n; ++f) {
      const Frame frame = PoseAt(f - 1, n);
      for (const std::string& name : AllMarkers()) {
        Vec p = MarkerAt(name, frame);
        if (noise > 0.0f)
          for (float& c : p) c += gauss(engine);
        if (hideEvery > 0 && f % hideEvery == 0 && (name == "T2" || name == "S2")) p[0] = std::nanf("");
        positions_[name].push_back(p);
      }
    }
  }
  Vec operator()(const std::string& name, int f) const { return positions_.at(name)[static_cast<size_t>(f - 1)]; }
  int Frames() const { return n_; }

 private:
  int n_;
  std::map<std::string, std::vector<Vec>> positions_;
};

inline Vec StandingPosition(const std::string& name, int /*frame*/) { return MarkerAt(name, PoseAt(-1, 1)); }
inline Vec StandingHip() { return PoseAt(-1, 1).hip; }
inline Vec StandingKnee() { return PoseAt(-1, 1).knee; }

}  // namespace jointtrial
