// Interpolate (fills every gap of at most MAXIMUM_GAP frames with a polynomial through NUM_FIT valid
// frames on each side) and Replace (refills one frame range the same way).
#pragma once

#include <memory>
#include <string>

#include "pipeline/command_base.h"

class CCommandInterpolate : public CCommandBase {
 public:
  CCommandInterpolate();
  // Its dialog through the command-dialog seam (the text editor without one); true on OK.
  bool EditParameters() override;
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Signal Process"; }
};

class CCommandReplace : public CCommandBase {
 public:
  CCommandReplace();
  // Its dialog through the command-dialog seam (the text editor without one); true on OK.
  bool EditParameters() override;
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Signal Process"; }
};

// The dialog fields: Interpolate's three texts, Replace's four whole numbers.
struct InterpolateDialogValues {
  std::string maximumGap, numFit, polynomialOrder;
};
InterpolateDialogValues ReadInterpolateDialogValues(const CCommandInterpolate& command);
void WriteInterpolateDialogValues(CCommandInterpolate& command, const InterpolateDialogValues& values);

struct ReplaceDialogValues {
  int numFit = 0, polynomialOrder = 0, startFrame = 0, endFrame = 0;
};
ReplaceDialogValues ReadReplaceDialogValues(const CCommandReplace& command);
void WriteReplaceDialogValues(CCommandReplace& command, const ReplaceDialogValues& values);
