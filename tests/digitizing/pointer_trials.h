// A synthetic pointer trial for the digitizing tests: a shank (the hybrid test shank's markers)
// held turned and shifted while a spring wand touches three points fixed in it, pressing its
// button at each touch. Positions are in metres.
#pragma once

#include <array>
#include <cmath>
#include <map>
#include <random>
#include <string>

#include "digitizing/wand_setup.h"
#include "models/core/static_model.h"
#include "models/hybrid/hybrid_test_support.h"

namespace pointertrial {

using Point = std::array<float, 3>;
inline constexpr const char* kStanding = "/trials/static.c3d";
inline constexpr const char* kPointer = "/trials/pointer.c3d";
inline constexpr const char* kOther = "/trials/pointer2.c3d";
inline constexpr int32_t kFrames = 90;
inline const int32_t kPress[3] = {15, 45, 75};
inline const char* const kPoints[3] = {"MFC", "LFC", "TT"};
// The points in the standing shank (which stands in laboratory coordinates).
inline const Point kTargets[3] = {{0.05f, 0.03f, 0.45f}, {-0.04f, 0.02f, 0.2f}, {0.0f, -0.03f, 0.3f}};
// The wand's markers about its tip; W4 is the spring button, 2 cm closer to W1 when pressed.
inline const std::map<std::string, Point> kWand = {
    {"W1", {0.0f, 0.0f, 0.30f}}, {"W2", {0.06f, 0.0f, 0.22f}}, {"W3", {0.0f, 0.05f, 0.18f}}, {"W4", {0.0f, 0.0f, 0.36f}}};

inline Point Rotate(float angle, const Point& p) {  // about the vertical
  const float c = std::cos(angle), s = std::sin(angle);
  return {c * p[0] - s * p[1], s * p[0] + c * p[1], p[2]};
}
inline Point Plus(const Point& a, const Point& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
// The shank in the pointer trial: turned 0.3 rad and moved.
inline Point InPointerTrial(const Point& standing) { return Plus(Rotate(0.3f, standing), {0.2f, 0.1f, 0.0f}); }

// Which point the wand touches at the frame (-1: none), and whether the button is down.
inline int Touching(int32_t frame, bool& pressed) {
  for (int i = 0; i < 3; ++i) {
    if (frame >= kPress[i] - 6 && frame <= kPress[i] + 6) {
      pressed = frame >= kPress[i] && frame <= kPress[i] + 4;
      return i;
    }
  }
  pressed = false;
  return -1;
}

inline Point WandMarker(const std::string& name, int32_t frame) {
  bool pressed = false;
  const int i = Touching(frame, pressed);
  Point local = kWand.at(name);
  if (name == "W4" && pressed) local[2] -= 0.02f;
  const float turn = 0.4f * static_cast<float>(i + 1);
  const Point tip = i < 0 ? Point{1.0f, 1.0f, 1.0f} : InPointerTrial(kTargets[i]);
  return Plus(Rotate(turn, local), tip);
}

inline Point StandingPosition(const std::string& name, int32_t) {
  if (kWand.count(name) != 0) return Plus(kWand.at(name), {0.5f, 0.5f, 0.0f});
  return hybridtest::StandingMarkers().at(name);
}

// Positions in the pointer trial with Gaussian noise of 0.2 mm (from the engine given).
inline Point PointerTrialPosition(const std::string& name, int32_t frame, std::mt19937& engine) {
  std::normal_distribution<float> noise(0.0f, 0.0002f);
  Point p = kWand.count(name) != 0 ? WandMarker(name, frame) : InPointerTrial(hybridtest::StandingMarkers().at(name));
  for (float& c : p) c += noise(engine);
  return p;
}

// The wand as the configuration dialog describes it: the tip at the wand's origin on W1-W3, the
// button W4 triggering against W1.
inline kw::digitizing::WandForm WandFormOfTheTrial() {
  float references[9];
  for (int k = 0; k < 3; ++k)
    for (int c = 0; c < 3; ++c) references[3 * k + c] = kWand.at("W" + std::to_string(k + 1))[static_cast<size_t>(c)];
  const float tip[3] = {0.0f, 0.0f, 0.0f};
  std::array<float, 3> offsets{};
  TargetFrameOffsets(references, tip, offsets);
  kw::digitizing::WandForm form;
  form.orientationMarkers = {"W1", "W2", "W3"};
  form.useThirdMarker = true;
  for (size_t k = 0; k < 3; ++k) form.offsets[k] = std::to_string(offsets[k]);
  form.offsets[3] = form.offsets[4] = form.offsets[5] = "0";
  form.triggerMarkers = {"W1", "W4"};
  return form;
}

// The distance of a point from the target.
inline float Distance(const std::array<float, 3>& a, const Point& b) {
  float d = 0.0f;
  for (size_t c = 0; c < 3; ++c) d += (a[c] - b[c]) * (a[c] - b[c]);
  return std::sqrt(d);
}

}  // namespace pointertrial
