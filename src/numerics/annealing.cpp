/*
 * Minimises an objective inside a box by simulated annealing, working on negated values so that
 * larger is better. Run seeds the generator, then at each temperature varies one coordinate at a
 * time, lets AdjustStepLengths retune the step sizes, tests the history, and otherwise cools and
 * restarts from the best point, which x holds throughout. Temperature and step lengths are members
 * that Run changes, so a second call starts from where the first left them.
 */
#include "numerics/annealing.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <stdexcept>
#include <vector>

void CBetterRand::Seed(std::uint32_t s) {
  state_[0] = s;
  for (int i = 1; i < N; ++i)
    state_[i] = 1812433253u * (state_[i - 1] ^ (state_[i - 1] >> 30)) + static_cast<std::uint32_t>(i);
  index_ = N;
}

std::uint32_t CBetterRand::Next() {
  if (index_ >= N) {
    // N + 1 marks a generator that was not seeded; Seed leaves N, which falls through to the
    // refill below.
    if (index_ == N + 1) Seed(5489u);
    // Ascending order matters: from i = 227 on, (i + M) % N wraps to words already renewed in this
    // pass.
    for (int i = 0; i < N; ++i) {
      const std::uint32_t y = (state_[i] & 0x80000000u) | (state_[(i + 1) % N] & 0x7fffffffu);
      state_[i] = state_[(i + M) % N] ^ (y >> 1) ^ ((y & 1u) ? 0x9908b0dfu : 0u);
    }
    index_ = 0;
  }
  std::uint32_t y = state_[index_++];
  y ^= y >> 11;
  y ^= (y << 7) & 0x9d2c5680u;
  y ^= (y << 15) & 0xefc60000u;
  y ^= y >> 18;
  return y;
}

double GuardedExp(double z) {
  if (z > 174.0) return 3.69e75;
  if (z < -180.0) return 0.0;
  return std::exp(z);
}

CSimAnneal::CSimAnneal(ObjectiveFunction* objectiveFunction)
    : COptima(objectiveFunction),
      adjustmentsPerTemperature(std::max(5 * x.length(), 100)),
      stepCoefficients(x.length()),
      stepLengths(x.length()) {
  for (int i = 0; i < x.length(); ++i) {
    stepCoefficients[i] = 2.0;
    stepLengths[i] = 1.0;
  }
}

void CSimAnneal::CheckArguments() const {
  if (temperature < 0.0) throw std::logic_error("Error! The initial temperature is not positive!");
  for (int i = 0; i < x.length(); ++i)
    if (x[i] > upperBounds[i] || x[i] < lowerBounds[i])
      throw std::logic_error("Error! The supplied initial guess it outside the supplied boundaries!");
}

void CSimAnneal::AdjustStepLengths(std::vector<int>& accepted) {
  for (int i = 0; i < stepLengths.length(); ++i) {
    // Each coordinate gets one trial per sweep. With 20 sweeps and c = 2, 16 acceptances give 0.8
    // and double the step, 4 give 0.2 and halve it; 0.4 to 0.6 keeps it.
    const double ratio = static_cast<double>(accepted[static_cast<std::size_t>(i)]) / sweepsPerAdjustment;
    if (ratio > 0.6)
      stepLengths[i] = stepLengths[i] * (1.0 + stepCoefficients[i] * (ratio - 0.6) / 0.4);
    else if (ratio < 0.4)
      stepLengths[i] = stepLengths[i] / (1.0 + stepCoefficients[i] * (0.4 - ratio) / 0.4);
    const double width = upperBounds[i] - lowerBounds[i];
    if (stepLengths[i] > width) stepLengths[i] = width;
  }
  std::fill(accepted.begin(), accepted.end(), 0);
}

bool CSimAnneal::Run() {
  try {
    CheckArguments();
  } catch (const std::logic_error&) {
    return false;
  }
  random.Seed(fixedSeed_ ? *fixedSeed_ : static_cast<std::uint32_t>(std::time(nullptr)));

  const int n = x.length();
  std::vector<int> accepted(static_cast<std::size_t>(n), 0);
  CVector xc(x), xp(x);
  double current = -objective->Evaluate(x);
  bestValue = current;
  PushHistory(current);

  for (;;) {
    for (int m = 0; m < adjustmentsPerTemperature; ++m) {
      for (int j = 0; j < sweepsPerAdjustment; ++j) {
        for (int h = 0; h < n; ++h) {
          xp = xc;
          xp[h] = xc[h] + (2.0 * random.Uniform() - 1.0) * stepLengths[h];
          // A step out of the box is redrawn over the whole width rather than clamped, so trials
          // do not pile up on the bounds.
          if (xp[h] < lowerBounds[h] || xp[h] > upperBounds[h])
            xp[h] = lowerBounds[h] + (upperBounds[h] - lowerBounds[h]) * random.Uniform();
          const double trial = -objective->Evaluate(xp);
          if (objective->evaluationCount > objective->evaluationLimit) {
            // The trial that crossed the limit is dropped; the sign flip returns bestValue to the
            // objective's own sense, as on convergence.
            bestValue = -bestValue;
            return false;
          }
          bool accept = trial > current;
          if (!accept) accept = random.Uniform() < GuardedExp((trial - current) / temperature);
          if (!accept) continue;
          xc = xp;
          current = trial;
          ++accepted[static_cast<std::size_t>(h)];
          if (trial > bestValue) {
            x = xp;
            bestValue = trial;
          }
        }
      }
      AdjustStepLengths(accepted);
    }
    PushHistory(current);
    if (HistoryConverged(current)) {
      bestValue = -bestValue;
      return true;
    }
    temperature *= reductionFactor;
    current = bestValue;
    xc = x;
  }
}
