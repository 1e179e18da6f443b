/*
 * Rebuilds the list of model names and turns a list choice or a spin step into the workspace's
 * current model. Names and entry texts are filled in the same order, so one index serves both, and
 * the selected name is stored beside the index so that the model being left can still be looked
 * up. A spin step only works out a target index and then takes the same path as a list choice. The
 * host may be null; its calls are then skipped while the list and the selection still change.
 */
#include "app/model_bar_list.h"

#include <algorithm>

#include "app/bar_rules.h"
#include "core/paths.h"
#include "core/settings.h"
#include "core/strings.h"
#include "workspace/file_list.h"
#include "workspace/object_list.h"
#include "workspace/open_close.h"
#include "workspace/workspace_model.h"

namespace kw::app {

namespace {

constexpr int kModelBuilder = 2;
constexpr int kShow = 5;
constexpr int kHide = 0;

int CurrentMode() { return kw::workspace::Views().CurrentMode(); }

bool LongFilenames() {
  // Two stored results mean short names: 0, which is also the default passed here, and the special
  // value kNoApplicationProfileInt. Any other number turns long names on.
  const int stored = GetProfileIntStd("GUI_Properties", "LongFilename", 0);
  return stored != 0 && stored != kw::core::kNoApplicationProfileInt;
}

// The model of that name, read in first when it is only indexed; null when none.
IWorkspaceLinkModel* FindModel(const std::string& name) {
  if (name.empty() || g_pWorkspaceModelList == nullptr) return nullptr;
  return g_pWorkspaceModelList->FindWorkspaceModel(name);
}

}  // namespace

std::string CModelBarList::EntryText(const std::string& modelName, bool longNames) {
  if (longNames || g_pWorkspaceFileList == nullptr) return modelName;
  ZIdCapDataFile* calibration = g_pWorkspaceFileList->FindCalibrationFileByPath(modelName);
  return calibration ? NameWithoutFolder(calibration->GetFileName()) : modelName;
}

void CModelBarList::UpdateModelList(int show) {
  CWorkspaceModelList* models = g_pWorkspaceModelList;
  std::string keep;
  // The name to keep must be read before the lists are cleared below. The workspace's current
  // model takes precedence over the bar's own entry.
  if (models && models->currentModel)
    keep = models->currentModel->GetName();
  else if (selected_ >= 0 && selected_ < static_cast<int>(modelNames_.size()))
    keep = modelNames_[static_cast<size_t>(selected_)];

  modelNames_.clear();
  texts_.clear();
  const bool longNames = LongFilenames();
  if (models) {
    for (IWorkspaceLinkModel* model : CWorkspaceModelList::Models(models->objectList))
      modelNames_.push_back(model->GetName());
  }
  // The order ignores case, and names that differ only in case stay in the order the workspace
  // gave them.
  std::stable_sort(modelNames_.begin(), modelNames_.end(),
                   [](const std::string& a, const std::string& b) { return CompareNoCase(a, b) < 0; });

  // Entry 0 is selected when the kept name is empty or no longer in the list.
  int select = 0;
  for (size_t i = 0; i < modelNames_.size(); ++i) {
    texts_.push_back(EntryText(modelNames_[i], longNames));
    if (!keep.empty() && CompareNoCase(modelNames_[i], keep) == 0) select = static_cast<int>(i);
  }
  selected_ = modelNames_.empty() ? -1 : select;
  selectedModelName_ = modelNames_.empty() ? std::string() : modelNames_[static_cast<size_t>(select)];

  if (IWorkspaceLinkModel* model = FindModel(selectedModelName_)) {
    GetCurrentModel();
    // A current model that is already set is left alone; only an empty slot is filled, together
    // with the calibration file that goes with the model.
    if (models->currentModel == nullptr) {
      models->currentModel = model;
      if (g_pWorkspaceFileList)
        g_pWorkspaceFileList->activeCalibrationFile = g_pWorkspaceFileList->FindCalibrationFileByPath(model->GetName());
    }
    if (CurrentMode() == kModelBuilder && host_) host_->ShowHideModelBuilderDialogs(*model, show);
  }
  // With three models the lowest spin value is 2 and the position runs from 0 to 2. An empty list
  // gives 0 for both, although selected_ is then -1.
  spinLowest_ = std::max(static_cast<int>(modelNames_.size()) - 1, 0);
  spinPosition_ = std::max(selected_, 0);
}

void CModelBarList::OnSelchangeModel(int index) {
  if (index < 0 || index >= static_cast<int>(modelNames_.size())) return;
  const bool builder = CurrentMode() == kModelBuilder;
  if (builder) {
    if (host_) {
      host_->ClearHighlightedItems();
      host_->ResetSelectedSegment();
    }
    // This has to come before selectedModelName_ is overwritten, because the name is the only way
    // back to the model whose dialogs are to be hidden.
    if (IWorkspaceLinkModel* previous = FindModel(selectedModelName_)) {
      if (host_) host_->ShowHideModelBuilderDialogs(*previous, kHide);
      previous->ClearFlags();
    }
  }
  selected_ = index;
  spinPosition_ = index;
  selectedModelName_ = modelNames_[static_cast<size_t>(index)];
  if (builder) {
    if (IWorkspaceLinkModel* model = FindModel(selectedModelName_)) {
      // FindModel returns null when there is no model list, so the list pointer is valid here.
      g_pWorkspaceModelList->currentModel = model;
      GetCurrentModel();
      if (host_) host_->ShowHideModelBuilderDialogs(*model, kShow);
    } else {
      GetCurrentModel();
    }
    if (host_) host_->RefreshSegmentLists();
  } else {
    GetCurrentModel();
  }
  if (host_) host_->RefreshPointerPostProcessingPage();
}

bool CModelBarList::OnDeltaposModelSpin(int delta) {
  const std::optional<int> target = FileBarSpinTarget(spinPosition_, delta, static_cast<int>(modelNames_.size()));
  // Without a target the selection stays as it was and the host is not called.
  if (!target) return false;
  OnSelchangeModel(*target);
  return true;
}

}  // namespace kw::app
