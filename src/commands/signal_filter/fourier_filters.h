// DFT_Filter (the Fourier series of each event- or frame-bounded range up to a cutoff, rebuilt
// sample by sample) and FFT_Filter (a low- or high-pass through a fast Fourier transform of every
// run of valid samples).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "pipeline/command_base.h"

class CRow;

class CCommandSignalDftFilter : public CCommandBase {
 public:
  CCommandSignalDftFilter();
  // Its dialog through the command-dialog seam (the text editor without one); true on OK.
  bool EditParameters() override;
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Signal Filter"; }

  // Rebuilds component c of one range (start to end, seconds) from the first n harmonics of f0.
  static bool DftFilterRange(CProcessingLog& log, const CRow& row, int32_t component, CRow& result,
                             float start, float end, int32_t harmonics, float f0, float rate);
};

class CCommandSignalFilter_FFT : public CCommandBase {
 public:
  CCommandSignalFilter_FFT();
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Signal Filter"; }
};

// The fields of the DFT dialog, shared by Metric_Compute_DFT_Coefficients (coefficient mode: the
// number of frequencies) and DFT_Filter (filter mode: the cutoff in its place).
struct DftDialogValues {
  bool filterMode = false;
  std::string resultFolder, resultSuffix, baseFrequency, frequencies, startFrame, endFrame, components;
  bool allComponents = false;
  std::vector<std::string> sequence, excluded;
};
DftDialogValues ReadDftDialogValues(const CCommandBase& command, bool filterMode);
void WriteDftDialogValues(CCommandBase& command, const DftDialogValues& values);
