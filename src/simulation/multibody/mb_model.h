// The multibody model of the induced-acceleration analysis and the module state its routines
// share: seven bodies in two chains that start at the feet ("RFT", "RSK", "RTH", "HAT" and "LFT",
// "LSK", "LTH"), each foot joined to the laboratory (body -1, "LAB") by a six-degree-of-freedom
// joint, the chains closed at the left hip by a loop joint. One MbModel holds the parameters with
// their state words, the state arrays, the stage word, the computed-flags, the error record and
// the work areas of the root finder and the integrator. The Mb routines work on one process-wide
// instance; tests swap in a fresh one (MbScopedModel), so that nothing carries over.
#pragma once

#include "simulation/multibody/mb_root_finder.h"

namespace kw::multibody {

inline constexpr int kMbBodies = 7;
inline constexpr int kMbJoints = 8;  // 7 tree joints, then the loop joint
inline constexpr int kMbTreeJoints = 7;
inline constexpr int kMbSpeeds = 27;
inline constexpr int kMbCoordinates = 29;
inline constexpr int kMbConstraints = 21;
inline constexpr int kMbPrescribed = 18;
inline constexpr int kMbStateSize = kMbCoordinates + kMbSpeeds;
inline constexpr int kMbLoopJoint = 7;
inline constexpr int kMbHat = 3;
inline constexpr int kMbLth = 6;
// A joint without a fourth Euler parameter.
inline constexpr int kMbNoEulerParameter = -104;

// Stage word.
enum MbStage : int { kMbParametersChanged = 0, kMbInitialized = 1, kMbStateSet = 2, kMbDerivativesDone = 3 };

// Routine numbers of the error record.
enum MbRoutine : int {
  kMbRoutineSetMass = 2,
  kMbRoutineSetInertia = 3,
  kMbRoutineSetBodyToJoint = 4,
  kMbRoutineSetInboardToJoint = 5,
  kMbRoutineInitialize = 7,
  kMbRoutineSetState = 8,
  kMbRoutineAddHingeTorque = 10,
  kMbRoutineEquations = 17,  // mass matrix, its factors, derivatives
  kMbRoutinePointPosition = 21,
  kMbRoutineBodyOrientation = 23,
  kMbRoutineTransformVector = 25,
  kMbRoutinePositionErrors = 26,
  kMbRoutineVelocityErrors = 27,
  kMbRoutineReactionLoads = 31,
  kMbRoutineAngularAcceleration = 33,
  kMbRoutineAccelerationErrors = 35,
  kMbRoutineSpeedIndex = 36,
  kMbRoutinePrescribedMotion = 37,
  kMbRoutineJointInfo = 48,
};

// Error codes.
enum MbErrorCode : int {
  kMbErrorZeroAxis = 1,
  kMbErrorEulerNorm = 14,
  kMbErrorBody = 15,
  kMbErrorJoint = 16,
  kMbErrorAxisRange = 17,
  kMbErrorAxis = 18,
  kMbErrorFixed = 19,
  kMbErrorSwitchValue = 20,
  kMbErrorNotInitialized = 22,
  kMbErrorNeedsState = 23,
  kMbErrorNeedsDerivatives = 24,
  // 25 .. 36: a parameter the model requires that has not been set, by parameter (the order of
  // MbModel's parameters); 32 and 33 are the two stabilisation factors.
  kMbErrorUnsetGravity = 25,
  kMbErrorUnsetVelocityStabilization = 32,
  kMbErrorUnsetPositionStabilization = 33,
  kMbErrorMassMatrix = 47,
};

struct MbModel {
  MbModel();

  // --- Parameters, each component with its state word (0 fixed, 3 set, 1 required but unset) ---
  double gravity[3];
  int gravityState[3];
  double bodyMass[kMbBodies];
  int bodyMassState[kMbBodies];
  double bodyInertia[kMbBodies][9];  // about the mass centre, body frame; only the diagonal is used
  int bodyInertiaState[kMbBodies][9];
  double jointAxis[kMbSpeeds][3];
  int jointAxisState[kMbSpeeds][3];
  double bodyToJoint[kMbTreeJoints][3];     // outboard mass centre to the joint, outboard frame
  int bodyToJointState[kMbTreeJoints][3];
  double inboardToJoint[kMbTreeJoints][3];  // inboard mass centre (the origin for the feet) to the joint
  int inboardToJointState[kMbTreeJoints][3];
  double prescribedSwitch[kMbSpeeds];       // 1.0 on, 0.0 off
  int prescribedSwitchState[kMbSpeeds];
  double velocityStabilization;
  int velocityStabilizationState;
  double positionStabilization;
  int positionStabilizationState;
  double loopJointAxis[3][3];
  int loopJointAxisState[3][3];
  double loopBodyToJoint[3];     // LTH's mass centre to the left hip, LTH frame
  int loopBodyToJointState[3];
  double loopInboardToJoint[3];  // HAT's mass centre to the left hip, HAT frame
  int loopInboardToJointState[3];

