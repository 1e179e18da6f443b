// Which four of a trial's static targets are a jig's markers: every ordered choice of four
// targets whose six pairwise distances match the jig's is fitted rigidly to the jig's layout, and
// the best fit is taken.
#pragma once

#include <array>
#include <string>
#include <vector>

class CProcessingLog;

namespace kw::calibration {

// The most usable static targets the search takes.
inline constexpr size_t kMaxJigTargets = 40;
// How far (metres) a pairwise distance of a candidate may differ from the jig's.
inline constexpr float kJigDistanceTolerance = 0.01f;

struct StaticTarget {
  std::string name;
  std::array<float, 3> position{};  // metres, laboratory
};

struct JigMatch {
  std::array<size_t, 4> targets{};  // indices into the target list, for V1 to V4
  float residual = 1.0e9f;
};

// The best match of the jig's four local points (metres) among the targets, in lexicographic
// order of the candidates (the first of equal residuals wins). A jig named "JQZ..." adds 1e6 to
// a candidate whose mean height is below the absolute height of its first marker. False when no
// candidate fits; more than kMaxJigTargets targets are refused with an "Error!" line in the log.
bool FindJigMarkers(const std::array<std::array<float, 3>, 4>& local, bool heightRule,
                    const std::vector<StaticTarget>& targets, JigMatch& match, CProcessingLog* log);

}  // namespace kw::calibration
