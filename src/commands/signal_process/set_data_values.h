// Set_Data_To_New_Values: samples of the selected signals replaced by REPLACEMENT_VALUES, chosen by a
// frame range or the instances of an event sequence, by component, and by low and high thresholds.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "pipeline/command_base.h"

class CCommandSetDataToNewValues : public CCommandBase {
 public:
  CCommandSetDataToNewValues();
  // Its dialog through the command-dialog seam (the text editor without one); true on OK.
  bool EditParameters() override;
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Signal Process"; }
};

// The fields of the "Set a range of data points to specified value" dialog.
struct SetDataDialogValues {
  std::vector<std::string> sequence, excluded;
  std::string startFrame, endFrame, resultFolder, resultSuffix;
  bool usePointRate = true;
  std::string replacement, thresholdHigh, thresholdLow, components;
  bool allComponents = false;
};
SetDataDialogValues ReadSetDataDialogValues(const CCommandSetDataToNewValues& command);
void WriteSetDataDialogValues(CCommandSetDataToNewValues& command, const SetDataDialogValues& values);
