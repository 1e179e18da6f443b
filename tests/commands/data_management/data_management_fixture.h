// Two C3D files in a workspace with the data-management commands registered.
#pragma once

#include <string>

#include "commands/data_management/data_management_commands.h"
#include "commands/signal_commands_fixture.h"
#include "data/c3d/c3d_file.h"

struct DataManagementFactories {
  DataManagementFactories() { kw::commands::AddDataManagementCommandFactories(); }
};

class DataManagementTest : private DataManagementFactories, public SignalCommandTest {
 protected:
  static constexpr const char* kA = "/data/a.c3d";
  static constexpr const char* kB = "/data/b.c3d";

  DataManagementTest() {
    a = AddC3D(kA);
    b = AddC3D(kB);
    workspace.files->SetSelection("ALL_FILES", false);
  }

  C3DFile* AddC3D(const std::string& path, int32_t frames = 5, float rate = 100.0f) {
    auto* file = new C3DFile;
    file->m_FileName = path;
    file->m_pDataTable = g_pDataTable;
    file->m_FrameCount = frames;
    file->m_PointRate = rate;
    workspace.files->AddFileToWorkspace(file);
    return file;
  }

  // The names of a file's rows of a type in one folder as displayed, in slot order.
  static std::vector<std::string> Names(const std::string& file, SignalType type, const std::string& folder) {
    std::vector<std::string> names;
    for (CRow* row : FileRows(g_pDataTable, file, type)) {
      if (FolderNameFromFlag(row->processed, row->folder) == folder) names.push_back(row->signalName);
    }
    return names;
  }

  C3DFile* a = nullptr;
  C3DFile* b = nullptr;
};
