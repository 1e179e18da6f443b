// The multibody equations of the induced-acceleration analysis: one derivative evaluation (the
// integrator's right-hand side: state, mass matrix and its factors, constraint matrix, the two
// solves, the body accelerations), and a whole run in the analysis's calling order (assembly of a
// bent pose, then 1,000 motion steps of 1 ms at tol 1e-4). Goals: under 15 us (scripts/bench-vs-peers)
// and under 0.2 s on one core.
#include <benchmark/benchmark.h>

#include <cmath>

#include "simulation/multibody/mb_driver.h"
#include "simulation/multibody/mb_interface.h"

namespace {

using namespace kw::multibody;

// Both feet held, HAT heavy, knees, ankles and hips bent, a knee torque applied.
void SetUpModel(MbModel& m) {
  const double masses[kMbBodies] = {1.1, 3.6, 8.0, 48.0, 1.1, 3.6, 8.0};
  for (int b = 0; b < kMbBodies; ++b) {
    MbSetBodyMass(b, masses[b]);
    const double inertia[9] = {0.02 * masses[b], 0, 0, 0, 0.02 * masses[b], 0, 0, 0, 0.005 * masses[b]};
    MbSetBodyInertia(b, inertia);
  }
  for (int i = 0; i < 6; ++i) m.rightFootPrescribed[i] = m.leftFootPrescribed[i] = 1;
  m.appliedTorqueJoint = 2;
  m.appliedTorqueAxis = 2;
  m.appliedTorqueValue = 20.0;
}

void BentPose(double* state) {
  for (int i = 0; i < kMbStateSize; ++i) state[i] = 0.0;
  state[27] = state[28] = 1.0;
  state[12] = -3.14159265358979323846 / 2.0;
  state[8] = 0.15, state[11] = -0.35, state[14] = 0.2, state[23] = 0.1, state[26] = -0.3;
}

void BM_Derivative(benchmark::State& st) {
  MbScopedModel scoped;
  SetUpModel(scoped.Model());
  MbMotionDriver driver(1.0, 1000);
  double pose[kMbStateSize];
  BentPose(pose);
  int lock[kMbSpeeds] = {};
  for (int i = 0; i < 6; ++i) lock[i] = lock[15 + i] = 1;
  if (driver.Start(pose, lock) != 0) st.SkipWithError("the pose did not assemble");
  double state[kMbStateSize], rates[kMbStateSize];
  for (int i = 0; i < kMbStateSize; ++i) state[i] = driver.State()[i];
  for (int i = 0; i < kMbSpeeds; ++i) state[kMbCoordinates + i] = 0.05 * std::sin(i + 1.0);
  const double ctol[1] = {1e-4};
  double t = 0.0;
  for (auto _ : st) {
    int status = 0;
    // A new time each call: every cached quantity is evaluated again, as in the integrator.
    t += 1e-6;
    MbMotionDerivatives(t, state, rates, ctol, &status);
    benchmark::DoNotOptimize(rates);
  }
  if (MbErrorCode() != 0) st.SkipWithError("the equations recorded an error");
}
BENCHMARK(BM_Derivative);

void BM_AssemblyAndThousandSteps(benchmark::State& st) {
  MbScopedModel scoped;
  SetUpModel(scoped.Model());
  double pose[kMbStateSize];
  BentPose(pose);
  int lock[kMbSpeeds] = {};
  for (int i = 0; i < 6; ++i) lock[i] = lock[15 + i] = 1;
  for (auto _ : st) {
    MbMotionDriver driver(1.0, 1000, 1e-4, 1e-4);
    if (driver.Start(pose, lock) != 0) {
      st.SkipWithError("the pose did not assemble");
      break;
    }
    for (int frame = 0; frame < 1000; ++frame) {
      if (driver.Step() != 0) {
        st.SkipWithError("a motion step failed");
        break;
      }
    }
    benchmark::DoNotOptimize(driver.State());
  }
  st.SetLabel("1,000 steps of 1 ms");
}
BENCHMARK(BM_AssemblyAndThousandSteps)->Unit(benchmark::kMillisecond);

}  // namespace
