// The model against closed-form cases: the mass matrix and the kinetic energy, free fall, quiet
// stance, energy conservation of a released pose, the linearity of induced accelerations, and a
// massless body.
#include <cmath>
#include <random>

#include "simulation/multibody/model_fixture.h"

namespace {

using namespace mb_test;

// A random state: angles and translations in [-1, 1], unit Euler parameters, speeds in [-2, 2].
State RandomState(std::mt19937& random) {
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  State s{};
  // This pass also fills slots 3-5 and 18-20 with plain random numbers. The loop below overwrites
  // them, because they hold the first three Euler parameters of the two feet.
  for (int i = 0; i < kMbSpeeds; ++i) s[i] = unit(random);
  for (int first : {3, 18}) {
    double e[4] = {unit(random), unit(random), unit(random), unit(random)};
    const double n = std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2] + e[3] * e[3]);
    for (int k = 0; k < 3; ++k) s[first + k] = e[k] / n;
    // The fourth parameter sits apart from its three partners, at 27 for the set starting at 3 and
    // at 28 for the set starting at 18. A draw of (1, 1, 1, 1) has n = 2 and puts 0.5 into s[3],
    // s[4], s[5] and s[27]. Without the division the state routine could refuse the state for its
    // norm.
    s[first == 3 ? 27 : 28] = e[3] / n;
  }
  for (int i = 0; i < kMbSpeeds; ++i) s[kMbCoordinates + i] = 2.0 * unit(random);
  return s;
}

TEST_F(ModelTest, MassMatrixIsPositiveDefiniteAndGivesTwiceTheKineticEnergy) {
  std::mt19937 random(11);
  // The masses differ from body to body and the inertias from axis to axis, so a term credited to
  // the wrong body or axis changes the energy. Body 0 gets the diagonal 0.01, 0.04, 0.015.
  const double masses[] = {1.2, 3.5, 7.9, 45.0, 1.1, 3.4, 8.1};
  for (int b = 0; b < kMbBodies; ++b) {
    MbSetBodyMass(b, masses[b]);
    const double inertia[9] = {0.01 * (b + 1), 0, 0, 0, 0.02 * (b + 2), 0, 0, 0, 0.005 * (b + 3)};
    MbSetBodyInertia(b, inertia);
  }
  // Must follow the setters: a new mass puts the stage word back to 0, and MbSetState refuses a
  // state until the model is initialised again.
  MbInitialize();
  for (int trial = 0; trial < 20; ++trial) {
    const State s = RandomState(random);
    MbSetState(0.0, s.data(), s.data() + kMbCoordinates);
    MbDecomposeMassMatrix();
    ASSERT_EQ(MbErrorCode(), 0);
    // A symmetric matrix factored as L D L^T is positive definite exactly when every entry of D is
    // positive.
    for (int i = 0; i < kMbSpeeds; ++i) EXPECT_GT(M().massFactorD[i], 0.0) << trial;  // all pivots positive
    const double* mm = M().massMatrix;
    double twice = 0.0;
    for (int i = 0; i < kMbSpeeds; ++i)
      for (int j = 0; j < kMbSpeeds; ++j) {
        // Only the upper triangle is read; an entry below the diagonal comes from its mirror
        // image, so (2, 1) is taken from (1, 2).
        const double mij = i <= j ? mm[i * kMbSpeeds + j] : mm[j * kMbSpeeds + i];
        twice += s[kMbCoordinates + i] * mij * s[kMbCoordinates + j];
      }
    // The quadratic form u^T M u is twice the kinetic energy. The fixture sums that energy from
    // the bodies' own velocities, without the mass matrix, so the two sides check each other.
    EXPECT_NEAR(twice, 2.0 * KineticEnergy(), 1e-10 * twice) << trial;
  }
}

