/*
 * Keeps the records being edited together with two indexes, the shown structure and the shown
 * surface, and derives the list and edit texts from them. Changes to the selection go through
 * Show, which brings the indexes into range or sets them to -1. The handlers look up their target
 * through ShownStructure or ShownSurface and do nothing on null, then call Show again if items
 * were added or removed. The two free functions at the end take the source file and the platform
 * count from the workspace.
 */
#include "dialogs/force_structure_dialog_model.h"

#include <algorithm>

#include "core/strings.h"
#include "data/motionfile/motion_file.h"
#include "workspace/file_list.h"
#include "workspace/object_list.h"

namespace kw::dialogs {

const std::vector<std::string>& ForceStructureTypeTexts() {
  static const std::vector<std::string> texts = {
      "Type 1: n forces in -> n forces out", "Type 1: multiple in -> multiple out",
      "Type 2: one      in -> multiple out", "Type 3: multiple in -> one      out"};
  return texts;
}

CStructureSurfaceParameters NewStructureSurface() {
  CStructureSurfaceParameters surface;
  // Coordinates are kept as text, so a new corner gets three "0" strings rather than numbers.
  for (auto& corner : surface.corners) corner = {"0", "0", "0"};
  return surface;
}

CForceStructureParameters NewForceStructure() {
  CForceStructureParameters structure;
  structure.surfaces.push_back(NewStructureSurface());
  return structure;
}

void ForceStructureDialogModel::Show(int s, int f) {
  // A negative s is ignored and does not clear the selection, unlike an s past the end. With no
  // records, Show(0, 0) therefore sets both indexes to -1.
  if (s < 0) return;
  if (s >= static_cast<int>(records.items.size())) {
    structure = surface = -1;
    return;
  }
  structure = s;
  const int surfaces = static_cast<int>(records.items[static_cast<size_t>(s)].surfaces.size());
  // A bad surface index leaves the structure shown without a surface. With two surfaces, f = 1 is
  // kept and f = 2 becomes -1.
  surface = f >= 0 && f < surfaces ? f : -1;
}

std::vector<std::string> ForceStructureDialogModel::StructureItems() const {
  std::vector<std::string> items;
  // With nothing shown the list is empty even if records exist, so Show must run before the items
  // are asked for.
  if (structure < 0) return items;
  for (size_t i = 0; i < records.items.size(); ++i) items.push_back(FormatStdString("FS%d", static_cast<int>(i + 1)));
  return items;
}

std::vector<std::string> ForceStructureDialogModel::PlatformItems(int platformCount) {
  std::vector<std::string> items;
  for (int p = 1; p <= platformCount; ++p) items.push_back(FormatStdString("FP%1d", p));
  return items;
}

std::vector<std::string> ForceStructureDialogModel::SurfaceItems() const {
  std::vector<std::string> items;
  const CForceStructureParameters* shown = Shown();
  if (shown == nullptr) return items;
  for (size_t j = 0; j < shown->surfaces.size(); ++j) {
    const std::vector<std::string>& c = shown->surfaces[j].corners[0];
    // A corner may hold fewer than three texts; a missing one is shown as empty instead of being
    // read past the end. A new surface at index 0 gives "0: 0, 0, 0".
    auto at = [&c](size_t i) { return i < c.size() ? c[i] : std::string(); };
    items.push_back(FormatStdString("%d: %s, %s, %s", static_cast<int>(j), at(0).c_str(), at(1).c_str(), at(2).c_str()));
  }
  return items;
}

std::vector<bool> ForceStructureDialogModel::PlatformSelection(int platformCount) const {
  // The clamp stops a negative count from turning into a huge size_t. Platform numbers start at 1
  // and flags at 0, so platforms 2 and 5 with a count of 3 give false, true, false; number 5 has
  // no item and is skipped.
  std::vector<bool> selected(static_cast<size_t>(std::max(platformCount, 0)), false);
  const CForceStructureParameters* shown = Shown();
  if (shown == nullptr) return selected;
  for (int32_t number : shown->inputPlatforms)
    if (number >= 1 && number <= platformCount) selected[static_cast<size_t>(number - 1)] = true;
  return selected;
}

std::string ForceStructureDialogModel::CornerText(int row, int axis) const {
  const CForceStructureParameters* shown = Shown();
  if (shown == nullptr || surface < 0 || row < 0 || row > 3 || axis < 0 || axis > 2) return {};
  const std::vector<std::string>& texts = shown->surfaces[static_cast<size_t>(surface)].corners[static_cast<size_t>(row)];
  // A corner stored with fewer than three texts reads as empty for the missing axes.
  return static_cast<size_t>(axis) < texts.size() ? texts[static_cast<size_t>(axis)] : std::string();
}

const CForceStructureParameters* ForceStructureDialogModel::Shown() const {
  return HasShownStructure() ? &records.items[static_cast<size_t>(structure)] : nullptr;
}

CForceStructureParameters* ForceStructureDialogModel::ShownStructure() {
  return HasShownStructure() ? &records.items[static_cast<size_t>(structure)] : nullptr;
}

CStructureSurfaceParameters* ForceStructureDialogModel::ShownSurface() {
  CForceStructureParameters* shown = ShownStructure();
  if (shown == nullptr || surface < 0 || surface >= static_cast<int>(shown->surfaces.size())) return nullptr;
  return &shown->surfaces[static_cast<size_t>(surface)];
}

void ForceStructureDialogModel::SetInputPlatforms(const std::vector<bool>& selected) {
  CForceStructureParameters* shown = ShownStructure();
  if (shown == nullptr) return;
  // The old list is replaced, not merged. Flags true, false, true become platforms 1 and 3, so the
  // result is ascending and free of duplicates.
  shown->inputPlatforms.clear();
  for (size_t i = 0; i < selected.size(); ++i)
    if (selected[i]) shown->inputPlatforms.push_back(static_cast<int32_t>(i + 1));
}

void ForceStructureDialogModel::SetUseForKinetics(bool on) {
  if (CForceStructureParameters* shown = ShownStructure()) shown->useForKinetics = on;
}

void ForceStructureDialogModel::SetCombineInputForces(bool on) {
  if (CForceStructureParameters* shown = ShownStructure()) shown->combineForces = on;
}

void ForceStructureDialogModel::AddStructure() {
  records.items.push_back(NewForceStructure());
  // The new record goes last and becomes the shown one: with two records already there it gets
  // index 2, with its single surface selected.
  Show(static_cast<int>(records.items.size()) - 1, 0);
}

void ForceStructureDialogModel::RemoveStructure() {
  if (ShownStructure() == nullptr) return;
  // Show changes the index, so the position is kept first. Removing index 2 shows 1, and removing
  // index 0 shows the record that moved into its place. After the last record is gone, Show(0, 0)
  // finds none and empties the lists.
  const int removed = structure;
  records.items.erase(records.items.begin() + removed);
  structure = -1;
  Show(std::max(removed - 1, 0), 0);
}

void ForceStructureDialogModel::AddSurface() {
  CForceStructureParameters* shown = ShownStructure();
  if (shown == nullptr) return;
  shown->surfaces.push_back(NewStructureSurface());
  // The push may move the surfaces in memory, but shown points to the structure that holds them
  // and stays valid. The new last surface becomes the selected one.
  Show(structure, static_cast<int>(shown->surfaces.size()) - 1);
}

void ForceStructureDialogModel::RemoveSurface() {
  CForceStructureParameters* shown = ShownStructure();
  if (shown == nullptr || ShownSurface() == nullptr) return;
  const int removed = surface;
  shown->surfaces.erase(shown->surfaces.begin() + removed);
  // Selects the surface before the removed one, or the new first. If none is left, Show sets
  // surface to -1 while the structure stays shown.
  Show(structure, std::max(removed - 1, 0));
}

void ForceStructureDialogModel::SetCornerText(int row, int axis, const std::string& text) {
  CStructureSurfaceParameters* shown = ShownSurface();
  if (shown == nullptr || row < 0 || row > 3 || axis < 0 || axis > 2) return;
  std::vector<std::string>& texts = shown->corners[static_cast<size_t>(row)];
  // Short corners are widened first so that the axis index is valid; the texts added this way are
  // empty.
  if (texts.size() < 3) texts.resize(3);
  texts[static_cast<size_t>(axis)] = text;
}

void ForceStructureDialogModel::ExchangeCorners(int row, int chosen) {
  CStructureSurfaceParameters* shown = ShownSurface();
  if (shown == nullptr || row < 0 || row > 3 || chosen < 0 || chosen > 3) return;
  // Swapping the two vectors moves X, Y and Z together, so a corner's coordinates never get mixed
  // with another's.
  std::swap(shown->corners[static_cast<size_t>(row)], shown->corners[static_cast<size_t>(chosen)]);
  Show(structure, surface);
}

bool ForceStructureDialogModel::TakeOver(const ZIdCapDataFile* source) {
  // This check comes before anything is changed, so a null source keeps both the records and the
  // selection.
  if (source == nullptr) return false;
  TakeOverForceStructures(*source, records);
  // The old index belonged to the earlier records. Show then selects the first structure now
  // present, or none.
  structure = -1;
  Show(0, 0);
  return true;
}

ZIdCapDataFile* ForceStructureSourceFile(bool useCalibrationFile) {
  if (g_pWorkspaceFileList == nullptr) return nullptr;
  return useCalibrationFile ? g_pWorkspaceFileList->activeCalibrationFile : g_pWorkspaceFileList->GetActiveFile();
}

int ForceStructurePlatformCount(bool useCalibrationFile) {
  if (g_pWorkspaceFileList == nullptr) return 0;
  if (useCalibrationFile) {
    const ZIdCapDataFile* calibration = g_pWorkspaceFileList->activeCalibrationFile;
    return calibration != nullptr ? static_cast<int>(calibration->m_ForceItems.used) : 0;
  }
  // Starting from 0 covers having no open files. Files with 2 and 4 platforms give 4 items, so the
  // list reaches the highest platform of the largest file.
  int most = 0;
  for (const ZIdCapDataFile* file : g_pWorkspaceFileList->objectList.MotionFiles())
    most = std::max(most, static_cast<int>(file->m_ForceItems.used));
  return most;
}

}  // namespace kw::dialogs
