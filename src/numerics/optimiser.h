#pragma once

#include <list>

#include "numerics/checked_matrix.h"

// The function to minimise: a plain function called as f(0, point, nullptr).
class ObjectiveFunction {
 public:
  using Function = double (*)(int, const double*, double*);

  explicit ObjectiveFunction(int variables) : variableCount(variables) {}
  virtual ~ObjectiveFunction() = default;

  double Evaluate(const CVector& x);
  // Central differences with step gradientStep in each coordinate (2n evaluations).
  CVector Gradient(const CVector& x);

  int variableCount;
  double gradientStep = 0.001;
  int evaluationCount = 0;
  int evaluationLimit = 100000;
  double lastValue = 0.0;
  Function objective = nullptr;
};

// Base of the optimisers: objective (not owned), recent-value history, stopping parameters,
// iterate and box bounds.
class COptima {
 public:
  explicit COptima(ObjectiveFunction* objective);
  virtual ~COptima() = default;

  // Drops the oldest value and puts `value` first; the length stays constant.
  void PushHistory(double value);
  // True when |value - v| <= tolerance for every v in the history.
  bool HistoryConverged(double value) const;

  ObjectiveFunction* objective;
  std::list<double> history;
  int maximumIterations = 1000;
  int iterationCount = 0;
  int historyLength = 4;
  double tolerance = 1e-6;
  CVector x;
  CVector lowerBounds;
  CVector upperBounds;
};

// Quasi-Newton minimiser: inverse-Hessian approximation mixing two rank-two updates, finite-difference
// gradient and a backtracking line search. An iteration whose line search finds no admissible step
// is counted in stepFailures (the caller reports it).
class QuasiNewton : public COptima {
 public:
  explicit QuasiNewton(ObjectiveFunction* objective) : COptima(objective) {}

  // True when a convergence test passed, false when the iteration limit was reached; x holds the
  // final point either way.
  bool Minimize();

  double mixingWeight = 0.6180339887;
  // Iterations of the last runs in which no trial step of the line search was admissible, and the
  // largest objective value at which that happened (a stall at a minimum is no failure: a caller
  // whose objective cannot go below 0 may take a value within the tolerance as one).
  int stepFailures = 0;
  double largestStallValue = 0.0;

  // The inverse Hessian after a step s with gradient change y: the two rank-two updates mixed by
  // mixingWeight, or the identity scaled by 1/|f| when s^T y is not positive enough.
  Matrix UpdatedInverseHessian(const Matrix& h, const CVector& s, const CVector& y, double f) const;

 private:
  Matrix ScaledIdentity(double f) const;
};