TEST_F(ModelTest, BodyVelocitiesAreTheRatesOfTheirPositions) {
  std::mt19937 random(5);
  MbInitialize();
  for (int trial = 0; trial < 5; ++trial) {
    const State s = RandomState(random);
    MbSetState(0.0, s.data(), s.data() + kMbCoordinates);
    double qdot[kMbCoordinates], v[kMbBodies][3], w[kMbBodies][3], r[kMbBodies][9];
    // Copies are needed because the MbSetState calls below overwrite the model's rates, velocities
    // and orientations with those of the displaced poses.
    std::copy(M().qdot, M().qdot + kMbCoordinates, qdot);
    for (int b = 0; b < kMbBodies; ++b) {
      std::copy(M().bodyVelocity[b], M().bodyVelocity[b] + 3, v[b]);
      std::copy(M().bodyAngularVelocity[b], M().bodyAngularVelocity[b] + 3, w[b]);
      std::copy(M().bodyOrientation[b], M().bodyOrientation[b] + 9, r[b]);
    }
    // Central differences along the coordinate rates.
    const double h = 1e-6;
    // Twelve numbers per body: the position in 0-2, then the orientation matrix row by row in
    // 3-11.
    double plus[kMbBodies][12], minus[kMbBodies][12];
    for (int side : {1, -1}) {
      State q = s;
      for (int i = 0; i < kMbCoordinates; ++i) q[i] += side * h * qdot[i];
      MbSetState(0.0, q.data(), s.data() + kMbCoordinates);
      for (int b = 0; b < kMbBodies; ++b) {
        double* out = side > 0 ? plus[b] : minus[b];
        std::copy(M().bodyPosition[b], M().bodyPosition[b] + 3, out);
        std::copy(M().bodyOrientation[b], M().bodyOrientation[b] + 9, out + 3);
      }
    }
    for (int b = 0; b < kMbBodies; ++b) {
      // Truncation is of order h squared, 1e-12, and rounding of order 1e-16 / 1e-6 = 1e-10, both
      // well inside the tolerance.
      for (int c = 0; c < 3; ++c) EXPECT_NEAR((plus[b][c] - minus[b][c]) / (2 * h), v[b][c], 1e-6) << b;
      // dR/dt = [w]x R.
      for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
          const double rate = (plus[b][3 + row * 3 + col] - minus[b][3 + row * 3 + col]) / (2 * h);
          // The next two axes in cyclic order give one row of the cross product: row 0 has a = 1
          // and z = 2, hence w1 R2 - w2 R1. The angular velocity is thus in laboratory axes.
          const int a = (row + 1) % 3, z = (row + 2) % 3;
          const double expected = w[b][a] * r[b][z * 3 + col] - w[b][z] * r[b][a * 3 + col];
          EXPECT_NEAR(rate, expected, 1e-6) << b << " " << row << col;
        }
    }
  }
}

TEST_F(ModelTest, FreeFallAcceleratesEveryBodyAtGravity) {
  PrescribeFeet(false);
  State s = BentState();
  // The bent pose leaves the loop open, so it has to be assembled before the derivatives will
  // accept it.
  ASSERT_EQ(InitializeAndAssemble(s), 0);
  State ds{};
  EXPECT_EQ(Derivatives(s, ds), 0);
  ASSERT_EQ(MbErrorCode(), 0);
  for (int b = 0; b < kMbBodies; ++b) {
    const std::array<double, 3> a = LabAcceleration(b);
    EXPECT_NEAR(a[0], 0.0, 1e-9) << b;
    EXPECT_NEAR(a[1], 0.0, 1e-9) << b;
    EXPECT_NEAR(a[2], -kGravity, 1e-9) << b;
    double alpha[3];
    MbBodyAngularAcceleration(b, alpha);
    EXPECT_LT(Largest(alpha, 3), 1e-9) << b;
  }
  double force[8][3], torque[8][3];
  // Needs the derivatives first. Bodies that all fall alike need nothing from one another, so the
  // loads vanish at the feet and the loop joint too.
  MbReactionLoads(force, torque);
  for (int j = 0; j < kMbJoints; ++j) {
    EXPECT_LT(Largest(force[j], 3), 1e-9) << j;
    EXPECT_LT(Largest(torque[j], 3), 1e-9) << j;
  }
}

