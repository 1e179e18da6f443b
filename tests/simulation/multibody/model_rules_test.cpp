// The multibody module's rules as tables: the error record of every routine, the stage word, the
// joint description, the orientation conversions; and the caching, load and constraint rules the
// equations rely on, and the drivers' edge cases.
#include <cmath>
#include <functional>
#include <string>

#include "simulation/multibody/mb_solvers.h"
#include "simulation/multibody/model_fixture.h"

namespace {

using namespace mb_test;

State Initialized() {
  MbInitialize();
  return StandingState();
}

void SetStanding() {
  const State s = Initialized();
  MbSetState(0.0, s.data(), s.data() + kMbCoordinates);
}

void DerivativesAtStanding() {
  SetStanding();
  double q[kMbCoordinates], u[kMbSpeeds];
  MbDerivatives(q, u);
}

TEST(MbErrorRecord, EveryRoutineRecordsItsFaultAndLeavesItsOutputUntouched) {
  const double v[3] = {1, 2, 3};
  const double inertia[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  double out[27];
  int info[11], tran[6];
  double force[8][3], torque[8][3];
  const struct {
    std::string what;
    std::function<void()> run;
    int code, routine;
    bool touchesOut;  // whether out would have been written on success
  } cases[] = {
      {"speed index beyond the axes", [] { EXPECT_EQ(MbSpeedIndex(1, 3), 0); }, 18, 36, false},
      {"speed index of joint 8", [] { MbSpeedIndex(8, 0); }, 16, 36, false},
      {"speed index of axis 7", [] { MbSpeedIndex(0, 7); }, 17, 36, false},
      {"speed index of a negative axis", [] { MbSpeedIndex(0, -1); }, 17, 36, false},
      {"mass of ground", [] { MbSetBodyMass(-1, 2.0); }, 15, 2, false},
      {"inertia of body 7", [&] { MbSetBodyInertia(7, inertia); }, 15, 3, false},
      {"body-to-joint of joint 8", [&] { MbSetBodyToJoint(8, v); }, 16, 4, false},
      {"inboard-to-joint of joint -1", [&] { MbSetInboardToJoint(-1, v); }, 16, 5, false},
      {"a switch the model fixes", [] { MbSetPrescribedMotion(1, 0, 1); }, 19, 37, false},
      {"a switch of 2", [] { MbSetPrescribedMotion(0, 2, 2); }, 20, 37, false},
      {"a switch on the fourth Euler parameter", [] { MbSetPrescribedMotion(0, 6, 1); }, 18, 37, false},
      {"a switch of the loop joint", [] { MbSetPrescribedMotion(7, 0, 1); }, 19, 37, false},
      {"joint info of joint 8", [&] { MbJointInfo(8, info, tran); }, 16, 48, false},
      {"point position before a state", [&] { MbPointPosition(v, 0, out); }, 23, 21, true},
      {"point position of body 7", [&] { SetStanding(), MbPointPosition(v, 7, out); }, 15, 21, true},
      {"orientation before a state", [&] { MbInitialize(), MbBodyOrientation(1, out); }, 23, 23, true},
      {"transform before a state", [&] { MbInitialize(), MbTransformVector(v, 1, out, 2); }, 23, 25, true},
      {"transform to body -2", [&] { SetStanding(), MbTransformVector(v, 1, out, -2); }, 15, 25, true},
      {"angular acceleration before derivatives", [&] { SetStanding(), MbBodyAngularAcceleration(2, out); }, 24, 33,
       true},
      {"reaction loads before derivatives", [&] { SetStanding(), MbReactionLoads(force, torque); }, 24, 31, false},
      {"position errors before a state", [&] { MbInitialize(), MbPositionErrors(out); }, 23, 26, true},
      {"velocity errors before a state", [&] { MbInitialize(), MbVelocityErrors(out); }, 23, 27, true},
      {"acceleration errors before derivatives", [&] { SetStanding(), MbAccelerationErrors(out); }, 24, 35, true},
      {"a state before the initialisation", [] {
         const State s = StandingState();
         MbSetState(0.0, s.data(), s.data() + kMbCoordinates);
       }, 22, 8, false},
      {"Euler parameters of norm 2", [] {
         State s = Initialized();
         s[27] = 2.0;
         MbSetState(0.0, s.data(), s.data() + kMbCoordinates);
       }, 14, 8, false},
      {"a torque on the fourth Euler parameter", [] { SetStanding(), MbAddHingeTorque(4, 6, 1.0); }, 18, 10, false},
      {"a torque on axis 3 of the loop joint", [] { SetStanding(), MbAddHingeTorque(7, 3, 1.0); }, 18, 10, false},
      {"a torque after the derivatives", [] { DerivativesAtStanding(), MbAddHingeTorque(2, 2, 1.0); }, 23, 10,
       false},
      {"derivatives before a state", [&] { MbInitialize(), MbDerivatives(out, out); }, 23, 17, true},
      {"a zero joint axis", [] {
         MbInstance().jointAxis[6][2] = 0.0;
         MbInitialize();
       }, 1, 7, false},
      {"a required parameter not set", [] {
         MbInstance().velocityStabilizationState = 1;
         MbInitialize();
       }, 32, 7, false},
      {"the first error stays", [] {
         MbSpeedIndex(9, 0);
         MbSpeedIndex(1, 3);
       }, 16, 36, false},
  };
  for (const auto& c : cases) {
    MbScopedModel model;
    std::fill(std::begin(out), std::end(out), 99.0);
    c.run();
    EXPECT_EQ(MbErrorCode(), c.code) << c.what;
    EXPECT_EQ(MbErrorRoutine(), c.routine) << c.what;
    if (c.touchesOut)
      for (double x : out) EXPECT_EQ(x, 99.0) << c.what;
  }
  // The initialisation and MbClearError clear the record.
  MbScopedModel model;
  MbSpeedIndex(9, 0);
  MbInitialize();
  EXPECT_EQ(MbErrorCode(), 0);
  MbSpeedIndex(9, 0);
  MbClearError();
  EXPECT_EQ(MbErrorCode(), 0);
  EXPECT_EQ(MbErrorRoutine(), 0);
}

TEST(MbStage, EachRoutineMovesTheStageWordAsTheCallingOrderNeeds) {
  MbScopedModel model;
  const State s = StandingState();
  double q[kMbCoordinates], u[kMbSpeeds], a[kMbSpeeds];
  const double mass = 2.0;
  const struct {
    std::string what;
    std::function<void()> run;
    int stage;
  } steps[] = {
      {"start", [] {}, 0},
      {"initialisation", [] { MbInitialize(); }, 1},
      {"state", [&] { MbSetState(0.0, s.data(), s.data() + kMbCoordinates); }, 2},
      {"free accelerations", [&] { MbFreeAccelerations(a); }, 2},
      {"acceleration results", [] { MbAccelerationResults(); }, 3},
      {"constraint matrix", [] { MbBuildConstraintMatrix(); }, 2},
      {"derivatives", [&] { MbDerivatives(q, u); }, 3},
      {"a prescribed-motion switch keeps it", [] { MbSetPrescribedMotion(0, 0, 1); }, 3},
      {"the foot prescriptions keep it", [] { MbApplyFootPrescriptions(); }, 3},
      {"a refused torque keeps it", [] { MbAddHingeTorque(2, 2, 1.0); }, 3},
      {"the next state", [&] { MbSetState(0.0, s.data(), s.data() + kMbCoordinates); }, 2},
      {"a setter given a bad index keeps it", [&] { MbSetBodyMass(9, mass); }, 2},
      {"a mass", [&] { MbSetBodyMass(2, mass); }, 0},
      {"a state without initialisation is refused", [&] { MbSetState(0.0, s.data(), s.data() + kMbCoordinates); }, 0},
  };
  for (const auto& step : steps) {
    step.run();
    EXPECT_EQ(MbInstance().stage, step.stage) << step.what;
  }
}

TEST(MbJointInfoTable, ReportsTheFixedStructure) {
  MbScopedModel model;
  const struct {
    int joint;
    int info[11];
    int tran[6];
  } rows[] = {
      {0, {6, 0, -1, 0, 6, 0, 6, 0, 27, -1, 0}, {1, 1, 1, 0, 0, 0}},
      {2, {3, 0, 1, 2, 3, 0, 2, 9, -104, -1, 7}, {0, 0, 0, -1, -1, -1}},
      {4, {6, 0, -1, 4, 6, 0, 6, 15, 28, -1, 9}, {1, 1, 1, 0, 0, 0}},
      {7, {3, 1, 3, 6, 3, 3, 0, 0, -104, 18, -1}, {0, 0, 0, -1, -1, -1}},
  };
  for (const auto& r : rows) {
    int info[11], tran[6];
    MbJointInfo(r.joint, info, tran);
    for (int k = 0; k < 11; ++k) EXPECT_EQ(info[k], r.info[k]) << r.joint << " " << k;
    for (int k = 0; k < 6; ++k) EXPECT_EQ(tran[k], r.tran[k]) << r.joint << " " << k;
  }
  // The index rules: the fourth Euler parameters, a speed, the loop joint's own space.
  const int index[][3] = {{0, 6, 27}, {4, 6, 28}, {0, 5, 5}, {5, 2, 23}, {7, 1, 1}};
  for (const auto& i : index) EXPECT_EQ(MbSpeedIndex(i[0], i[1]), i[2]);
  EXPECT_EQ(MbErrorCode(), 0);
}

void ExpectMatrixNear(const double* a, const double* b, double tol, const std::string& what) {
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(a[k], b[k], tol) << what << " " << k;
}

TEST(MbConversions, RoundTripIncludingGimbalLock) {
  // angles -> matrix -> angles.
  const struct {
    double a1, a2, a3;
    double e1, e2, e3;  // the angles expected back
  } angles[] = {
      {0.3, -0.4, 1.2, 0.3, -0.4, 1.2},
      {-2.5, 1.1, 3.0, -2.5, 1.1, 3.0},
      {0.7, kPi / 2, 0.5, 1.2, kPi / 2, 0.0},     // gimbal lock: a1 + a3, a3 = 0
      {2.9, kPi / 2, 1.0, 3.9 - 2 * kPi, kPi / 2, 0.0},
      {0.2, -kPi / 2, 0.3, 0.2 - 0.3, -kPi / 2, 0.0},
  };
  for (const auto& a : angles) {
    double r[9], b[3];
    MbAnglesToDirCos(a.a1, a.a2, a.a3, r);
    MbDirCosToAngles(r, &b[0], &b[1], &b[2]);
    EXPECT_NEAR(b[0], a.e1, 1e-12) << a.a1;
    EXPECT_NEAR(b[1], a.e2, 1e-7) << a.a1;
    EXPECT_NEAR(b[2], a.e3, 1e-12) << a.a1;
    double back[9];
    MbAnglesToDirCos(b[0], b[1], b[2], back);
    ExpectMatrixNear(back, r, 1e-12, "angles " + std::to_string(a.a1));
  }
  // matrix -> Euler parameters -> matrix, through each branch of the largest diagonal.
  const struct {
    double a1, a2, a3;
  } turns[] = {{0, 0, 0}, {kPi, 0, 0}, {0, kPi, 0}, {0, 0, kPi}, {0.4, -1.3, 2.2}, {3.0, 0.1, -0.2}, {0.0, kPi / 2, 0.3}};
  for (const auto& t : turns) {
    double r[9], back[9], e[4];
    MbAnglesToDirCos(t.a1, t.a2, t.a3, r);
    MbDirCosToQuaternion(r, &e[0], &e[1], &e[2], &e[3]);
    EXPECT_NEAR(e[0] * e[0] + e[1] * e[1] + e[2] * e[2] + e[3] * e[3], 1.0, 1e-14);
    MbQuaternionToDirCos(e[0], e[1], e[2], e[3], back);
    ExpectMatrixNear(back, r, 1e-12, "turn " + std::to_string(t.a1) + " " + std::to_string(t.a2));
  }
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, halfTurnX[9] = {1, 0, 0, 0, -1, 0, 0, 0, -1};
  double e[4], r[9];
  MbDirCosToQuaternion(identity, &e[0], &e[1], &e[2], &e[3]);
  EXPECT_EQ((std::array<double, 4>{e[0], e[1], e[2], e[3]}), (std::array<double, 4>{0, 0, 0, 1}));
  MbDirCosToQuaternion(halfTurnX, &e[0], &e[1], &e[2], &e[3]);
  EXPECT_EQ((std::array<double, 4>{e[0], e[1], e[2], e[3]}), (std::array<double, 4>{1, 0, 0, 0}));
  MbQuaternionToDirCos(0, 0, 0, 0, r);
  ExpectMatrixNear(r, identity, 0.0, "zero parameters");
  MbQuaternionToDirCos(0, 0, 0, 3.0, r);  // normalised first
  ExpectMatrixNear(r, identity, 0.0, "scaled parameters");
  // The two coordinate forms, in place.
  State s = StandingState();
  const double p = std::sqrt(0.5);
  s[3] = 0.5, s[4] = 0.5, s[5] = 0.5, s[27] = 0.5;
  s[18] = p, s[28] = p;
  s[10] = 0.25;
  double angles27[27];
  MbStateToAngles(angles27, s.data());
  EXPECT_NEAR(angles27[18], kPi / 2, 1e-12);  // a quarter turn about x
  EXPECT_EQ(angles27[10], 0.25);
  State back = s;
  MbStateToAngles(back.data(), back.data());
  MbAnglesToState(back.data(), back.data());
  for (int i = 0; i < kMbCoordinates; ++i) EXPECT_NEAR(back[i], s[i], 1e-12) << i;
}

class MbRulesTest : public ModelTest {};

TEST_F(MbRulesTest, SettersHonourTheStateWords) {
  // Only the diagonal of an inertia is settable; a full matrix stores it without an error.
  const double full[9] = {2, 0.5, 0.6, 0.5, 3, 0.7, 0.6, 0.7, 4};
  MbSetBodyInertia(1, full);
  EXPECT_EQ(MbErrorCode(), 0);
  EXPECT_EQ(M().bodyInertia[1][0], 2.0);
  EXPECT_EQ(M().bodyInertia[1][4], 3.0);
  EXPECT_EQ(M().bodyInertia[1][8], 4.0);
  EXPECT_EQ(M().bodyInertia[1][1], 0.0);
  EXPECT_EQ(M().bodyInertia[1][3], 0.0);
  // The loop joint's vectors are those of joint 7.
  const double hip[3] = {0.1, 0.2, 0.3};
  MbSetBodyToJoint(7, hip);
  MbSetInboardToJoint(7, hip);
  EXPECT_EQ(M().loopBodyToJoint[2], 0.3);
  EXPECT_EQ(M().loopInboardToJoint[0], 0.1);
  // A fixed switch records 19 and still clears the constraint matrix; a switch of 2 turns it on.
  M().constraintMatrixReady = true;
  MbSetPrescribedMotion(1, 1, 1);
  EXPECT_EQ(MbErrorCode(), 19);
  EXPECT_FALSE(M().constraintMatrixReady);
  MbClearError();
  MbSetPrescribedMotion(0, 1, 2);
  EXPECT_EQ(MbErrorCode(), 20);
  EXPECT_EQ(M().prescribedSwitch[1], 1.0);
  MbSetPrescribedMotion(4, 5, 0);
  EXPECT_EQ(M().prescribedSwitch[20], 0.0);
}

TEST_F(MbRulesTest, StateRoutineClearsLoadsAndFlagsAsItsChangesNeed) {
  State s = Initialized();
  MbSetState(0.0, s.data(), s.data() + kMbCoordinates);
  MbAddHingeTorque(2, 2, 5.0);
  EXPECT_EQ(M().appliedHingeTorque[11], 5.0);
  MbAddHingeTorque(2, 2, 5.0);
  EXPECT_EQ(M().appliedHingeTorque[11], 10.0);
  MbFreeForces();
  MbLoopTorqueLoads();
  MbAddHingeTorque(7, 0, 2.0);
  EXPECT_EQ(M().loopHingeTorque[0], 2.0);
  EXPECT_FALSE(M().loopTorquesReady);
  EXPECT_FALSE(M().freeForcesReady);
  MbDecomposeMassMatrix();
  MbVelocityTerms();
  ASSERT_TRUE(M().massMatrixFactored);
  // The same state again: the loads are gone, the caches stay.
  MbSetState(0.0, s.data(), s.data() + kMbCoordinates);
  EXPECT_EQ(M().appliedHingeTorque[11], 0.0);
  EXPECT_EQ(M().loopHingeTorque[0], 0.0);
  EXPECT_TRUE(M().massMatrixFactored);
  EXPECT_TRUE(M().velocityTermsReady);
  // New speeds: only the velocity terms go.
  s[kMbCoordinates + 11] = 0.5;
  MbSetState(0.0, s.data(), s.data() + kMbCoordinates);
  EXPECT_TRUE(M().massMatrixFactored);
  EXPECT_TRUE(M().partialVelocitiesReady);
  EXPECT_FALSE(M().velocityTermsReady);
  EXPECT_EQ(M().prescribedVelocity[10], 0.0);
  EXPECT_EQ(M().qdot[11], 0.5);
  // A new coordinate (or time): everything goes.
  MbVelocityTerms();
  s[11] = 0.1;
  MbSetState(0.0, s.data(), s.data() + kMbCoordinates);
  EXPECT_FALSE(M().massMatrixFactored);
  EXPECT_FALSE(M().massMatrixReady);
  EXPECT_FALSE(M().partialVelocitiesReady);
  EXPECT_FALSE(M().constraintMatrixReady);
  EXPECT_FALSE(M().velocityTermsReady);
  // Right after the state routine every prescribed-motion error is 0.
  double position[21], velocity[21];
  MbPositionErrors(position);
  MbVelocityErrors(velocity);
  for (int k = 0; k < kMbPrescribed; ++k) {
    EXPECT_EQ(position[k], 0.0);
    EXPECT_EQ(velocity[k], 0.0);
  }
}

TEST_F(MbRulesTest, MassMatrixAndConstraintsOfTheDefaultModel) {
  State s = BentState();
  MbInitialize();
  MbSetState(0.0, s.data(), s.data() + kMbCoordinates);
  MbBuildMassMatrix();
  const double* mm = M().massMatrix;
  for (int i : {0, 1, 2}) EXPECT_NEAR(mm[i * 27 + i], 4.0, 1e-14);
  for (int i : {15, 16, 17}) EXPECT_NEAR(mm[i * 27 + i], 3.0, 1e-14);
  EXPECT_NEAR(mm[1], 0.0, 1e-14);
  EXPECT_NEAR(mm[2], 0.0, 1e-14);
  EXPECT_NEAR(mm[27 + 2], 0.0, 1e-14);
  for (int i = 0; i < 15; ++i)
    for (int j = 15; j < 27; ++j) EXPECT_EQ(mm[i * 27 + j], 0.0);
  // With every default switch the active prescribed speeds are 4, 5, 7, 9, 10, 19, 20, 22, 24,
  // 25; constraints 0-3 and 9-12 give zero rows, so the constraint matrix loses rank.
  MbBuildConstraintMatrix();
  int perm[21];
  double w[21], b[21] = {}, x[21];
  int rank = -1;
  MbQrSolve(21, 21, 21, M().constraintOrder, M().constraintOrder, 1e-13, w, perm, M().constraintMatrix,
            M().constraintQraux, M().constraintPivots, b, x, &rank);
  EXPECT_EQ(rank, 13);
  // The derivatives hold every active prescribed speed still, and outQ is the state's rates.
  double q[kMbCoordinates], u[kMbSpeeds];
  s[kMbCoordinates + 11] = 0.3, s[kMbCoordinates + 3] = 0.2;
  MbSetState(0.0, s.data(), s.data() + kMbCoordinates);
  MbAddHingeTorque(3, 1, 7.0);
  MbDerivatives(q, u);
  for (int d : {4, 5, 7, 9, 10, 19, 20, 22, 24, 25}) EXPECT_NEAR(u[d], 0.0, 1e-10) << d;
  for (int i = 0; i < kMbCoordinates; ++i) EXPECT_EQ(q[i], M().qdot[i]);
  double accel[21];
  MbAccelerationErrors(accel);
  EXPECT_LT(Largest(accel, 21), 1e-10);
  // The multiplier loads: a switch that is off gives no torque; the loop force on LTH is -R^T F.
  double m[21];
  for (int k = 0; k < 21; ++k) m[k] = k + 1.0;
  MbSetPrescribedMotion(0, 2, 0);
  M().loopRotation[0] = M().loopRotation[4] = M().loopRotation[8] = 1.0;
  M().loopRotation[1] = M().loopRotation[2] = M().loopRotation[3] = 0.0;
  M().loopRotation[5] = M().loopRotation[6] = M().loopRotation[7] = 0.0;
  m[18] = 1.0, m[19] = 0.0, m[20] = 0.0;
  MbSetMultiplierLoads(m);
  EXPECT_EQ(M().multiplierHingeTorque[2], 0.0);
  EXPECT_EQ(M().multiplierHingeTorque[7], 7.0);
  EXPECT_EQ(M().multiplierLoopForceLth[0], -1.0);
  EXPECT_EQ(M().multiplierLoopForceLth[1], 0.0);
}

// The multiplier method over the whole constraint matrix, solved by the rank-revealing QR: the
// speed rates and multipliers the derivatives must give, at the current state with one torque.
struct Constrained {
  std::array<double, kMbSpeeds> udot;
  std::array<double, kMbConstraints> multipliers;
};

Constrained ByPivotedQr(const State& s, double torque) {
  MbModel& m = MbInstance();
  MbSetState(0.0, s.data(), s.data() + kMbCoordinates);
  MbAddHingeTorque(2, 2, torque);
  double free[kMbSpeeds], b[kMbConstraints], velocity[kMbConstraints], position[kMbConstraints];
  MbFreeAccelerations(free);
  MbAccelerationResults();
  MbAccelerationErrors(b);
  MbVelocityErrors(velocity);
  MbPositionErrors(position);
  for (int k = 0; k < kMbConstraints; ++k)
    b[k] = -b[k] - m.velocityStabilization * velocity[k] - m.positionStabilization * position[k];
  MbBuildConstraintMatrix();
  Constrained out;
  double w[kMbConstraints];
  int perm[kMbConstraints];
  MbQrSolve(21, 21, 21, m.constraintOrder, m.constraintOrder, 1e-13, w, perm, m.constraintMatrix, m.constraintQraux,
            m.constraintPivots, b, out.multipliers.data(), nullptr);
  MbSetMultiplierLoads(out.multipliers.data());
  MbMultiplierForces();
  double x[kMbSpeeds];
  MbMassSolve(x, m.rightHandSide);
  for (int i = 0; i < kMbSpeeds; ++i) out.udot[i] = free[i] + x[i];
  return out;
}

TEST_F(MbRulesTest, HeldSpeedsEliminatedGiveTheRatesAndMultipliersOfTheWholeConstraintMatrix) {
  State bent = BentState(), standing = StandingState();
  for (State* s : {&bent, &standing})
    for (int i = 0; i < kMbSpeeds; ++i) (*s)[kMbCoordinates + i] = 0.05 * std::sin(i + 1.0);
  const double atRightHip[3] = {0.5, 0.0, -0.5};
  const struct {
    const char* what;
    const State* state;
    int feet;  // 0 default switches, 1 the right foot held, 2 both feet held
    double stabilization;
    const double* loopPoint;  // the left foot on the right one and the left hip on the right, or null
    bool dependent;           // the loop rows are dependent on the held speeds' rows
  } cases[] = {
      {"default switches (zero rows)", &bent, 0, 0.0, nullptr, false},
      {"the right foot held", &bent, 1, 0.0, nullptr, false},
      {"both feet held", &bent, 2, 0.0, nullptr, false},
      {"both feet held, stabilised", &bent, 2, 3.0, nullptr, false},
      {"both feet held, standing", &standing, 2, 0.0, nullptr, false},
      // Both legs straight on one foot and under one hip: the loop can move the hip only sideways.
      {"straight legs under one hip", &standing, 2, 0.0, atRightHip, true},
  };
  for (const auto& c : cases) {
    MbScopedModel fresh;
    for (int i = 0; i < 6; ++i) {
      fresh.Model().rightFootPrescribed[i] = c.feet >= 1;
      fresh.Model().leftFootPrescribed[i] = c.feet >= 2;
    }
    if (c.loopPoint != nullptr) {
      const double onRightFoot[3] = {0.0, 0.0, 0.0};
      MbSetInboardToJoint(4, onRightFoot);
      MbSetInboardToJoint(7, c.loopPoint);
    }
    MbInitialize();
    if (c.feet > 0) {
      for (int axis = 0; axis < 6; ++axis) {
        MbSetPrescribedMotion(0, axis, 1);
        MbSetPrescribedMotion(4, axis, c.feet >= 2);
      }
    }
    fresh.Model().velocityStabilization = c.stabilization;
    fresh.Model().positionStabilization = c.stabilization * c.stabilization;
    const Constrained expected = ByPivotedQr(*c.state, 20.0);
    double q[kMbCoordinates], u[kMbSpeeds];
    // The plain method the derivative's benchmark compares with is this multiplier method.
    MbSetState(0.0, c.state->data(), c.state->data() + kMbCoordinates);
    MbAddHingeTorque(2, 2, 20.0);
    MbDerivativesThroughConstraintMatrix(q, u);
    for (int i = 0; i < kMbSpeeds; ++i) ASSERT_EQ(u[i], expected.udot[i]) << c.what << " " << i;
    MbSetState(0.0, c.state->data(), c.state->data() + kMbCoordinates);
    MbAddHingeTorque(2, 2, 20.0);
    MbDerivatives(q, u);
    ASSERT_EQ(MbErrorCode(), 0) << c.what;
    double b[kMbConstraints] = {}, delta[kMbSpeeds], multipliers[kMbConstraints];
    EXPECT_EQ(MbSolveHeldSpeeds(b, delta, multipliers), !c.dependent) << c.what;
    // Dependent rows keep the rank-revealing solve itself, to the last bit.
    const double tolerance = c.dependent ? 0.0 : 1e-11;
    double scale = 1.0, load = 1.0;
    for (int i = 0; i < kMbSpeeds; ++i) scale = std::max(scale, std::fabs(expected.udot[i]));
    for (int k = 0; k < kMbConstraints; ++k) load = std::max(load, std::fabs(expected.multipliers[k]));
    for (int i = 0; i < kMbSpeeds; ++i) EXPECT_NEAR(u[i], expected.udot[i], tolerance * scale) << c.what << " " << i;
    for (int k = 0; k < kMbConstraints; ++k)
      EXPECT_NEAR(MbInstance().multipliers[k], expected.multipliers[k], tolerance * load) << c.what << " " << k;
    if (c.dependent) continue;
    // Independent rows: every held speed keeps its prescribed rate and the loop stays closed.
    double accel[kMbConstraints];
    MbAccelerationErrors(accel);
    EXPECT_LT(Largest(accel, kMbConstraints - 3), 1e-12) << c.what;
    if (c.stabilization == 0.0) EXPECT_LT(Largest(accel, kMbConstraints), 1e-10) << c.what;
  }
}

TEST_F(MbRulesTest, QueriesOfGroundAndBodies) {
  SetStanding();
  const double p[3] = {0.1, -0.2, 0.3};
  double out[9];
  MbPointPosition(p, -1, out);
  EXPECT_EQ((std::array<double, 3>{out[0], out[1], out[2]}), (std::array<double, 3>{0.1, -0.2, 0.3}));
  MbBodyOrientation(-1, out);
  EXPECT_EQ(out[0] + out[4] + out[8], 3.0);
  MbTransformVector(p, 2, out, 2);
  EXPECT_EQ(out[1], -0.2);
  // HAT turned a quarter about the vertical: its x axis is the laboratory's y.
  const double x[3] = {1, 0, 0};
  MbTransformVector(x, kMbHat, out, -1);
  EXPECT_NEAR(out[0], 0.0, 1e-15);
  EXPECT_NEAR(out[1], 1.0, 1e-15);
  MbTransformVector(out, -1, out, kMbHat);
  EXPECT_NEAR(out[0], 1.0, 1e-15);
  // HAT's mass centre stands over the middle of the two feet, 3 up.
  const double centre[3] = {0, 0, 0};
  MbPointPosition(centre, kMbHat, out);
  EXPECT_NEAR(out[1], -0.5, 1e-15);
  EXPECT_NEAR(out[2], 3.0, 1e-15);
  EXPECT_EQ(MbErrorCode(), 0);
}

TEST_F(MbRulesTest, DriversEdgeCases) {
  // Every variable locked: nothing moves, err 1 unless the pose already satisfies the constraints.
  int lock[27];
  std::fill(std::begin(lock), std::end(lock), 1);
  State bent = BentState();
  const State start = bent;
  MbInitialize();
  int err = -1, count = 0;
  MbAssemble(lock, &err, 0.0, 1e-6, &count, bent.data());
  EXPECT_EQ(err, 1);
  for (int i = 0; i < kMbCoordinates; ++i) EXPECT_NEAR(bent[i], start[i], 1e-15) << i;
  State standing = StandingState();
  MbAssemble(lock, &err, 0.0, 1e-6, &count, standing.data());
  EXPECT_EQ(err, 0);
  EXPECT_EQ(count, 2);
  // Out of reach with the feet locked: the search stalls (err 1). A hip 100 m away: the feet
  // could slide there, but not within 1000 evaluations (err 2).
  int feet[27] = {};
  for (int i = 0; i < 6; ++i) feet[i] = feet[15 + i] = 1;
  const struct {
    double reach;
    const int* locks;
    int err;
  } far[] = {{-5.0, feet, 1}, {-100.0, lock, 1}, {-100.0, nullptr, 2}};
  const int none[27] = {};
  for (const auto& f : far) {
    MbScopedModel fresh;
    const double hip[3] = {f.reach, 0.0, -0.5};
    MbSetInboardToJoint(7, hip);
    MbInitialize();
    State s = BentState();
    MbAssemble(f.locks != nullptr ? f.locks : none, &err, 0.0, 1e-6, &count, s.data());
    EXPECT_EQ(err, f.err) << f.reach;
    EXPECT_EQ(count >= 1000, f.err == 2) << count;
    EXPECT_EQ(MbErrorCode(), 0);
  }
  // A model that was not initialised: the state routine refuses every state, and the assembly
  // says so with err 4 rather than a result.
  {
    MbScopedModel fresh;
    State s = StandingState();
    MbAssemble(feet, &err, 0.0, 1e-6, &count, s.data());
    EXPECT_EQ(err, kMbErrRecorded);
    EXPECT_EQ(MbErrorCode(), 22);
    EXPECT_EQ(MbErrorRoutine(), 8);
  }
  // dt = 0 only evaluates the derivatives: time and state stay; err 3 where the state is refused.
  State s = StandingState();
  MbInitialize();
  State ds{};
  double time = 0.25;
  int first = 1;
  MbMotionStep(&err, 0.0, 1e-4, 1e-4, ds.data(), s.data(), &first, &time);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(time, 0.25);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(MbInstance().stage, 3);
  State open = BentState();  // the loop is not closed: its position error exceeds ctol
  first = 1;
  MbMotionStep(&err, 0.0, 1e-4, 1e-4, ds.data(), open.data(), &first, &time);
  EXPECT_EQ(err, 3);
  EXPECT_EQ(open, BentState());
  // An applied torque on a fourth Euler parameter is refused inside the step, which then gives
  // err 4 rather than results.
  MbInitialize();
  MbInstance().appliedTorqueJoint = 0;
  MbInstance().appliedTorqueAxis = 6;
  MbInstance().appliedTorqueValue = 3.0;
  s = StandingState();
  first = 1;
  MbMotionStep(&err, 0.001, 1e-4, 1e-4, ds.data(), s.data(), &first, &time);
  EXPECT_EQ(err, kMbErrRecorded);
  EXPECT_EQ(MbErrorCode(), 18);
  EXPECT_EQ(MbErrorRoutine(), 10);
}

}  // namespace
