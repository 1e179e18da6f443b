// Shift_Frames: a copy of each selected signal moved later (positive FRAME_SHIFT) or earlier by a
// whole number of frames, the vacated frames holding REPLACEMENT_VALUE.
#pragma once

#include <memory>
#include <string>

#include "pipeline/command_base.h"

class CCommandSignalShiftFrames : public CCommandBase {
 public:
  CCommandSignalShiftFrames();
  // Its dialog through the command-dialog seam (the text editor without one); true on OK.
  bool EditParameters() override;
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Signal Filter"; }
};

// The two text fields of the shift dialog (caption and labels are catalogue texts 25048 to 25050).
struct ShiftFramesDialogValues {
  std::string frameShift;
  std::string replacementValue;
};
ShiftFramesDialogValues ReadShiftFramesDialogValues(const CCommandSignalShiftFrames& command);
void WriteShiftFramesDialogValues(CCommandSignalShiftFrames& command, const ShiftFramesDialogValues& values);
