// The engine halves of the tester's two rod-dimension pages: "Dimensions" (the rod's mass,
// length, plate thickness and marker locations as texts, filled from the active tester trial's
// rod, the rod file or the defaults, and written back into the rod) and "Compute Dimensions" (the
// two pivot trials chosen among the tester trials, and the steps' progress and status texts).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "calibration/rod_dimensions.h"

class ZIdCapDataFile;

namespace kw::calibration {

// Field order: the five markers in fit order (Left_Top, Right_Top, Left_Bottom, Right_Bottom,
// Left_Middle), X, Y, Z each; then mass, length, plate thickness.
inline constexpr int kRodFieldCount = 18;
inline constexpr int kRodMassField = 15;
inline constexpr int kRodLengthField = 16;
inline constexpr int kRodPlateField = 17;
inline constexpr int RodMarkerField(int role, int axis) { return 3 * role + axis; }

struct RodDimensionsPage {
  std::array<std::string, kRodFieldCount> texts;
  std::array<bool, kRodFieldCount> changed{};
  std::string iniPathText;  // the INI path edit
  std::string iniPath;      // the file last chosen or saved
  bool filling = false;
};

// Every field its default text, the INI path edit empty, the change flags cleared.
void SetDefaultRodDimensions(RodDimensionsPage& page);
// The rod file's values into the texts as stored (missing keys give empty texts; a marker no
// listed name matches keeps its texts); the change flags are cleared.
void LoadRodDimensionsIni(RodDimensionsPage& page, const std::string& path);
// From the rod of the active tester trial, else from the rod file of the setting, else the
// defaults. Nothing when the active file is not a tester trial.
void RefreshRodDimensionsPage(RodDimensionsPage& page);
// An edit by the user marks its field (ignored while the page fills itself).
void MarkRodFieldChanged(RodDimensionsPage& page, int field);
// Whether the page may be shown: clears the flags; without an active tester trial the first open
// tester trial becomes active; false when there is none.
bool ActivateRodDimensionsPage(RodDimensionsPage& page);
// The first field that holds no plain decimal number a float holds (mass, length and plate
// thickness: of 0 or more), as "Error! Rod mass holds "1,2", which ...; nothing was changed.";
// "" when every field holds one.
std::string RodDimensionsRefusal(const RodDimensionsPage& page);
// The texts into the active trial's rod, then the trial recomputed and its results shown. False,
// nothing changed, without a tester trial with a rod or when RodDimensionsRefusal refuses a field.
bool ApplyRodDimensionsPage(RodDimensionsPage& page);
// When the workspace's active model is a tester device model with a rod: the rod reads the rod
// file the setting names again and the model's trial is recomputed, its results shown. False
// otherwise.
bool ReloadActiveTesterRod();
// The texts written as a rod file at the path (the setting and the page's path follow it); false
// when a field is refused (nothing written) or the file could not be written.
bool SaveRodDimensionsIni(RodDimensionsPage& page, const std::string& path);

// The compute-dimensions page: both lists hold the tester trials' names in workspace order.
struct RodComputePage {
  RodDimensionsState state;
  std::vector<std::string> trialNames;
  int32_t topSelection = -1;
  int32_t bottomSelection = -1;
  std::string topStatus = "Static";
  std::string bottomStatus = "Static";
  bool mergeEnabled = false;
  bool modifyEnabled = false;
};

void RefreshRodComputePage(RodComputePage& page);
// A list's selection changed: the stored name follows it (empty for no selection).
void SelectRodComputePageTrial(RodComputePage& page, bool top, int32_t selection);
// The chosen trial's tip ("TOPXXX" or "BOTTOMXXX"): nothing without a selection, trial, model or
// rod; otherwise the status shows the computation's report and a success sets the tip's flag.
void ComputeRodComputePageTip(RodComputePage& page, bool top);
// Merges the two tips into both models and refreshes.
void MergeRodComputePageTips(RodComputePage& page);
// Updates both trials' rods and recomputes them; with both trials present the progress starts
// over ("Ready ....", or an "Error!" status for a trial whose rod could not be measured). Then the
// active trial is recomputed and its results shown.
void ModifyRodComputePageDimensions(RodComputePage& page);

}  // namespace kw::calibration