  // --- The analysis slots ---
  int rightFootPrescribed[6];
  int leftFootPrescribed[6];
  int appliedTorqueJoint;
  int appliedTorqueAxis;
  double appliedTorqueValue;

  // --- Stage word, computed-flags, error record ---
  int stage;
  bool partialVelocitiesReady;
  bool velocityTermsReady;
  bool massMatrixReady;
  bool massMatrixFactored;
  bool constraintMatrixReady;
  bool loopTorquesReady;
  bool freeForcesReady;
  bool stateStored;  // false until the first state after an initialisation
  int errorCode;
  int errorRoutine;

  // --- Derived constants of the initialisation ---
  double bodyWeight[kMbBodies][3];  // m g, laboratory frame

  // --- State ---
  double time;
  double q[kMbCoordinates];
  double qNormalized[kMbCoordinates];  // q with both sets of Euler parameters normalised
  double u[kMbSpeeds];
  double qdot[kMbCoordinates];
  double udot[kMbSpeeds];

  // --- Kinematics of the state (laboratory frame unless said otherwise) ---
  double bodyOrientation[kMbBodies][9];  // body-frame components to ground components
  double bodyPosition[kMbBodies][3];     // mass centres
  double bodyAngularVelocity[kMbBodies][3];
  double bodyVelocity[kMbBodies][3];
  double jointPoint[kMbTreeJoints][3];
  double axisDirection[kMbSpeeds][3];   // the rotation axis of each rotational speed
  double axisFrameRate[kMbSpeeds][3];   // angular velocity of the frame each gimbal axis turns in
  // Partial velocities of the mass centres and partial angular velocities, body frames.
  double partialVelocity[kMbBodies][kMbSpeeds][3];
  double partialAngularVelocity[kMbBodies][kMbSpeeds][3];
  // The same in the laboratory frame (work of the partial velocities).
  double labPartialVelocity[kMbBodies][kMbSpeeds][3];
  double labPartialAngularVelocity[kMbBodies][kMbSpeeds][3];
  // Velocity-product accelerations (the parts that do not depend on the speed rates), body frames.
  double velocityTermAngular[kMbBodies][3];
  double velocityTermLinear[kMbBodies][3];
  // Loop joint: R carries LTH-frame components into HAT's frame; p is LTH's hip point from HAT's
  // mass centre, HAT frame; the closure's position and velocity errors, HAT frame.
  double loopRotation[9];
  double loopPoint[3];
  // LTH's hip point from LTH's mass centre and from HAT's, laboratory frame.
  double loopHipArm[3];
  double loopHipOffset[3];
  double loopPositionError[3];
  double loopVelocityError[3];

  // --- Loads ---
  double appliedHingeTorque[kMbSpeeds];
  double loopHingeTorque[3];
  double appliedBodyForce[kMbBodies][3];   // at the mass centre, body frame
  double appliedBodyTorque[kMbBodies][3];  // body frame
  double loopTorqueHat[3];  // the loop joint's hinge torques on HAT (HAT frame) and LTH (LTH frame)
  double loopTorqueLth[3];
  double multiplierHingeTorque[kMbSpeeds];
  double multiplierLoopForceHat[3];
  double multiplierLoopTorqueHat[3];
  double multiplierLoopForceLth[3];
  double multiplierLoopTorqueLth[3];
  double prescribedPosition[kMbSpeeds];
  double prescribedVelocity[kMbSpeeds];
  double prescribedAcceleration[kMbSpeeds];