TEST_F(ModelTest, QuietStanceHoldsStillOnTheTwoFeet) {
  PrescribeFeet(true);
  const double masses[] = {1.1, 3.6, 8.0, 48.0, 1.1, 3.6, 8.0};
  double total = 0.0;
  // Adds up to 73.4, so the feet must carry 73.4 * 9.80665, about 719.8, in the vertical sum
  // below.
  for (int b = 0; b < kMbBodies; ++b) MbSetBodyMass(b, masses[b]), total += masses[b];
  State s = StandingState();
  ASSERT_EQ(InitializeAndAssemble(s), 0);
  State ds{};
  EXPECT_EQ(Derivatives(s, ds), 0);
  ASSERT_EQ(MbErrorCode(), 0);
  EXPECT_LT(Largest(ds.data() + kMbCoordinates, kMbSpeeds), 1e-9);
  for (int b = 0; b < kMbBodies; ++b) {
    EXPECT_LT(Largest(LabAcceleration(b).data(), 3), 1e-9) << b;
  }
  double force[8][3], torque[8][3];
  MbReactionLoads(force, torque);
  double ground[2][3];
  // The loads come in body axes, so each is turned to the laboratory frame before adding. Force
  // balance fixes only the sum over both feet, and the share of each is not compared.
  MbTransformVector(force[0], 0, ground[0], -1);
  MbTransformVector(force[4], 4, ground[1], -1);
  EXPECT_NEAR(ground[0][2] + ground[1][2], total * kGravity, 1e-9 * total * kGravity);
  EXPECT_NEAR(ground[0][0] + ground[1][0], 0.0, 1e-9 * total * kGravity);
  EXPECT_NEAR(ground[0][1] + ground[1][1], 0.0, 1e-9 * total * kGravity);
}

TEST_F(ModelTest, ReleasedPoseKeepsItsEnergyAndConstraints) {
  PrescribeFeet(true);
  State s = BentState();
  ASSERT_EQ(InitializeAndAssemble(s), 0);
  State ds{};
  double time = 0.0;
  int first = 1;
  // The energies read the model and not s, so the model is first put at the assembled state.
  MbSetState(0.0, s.data(), s.data() + kMbCoordinates);
  const double start = KineticEnergy() + PotentialEnergy();
  double worstEnergy = 0.0, worstConstraint = 0.0, largestKinetic = 0.0;
  for (int frame = 1; frame <= 500; ++frame) {
    int err = -1;
    MbMotionStep(&err, 0.001, 1e-4, 1e-8, ds.data(), s.data(), &first, &time);
    ASSERT_EQ(err, 0) << frame;
    const double kinetic = KineticEnergy();
    largestKinetic = std::max(largestKinetic, kinetic);
    worstEnergy = std::max(worstEnergy, std::fabs(kinetic + PotentialEnergy() - start));
    double position[kMbConstraints], velocity[kMbConstraints];
    MbPositionErrors(position);
    MbVelocityErrors(velocity);
    worstConstraint = std::max({worstConstraint, Largest(position, kMbConstraints), Largest(velocity, kMbConstraints)});
  }
  EXPECT_NEAR(time, 0.5, 1e-12);
  // Also guards the bounds below: a pose that never moved would conserve its energy trivially.
  EXPECT_GT(largestKinetic, 1.0);  // the pose does fall
  EXPECT_LT(worstEnergy, 1e-3 * std::fabs(start));
  // The bound above depends on the height from which potential energy is counted; this one is
  // measured against the energy actually exchanged.
  EXPECT_LT(worstEnergy, 1e-6 * largestKinetic);
  EXPECT_LT(worstConstraint, 1e-4);
}

