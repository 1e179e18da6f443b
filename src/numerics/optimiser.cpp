#include "numerics/optimiser.h"

#include <cmath>
#include <stdexcept>
#include <vector>

double ObjectiveFunction::Evaluate(const CVector& x) {
  ++evaluationCount;
  lastValue = 0.0;
  std::vector<double> point(static_cast<std::size_t>(variableCount < 0 ? 0 : variableCount));
  for (int i = 0; i < variableCount; ++i) point[static_cast<std::size_t>(i)] = x[i];
  lastValue = objective ? objective(0, point.data(), nullptr) : 0.0;
  return lastValue;
}

CVector ObjectiveFunction::Gradient(const CVector& x) {
  const double h = gradientStep;
  CVector g(variableCount);
  CVector probe(x.length());
  for (int j = 0; j < variableCount; ++j) {
    probe = x;
    probe[j] = x[j] + h;
    const double up = Evaluate(probe);
    probe[j] = x[j] - h;
    const double down = Evaluate(probe);
    g[j] = (up - down) / (2.0 * h);
  }
  return g;
}

COptima::COptima(ObjectiveFunction* objectiveFunction)
    : objective(objectiveFunction),
      x(objectiveFunction->variableCount),
      lowerBounds(objectiveFunction->variableCount),
      upperBounds(objectiveFunction->variableCount) {
  for (int i = 0; i < lowerBounds.length(); ++i) {
    lowerBounds[i] = -1e9;
    upperBounds[i] = 1e9;
  }
  history.assign(static_cast<std::size_t>(historyLength), 1e6);
}

void COptima::PushHistory(double value) {
  if (!history.empty()) history.pop_back();
  history.push_front(value);
}

bool COptima::HistoryConverged(double value) const {
  for (double v : history)
    if (!(std::fabs(value - v) <= tolerance)) return false;
  return true;
}

Matrix QuasiNewton::ScaledIdentity(double f) const {
  // A zero objective would give an infinite scale: use the small-value scale instead.
  const double scale = std::fabs(f) >= 1e-5 ? 1.0 / std::fabs(f) : 1e-5;
  Matrix h(x.length(), x.length());
  h.setIdentity();
  h *= scale;
  return h;
}

Matrix QuasiNewton::UpdatedInverseHessian(const Matrix& h, const CVector& s, const CVector& y,
                                          double f) const {
  const double sy = scalar_product(s, y);
  if (sy < 1e-8) return ScaledIdentity(f);
  const int n = h.rows();
  if (h.columns() != n || s.length() != n) throw std::invalid_argument("Error! Inner dimensions must agree!");
  // Every product with H in the two updates is an outer product of H y and y^T H, so the update
  // costs O(n^2): H y y^T H = (H y)(y^T H), H y s^T = (H y) s^T, s y^T H = s (y^T H).
  std::vector<double> hy(static_cast<std::size_t>(n)), yh(static_cast<std::size_t>(n));
  double yhy = 0.0;
  for (int i = 0; i < n; ++i) {
    double row = 0.0, column = 0.0;
    for (int j = 0; j < n; ++j) {
      row += h(i, j) * y[j];
      column += y[j] * h(j, i);
    }
    hy[static_cast<std::size_t>(i)] = row;
    yh[static_cast<std::size_t>(i)] = column;
  }
  for (int i = 0; i < n; ++i) yhy += y[i] * hy[static_cast<std::size_t>(i)];

  // First update: H + s s^T / s^T y - H y y^T H / y^T H y.
  // Second update: H + c s s^T - (H y s^T + s y^T H) / s^T y, c = (1 + y^T H y) / (s^T y)^2.
  const double c = (1.0 + yhy) / (sy * sy);
  Matrix mixed(n, n);
  for (int j = 0; j < n; ++j) {
    const double sj = s[j], yhj = yh[static_cast<std::size_t>(j)];
    for (int i = 0; i < n; ++i) {
      const double hij = h(i, j), si = s[i], hyi = hy[static_cast<std::size_t>(i)];
      const double first = hij + si * sj * (1.0 / sy) - hyi * yhj * (1.0 / yhy);
      const double second = hij + si * sj * c - (hyi * sj + si * yhj) * (1.0 / sy);
      mixed(i, j) = second * mixingWeight + first * (1.0 - mixingWeight);
    }
  }
  return mixed;
}

bool QuasiNewton::Minimize() {
  constexpr double kStepRatio = 0.6180339887;
  CVector current(x);
  double f = objective->Evaluate(current);
  CVector g = objective->Gradient(current);
  Matrix h = ScaledIdentity(f);

  while (iterationCount < maximumIterations) {
    const CVector previous(current);
    const CVector previousGradient(g);
    const double previousValue = f;
    PushHistory(previousValue);

    const CVector d = (h * previousGradient) * -1.0;
    const double gd = scalar_product(previousGradient, d);
    bool admissible = false;
    for (int k = 0; k < 60; ++k) {
      const double alpha = std::pow(kStepRatio, k);
      current = previous + d * alpha;
      f = objective->Evaluate(current);
      if (f - previousValue <= 0.45 * alpha * gd) {
        admissible = true;
        break;
      }
    }
    if (!admissible) {
      if (stepFailures++ == 0 || previousValue > largestStallValue) largestStallValue = previousValue;
      current = previous + d * 1e-20;
      f = objective->Evaluate(current);
    }

    if (HistoryConverged(f) || std::sqrt(scalar_product(previousGradient, previousGradient)) < 0.0001) {
      x = current;
      return true;
    }

    g = objective->Gradient(current);
    const CVector s = current - previous;
    const CVector y = g - previousGradient;
    h = UpdatedInverseHessian(h, s, y, f);
    x = current;
    ++iterationCount;
  }
  return false;
}