  // --- Equations ---
  double freeForces[kMbSpeeds];
  double rightHandSide[kMbSpeeds];
  double massMatrix[kMbSpeeds * kMbSpeeds];  // upper triangle
  double massFactorL[kMbSpeeds * kMbSpeeds];
  double massFactorD[kMbSpeeds];             // inverse pivots
  int speedOrder[kMbSpeeds];
  double lduWork[kMbSpeeds * kMbSpeeds];
  double lduPivots[kMbSpeeds];
  double constraintMatrix[kMbConstraints * kMbConstraints];  // with its QR factors
  double constraintQraux[kMbConstraints];
  int constraintPivots[kMbConstraints];
  int constraintOrder[kMbConstraints];
  double constraintRowsY[kMbConstraints][kMbSpeeds];
  double constraintRowsZ[kMbConstraints][kMbSpeeds];
  double constraintRow[kMbSpeeds];
  double multipliers[kMbConstraints];
  double bodyAngularAcceleration[kMbBodies][3];  // body frames
  double bodyLocalAcceleration[kMbBodies][3];    // mass centres, body frames
  double loopAccelerationError[3];

  // --- Drivers ---
  double motionStepSize;
  double integratorWork[6 * kMbStateSize];
  MbRootFinderStorage<kMbConstraints, kMbSpeeds> rootFinder;
  double assemblyResidual[kMbConstraints];
};

// The process-wide instance (a model with the defaults until one is swapped in).
MbModel& MbInstance();
// Makes model the process-wide instance (null: the built-in one); returns the previous one.
MbModel* MbSetInstance(MbModel* model);

// A fresh model with the defaults, the process-wide instance while this lives.
class MbScopedModel {
 public:
  MbScopedModel() : previous_(MbSetInstance(&model_)) {}
  ~MbScopedModel() { MbSetInstance(previous_); }
  MbScopedModel(const MbScopedModel&) = delete;
  MbScopedModel& operator=(const MbScopedModel&) = delete;
  MbModel& Model() { return model_; }

 private:
  MbModel model_;
  MbModel* previous_;
};

// --- The fixed structure ---
inline constexpr const char* kMbBodyNames[kMbBodies] = {"RFT", "RSK", "RTH", "HAT", "LFT", "LSK", "LTH"};
inline constexpr const char* kMbJointNames[kMbJoints] = {"RFTGND", "RANK",  "RKNEE", "RHIP",
                                                         "LFTGND", "LANK", "LKNEE", "LHIP"};
inline constexpr int kMbJointKind[kMbJoints] = {6, 3, 3, 3, 6, 3, 3, 3};
inline constexpr int kMbJointInboard[kMbJoints] = {-1, 0, 1, 2, -1, 4, 5, 3};
inline constexpr int kMbJointOutboard[kMbJoints] = {0, 1, 2, 3, 4, 5, 6, 6};
inline constexpr int kMbJointAxes[kMbJoints] = {6, 3, 3, 3, 6, 3, 3, 3};
inline constexpr int kMbJointFirstSpeed[kMbJoints] = {0, 6, 9, 12, 15, 21, 24, 0};
// The speeds a body's velocity depends on: its chain's first speed up to this end.
inline constexpr int kMbBodyChainBegin[kMbBodies] = {0, 0, 0, 0, 15, 15, 15};
inline constexpr int kMbBodySpeedEnd[kMbBodies] = {6, 9, 12, 15, 21, 24, 27};
// The constrained speed of each prescribed-motion constraint.
inline constexpr int kMbPrescribedSpeed[kMbPrescribed] = {0, 1, 2, 3, 4, 5, 7, 9, 10, 15, 16, 17, 18, 19, 20, 22, 24, 25};

// True for the speeds whose switch can be turned off (those of the two foot joints).
inline bool MbSwitchableSpeed(int speed) { return speed < 6 || (speed >= 15 && speed < 21); }

// True while the prescribed motion of speed d is switched off: its constraint then has a zero row,
// no error and no load.
inline bool MbPrescriptionOff(const MbModel& m, int d) {
  return MbSwitchableSpeed(d) && m.prescribedSwitch[d] == 0.0;
}

// Records code and routine when the record is empty (the first error stays).
void MbRecordError(int code, int routine);
// Clears the error record.
void MbClearError();
// The error record.
int MbErrorCode();
int MbErrorRoutine();

// True at stage 2 or 3; otherwise records code 23 for the routine.
bool MbHasState(int routine);
// True at stage 3; otherwise records code 24 for the routine.
bool MbHasDerivatives(int routine);

// 0 when joint is 0-7 and axis a valid axis number of it (for kinds 4, 6 and 21 one more than its
// speeds: the fourth Euler parameter), else 1 after recording 16, 17 or 18 for the routine.
int MbCheckJointAxis(int joint, int axis, int routine);
// The position of a joint's axis in the coordinate and speed arrays (the fourth Euler parameter's
// coordinate for that axis number; the loop joint's own index space 0-2); 0 when the check fails.
int MbSpeedIndex(int joint, int axis);

}  // namespace kw::multibody
