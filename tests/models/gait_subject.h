// A standing subject on the Helen Hayes markers, shared by the conventional gait model's and the
// Helen Hayes segments' tests and the conventional gait benchmark: z up, the subject facing +y,
// its right side at +x (metres); the left markers mirror the right ones in x.
#pragma once

#include <array>
#include <map>
#include <string>

namespace gaitsubject {

inline std::map<std::string, std::array<float, 3>> StandingMarkers() {
  std::map<std::string, std::array<float, 3>> m = {
      {"RASI", {0.12f, 0.06f, 0.95f}},  {"SACR", {0.0f, -0.12f, 0.97f}}, {"RTHI", {0.16f, -0.01f, 0.70f}},
      {"RKNE", {0.14f, -0.01f, 0.50f}}, {"RTIB", {0.13f, -0.01f, 0.30f}}, {"RANK", {0.12f, -0.03f, 0.08f}},
      {"RTOE", {0.10f, 0.13f, 0.03f}},
  };
  for (const char* right : {"RASI", "RTHI", "RKNE", "RTIB", "RANK", "RTOE"}) {
    std::array<float, 3> p = m.at(right);
    p[0] = -p[0];
    m[std::string("L") + (right + 1)] = p;
  }
  return m;
}

}  // namespace gaitsubject
