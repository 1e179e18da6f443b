// The rigid-body fit of four markers. Goal: under 2 us.
#include <benchmark/benchmark.h>

#include <array>

#include "numerics/rigid_body_fit.h"
#include "numerics/rotation.h"

namespace {

// One segment pose per frame: four markers of a cluster, in metres as motion files hold them,
// measured with a little noise.
void BM_FitRigidBodyFourMarkers(benchmark::State& state) {
  const std::array<float, 12> model = {0,      0,      0,      0.090f,  0.005f, -0.003f,
                                       0.010f, 0.085f, 0.008f, -0.030f, 0.040f, 0.070f};
  std::array<float, 9> pose;
  AnglesToRotationMatrix(pose.data(), Vector3(12, -28, 47));
  std::array<float, 12> measured;
  const float noise[12] = {0.2f, -0.1f, 0.3f, -0.2f, 0.1f, 0.0f, 0.3f, -0.3f, 0.1f, -0.1f, 0.2f, -0.2f};
  for (int i = 0; i < 4; ++i)
    for (int r = 0; r < 3; ++r)
      measured[3 * i + r] = pose[r] * model[3 * i] + pose[3 + r] * model[3 * i + 1] +
                            pose[6 + r] * model[3 * i + 2] + 0.5f * (r + 1) + 0.001f * noise[3 * i + r];
  std::array<float, 9> rotation;
  std::array<float, 3> translation;
  for (auto _ : state) {
    const float residual =
        FitRigidBody(4, measured.data(), model.data(), rotation.data(), translation.data());
    benchmark::DoNotOptimize(residual);
    benchmark::DoNotOptimize(rotation);
  }
}
BENCHMARK(BM_FitRigidBodyFourMarkers);

}  // namespace
