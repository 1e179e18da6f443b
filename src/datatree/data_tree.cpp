/*
 * Keeps the data tree model in step with the workspace: a fill hands it the signal table, the
 * reference file and the single selected C3D file. While a DataTree lives it also serves the
 * pipeline as the source of checked signals and passes signal renames on to the graph selection.
 * The file helpers read the global file list and give null or an empty result when there is none.
 */
#include "datatree/data_tree.h"

#include "datatree/data_tree_graphs.h"

#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "platform/user_interface.h"
#include "workspace/file_list.h"
#include "workspace/signal_renames.h"

namespace kw::datatree {

ZIdCapDataFile* ReferenceFile() {
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  if (files == nullptr) return nullptr;
  if (ZIdCapDataFile* active = files->GetActiveFile()) return active;
  return files->GetSelectedCount() > 0 ? files->GetSelectedFile(0) : nullptr;
}

// A count of one isn't enough, so the special modes must also be off and the selection text must
// itself be the name of a listed file.
C3DFile* SingleSelectedC3DFile() {
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  if (files == nullptr || files->selectionText.empty() || files->allFilesMode || files->tagMode ||
      files->globalMode || files->allWorkspaceGlobalsMode || files->eachWorkspaceMode ||
      files->GetSelectedCount() != 1)
    return nullptr;
  int32_t index = 0;
  if (!files->FindSortedName(files->selectionText, index)) return nullptr;
  ZIdCapDataFile* file = files->FindFile(files->selectionText);
  return file != nullptr && file->IsC3DFile() ? static_cast<C3DFile*>(file) : nullptr;
}

std::vector<std::string> SelectedFileNames() {
  std::vector<std::string> names;
  for (int32_t i = 0; g_pWorkspaceFileList != nullptr && i < g_pWorkspaceFileList->GetSelectedCount(); ++i)
    names.push_back(g_pWorkspaceFileList->GetSelectedName(i));
  return names;
}

int AskYesNo(const std::string& text) {
  kw::platform::MessageBoxRequest request;
  request.text = text;
  request.style = kw::platform::MB_YESNO | kw::platform::MB_ICONEXCLAMATION;
  return kw::platform::UserInterface().ShowMessageBox(request);
}

void TellUser(const std::string& text) {
  kw::platform::MessageBoxRequest request;
  request.text = text;
  request.style = kw::platform::MB_OK;
  kw::platform::UserInterface().ShowMessageBox(request);
}

// The follower captures this. model is declared before both registrations, so it already exists
// when a rename can arrive.
DataTree::DataTree()
    : previous_(kw::pipeline::SetDataTreeSignals(this)),
      renameFollower_(kw::workspace::AddSignalRenameFollower(
          [this](const kw::workspace::SignalRename& rename) { FollowRename(model, rename); })) {}

// Puts back the source found at construction, so trees whose lifetimes overlap must be destroyed
// in reverse order.
DataTree::~DataTree() {
  kw::workspace::RemoveSignalRenameFollower(renameFollower_);
  kw::pipeline::SetDataTreeSignals(previous_);
}

bool DataTree::Refresh() {
  if (g_pDataTable == nullptr) return false;
  g_pDataTable->BuildSignalIndex();
  return FillDataTree();
}

bool DataTree::FillDataTree() {
  if (g_pDataTable == nullptr) return false;
  // The file is set on a copy and looked up afresh for each fill, so no file pointer is left
  // behind in the member.
  TreeReference fill = reference;
  fill.file = ReferenceFile();
  return model.Fill(*g_pDataTable, fill, SingleSelectedC3DFile());
}

// A parameter node, or one that decodes to no name, gives null before any lookup.
CRow* DataTree::FindSelectedRow(int32_t node) const {
  const DecodedItem item = model.DecodeTreeItem(node);
  if (g_pDataTable == nullptr || g_pWorkspaceFileList == nullptr || item.name.empty() ||
      item.name == "PARAMETERS")
    return nullptr;
  for (int32_t i = 0; i < g_pWorkspaceFileList->GetSelectedCount(); ++i) {
    if (CRow* row = g_pDataTable->FindSignal(g_pWorkspaceFileList->GetSelectedName(i), item.name, item.type,
                                             item.processed, item.folder))
      return row;
  }
  return nullptr;
}

void DataTree::GetCheckedSignals(std::vector<std::string>& names, std::vector<SignalType>& types,
                                 std::vector<bool>& processed, std::vector<std::string>& folders) {
  model.AppendCheckedSignals(names, types, processed, folders);
}

}  // namespace kw::datatree
