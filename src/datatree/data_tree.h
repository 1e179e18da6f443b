// The program's one data tree without widgets: the model filled from the workspace (signal
// index, reference file, single selected C3D file) and the checked signals handed to the
// pipeline. The Qt bar owns one and renders its model; tests use it directly.
#pragma once

#include "data/row.h"
#include "datatree/data_tree_model.h"
#include "pipeline/command_signals.h"

namespace kw::datatree {

class DataTree : public kw::pipeline::IDataTreeSignals {
 public:
  // Installs itself as the pipeline's checked-signal source for its lifetime.
  DataTree();
  ~DataTree() override;
  DataTree(const DataTree&) = delete;
  DataTree& operator=(const DataTree&) = delete;

  // Rebuilds the signal index and refills the model; false when there is no signal table.
  bool Refresh();
  // Refills from the index as it stands (nodes kept while it is stale).
  bool FillDataTree();

  // The row a signal node names in the first selected file that holds it, or null.
  CRow* FindSelectedRow(int32_t node) const;

  // --- IDataTreeSignals ---
  void GetCheckedSignals(std::vector<std::string>& names, std::vector<SignalType>& types,
                         std::vector<bool>& processed, std::vector<std::string>& folders) override;
  void SwitchCheckedSignalsToProcessed() override { model.SwitchCheckedSignalsToProcessed(); }

  DataTreeModel model;
  TreeReference reference;  // targetDrawSize may be set by the 3D view

 private:
  kw::pipeline::IDataTreeSignals* previous_ = nullptr;
  int renameFollower_ = 0;  // the graph selection follows renamed signals
};

// The reference file of a fill: the active file, else the first selected file; null when none.
ZIdCapDataFile* ReferenceFile();
// The C3D file the selection names alone (not a keyword selection), or null.
C3DFile* SingleSelectedC3DFile();
// The names of the selected files, in selection order.
std::vector<std::string> SelectedFileNames();
// The tree's questions (warning icon, Yes and No: the button pressed) and its refusals (OK), shown
// through the platform's user interface.
int AskYesNo(const std::string& text);
void TellUser(const std::string& text);

}  // namespace kw::datatree
