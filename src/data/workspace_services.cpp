/*
 * Gives callers a workspace at any time and derives a motion file's rates from its stored fields.
 * One shared pointer holds the installed services; each lookup resolves it afresh and falls back
 * to a static null object. Installed services must stay alive until they are replaced.
 */
#include "data/workspace_services.h"

float IMotionFileInfo::GetPointRate() const {
  const float stored = StoredPointRate();
  return stored == 0.0f ? 1.0f : stored;
}

// Tests the stored point rate, as GetPointRate would turn 0 into 1 and hide the fallback: 120 with
// 10 samples gives 1200, 0 gives the stored analog rate.
float IMotionFileInfo::GetAnalogRate() const {
  const float pointRate = StoredPointRate();
  const int16_t ratio = AnalogSamplesPerFrame();
  if (pointRate != 0.0f && ratio != 0) return pointRate * static_cast<float>(ratio);
  return StoredAnalogRate();
}

namespace kw::data {
namespace {

class NullWorkspace final : public IWorkspaceServices {
 public:
  bool FindSortedName(const std::string&, int32_t& index) const override {
    index = 0;
    return false;
  }
  IMotionFileInfo* GetRegisteredFileAt(int32_t) const override { return nullptr; }
  IMotionFileInfo* FindFile(const std::string&) override { return nullptr; }
  IMotionFileInfo* FindCalibrationFileByPath(const std::string&) override { return nullptr; }
  void LoadIndexedMotionFile(IMotionFileInfo&) override {}
  int32_t GetSelectedCount() const override { return 0; }
  std::string GetSelectedName(int32_t) const override { return {}; }
  void SetModifiedFlag(bool) override {}
  WorkspaceClashState& ClashState() override { return clash_; }
  // True lets the file through under its unchanged name; false would have it ignored.
  bool FindClash(std::string&) override { return true; }
  std::optional<std::string> AskClashAction(const std::string&) override { return std::nullopt; }

 private:
  WorkspaceClashState clash_;
};

NullWorkspace g_nullWorkspace;
IWorkspaceServices* g_workspace = nullptr;

}  // namespace

IWorkspaceServices& Workspace() {
  return g_workspace != nullptr ? *g_workspace : g_nullWorkspace;
}

// The previous pointer may be null; passing it back restores the earlier state exactly.
IWorkspaceServices* SetWorkspace(IWorkspaceServices* services) {
  IWorkspaceServices* previous = g_workspace;
  g_workspace = services;
  return previous;
}

IMotionFileInfo* FindOpenMotionFile(const std::string& name) {
  IWorkspaceServices& workspace = Workspace();
  int32_t index = 0;
  // On a miss the index is only an insertion point and may belong to another file.
  if (!workspace.FindSortedName(name, index)) return nullptr;
  return workspace.GetRegisteredFileAt(index);
}

}  // namespace kw::data
