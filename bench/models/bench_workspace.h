// A benchmark's own workspace installed as the process's while a scope lives (the other
// benchmarks keep theirs): signal table, file list and model list.
#pragma once

#include "data/data_table.h"
#include "workspace/file_list.h"
#include "workspace/object_list.h"
#include "workspace/workspace_model.h"

namespace benchmodels {

struct WorkspaceScope {
  WorkspaceScope(CDataTable* table, CWorkspaceFileList* files, CWorkspaceModelList* models)
      : table_(g_pDataTable), files_(g_pWorkspaceFileList), models_(g_pWorkspaceModelList),
        services_(kw::data::SetWorkspace(files)) {
    g_pDataTable = table;
    g_pWorkspaceFileList = files;
    g_pWorkspaceModelList = models;
  }
  ~WorkspaceScope() {
    kw::data::SetWorkspace(services_);
    g_pDataTable = table_;
    g_pWorkspaceFileList = files_;
    g_pWorkspaceModelList = models_;
  }
  WorkspaceScope(const WorkspaceScope&) = delete;
  WorkspaceScope& operator=(const WorkspaceScope&) = delete;

 private:
  CDataTable* table_;
  CWorkspaceFileList* files_;
  CWorkspaceModelList* models_;
  IWorkspaceServices* services_;
};

}  // namespace benchmodels
