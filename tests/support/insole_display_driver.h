// The program's insole display as a user reaches it: insole signals added to the active trial
// (right and left sensor 1 at 0, sensor 2 at the frame number minus 1), the data tree refilled,
// and "View PEDAR Graph" chosen on the trial's PEDAR folder.
#pragma once

#include <cstdint>

#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "datatree/ui/data_tree_bar.h"
#include "dialogs/insole_display_window.h"
#include "support/insole_trial.h"
#include "workspace/file_list.h"

namespace kw::test {

// The display, or null (with a failure) when a step did not work; folder is the PEDAR folder's
// tree node.
inline CInsoleDisplayWindow* OpenInsoleDisplayFromTree(kw::datatree::ui::CDataTreeDlg& bar, int32_t& folder) {
  auto* trial = dynamic_cast<C3DFile*>(g_pWorkspaceFileList->GetActiveFile());
  if (trial == nullptr || !AddInsoleSignals(*trial, *g_pDataTable, 2, [](int32_t s, int32_t f) {
        return s == 0 ? 0.0f : static_cast<float>(f);
      })) {
    ADD_FAILURE() << "no insole signals on the active trial";
    return nullptr;
  }
  g_pDataTable->IndexValid = false;
  bar.RefreshDataTree();
  const int32_t raw = bar.Tree().model.FindSignalNode("DERIVED", "PEDAR", "Right_Raw_2");
  folder = raw >= 0 ? bar.Tree().model.Nodes()[static_cast<size_t>(raw)].parent : -1;
  if (folder < 0 || !bar.RunContextCommand(folder, 33245)) {
    ADD_FAILURE() << "View PEDAR Graph did not run on the PEDAR folder";
    return nullptr;
  }
  return kw::dialogs::InsoleDisplay();
}

}  // namespace kw::test
