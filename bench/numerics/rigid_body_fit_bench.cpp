// The rigid-body fit of four markers. Goal: under 2 us.
// A pose block's fits of one segment (FitRigidBodies of 60 frames, three or four markers each, in
// millimetres as the trials hold them) on the portable path (/0) and the path the program runs (/1,
// KESTROVA_SIMD forcing one). Goal: the program's path in at most three quarters of the portable
// path's time.
#include <benchmark/benchmark.h>

#include <array>
#include <optional>
#include <random>
#include <vector>

#include "core/simd_level.h"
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

void BM_FitRigidBodiesOfABlock(benchmark::State& state) {
  std::optional<kw::core::ScopedSimdLevel> portable;
  if (state.range(0) == 0) portable.emplace(kw::core::SimdLevel::Portable);
  std::mt19937 random(3);
  std::uniform_real_distribution<float> coordinate(-100.0f, 100.0f), angle(-180.0f, 180.0f), noise(-0.5f, 0.5f);
  constexpr size_t kFrames = 60;
  std::vector<float> points(kFrames * 24), outputs(kFrames * 12);
  std::vector<RigidBodyFit> fits(kFrames);
  for (size_t f = 0; f < kFrames; ++f) {
    const int n = f % 5 == 0 ? 4 : 3;
    float* measured = &points[f * 24];
    float* model = measured + 12;
    std::array<float, 9> pose;
    AnglesToRotationMatrix(pose.data(), Vector3(angle(random), angle(random) / 2, angle(random)));
    for (int i = 0; i < 3 * n; ++i) model[i] = coordinate(random);
    for (int i = 0; i < n; ++i)
      for (int r = 0; r < 3; ++r)
        measured[3 * i + r] = pose[r] * model[3 * i] + pose[3 + r] * model[3 * i + 1] + pose[6 + r] * model[3 * i + 2] +
                              500.0f + noise(random);
    fits[f] = {n, measured, model, &outputs[f * 12], &outputs[f * 12 + 9], 0.0f};
  }
  for (auto _ : state) {
    FitRigidBodies(fits.data(), fits.size());
    benchmark::DoNotOptimize(outputs.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kFrames));
  state.SetLabel(kw::core::SimdPathLabel(kw::core::SimdKernel::RigidBodyFits));
}
BENCHMARK(BM_FitRigidBodiesOfABlock)->Arg(0)->Arg(1);

}  // namespace
