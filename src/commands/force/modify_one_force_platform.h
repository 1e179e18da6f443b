// Modify_One_Force_Platform: replaces one force platform of motion files (type, channels,
// origin, calibration matrix, zero range, corners and the type-7 centre-of-pressure correction),
// growing the platform list with default platforms up to its number, rewrites the FORCE_PLATFORM
// group, recomputes the force signals, reports every platform and saves on request.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "commands/force/fix_force_platform.h"
#include "force/force_items.h"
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
  // The real-time form: the platform FP_SELECTED of the engine's live platforms takes the
  // parameters (lengths divided by the engine's capture units per metre; the stream's channel
  // scales and zero offsets kept), after construction, after each OK of EditParametersDialog,
  // after each reload of the live platforms and whenever the engine's length scale changes.
  void PrepareRealTime() override;

  OneForcePlatformDialogValues ToDialogValues(bool dialogForm) const;
  void FromDialogValues(const OneForcePlatformDialogValues& values);

  // The real-time form's state: set after each OK of EditParametersDialog, cleared once applied;
  // the engine's length scale last applied.
  bool changedForRealTime = true;
  float lastRealTimeScale = -1.0f;
  // The live platforms' reload count this command last applied its parameters after.
  uint32_t appliedRealTimeReload = 0;

  // FP_TYPE as Execute applies it: 1 to 12, else 1.
  int AppliedType() const;
  // Writes the parameters into item: the type, its channels (the others 0), origin, matrix block
  // (the rest 0), zero range, corners and the type-7 centre-of-pressure correction; lengths are
  // multiplied by factor (metres per given unit), moment elements of the matrix as the storage
  // order marks them; every other field of item is kept. False, with an Error! line naming the
  // value and item left as it was, for fewer channel numbers than the type has or one that is no
  // analog channel of the file (analogChannels of them), a matrix of another size than the type's,
  // a zero or corner item that gives no number, or corners that span no plane.
  bool FillPlatform(CForceItem& item, double factor, bool matricesByColumn, int analogChannels,
                    const std::string& fileName, const std::string& fileContext, const std::string& modelContext,
                    CProcessingLog& log) const;

 private:
  bool EditWithDialog(bool dialogForm);
};
