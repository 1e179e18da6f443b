// Modify_Force_Platform_Parameters: rewrites the FORCE_PLATFORM group of motion files (platform
// count, types, channels, origins, corners, calibration matrices, zero ranges, centre-of-pressure
// corrections), re-reads the platforms, recomputes their signals, reports them and saves on request.
#pragma once

#include <cstdint>

#include <array>
#include <string>
#include <vector>

#include "pipeline/command_base.h"

class C3DFile;

// The values of one force platform while a force-platform dialog edits them, as the command
// parameters carry them: lengths (origin, corners, centre-of-pressure translation and the moment
// elements of the matrix) in the file's point units, zeros and corners as texts that may be
// expressions.
struct ForcePlatformDialogPlatform {
  int type = 1;
  std::array<float, 3> origin{};
  std::array<int, 12> channels{};
  std::array<float, 144> calMatrix{};  // row r, column c at 12 r + c
  std::array<float, 12> copPolynomial{};  // X coefficients 1 to 6, then Y 1 to 6
  std::array<float, 3> copTranslation{};
  std::array<float, 3> copRotation{};      // degrees
  // "BYROW" or "BYCOLUMN" when the values were taken from a file; empty when unknown.
  std::string calMatrixStore;
  std::vector<std::string> zeros;                     // two texts expected
  std::array<std::vector<std::string>, 4> corners;    // three texts each

  bool operator==(const ForcePlatformDialogPlatform&) const = default;
};

// What the force-platform editor dialog edits: every platform of one file.
struct ForcePlatformDialogValues {
  bool updateFile = false;
  bool calibrationFile = false;
  std::vector<std::string> zeroPair;
  std::string storage = "BYROW";
  std::vector<ForcePlatformDialogPlatform> platforms;
  // Opened from the Force menu: the platforms are loaded from the file being edited when the
  // dialog opens, and OK applies them to the file (the opener runs the command).
  bool directMode = false;
  bool readFileOnOpen = false;
  // Set by the dialog: a platform was deleted (an empty list then writes a count of 0), and the
  // platforms were taken from the file.
  bool platformsDeleted = false;
  bool valuesFromFile = false;
};

class CCommandFixForcePlatform : public CCommandBase {
 public:
  CCommandFixForcePlatform();

  std::unique_ptr<CCommandBase> CreateInstance() const override;
  std::string GetCategory() const override { return "Force"; }
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  // The force-platform editor when one is installed, else the text editor.
  bool EditParameters() override;
  bool EditParametersDialog() override;
  // The parameters written into the real-time engine's live platforms (lengths given in capture
  // units), when a change asks for it; nothing is logged.
  void PrepareRealTime() override;

  // The dialog's values from the parameters, and the parameters from them (the dialog form does
  // not read MODIFY_CAL_FILE and gives a platform without a zero pair "0" and "0").
  ForcePlatformDialogValues ToDialogValues(bool dialogForm);
  void FromDialogValues(const ForcePlatformDialogValues& values);

  bool calibrationFileMode = false;
  bool realTimePending = true;
  float appliedCaptureUnitFactor = -1.0f;
  // The live platforms' reload count this command last applied its parameters after.
  uint32_t appliedRealTimeReload = 0;
  // Set by the force-platform editor: the platforms the user changed. The others keep their
  // parameters as the file holds them (empty: every platform the parameters name is written).
  std::vector<bool> editedPlatforms;

 private:
  bool EditWithDialog(bool dialogForm);
};

namespace kw::force {
// A platform type as the command takes it: 11 and 12 become 3, 13 and 21 become 4 (the low 16
// bits tested), each change logged naming "FP<position>" and, with showBox, shown in an
// information box.
int CurrentPlatformType(int type, int position, CProcessingLog* log, bool showBox = true);
}  // namespace kw::force
