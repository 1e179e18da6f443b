// Modify_Force_Structure_Parameters: the force structures of motion files described in script
// parameters, their text records (also the model of the force-structure dialog), the conversion
// between parameters and records, and the application of the records to motion files.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "pipeline/command_base.h"

class ZIdCapDataFile;

// Corners 1 to 4 of one surface, each the x, y and z texts.
struct CStructureSurfaceParameters {
  std::array<std::vector<std::string>, 4> corners;
};

// One structure's description as texts and flags.
struct CForceStructureParameters {
  std::vector<CStructureSurfaceParameters> surfaces;
  std::vector<int32_t> inputPlatforms;
  int32_t type = 0;
  bool combineForces = false;
  bool secondFlag = false;
  bool useForKinetics = false;
  std::string speedValue;
  std::string speedChannel;
  std::string directionOfMovement;
  std::string speedScale;
  std::string speedOffset;
};

// Structure s (1-based) at element s - 1. The force-structure dialog edits this list; the two
// flags tell it how to open.
struct CForceStructureParameterItems {
  std::vector<CForceStructureParameters> items;
  // The dialog opens with the source file's structures taken over (the Force menu sets it).
  bool loadCurrentAtStart = false;
  // The source file is the active file's calibration file (the model-builder mode); it also
  // narrows the dialog's platform list to that file's platforms.
  bool useCalibrationFile = false;
};

class CCommandModifyForceStructure : public CCommandBase {
 public:
  CCommandModifyForceStructure();

  std::unique_ptr<CCommandBase> CreateInstance() const override;
  std::string GetCategory() const override { return "Force"; }
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  // The force-structure dialog when one is installed, else the text editor.
  bool EditParameters() override;

  // Applies the command to the workspace's active file only.
  bool activeFileOnly = false;
  // Applies the command to the active file's calibration file only (the Force menu sets it in the
  // model-builder mode).
  bool calibrationFileOnly = false;
};

// Fills records from the command's parameters; false after the first failed check (its message
// logged), the records filled up to there. update is UPDATE_C3D_FILE.
bool ParseForceStructureParameters(const CCommandBase& command, CProcessingLog& log,
                                   CForceStructureParameterItems& records, bool& update);
// Sets the command's parameters (and script text) from records.
void WriteForceStructureCommandParameters(const CForceStructureParameterItems& records, CCommandBase& command);
void CopyForceStructureParameterItems(const CForceStructureParameterItems& source,
                                      CForceStructureParameterItems& target);
// Writes the records into the file's structures: texts evaluated for the file, corners from the
// file's length unit to metres. An empty speed text keeps the structure's value. A corner or speed
// text that gives no number for the file leaves every structure as it was: false with the refusal.
bool ApplyForceStructureParameters(ZIdCapDataFile& file, CForceStructureParameterItems& records, std::string& refusal);
void ReportForceStructureParameters(CProcessingLog& log, const ZIdCapDataFile& file);
// "Get Current C3D Parameters": the records resized to the file's structures and each taken over
// (flags, speed texts, input platforms, the structure type, corners in the file's units).
void TakeOverForceStructures(const ZIdCapDataFile& file, CForceStructureParameterItems& records);
