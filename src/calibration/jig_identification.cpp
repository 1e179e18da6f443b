/*
 * Finds which four static targets carry a jig's markers by a depth-first search that drops a
 * partial choice as soon as one distance disagrees. FindJigMarkers checks the target count,
 * tabulates the jig's own distances and starts Extend at position 0. Extend fills the four
 * positions in turn and hands each complete choice to Fit, which keeps the lowest residual. The
 * caller's match is written only on success.
 */
#include "calibration/jig_identification.h"

#include <cmath>

#include "core/processing_log.h"
#include "numerics/rigid_body_fit.h"

namespace kw::calibration {

namespace {

float JigDistance(const std::array<float, 3>& a, const std::array<float, 3>& b) {
  const double dx = double(a[0]) - b[0], dy = double(a[1]) - b[1], dz = double(a[2]) - b[2];
  return static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz));
}

// Holds references to the caller's points and targets, so it must not outlive the FindJigMarkers
// call that builds it.
struct JigSearch {
  const std::array<std::array<float, 3>, 4>& local;
  bool heightRule;
  const std::vector<StaticTarget>& targets;
  float jigDistances[4][4];
  std::array<size_t, 4> chosen{};
  std::vector<bool> used;
  JigMatch best;
  bool found = false;

  void Fit() {
    float measured[12], model[12], rotation[9], translation[3];
    for (size_t k = 0; k < 4; ++k) {
      for (size_t c = 0; c < 3; ++c) {
        measured[3 * k + c] = targets[chosen[k]].position[c];
        model[3 * k + c] = local[k][c];
      }
    }
    float residual = FitRigidBody(4, measured, model, rotation, translation);
    if (residual < 0.0f) return;  // a failed fit is never the best
    if (heightRule) {
      const float mean = 0.25f * (measured[2] + measured[5] + measured[8] + measured[11]);
      // The penalty ranks a candidate behind unpenalised ones without excluding it, as 1e6 is
      // still below the starting 1e9. Heights 0.10, 0.05, 0.05 and 0.04 have mean 0.06, below
      // 0.10, so they are penalised.
      if (mean < std::fabs(measured[2])) residual += 1.0e6f;
    }
    if (residual < best.residual) {
      best.residual = residual;
      best.targets = chosen;
      found = true;
    }
  }

  // Chooses position k in increasing target order, keeping only targets whose distances to the
  // targets already chosen match the jig's.
  void Extend(size_t k) {
    if (k == 4) {
      Fit();
      return;
    }
    // At k = 0 there is nothing to compare, so every target is tried as the first marker. With 40
    // targets the bound is 40 * 39 * 38 * 37 = 2,193,360 ordered choices, which the distance test
    // cuts down.
    for (size_t t = 0; t < targets.size(); ++t) {
      if (used[t]) continue;
      bool matches = true;
      for (size_t j = 0; j < k && matches; ++j)
        matches = std::fabs(JigDistance(targets[t].position, targets[chosen[j]].position) - jigDistances[k][j]) <=
                  kJigDistanceTolerance;
      if (!matches) continue;
      used[t] = true;
      chosen[k] = t;
      Extend(k + 1);
      // Releases the target for other branches; chosen[k] needs no reset because the next match
      // overwrites it.
      used[t] = false;
    }
  }
};

}  // namespace

bool FindJigMarkers(const std::array<std::array<float, 3>, 4>& local, bool heightRule,
                    const std::vector<StaticTarget>& targets, JigMatch& match, CProcessingLog* log) {
  if (targets.size() > kMaxJigTargets) {
    if (log != nullptr)
      log->AddEntry("Error! There are " + std::to_string(targets.size()) +
                        " targets with a static position in the trial; the jig's markers are searched among at most " +
                        std::to_string(kMaxJigTargets) + ".",
                    LOG_ERROR);
    return false;
  }
  if (targets.size() < 4) return false;
  JigSearch search{local, heightRule, targets, {}, {}, std::vector<bool>(targets.size(), false), {}, false};
  for (size_t a = 0; a < 4; ++a)
    for (size_t b = 0; b < 4; ++b) search.jigDistances[a][b] = JigDistance(local[a], local[b]);
  search.Extend(0);
  if (!search.found) return false;
  match = search.best;
  return true;
}

}  // namespace kw::calibration
