// The multibody equations of the induced-acceleration analysis: one derivative evaluation (the
// integrator's right-hand side: state, mass matrix and its factors, the constrained solve, the body
// accelerations), and a whole run in the analysis's calling order (assembly of a bent pose, then
// 1,000 motion steps of 1 ms at tol 1e-4).
// Anchor of the derivative: BM_DerivativeReference, the same equations solved the plain way, by the
// multiplier method through the whole constraint matrix A M^-1 A^T and its rank-revealing QR solve
// (MbMotionDerivativesThroughConstraintMatrix), compiled in this build; goal: the derivative at most
// its time (scripts/bench-vs-peers). Goal of
// the run: under 0.2 s on one core.
#include <benchmark/benchmark.h>

#include <algorithm>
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

using Derivatives = void (*)(double, const double*, double*, const double*, int*);

// One evaluation at a time at the assembled bent pose with small speeds; the rates are checked
// against the other method's before the timing.
void TimeDerivative(benchmark::State& st, Derivatives derivatives, Derivatives other) {
  MbScopedModel scoped;
  SetUpModel(scoped.Model());
  MbMotionDriver driver(1.0, 1000);
  double pose[kMbStateSize];
  BentPose(pose);
  int lock[kMbSpeeds] = {};
  for (int i = 0; i < 6; ++i) lock[i] = lock[15 + i] = 1;
  if (driver.Start(pose, lock) != 0) st.SkipWithError("the pose did not assemble");
  double state[kMbStateSize], rates[kMbStateSize], check[kMbStateSize];
  for (int i = 0; i < kMbStateSize; ++i) state[i] = driver.State()[i];
  for (int i = 0; i < kMbSpeeds; ++i) state[kMbCoordinates + i] = 0.05 * std::sin(i + 1.0);
  const double ctol[1] = {1e-4};
  int status = 0;
  derivatives(0.0, state, rates, ctol, &status);
  other(0.0, state, check, ctol, &status);
  for (int i = 0; i < kMbStateSize; ++i)
    if (!(std::fabs(rates[i] - check[i]) <= 1e-8 * std::max(1.0, std::fabs(check[i])))) {
      st.SkipWithError("the two methods' rates differ");
      return;
    }
  double t = 0.0;
  for (auto _ : st) {
    // A new time each call: every cached quantity is evaluated again, as in the integrator.
    t += 1e-6;
    derivatives(t, state, rates, ctol, &status);
    benchmark::DoNotOptimize(rates);
  }
  if (MbErrorCode() != 0) st.SkipWithError("the equations recorded an error");
}

void BM_Derivative(benchmark::State& st) {
  TimeDerivative(st, MbMotionDerivatives, MbMotionDerivativesThroughConstraintMatrix);
}
BENCHMARK(BM_Derivative);

void BM_DerivativeReference(benchmark::State& st) {
  TimeDerivative(st, MbMotionDerivativesThroughConstraintMatrix, MbMotionDerivatives);
}
BENCHMARK(BM_DerivativeReference);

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
