#pragma once

#include <cstdint>
#include <optional>

#include "numerics/optimiser.h"

// MT19937 Mersenne Twister.
class CBetterRand {
 public:
  virtual ~CBetterRand() = default;
  void Seed(std::uint32_t s);
  std::uint32_t Next();
  // Uniform in [0, 1], both ends reachable.
  double Uniform() { return Next() * (1.0 / 4294967295.0); }

 private:
  static constexpr int N = 624;
  static constexpr int M = 397;
  std::uint32_t state_[N] = {};
  int index_ = N + 1;
};

// Corana's simulated annealing with adaptive step lengths inside the box [lowerBounds, upperBounds].
class CSimAnneal : public COptima {
 public:
  explicit CSimAnneal(ObjectiveFunction* objective);

  // True when the stopping test passed; false for an invalid temperature or start point (x unchanged)
  // or when the evaluation limit was exceeded (x the best point so far).
  bool Run();

  // Seeds runs with a fixed value instead of the clock (reproducible runs).
  void UseFixedSeed(std::uint32_t seed) { fixedSeed_ = seed; }

  double reductionFactor = 0.75;
  int sweepsPerAdjustment = 20;   // NS
  int adjustmentsPerTemperature;  // NT
  CVector stepCoefficients;       // c
  CBetterRand random;
  double temperature = 0.0;
  CVector stepLengths;  // vm
  double bestValue = 0.0;

 private:
  void CheckArguments() const;
  void AdjustStepLengths(std::vector<int>& accepted);
  std::optional<std::uint32_t> fixedSeed_;
};

// exp(z) guarded against overflow and underflow.
double GuardedExp(double z);
