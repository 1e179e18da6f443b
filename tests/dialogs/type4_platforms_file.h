// A C3D file in millimetres whose type-4 platforms are written through its FORCE_PLATFORM group
// (channels 1 to 6 of each plate in turn, each matrix 1 to 36 in the storage order given, zero
// range 2 to 12), added to the workspace as its active file.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "data/c3d/c3d_file.h"
#include "data/c3d/c3d_force_parameters.h"
#include "workspace/workspace_fixture.h"

// origins: one origin per platform (mm); corner(p, k): corner k of platform p (mm).
inline C3DFile* AddType4PlatformsFile(WorkspaceFixture& workspace, const std::string& path, const std::string& storage,
                                      const std::vector<std::array<float, 3>>& origins,
                                      const std::function<std::array<float, 3>(int, int)>& corner) {
  C3DFile* file = C3DFile::CreateEmpty(path, g_pDataTable, 4).release();
  file->SetPointUnits("mm");
  file->SetCalMatrixStorage(storage);
  const int platforms = static_cast<int>(origins.size());
  std::vector<int> channels;
  std::vector<float> originList, corners, matrices;
  for (int p = 0; p < platforms; ++p) {
    for (int c = 0; c < 6; ++c) channels.push_back(6 * p + c + 1);
    originList.insert(originList.end(), origins[static_cast<size_t>(p)].begin(), origins[static_cast<size_t>(p)].end());
    for (int k = 0; k < 4; ++k) {
      const std::array<float, 3> at = corner(p, k);
      corners.insert(corners.end(), at.begin(), at.end());
    }
    for (int k = 0; k < 36; ++k) matrices.push_back(static_cast<float>(k + 1));
  }
  SetForcePlatformUsed(*file, platforms);
  SetForcePlatformTypes(*file, std::vector<int>(static_cast<size_t>(platforms), 4));
  SetForcePlatformChannels(*file, channels);
  SetForcePlatformOrigins(*file, originList);
  SetForcePlatformCorners(*file, corners);
  SetForcePlatformCalMatrices(*file, matrices);
  SetForcePlatformZero(*file, {2, 12});
  file->ReadForcePlatformParameters();
  workspace.files->AddFileToWorkspace(file);
  workspace.files->SetActiveFile(file);
  return file;
}
