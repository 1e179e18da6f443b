// The Kutta-Merson integrator against closed forms, its step-size control (halving, doubling,
// landing on the end) and its outcomes when the derivative refuses states.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "simulation/multibody/mb_integrator.h"

namespace {

using namespace kw::multibody;

int g_Calls = 0;
double g_RefuseAfter = 1e300;

void Decay(double, const double* y, double* dy, const double*, int* status) {
  ++g_Calls;
  dy[0] = -y[0];
  *status = 0;
}

// x'' = -w^2 x with w = param[0].
void Oscillator(double, const double* y, double* dy, const double* p, int* status) {
  ++g_Calls;
  dy[0] = y[1];
  dy[1] = -p[0] * p[0] * y[0];
  *status = 0;
}

void Constant(double, const double*, double* dy, const double*, int* status) {
  ++g_Calls;
  dy[0] = 2.5;
  dy[1] = -1.0;
  *status = 0;
}

// y' = 0.1 t^3: Simpson's rule integrates it exactly, and the error estimate of a step of size h
// is h^4 / 90 (absolute, times 10) wherever it starts.
void Cubic(double t, const double*, double* dy, const double*, int* status) {
  ++g_Calls;
  dy[0] = 0.1 * t * t * t;
  *status = 0;
}

// A jump of the rate at t = 0.5 (the step across it keeps an error however small it gets).
void Jump(double t, const double*, double* dy, const double*, int* status) {
  dy[0] = t < 0.5 ? 0.0 : 1e8;
  *status = 0;
}

// So stiff that no step of the minimum size keeps its error within tol.
void Stiff(double, const double* y, double* dy, const double*, int* status) {
  dy[0] = -1e13 * y[0];
  *status = 0;
}

// Refuses every state after g_RefuseAfter with status 7.
void Refusing(double t, const double* y, double* dy, const double*, int* status) {
  ++g_Calls;
  dy[0] = -y[0];
  *status = t > g_RefuseAfter ? 7 : 0;
}

// The second rate is not a number after t = 0.25; the first stays sound.
void RateNotANumber(double t, const double* y, double* dy, const double*, int* status) {
  dy[0] = -y[0];
  dy[1] = t < 0.25 ? 0.0 : std::nan("");
  *status = 0;
}

struct Integration {
  double t = 0.0;
  std::vector<double> y;
  std::vector<double> dy;
  double step = 0.0;
  int err = -1;
  int which = -1;
  std::vector<double> work;
};

Integration Start(MbDerivativeFunction f, std::vector<double> y, const double* param, double step) {
  Integration s;
  s.y = std::move(y);
  s.dy.resize(s.y.size());
  s.work.resize(6 * s.y.size());
  s.step = step;
  int status = 0;
  f(0.0, s.y.data(), s.dy.data(), param, &status);
  return s;
}

void Advance(Integration& s, MbDerivativeFunction f, const double* param, double dt, double tol, bool single = false) {
  const int n = static_cast<int>(s.y.size());
  MbIntegrate(f, &s.t, s.y.data(), s.dy.data(), param, dt, &s.step, single ? -n : n, tol, s.work.data(), &s.err,
              &s.which);
}

TEST(MbIntegrator, MatchesClosedFormsWithinTenTimesTheTolerance) {
  for (double tol : {1e-5, 1e-7}) {
    Integration decay = Start(Decay, {1.0}, nullptr, 0.01);
    const double w[] = {1.0};
    Integration spring = Start(Oscillator, {1.0, 0.0}, w, 0.01);
    double worstDecay = 0.0, worstSpring = 0.0;
    for (int frame = 1; frame <= 100; ++frame) {
      Advance(decay, Decay, nullptr, 0.1, tol);
      Advance(spring, Oscillator, w, 0.1, tol);
      ASSERT_EQ(decay.err, 0);
      ASSERT_EQ(spring.err, 0);
      EXPECT_EQ(decay.t, spring.t);
      worstDecay = std::max(worstDecay, std::fabs(decay.y[0] - std::exp(-decay.t)));
      worstSpring = std::max(worstSpring, std::fabs(spring.y[0] - std::cos(spring.t)));
      worstSpring = std::max(worstSpring, std::fabs(spring.y[1] + std::sin(spring.t)));
    }
    EXPECT_NEAR(decay.t, 10.0, 1e-12);
    EXPECT_LT(worstDecay, 10 * tol) << tol;
    EXPECT_LT(worstSpring, 10 * tol) << tol;
  }
}

TEST(MbIntegrator, StepsHalveDoubleAndLandOnTheEnd) {
  // One accepted step per call: a first step far too large is halved until it passes; later
  // steps double while the error stays below tol / 64.
  Integration d = Start(Decay, {1.0}, nullptr, 4.0);
  std::vector<double> steps;
  for (int k = 0; k < 6; ++k) {
    const double before = d.t;
    Advance(d, Decay, nullptr, 50.0 - d.t, 1e-4, true);
    ASSERT_EQ(d.err, 0);
    steps.push_back(d.t - before);
  }
  EXPECT_LT(steps[0], 4.0);
  EXPECT_EQ(std::fmod(4.0 / steps[0], 2.0), 0.0);  // 4 halved a whole number of times
  Integration g = Start(Decay, {1.0}, nullptr, 1e-3);
  std::vector<double> grow;
  for (int k = 0; k < 4; ++k) {
    const double before = g.t;
    Advance(g, Decay, nullptr, 1.0, 1e-4, true);
    grow.push_back(g.t - before);
  }
  EXPECT_DOUBLE_EQ(grow[1], 2.0 * grow[0]);
  EXPECT_DOUBLE_EQ(grow[3], 2.0 * grow[2]);

  // The last step stretches or shrinks to land on the end: 0.45 then 0.55; 0.4, 0.4 then 0.2.
  // (tol = 0.002: every one of these steps passes, none is small enough to double.)
  const struct {
    double step;
    std::vector<double> expected;
  } landings[] = {{0.45, {0.45, 0.55}}, {0.4, {0.4, 0.4, 0.2}}};
  for (const auto& l : landings) {
    Integration c = Start(Cubic, {0.0}, nullptr, l.step);
    std::vector<double> taken;
    while (c.t < 1.0 && taken.size() < 10) {
      const double before = c.t;
      Advance(c, Cubic, nullptr, 1.0 - c.t, 0.002, true);
      ASSERT_EQ(c.err, 0);
      taken.push_back(c.t - before);
    }
    ASSERT_EQ(taken.size(), l.expected.size()) << l.step;
    for (size_t k = 0; k < taken.size(); ++k) EXPECT_NEAR(taken[k], l.expected[k], 1e-15) << l.step;
    EXPECT_EQ(c.t, 1.0);
    EXPECT_NEAR(c.y[0], 0.025, 1e-16);
  }
  // A constant derivative integrates exactly, and the step doubles up to at most the interval.
  Integration c = Start(Constant, {1.0, 2.0}, nullptr, 0.05);
  Advance(c, Constant, nullptr, 1.0, 1e-8);
  EXPECT_EQ(c.err, 0);
  EXPECT_EQ(c.t, 1.0);
  EXPECT_NEAR(c.y[0], 3.5, 1e-14);
  EXPECT_NEAR(c.y[1], 1.0, 1e-14);
  EXPECT_LE(c.step, 1.0);
  EXPECT_GT(c.step, 0.05);
  // A stored step below the minimum (0 included) starts at the minimum.
  Integration z = Start(Decay, {1.0}, nullptr, 0.0);
  Advance(z, Decay, nullptr, 1e-3, 1e-6, true);
  EXPECT_DOUBLE_EQ(z.t, 1e-10);
}

TEST(MbIntegrator, RefusedStatesAndEmptyIntervals) {
  // Refusing every state after t = 0.25: halved to the minimum, err 3 with the status, t and y at
  // the last accepted point, the derivative evaluated there last.
  g_RefuseAfter = 0.25;
  Integration s = Start(Refusing, {1.0}, nullptr, 0.1);
  Advance(s, Refusing, nullptr, 1.0, 1e-8);
  EXPECT_EQ(s.err, 3);
  EXPECT_EQ(s.which, 7);
  EXPECT_LE(s.t, 0.25);
  EXPECT_GT(s.t, 0.25 - 1e-9);
  EXPECT_NEAR(s.y[0], std::exp(-s.t), 1e-8);
  EXPECT_EQ(s.dy[0], -s.y[0]);
  // dt = 0 only evaluates f: dy refreshed, t and y kept, err 0 (or 3 where refused).
  g_Calls = 0;
  Integration e = Start(Decay, {2.0}, nullptr, 0.1);
  e.dy[0] = 99.0;
  Advance(e, Decay, nullptr, 0.0, 1e-8);
  EXPECT_EQ(e.err, 0);
  EXPECT_EQ(e.dy[0], -2.0);
  EXPECT_EQ(e.t, 0.0);
  EXPECT_EQ(g_Calls, 2);
  g_RefuseAfter = -1.0;
  Integration r = Start(Refusing, {2.0}, nullptr, 0.1);
  Advance(r, Refusing, nullptr, 0.0, 1e-8);
  EXPECT_EQ(r.err, 3);
  EXPECT_EQ(r.which, 7);
  g_RefuseAfter = 1e300;
  // A component that is not a number is never accepted, whatever the others' errors.
  Integration partly = Start(RateNotANumber, {1.0, 0.0}, nullptr, 0.1);
  Advance(partly, RateNotANumber, nullptr, 1.0, 1e-8);
  EXPECT_EQ(partly.err, 2);
  EXPECT_LE(partly.t, 0.25);
  EXPECT_EQ(partly.y[1], 0.0);
}

TEST(MbIntegrator, TheMinimumStepWarnsOrLocksUp) {
  // err 1: a step accepted at the minimum size above tol, the integration goes on to the end.
  Integration jump = Start(Jump, {0.0}, nullptr, 0.1);
  Advance(jump, Jump, nullptr, 1.0, 1e-6);
  EXPECT_EQ(jump.err, 1);
  EXPECT_EQ(jump.which, 0);
  EXPECT_EQ(jump.t, 1.0);
  EXPECT_NEAR(jump.y[0], 0.5e8, 1.0);
  // err 2: the probe beyond it fails too; t and y stay at the last accepted point.
  Integration stiff = Start(Stiff, {1.0}, nullptr, 0.1);
  Advance(stiff, Stiff, nullptr, 1.0, 1e-6);
  EXPECT_EQ(stiff.err, 2);
  EXPECT_EQ(stiff.which, 0);
  EXPECT_EQ(stiff.t, 0.0);
  EXPECT_EQ(stiff.y[0], 1.0);
}

}  // namespace
