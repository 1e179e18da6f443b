// What the "Modify Force Structure Parameters" dialog (422) does, without widgets: the structure,
// platform and surface lists in record order, the structure and surface shown, the handlers of its
// buttons, check boxes, coordinate edits and corner-exchange lists, and the take-over of the
// source file's structures. Nothing is validated; the command checks the records.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "commands/force/force_structure_parameters.h"

class ZIdCapDataFile;

namespace kw::dialogs {

inline constexpr const char* kNoForceStructureSource =
    "There must be a single active file to obtain force structure parameters!";

// The hidden type list's texts.
const std::vector<std::string>& ForceStructureTypeTexts();

// A structure as the dialog adds it: no flags, no platforms, one surface of twelve "0" texts.
CForceStructureParameters NewForceStructure();
CStructureSurfaceParameters NewStructureSurface();

class ForceStructureDialogModel {
 public:
  explicit ForceStructureDialogModel(CForceStructureParameterItems records = {}) : records(std::move(records)) {}

  CForceStructureParameterItems records;
  int structure = -1;  // the structure list's selection (-1: the lists are empty)
  int surface = -1;    // the surface list's selection (-1: none; the edits are empty)

  // Shows structure s with surface f (out of range allowed): s negative changes nothing; s past
  // the records empties the lists.
  void Show(int s, int f);

  // The list items: "FS%d" per structure, "FP%1d" for 1 to platformCount, "%d: %s, %s, %s" per
  // surface of the shown structure (0-based index and the X, Y, Z of corner 1).
  std::vector<std::string> StructureItems() const;
  static std::vector<std::string> PlatformItems(int platformCount);
  std::vector<std::string> SurfaceItems() const;
  // Which platform items (0-based) the shown structure uses.
  std::vector<bool> PlatformSelection(int platformCount) const;
  // The text of row r (0-3: corner r + 1), axis a (0-3: X, Y, Z) of the shown surface; empty without one.
  std::string CornerText(int row, int axis) const;
  // The shown structure (null without one).
  const CForceStructureParameters* Shown() const;

  // Handlers. Those that need a shown structure (or surface) do nothing without one.
  void SelectStructure(int s) { Show(s, 0); }
  void SelectSurface(int f) { Show(structure, f); }
  // The platform list's selection (flags by item, in list order) becomes the input platforms.
  void SetInputPlatforms(const std::vector<bool>& selected);
  void SetUseForKinetics(bool on);
  void SetCombineInputForces(bool on);
  void AddStructure();
  void RemoveStructure();
  void AddSurface();
  void RemoveSurface();
  // An edit's text becomes that corner coordinate of the shown surface (the list's text changes
  // once the structure is shown again).
  void SetCornerText(int row, int axis, const std::string& text);
  // Row r's corner list chose corner c (both 0-3): the two corners exchange their texts; the
  // structure is shown again with the same surface.
  void ExchangeCorners(int row, int chosen);
  // "Get Current C3D Parameters" from the source file; false, changing nothing, without one.
  bool TakeOver(const ZIdCapDataFile* source);

 private:
  bool HasShownStructure() const { return structure >= 0 && structure < static_cast<int>(records.items.size()); }
  CForceStructureParameters* ShownStructure();
  CStructureSurfaceParameters* ShownSurface();
};

// The source file of the take-over: the active file's calibration file when useCalibrationFile is
// set, the active file otherwise (null when there is none).
ZIdCapDataFile* ForceStructureSourceFile(bool useCalibrationFile);
// The number of platform items: the calibration file's platforms when useCalibrationFile is set
// (0 without one), otherwise the most platforms of any open motion file.
int ForceStructurePlatformCount(bool useCalibrationFile);

}  // namespace kw::dialogs
