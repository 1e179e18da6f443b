// A fresh multibody model for each test, standing and bent poses, and the energies and
// accelerations the model tests compare with closed forms.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>

#include "simulation/multibody/mb_interface.h"
#include "simulation/multibody/mb_vector.h"

namespace mb_test {

using namespace kw::multibody;
using State = std::array<double, kMbStateSize>;

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kGravity = 9.80665;

// The default model stands upright with every angle 0 but the right hip's first, which turns HAT
// a quarter about the vertical so that its two hip points lie over the two feet.
inline State StandingState() {
  State s{};
  s[27] = s[28] = 1.0;
  s[12] = -kPi / 2.0;
  return s;
}

// Knees, ankles and hips bent about the joints' third axes (the loop left open for the assembly).
inline State BentState() {
  State s = StandingState();
  s[8] = 0.15, s[11] = -0.35, s[14] = 0.2;
  s[23] = 0.1, s[26] = -0.3;
  return s;
}

class ModelTest : public ::testing::Test {
 protected:
  MbModel& M() { return scoped_.Model(); }

  // Both feet held in all six axes (or free).
  void PrescribeFeet(bool on) {
    for (int i = 0; i < 6; ++i) M().rightFootPrescribed[i] = M().leftFootPrescribed[i] = on ? 1 : 0;
  }
  // MbInitialize, then the assembly at time 0 with the feet's coordinates locked; err.
  int InitializeAndAssemble(State& s, double tol = 1e-10) {
    MbInitialize();
    int lock[kMbSpeeds] = {};
    for (int i = 0; i < 6; ++i) lock[i] = lock[15 + i] = 1;
    int err = -1, count = 0;
    MbAssemble(lock, &err, 0.0, tol, &count, s.data());
    return err;
  }
  // The derivatives at a state (the motion's right-hand side); status.
  int Derivatives(const State& s, State& ds, double ctol = 1e-4, double t = 0.0) {
    int status = -1;
    const double param[1] = {ctol};
    MbMotionDerivatives(t, s.data(), ds.data(), param, &status);
    return status;
  }
  // Kinetic and potential energy at the current state (from the bodies' own velocities).
  double KineticEnergy() const {
    const MbModel& m = MbInstance();
    double e = 0.0;
    for (int b = 0; b < kMbBodies; ++b) {
      const double* v = m.bodyVelocity[b];
      double w[3];
      const double* r = m.bodyOrientation[b];
      const double* wl = m.bodyAngularVelocity[b];
      for (int c = 0; c < 3; ++c) w[c] = r[c] * wl[0] + r[3 + c] * wl[1] + r[6 + c] * wl[2];
      e += 0.5 * m.bodyMass[b] * (v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
      e += 0.5 * (m.bodyInertia[b][0] * w[0] * w[0] + m.bodyInertia[b][4] * w[1] * w[1] +
                  m.bodyInertia[b][8] * w[2] * w[2]);
    }
    return e;
  }
  double PotentialEnergy() const {
    const MbModel& m = MbInstance();
    double e = 0.0;
    for (int b = 0; b < kMbBodies; ++b) e -= m.bodyMass[b] * MbDot3(m.gravity, m.bodyPosition[b]);
    return e;
  }
  // The mass-centre acceleration of body b in the laboratory frame.
  static std::array<double, 3> LabAcceleration(int b) {
    const MbModel& m = MbInstance();
    std::array<double, 3> a{};
    MbTransformVector(m.bodyLocalAcceleration[b], b, a.data(), -1);
    return a;
  }
  static double Largest(const double* v, int n) {
    double x = 0.0;
    for (int i = 0; i < n; ++i) x = std::max(x, std::fabs(v[i]));
    return x;
  }

 private:
  MbScopedModel scoped_;
};

}  // namespace mb_test
