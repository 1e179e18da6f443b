/*
 * Holds the model that the module's routines work on, with its default values, its first-error
 * record, the stage checks and the mapping from joint and axis to index. Everything goes through
 * MbInstance, so errors and stage belong to whichever model is selected at the time. The check
 * functions record the fault themselves, and the caller only has to return.
 */
#include "simulation/multibody/mb_model.h"

#include <cstring>
#include <initializer_list>

namespace kw::multibody {

namespace {

MbModel g_BuiltInModel;
MbModel* g_Model = nullptr;

void SetVector(double* out, double x, double y, double z) {
  out[0] = x, out[1] = y, out[2] = z;
}

}  // namespace

MbModel::MbModel() {
  // Every array starts at zero; then the defaults.
  std::memset(static_cast<void*>(this), 0, sizeof(MbModel));
  // The defaults must follow the memset, which would wipe them.
  SetVector(gravity, 0.0, 0.0, -9.80665);
  gravityState[2] = 3;
  for (int b = 0; b < kMbBodies; ++b) {
    bodyMass[b] = 1.0;
    bodyMassState[b] = 3;
    for (int k : {0, 4, 8}) {
      bodyInertia[b][k] = 1.0;
      bodyInertiaState[b][k] = 3;
    }
  }
  for (int chain : {0, 15}) {
    for (int k = 0; k < 3; ++k) {
      jointAxis[chain + k][k] = 1.0;
      for (int c = 0; c < 3; ++c) jointAxisState[chain + k][c] = 3;
    }
  }
  // The three hinge axes of these joints default to -z, -y and -x, in speed order.
  for (int j : {1, 2, 3, 5, 6}) {
    const int first = kMbJointFirstSpeed[j];
    SetVector(jointAxis[first], 0.0, 0.0, -1.0);
    SetVector(jointAxis[first + 1], 0.0, -1.0, 0.0);
    SetVector(jointAxis[first + 2], -1.0, 0.0, 0.0);
    for (int k = 0; k < 3; ++k)
      for (int c = 0; c < 3; ++c) jointAxisState[first + k][c] = 3;
  }
  SetVector(bodyToJoint[1], 0.0, 0.0, -0.5);
  SetVector(bodyToJoint[2], 0.0, 0.0, -0.5);
  SetVector(bodyToJoint[3], 0.5, 0.0, -0.5);
  SetVector(bodyToJoint[5], 0.0, 0.0, -0.5);
  SetVector(bodyToJoint[6], 0.0, 0.0, -0.5);
  SetVector(inboardToJoint[1], 0.0, 0.0, 0.5);
  SetVector(inboardToJoint[2], 0.0, 0.0, 0.5);
  SetVector(inboardToJoint[3], 0.0, 0.0, 0.5);
  SetVector(inboardToJoint[4], 0.0, -1.0, 0.0);
  SetVector(inboardToJoint[5], 0.0, 0.0, 0.5);
  SetVector(inboardToJoint[6], 0.0, 0.0, 0.5);
  for (int j = 0; j < kMbTreeJoints; ++j)
    for (int c = 0; c < 3; ++c) bodyToJointState[j][c] = inboardToJointState[j][c] = 3;
  // The same five places in both chains: 4, 5, 7, 9, 10 and, 15 further on, 19, 20, 22, 24, 25.
  for (int d : {4, 5, 7, 9, 10, 19, 20, 22, 24, 25}) prescribedSwitch[d] = 1.0;
  for (int d = 0; d < kMbSpeeds; ++d) prescribedSwitchState[d] = MbSwitchableSpeed(d) ? 3 : 0;
  // Both gains stay 0, so MbDerivatives adds no stabilization; a state of 1 would make it record
  // an error.
  velocityStabilizationState = 3;
  positionStabilizationState = 3;
  SetVector(loopJointAxis[0], 0.0, 0.0, -1.0);
  SetVector(loopJointAxis[1], 0.0, -1.0, 0.0);
  SetVector(loopJointAxis[2], -1.0, 0.0, 0.0);
  for (int k = 0; k < 3; ++k) {
    for (int c = 0; c < 3; ++c) loopJointAxisState[k][c] = 3;
    loopBodyToJointState[k] = loopInboardToJointState[k] = 3;
  }
  SetVector(loopBodyToJoint, 0.0, 0.0, 0.5);
  SetVector(loopInboardToJoint, -0.5, 0.0, -0.5);
  // The solvers take these orders even for smaller subsystems, so speedOrder must stay the
  // identity.
  for (int i = 0; i < kMbSpeeds; ++i) speedOrder[i] = i;
  for (int i = 0; i < kMbConstraints; ++i) constraintOrder[i] = i;
  // The scalar Euler parameters of the two foot joints: with zero vector parts, 1 gives a unit
  // quaternion, the identity orientation.
  q[27] = q[28] = 1.0;
  qNormalized[27] = qNormalized[28] = 1.0;
}

MbModel& MbInstance() { return g_Model != nullptr ? *g_Model : g_BuiltInModel; }

// Null selects the built-in model again. The result may be null too; pass it back to restore the
// earlier selection.
MbModel* MbSetInstance(MbModel* model) {
  MbModel* previous = g_Model;
  g_Model = model;
  return previous;
}

void MbRecordError(int code, int routine) {
  MbModel& m = MbInstance();
  if (m.errorCode != 0) return;
  m.errorCode = code;
  m.errorRoutine = routine;
}

void MbClearError() {
  MbModel& m = MbInstance();
  m.errorCode = 0;
  m.errorRoutine = 0;
}

int MbErrorCode() { return MbInstance().errorCode; }
int MbErrorRoutine() { return MbInstance().errorRoutine; }

bool MbHasState(int routine) {
  const int stage = MbInstance().stage;
  if (stage == kMbStateSet || stage == kMbDerivativesDone) return true;
  MbRecordError(kMbErrorNeedsState, routine);
  return false;
}

bool MbHasDerivatives(int routine) {
  if (MbInstance().stage == kMbDerivativesDone) return true;
  MbRecordError(kMbErrorNeedsDerivatives, routine);
  return false;
}

// The joint is checked first because it indexes the tables below.
int MbCheckJointAxis(int joint, int axis, int routine) {
  if (joint < 0 || joint >= kMbJoints) {
    MbRecordError(kMbErrorJoint, routine);
    return 1;
  }
  if (axis < 0 || axis > 6) {
    MbRecordError(kMbErrorAxisRange, routine);
    return 1;
  }
  const int kind = kMbJointKind[joint];
  const bool euler = kind == 4 || kind == 6 || kind == 21;
  // Euler kinds accept one axis number more, for the fourth parameter: with six axes, last is 6 -
  // 1 + 1 = 6.
  const int last = kMbJointAxes[joint] - 1 + (euler ? 1 : 0);
  if (axis > last) {
    MbRecordError(kMbErrorAxis, routine);
    return 1;
  }
  return 0;
}

// A rejected pair yields 0, also a valid index, so callers check beforehand, as MbAddHingeTorque
// does.
int MbSpeedIndex(int joint, int axis) {
  if (MbCheckJointAxis(joint, axis, kMbRoutineSpeedIndex) != 0) return 0;
  const int kind = kMbJointKind[joint];
  // Fourth parameters sit behind the 27 speed-numbered coordinates.
  if ((kind == 4 && axis == 3) || ((kind == 6 || kind == 21) && axis == 6)) return joint == 0 ? 27 : 28;
  return kMbJointFirstSpeed[joint] + axis;
}

}  // namespace kw::multibody
