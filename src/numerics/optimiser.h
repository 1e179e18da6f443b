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
  // Central differences with step 0.001 in each coordinate (2n evaluations).
  CVector Gradient(const CVector& x);

  int variableCount;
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
// gradient and a backtracking line search. Diagnostics go to standard output.
class QuasiNewton : public COptima {
 public:
  explicit QuasiNewton(ObjectiveFunction* objective) : COptima(objective) {}

  // True when a convergence test passed, false when the iteration limit was reached; x holds the
  // final point either way.
  bool Minimize();

  double mixingWeight = 0.6180339887;

 private:
  Matrix ScaledIdentity(double f) const;
  Matrix UpdatedInverseHessian(const Matrix& h, const CVector& s, const CVector& y, double f) const;
};
