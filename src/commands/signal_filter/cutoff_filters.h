// Lowpass_Filter, Highpass_Filter and Butterworth_Filter: a second-order recursive filter run
// forwards and backwards over every run of valid samples of the selected signals, the ends padded
// by reflection; designed from a cutoff and a family, or given as five coefficients.
#pragma once

#include <memory>
#include <string>

#include "pipeline/command_base.h"

class CCommandZeroLagFilterBase : public CCommandBase {
 public:
  enum class Kind { Lowpass, Highpass, Coefficients };
  explicit CCommandZeroLagFilterBase(Kind kind);

  // The lowpass, highpass or coefficient dialog through the command-dialog seam; true on OK.
  bool EditParameters() override;
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Signal Filter"; }

 private:
  Kind kind_;
};

class CCommandLowpassFilter : public CCommandZeroLagFilterBase {
 public:
  CCommandLowpassFilter();
  std::unique_ptr<CCommandBase> CreateInstance() const override;
};

class CCommandHighpassFilter : public CCommandZeroLagFilterBase {
 public:
  CCommandHighpassFilter();
  std::unique_ptr<CCommandBase> CreateInstance() const override;
};

class CCommandSignalButterworthFilter : public CCommandZeroLagFilterBase {
 public:
  CCommandSignalButterworthFilter();
  std::unique_ptr<CCommandBase> CreateInstance() const override;
};

// The fields of the lowpass and highpass dialogs. Written back, a number the user left alone keeps
// its parameter text (a per-signal list "6+8" stays a list).
struct CutoffFilterDialogValues {
  int numberReflected = 0;
  float cutoff = 0.0f;
  int totalBufferSize = 0;
  int passes = 0;
  bool criticallyDamped = false;
  bool highpass = false;  // which of the two dialogs (caption, resource)
};
CutoffFilterDialogValues ReadCutoffFilterDialogValues(const CCommandBase& command);
void WriteCutoffFilterDialogValues(CCommandBase& command, const CutoffFilterDialogValues& values);

// The fields of the coefficient dialog (the passes must lie in 1 to 32767; the dialog checks it).
struct ButterworthDialogValues {
  int numberReflected = 0;
  int totalBufferSize = 0;
  int passes = 0;
  double a0 = 0, a1 = 0, a2 = 0, b1 = 0, b2 = 0;
};
ButterworthDialogValues ReadButterworthDialogValues(const CCommandBase& command);
void WriteButterworthDialogValues(CCommandBase& command, const ButterworthDialogValues& values);
