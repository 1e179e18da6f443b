/*
 * Keeps a tab list and a mode-to-tab table in step, and works out the panes a mode shows. entries_
 * holds each mode's index in tabs_, or -1 for no tab, so a tab inserted or removed inside the list
 * also renumbers those after it. InitTabs has to run first: entries_ starts as zeros, and zero
 * means the first tab. PanesForMode shares no state with the table.
 */
#include "app/application_modes.h"

#include <algorithm>

namespace kw::app {

// MODE_NONE (0) does not count as a mode, although entries_ has a slot for it.
bool IsMode(int mode) { return mode >= 1 && mode < kModeTableSize; }

namespace {
// The tabs at start-up, in their order.
const ModeTab kStartTabs[] = {
    {"Workspace", 309, MODE_WORKSPACE},         {kSignalsAndEventsTabLabel, 283, MODE_EVENT_PROCESSING},
    {"Models", 284, MODE_MODEL_BUILDER},        {kRealTimeTabLabel, kRealTimeTabIcon, MODE_REALTIME},
    {"Old KINARM", 284, MODE_KINARM},           {"Simulation", 286, MODE_SIMULATION},
    {"PCA", 397, MODE_PCA},
};
}  // namespace

void ModeTabTable::InitTabs(bool hasDataCapturePlugin) {
  tabs_.clear();
  entries_.fill(-1);
  for (const ModeTab& row : kStartTabs) {
    if (row.mode == MODE_REALTIME && !hasDataCapturePlugin) continue;
    entries_[row.mode] = static_cast<int>(tabs_.size());
    tabs_.push_back(row);
  }
}

int ModeTabTable::RestoreStartTab(int mode) {
  if (!IsMode(mode)) return -1;
  if (entries_[mode] != -1) return entries_[mode];
  // Ends one past the rightmost tab among the start-up modes listed before this one. With
  // Real-Time left out at start-up, Models is tab 2, so restoring Real-Time gives 3 and Old KINARM
  // moves from 3 to 4.
  int at = 0;
  for (const ModeTab& row : kStartTabs) {
    if (row.mode == mode) {
      for (int& entry : entries_)
        if (entry >= at) ++entry;
      entries_[mode] = at;
      tabs_.insert(tabs_.begin() + at, row);
      return at;
    }
    if (entries_[row.mode] != -1) at = std::max(at, entries_[row.mode] + 1);
  }
  return -1;
}

int ModeTabTable::AppendTab(int mode, const std::string& label, int icon) {
  if (!IsMode(mode)) return -1;
  if (entries_[mode] != -1) return entries_[mode];
  // The number of entries in use equals the size of tabs_, so the new tab goes last and no entry
  // needs renumbering.
  int count = 0;
  for (int entry : entries_)
    if (entry != -1) ++count;
  entries_[mode] = count;
  tabs_.insert(tabs_.begin() + count, ModeTab{label, icon, mode});
  return count;
}

int ModeTabTable::RemoveTab(int mode) {
  if (!IsMode(mode) || entries_[mode] == -1) return -1;
  const int removed = entries_[mode];
  for (int& entry : entries_)
    if (entry > removed) --entry;
  tabs_.erase(tabs_.begin() + removed);
  entries_[mode] = -1;
  return removed;
}

int ModeTabTable::TabOfMode(int mode) const { return IsMode(mode) ? entries_[mode] : -1; }

int ModeTabTable::ModeOfTab(int index) const {
  // Without the test on index, -1 would match the first mode that has no tab.
  for (int mode = 0; mode < kModeTableSize; ++mode)
    if (index >= 0 && entries_[mode] == index) return mode;
  return 0;
}

void ModeTabTable::SetLabel(int mode, const std::string& label) {
  int index = TabOfMode(mode);
  if (index >= 0) tabs_[index].label = label;
}

ModePanes PanesForMode(int mode, bool modelChosen) {
  ModePanes panes;
  switch (mode) {
    case MODE_EVENT_PROCESSING:
      panes.view2d = panes.fileBar = panes.dataTree = panes.animationBar = true;
      break;
    case MODE_MODEL_BUILDER:
      panes.modelBar = true;
      // The one case that reads modelChosen: the 3D view has the full width until a model is
      // chosen.
      panes.fullWidth3d = !modelChosen;
      break;
    case MODE_REPORT:
      panes.view2d = panes.pageBar = panes.fileBar = true;
      break;
    case MODE_REALTIME:
      panes.modelBar = true;
      panes.fullWidth3d = true;
      break;
    case MODE_KINARM:
      panes.view2d = panes.fileBar = true;
      break;
    case MODE_SIMULATION:
      panes.fileBar = true;
      panes.fullWidth3d = true;
      break;
    case MODE_WORKSPACE:
      panes.mainSplitter = false;
      panes.fileBar = panes.workspaceStatus = true;
      break;
    case MODE_QUORVIN:
    case MODE_TARVEL:
      panes.view2d = panes.animationBar = true;
      break;
    case MODE_PCA:
      panes.fullWidth3d = true;
      break;
    default:
      break;
  }
  return panes;
}

}  // namespace kw::app
