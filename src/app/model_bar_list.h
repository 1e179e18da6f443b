// The model bar's decisions: the list of the workspace's link models, the entry kept selected
// across refreshes, the choice of a model and the spin steps. The bar's widgets only show them.
#pragma once

#include <string>
#include <vector>

class IWorkspaceLinkModel;

namespace kw::app {

// What choosing a model reaches outside the workspace; every call defaults to nothing.
class IModelBarHost {
 public:
  virtual ~IModelBarHost() = default;
  // show 0 hides the model's builder dialogs, 5 shows them.
  virtual void ShowHideModelBuilderDialogs(IWorkspaceLinkModel& /*model*/, int /*show*/) {}
  // Empties the 3D view's three lists of highlighted items.
  virtual void ClearHighlightedItems() {}
  // Sets the main frame's selected-segment index to 0.
  virtual void ResetSelectedSegment() {}
  virtual void RefreshSegmentLists() {}
  virtual void RefreshPointerPostProcessingPage() {}
};

class CModelBarList {
 public:
  explicit CModelBarList(IModelBarHost* host = nullptr) : host_(host) {}
  void SetHost(IModelBarHost* host) { host_ = host; }

  // Rebuilds the list from g_pWorkspaceModelList; show goes to the selected model's builder
  // dialogs in the model-builder mode.
  void UpdateModelList(int show);
  // The user chose entry index (ignored outside the list).
  void OnSelchangeModel(int index);
  // A spin step (+1 towards the last entry); true when it chose another entry.
  bool OnDeltaposModelSpin(int delta);

  const std::vector<std::string>& ModelNames() const { return modelNames_; }
  const std::vector<std::string>& Texts() const { return texts_; }
  int Selected() const { return selected_; }
  const std::string& SelectedModelName() const { return selectedModelName_; }
  int SpinLowest() const { return spinLowest_; }
  int SpinHighest() const { return 0; }
  int SpinPosition() const { return spinPosition_; }

  // The text of an entry: the name itself with long names, else the calibration file's name
  // without folder when the workspace holds that calibration file.
  static std::string EntryText(const std::string& modelName, bool longNames);

 private:
  IModelBarHost* host_;
  std::vector<std::string> modelNames_;
  std::vector<std::string> texts_;
  int selected_ = -1;
  std::string selectedModelName_;
  int spinLowest_ = 0;
  int spinPosition_ = 0;
};

}  // namespace kw::app
