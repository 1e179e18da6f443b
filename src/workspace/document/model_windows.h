// The windows of the model builder that the document's model commands reach: the target tree,
// the muscle editor, the model sheets, the digitizing and functional-joint pages and the live
// stream. Every operation defaults to nothing and every window to "does not exist", so a window
// that is not there is skipped; the windows' owners install their own, tests record the calls.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class IWorkspaceLinkModel;

enum class ModelWindow {
  TargetTreeBar,
  MuscleEditor,                // "Add/Modify Muscles"
  ModelSheet,                  // "Model": static-model method and snapshot pages
  RealTimeModelBuildingSheet,  // "Real Time Model Building"
  DigitizeLandmarksPage,
  FunctionalJointsPage,
  RealTimeFunctionalJointsPage,
  RealTimeDigitizingPointerPage,
};

class IModelWindows {
 public:
  virtual ~IModelWindows() = default;
  virtual bool Exists(ModelWindow /*window*/) const { return false; }
  virtual bool IsVisible(ModelWindow /*window*/) const { return false; }
  virtual void Show(ModelWindow /*window*/, bool /*show*/) {}

  // Target tree: the bar's rebuild-pending flag and the sync with the current model (the full
  // rebuild goes through IWorkspaceViews::RebuildTargetTree).
  virtual bool TargetTreeRebuildPending() const { return true; }
  virtual void SetTargetTreeRebuildPending(bool /*pending*/) {}
  virtual void SyncTargetTree() {}
  // Refills the muscle editor for the model (null: none).
  virtual void RefillMuscleEditor(IWorkspaceLinkModel* /*model*/) {}
  // "Model" sheet: every page removed, the static-model method page added and made active.
  virtual void ShowStaticModelMethodPage() {}
  // The real-time pages refreshed after a template was applied.
  virtual void RefreshRealTimePage(ModelWindow /*page*/) {}
  // "Digitize Landmarks": the trial frames.
  virtual void RefreshDigitizeTrialFrames() {}
  // "Functional Joints": the list selection, the joint shown (-1 none) and the lists.
  virtual int32_t FunctionalJointListSelection() const { return -1; }
  virtual void SelectFunctionalJoint(int32_t /*index*/) {}
  virtual void RefillFunctionalJointLists() {}
  virtual void EmptyFunctionalJointLists() {}
  // The model bar's selected name.
  virtual void SetModelBarSelection(const std::string& /*name*/) {}
  // The live stream: whether one can be captured, and the capture of a static trial as a new
  // motion file of the name in the workspace.
  virtual bool HasLiveStream() const { return false; }
  virtual void CaptureStaticTrial(const std::string& /*name*/) {}
};

// Model windows put in front of those installed before them: they answer for their own windows
// and hand every other question on. The constructor installs them; the destructor gives the
// windows before them back while they are still in front.
class ChainedModelWindows : public IModelWindows {
 public:
  ChainedModelWindows();
  ~ChainedModelWindows() override;
  ChainedModelWindows(const ChainedModelWindows&) = delete;
  ChainedModelWindows& operator=(const ChainedModelWindows&) = delete;

  bool Exists(ModelWindow window) const override { return previous_->Exists(window); }
  bool IsVisible(ModelWindow window) const override { return previous_->IsVisible(window); }
  void Show(ModelWindow window, bool show) override { previous_->Show(window, show); }
  bool TargetTreeRebuildPending() const override { return previous_->TargetTreeRebuildPending(); }
  void SetTargetTreeRebuildPending(bool pending) override { previous_->SetTargetTreeRebuildPending(pending); }
  void SyncTargetTree() override { previous_->SyncTargetTree(); }
  void RefillMuscleEditor(IWorkspaceLinkModel* model) override { previous_->RefillMuscleEditor(model); }
  void ShowStaticModelMethodPage() override { previous_->ShowStaticModelMethodPage(); }
  void RefreshRealTimePage(ModelWindow page) override { previous_->RefreshRealTimePage(page); }
  void RefreshDigitizeTrialFrames() override { previous_->RefreshDigitizeTrialFrames(); }
  int32_t FunctionalJointListSelection() const override { return previous_->FunctionalJointListSelection(); }
  void SelectFunctionalJoint(int32_t index) override { previous_->SelectFunctionalJoint(index); }
  void RefillFunctionalJointLists() override { previous_->RefillFunctionalJointLists(); }
  void EmptyFunctionalJointLists() override { previous_->EmptyFunctionalJointLists(); }
  void SetModelBarSelection(const std::string& name) override { previous_->SetModelBarSelection(name); }
  bool HasLiveStream() const override { return previous_->HasLiveStream(); }
  void CaptureStaticTrial(const std::string& name) override { previous_->CaptureStaticTrial(name); }

 protected:
  IModelWindows& Previous() const { return *previous_; }

 private:
  IModelWindows* installed_ = nullptr;  // what was installed before (null: none)
  IModelWindows* previous_ = nullptr;   // never null
};

namespace kw::document {
// The installed windows (never null: windows that do not exist until their owner installs some).
// The windows are made when first asked for (MakeModelWindows).
IModelWindows& ModelWindows();
IModelWindows* SetModelWindows(IModelWindows* windows);
// The model builder's windows are many and rarely all needed: the program names here what makes
// them (an empty function: nothing to make), and every accessor of those windows (ModelWindows,
// the builder's windows, the pick followers and the windows' own accessors) makes them when they
// are first asked for. MakeModelWindows runs the maker once and forgets it (what it makes may ask
// for the windows again meanwhile).
void SetModelWindowsMaker(std::function<void()> make);
void MakeModelWindows();
}  // namespace kw::document
