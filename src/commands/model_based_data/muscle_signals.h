// The muscle computations over motion files: Compute_Muscle_Length (the length of a muscle's path
// of landmarks, frame by frame) and Compute_Menegaldo_Polynomial (a musculotendon length or moment
// arm as a polynomial in the joint angles, its coefficients and form read from the polynomial data
// file). Both write DERIVED signals of each file.
#pragma once

#include <memory>
#include <string>

#include "pipeline/command_base.h"

namespace kw::models {

class CCommandComputeMuscleLength : public CCommandBase {
 public:
  CCommandComputeMuscleLength();
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  std::string GetCategory() const override { return "Model Based Data Computation"; }
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
};

class CCommandComputeMenegaldoPolynomial : public CCommandBase {
 public:
  CCommandComputeMenegaldoPolynomial();
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  std::string GetCategory() const override { return "Model Based Data Computation"; }
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
};

// The number of coefficients of a polynomial form ("eq.1" to "eq.4", case ignored) in n joint
// coordinates; -1 for any other form.
int MenegaldoCoefficientCount(const std::string& equation, int n);

void AddMuscleSignalCommandFactories();

}  // namespace kw::models
