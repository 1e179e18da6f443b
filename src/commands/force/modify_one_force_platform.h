// Modify_One_Force_Platform: replaces one force platform of motion files (type, channels,
// origin, calibration matrix, zero range, corners and the type-7 centre-of-pressure correction),
// growing the platform list with default platforms up to its number, rewrites the FORCE_PLATFORM
// group, recomputes the force signals, reports every platform and saves on request.
#pragma once

#include <array>
#include <string>

#include "commands/force/fix_force_platform.h"
#include "pipeline/command_base.h"

// What the one-platform dialog edits: the platform's 0-based number in the file (-1: none), its
// values, the save switch and the corner-order numbers (1 to 4 each; OK moves a corner row to the
// corner its number names).
struct OneForcePlatformDialogValues {
  bool editCalibrationFile = false;
  int selectedPlatform = -1;
  ForcePlatformDialogPlatform record;
  bool updateC3DFile = false;
  std::array<int, 4> cornerOrder{1, 2, 3, 4};
};

class CCommandModifyOneForcePlatform : public CCommandBase {
 public:
  CCommandModifyOneForcePlatform();

  std::unique_ptr<CCommandBase> CreateInstance() const override;
  std::string GetCategory() const override { return "Force"; }
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  // The one-platform dialog when one is installed, else the text editor. EditParameters opens it
  // on no platform for an FP_SELECTED of 0 or less, EditParametersDialog on the first one (and
  // marks the parameters changed for the real-time form).
  bool EditParameters() override;
  bool EditParametersDialog() override;
  // The real-time form applies the parameters to the streamed platforms; it waits for the
  // real-time engine and does nothing until one runs.
  void PrepareRealTime() override {}

  OneForcePlatformDialogValues ToDialogValues(bool dialogForm) const;
  void FromDialogValues(const OneForcePlatformDialogValues& values);

  // The real-time form's state: set after each OK of EditParametersDialog, cleared once applied;
  // the engine's length scale last applied.
  bool changedForRealTime = true;
  float lastRealTimeScale = -1.0f;

 private:
  bool EditWithDialog(bool dialogForm);
};
