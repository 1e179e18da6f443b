/*
 * Answers the 3D scene's questions from the global workspace state: the open file list, the model
 * list and the document. It stores nothing itself, so a change of active file or model shows at
 * the next call. Where a method reads one of those global pointers it tests for null first, and
 * then answers null or false, or does nothing.
 */
#include "view3d/scene/scene_workspace.h"

#include "workspace/document/document_globals.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/document/view_state.h"
#include "workspace/file_list.h"
#include "workspace/model_drawing.h"
#include "workspace/open_close.h"

namespace kw::view3d {

ZIdCapDataFile* DocumentSceneWorkspace::ActiveFile() {
  return g_pWorkspaceFileList != nullptr ? g_pWorkspaceFileList->GetActiveFile() : nullptr;
}

void DocumentSceneWorkspace::SetActiveFile(ZIdCapDataFile* file) {
  if (g_pWorkspaceFileList != nullptr) g_pWorkspaceFileList->SetActiveFile(file);
}

ZIdCapDataFile* DocumentSceneWorkspace::FindFileByPath(const std::string& path) {
  // An empty path gives null without a search, the same rule that the lookups by name follow.
  return g_pWorkspaceFileList != nullptr && !path.empty() ? g_pWorkspaceFileList->FindCalibrationFileByPath(path) : nullptr;
}

ZIdCapDataFile* DocumentSceneWorkspace::FindFileByName(const std::string& name) {
  return g_pWorkspaceFileList != nullptr && !name.empty() ? g_pWorkspaceFileList->FindFile(name) : nullptr;
}

IDrawableLinkModel* DocumentSceneWorkspace::ActiveModel() { return kw::workspace::AsDrawableModel(GetCurrentModel()); }

IDrawableLinkModel* DocumentSceneWorkspace::ModelNamed(const std::string& name) {
  if (g_pWorkspaceModelList == nullptr || name.empty()) return nullptr;
  return kw::workspace::AsDrawableModel(g_pWorkspaceModelList->FindWorkspaceModel(name));
}

bool DocumentSceneWorkspace::SceneReady() const { return g_pDocument != nullptr && g_pDocument->m_bSceneReady; }

void DocumentSceneWorkspace::SetSceneReady() {
  if (g_pDocument != nullptr) g_pDocument->m_bSceneReady = true;
}

bool DocumentSceneWorkspace::Rebuilding() const { return kw::document::SceneRebuilding(); }

int32_t DocumentSceneWorkspace::ApplicationMode() const { return g_ApplicationMode; }

SimulationFrames* DocumentSceneWorkspace::ActiveSimulation() {
  if (g_pDocument == nullptr) return nullptr;
  // The cast gives null both when no simulation is active and when the active object is not an
  // IWorkspaceSimulation, so one test covers both.
  auto* simulation = dynamic_cast<IWorkspaceSimulation*>(g_pDocument->m_pActiveSimulation);
  return simulation != nullptr ? simulation->PlaybackFrames() : nullptr;
}

}  // namespace kw::view3d
