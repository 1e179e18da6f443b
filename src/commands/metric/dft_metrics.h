// The DFT coefficient signal: Metric_Compute_DFT_Coefficients writes, per analysed range of a signal
// component, one METRIC frame of the base frequency, the zero-frequency term and one sine and one
// cosine coefficient per harmonic; Metric_Compute_Power_From_DFT_Coefficients turns it into a power
// spectrum with its median and mean frequency, and Construct_Signal_From_DFT_Coefficients rebuilds
// time signals from it.
#pragma once

#include <memory>
#include <string>

#include "pipeline/command_base.h"

class CRow;

class CCommandComputeDftCoefficients : public CCommandBase {
 public:
  CCommandComputeDftCoefficients();
  // Its dialog through the command-dialog seam (the text editor without one); true on OK.
  bool EditParameters() override;
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Metric"; }

  // The name suffix of the coefficient signal of component c of a row ("" for one component).
  static std::string ComponentSuffix(const CRow& row, int32_t component);
  // Writes frame index + 1 of result from one range; a range that cannot be computed gets a frame
  // of missing values.
  static void ComputeDftForRange(CProcessingLog& log, const CRow& row, int32_t component, CRow& result,
                                 float start, float end, int32_t frequencies, float f0, int32_t index);
};

class CCommandComputePowerFromDftCoefficients : public CCommandBase {
 public:
  CCommandComputePowerFromDftCoefficients();
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Metric"; }
};

class CCommandConstructSignalFromDftCoefficients : public CCommandBase {
 public:
  CCommandConstructSignalFromDftCoefficients();
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Metric"; }
};
