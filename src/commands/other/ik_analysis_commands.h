// The commands over inverse-kinematics results: Compute_Inverse_Kinematics_Residuals (each
// tracking target's distance from where the solved poses place it, per axis) and
// Covariance_Matrix (the Bayesian prior file from the normalised curves of several trials).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "pipeline/command_base.h"

class ZIdCapDataFile;

namespace kw::commands {

class CCommandComputeInverseKinematicsResiduals : public CCommandBase {
 public:
  CCommandComputeInverseKinematicsResiduals();
  std::unique_ptr<CCommandBase> CreateInstance() const override {
    return std::make_unique<CCommandComputeInverseKinematicsResiduals>();
  }
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
};

class CCommandCovarianceMatrix : public CCommandBase {
 public:
  CCommandCovarianceMatrix();
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<CCommandCovarianceMatrix>(); }
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
};

// The residual signals of one motion file by its model's IK links; false without a model or
// when a signal cannot be stored.
bool ComputeInverseKinematicsResiduals(ZIdCapDataFile& file, CProcessingLog& log);

// The prior file's text from the per-file 101-point curves: for each file the IK coordinate names
// and curves and the residual names and curves (and the IK curves' model values, already scaled),
// all files with the same names. Refusal (and false) when the files' lists differ.
struct CovarianceFileCurves {
  std::string fileName;
  std::vector<std::string> ikNames, residualNames;
  std::vector<std::vector<float>> ikCurves, ikModel, residualCurves;  // 101 points each
};
// The prior's text; each name a word of it, a name so changed said in warnings (naming path).
bool CovariancePriorText(const std::vector<CovarianceFileCurves>& files, std::string& text, std::string& refusal,
                         const std::string& path = {}, std::vector<std::string>* warnings = nullptr);

}  // namespace kw::commands