TEST_F(ModelTest, InducedAccelerationsScaleWithTheAppliedTorque) {
  PrescribeFeet(true);
  State s = BentState();
  ASSERT_EQ(InitializeAndAssemble(s), 0);
  // Set after the assembly and not fitted to the constraints, hence the wide ctol of 1.0 in the
  // lambda instead of the default 1e-4.
  for (int i = 0; i < kMbSpeeds; ++i) s[kMbCoordinates + i] = 0.1 * std::sin(i + 1.0);  // moving
  M().appliedTorqueJoint = 2;  // the right knee's free axis
  M().appliedTorqueAxis = 2;
  auto accelerations = [&](double torque) {
    M().appliedTorqueValue = torque;
    State ds{};
    Derivatives(s, ds, 1.0);
    std::array<double, 42> a{};
    for (int b = 0; b < kMbBodies; ++b)
      for (int c = 0; c < 3; ++c) {
        // Six slots per body, angular then linear, 7 * 6 = 42 in all; body 3's linear y is slot
        // 22.
        a[b * 6 + c] = M().bodyAngularAcceleration[b][c];
        a[b * 6 + 3 + c] = M().bodyLocalAcceleration[b][c];
      }
    return a;
  };
  // The run without torque holds the share of gravity and of the speeds. Subtracting it leaves the
  // torque's own share, which must be proportional to the torque.
  const std::array<double, 42> none = accelerations(0.0), unit = accelerations(10.0);
  double size = 0.0;
  for (int k = 0; k < 42; ++k) size = std::max(size, std::fabs(unit[k] - none[k]));
  // Without a visible effect the comparisons below would pass as 0 against 0.
  ASSERT_GT(size, 1e-3);
  for (double torque : {-25.0, 3.0, 80.0}) {
    const std::array<double, 42> a = accelerations(torque);
    for (int k = 0; k < 42; ++k)
      EXPECT_NEAR((a[k] - none[k]) / torque, (unit[k] - none[k]) / 10.0, 1e-9 * size / 10.0) << torque << " " << k;
  }
  // The record keeps its first error, so one check at the end covers all five evaluations.
  EXPECT_EQ(MbErrorCode(), 0);
}

TEST_F(ModelTest, AMasslessBodyIsAnErrorUntilTheNextInitialisation) {
  PrescribeFeet(true);
  const double none[9] = {};
  // HAT is the last body on the right leg's chain and the loop joint is not part of the tree, so
  // its hip speeds 12-14 get inertia from HAT alone. With none, the mass matrix is singular.
  MbSetBodyMass(kMbHat, 0.0);
  MbSetBodyInertia(kMbHat, none);
  State s = StandingState();
  ASSERT_EQ(InitializeAndAssemble(s, 1e-6), 0);  // the assembly needs no mass matrix
  State ds{};
  double time = 0.0;
  int first = 1, err = -1;
  MbMotionStep(&err, 0.01, 1e-4, 1e-4, ds.data(), s.data(), &first, &time);
  EXPECT_EQ(err, kMbErrRecorded);
  EXPECT_EQ(MbErrorCode(), 47);
  // Routine 17 is MbDerivatives, reached here through the motion step.
  EXPECT_EQ(MbErrorRoutine(), 17);
  EXPECT_FALSE(M().massMatrixReady);
  // A sound body and a new initialisation: the record is clear and the run clean.
  const double inertia[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  MbSetBodyMass(kMbHat, 40.0);
  MbSetBodyInertia(kMbHat, inertia);
  s = StandingState();
  ASSERT_EQ(InitializeAndAssemble(s, 1e-6), 0);
  EXPECT_EQ(MbErrorCode(), 0);
  // The failed run may have changed both, so the new run starts from its own values.
  first = 1, time = 0.0;
  for (int frame = 0; frame < 3; ++frame) {
    MbMotionStep(&err, 0.01, 1e-4, 1e-4, ds.data(), s.data(), &first, &time);
    EXPECT_EQ(err, 0);
  }
  EXPECT_EQ(MbErrorCode(), 0);
  EXPECT_TRUE(M().massMatrixReady);
  // A mass that is not a number is refused the same way.
  MbSetBodyMass(kMbHat, std::nan(""));
  // Ordered comparisons with NaN are false, so a check for a pivot that is too small would not by
  // itself catch this mass.
  s = StandingState();
  ASSERT_EQ(InitializeAndAssemble(s, 1e-6), 0);
  first = 1, time = 0.0;
  MbMotionStep(&err, 0.01, 1e-4, 1e-4, ds.data(), s.data(), &first, &time);
  EXPECT_EQ(err, kMbErrRecorded);
  EXPECT_EQ(MbErrorCode(), 47);
}

}  // namespace
