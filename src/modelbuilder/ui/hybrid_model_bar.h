// The hybrid model bar of the model builder: a docked bar with four tabs ("Segments",
// "Landmarks", "Muscles", "Subject Data / Metrics"), each showing one property sheet whose pages
// are added and removed at run time. While it exists it is the builder's window registry
// (modelbuilder/builder_windows.h), the document's model windows (the muscle editor, the "Model"
// wizard, the model bar's selection) and the 3D view's pick followers; highlights go to the
// scene's selection lists.
//
// Later features host their own pages in the sheets through AddPage: a page that implements
// IBuilderPage is refreshed with the bar's own pages, in the order added, after them.
#pragma once

#include <QDockWidget>
#include <QPointer>

#include <array>
#include <string>
#include <vector>

#include "modelbuilder/builder_windows.h"
#include "view3d/scene/pick_followers.h"
#include "workspace/document/model_windows.h"

class CProcessingLog;
class CProcessingResultsModelessDlg;
class CResizablePropertySheet;
class CScrollDialogBar;
class QTabBar;

namespace kw::view3d {
class Scene;
}

namespace kw::modelbuilder::ui {

class CAddMuscle;
class CEditMusclesDlg;
class CHybridModelPP;
class CGomConstraintsPP;
class CSegmentPropertiesPP;
class CAddModifyLandmarksPP;
class CHybridModelMusclesDlg;
class CModelMetricsPP;
class CModelWizardPropertySheet;

// A page the bar refreshes with its own.
class IBuilderPage {
 public:
  virtual ~IBuilderPage() = default;
  virtual void RefreshPage() = 0;
};

class CHybridModelDialogBar : public QDockWidget,
                              public IBuilderWindows,
                              public IModelWindows,
                              public kw::view3d::IPickFollowers {
 public:
  // Installs the bar as the builder's windows, the model windows and the pick followers.
  explicit CHybridModelDialogBar(QWidget* parent = nullptr);
  ~CHybridModelDialogBar() override;

  // The scene whose selection lists show the builder's highlights (null: none).
  void SetScene(kw::view3d::Scene* scene) { scene_ = scene; }
  kw::view3d::Scene* GetScene() const { return scene_; }

  QTabBar* TabBar() const { return tabs_; }
  CResizablePropertySheet* Sheet(BuilderSheet sheet) const { return sheets_[static_cast<size_t>(sheet)]; }
  CHybridModelPP* SegmentsPage() const { return segments_; }
  CSegmentPropertiesPP* SegmentPropertiesPage() const { return properties_; }
  CGomConstraintsPP* ConstraintsPage() const { return constraints_; }
  CAddModifyLandmarksPP* LandmarksPage() const { return landmarks_; }
  CHybridModelMusclesDlg* MusclesPage() const { return muscles_; }
  CModelMetricsPP* SubjectDataPage() const { return metrics_; }
  CModelWizardPropertySheet* ModelWizard() const;
  // The muscle dialogs: "Add/Modify Muscles" (the document's muscle editor) and the Add/Modify
  // Muscle dialog it hands a muscle to.
  CEditMusclesDlg* MuscleEditor() const;
  CAddMuscle* AddMuscleDialog() const;
  // A muscle renamed: its open page and the Add/Modify Muscle dialog follow the name.
  void MuscleRenamed(const std::string& from, const std::string& to);

  // Adds a page as a further tab of a sheet (made the active page when activate) and removes it
  // again (the page is deleted later by Qt); the sheet's other pages are left as they are.
  void AddPage(BuilderSheet sheet, QWidget* page, const std::string& title, bool activate);
  void RemovePage(QWidget* page);
  // Makes a hosted page the active page of its sheet.
  void ActivatePage(QWidget* page);
  void SetPageTitle(QWidget* page, const std::string& title);
  // The segment the Segments page chose (its index in the active model; 0 the laboratory).
  int CurrentSegment() const { return currentSegment_; }
  void SetCurrentSegment(int segment) { currentSegment_ = segment; }
  // The pages that follow the Segments page's selection: the segment properties and IK pages.
  void RefreshSegmentDependents();
  // The processing-results window with the log.
  void ShowResults(const CProcessingLog& log);
  // The width the bar opens at: its widest page shows whole.
  int DefaultWidth();
  CScrollDialogBar* ScrollArea() const { return scroll_; }
  // The 3D view's highlights: all emptied, or each list replaced.
  void ClearHighlights();
  void HighlightSegment(int segment);

  // --- IBuilderWindows ---
  bool Exists() const override { return true; }
  void ShowBar(bool show) override;
  bool BarVisible() const override { return isVisible(); }
  void ShowPageAndRefresh(BuilderSheet sheet) override;
  void ShowSheet(BuilderSheet sheet) override;
  void RefreshPages() override;
  bool ViewSegment(const std::string& segment) override;
  void CloseItemPages() override;

  // The windows that answer for the post-processing pages (Digitize Landmarks, Functional Joints);
  // null: they do not exist.
  void SetPostProcessingWindows(IModelWindows* windows) { postProcessing_ = windows; }

  // --- IModelWindows ---
  bool Exists(ModelWindow window) const override;
  bool IsVisible(ModelWindow window) const override;
  void Show(ModelWindow window, bool show) override;
  void RefillMuscleEditor(IWorkspaceLinkModel* model) override;
  void ShowStaticModelMethodPage() override;
  void RefreshDigitizeTrialFrames() override;
  int32_t FunctionalJointListSelection() const override;
  void SelectFunctionalJoint(int32_t index) override;
  void RefillFunctionalJointLists() override;
  void EmptyFunctionalJointLists() override;

  // --- IPickFollowers ---
  bool SegmentListPageVisible() const override;
  void SelectSegmentInListPage(int32_t segment) override;
  void RefreshLandmarkPage() override;
  bool AddMuscleVisible() const override;
  void GiveMusclePoint(const std::string& name, const std::array<float, 3>& position) override;

 private:
  void OnTabChanged(int index);
  void RefreshAll(bool withConstraints);
  int WidestPageWidth();

  CScrollDialogBar* scroll_ = nullptr;
  QTabBar* tabs_ = nullptr;
  std::array<CResizablePropertySheet*, 4> sheets_{};
  CHybridModelPP* segments_ = nullptr;
  CSegmentPropertiesPP* properties_ = nullptr;
  CGomConstraintsPP* constraints_ = nullptr;
  CAddModifyLandmarksPP* landmarks_ = nullptr;
  CHybridModelMusclesDlg* muscles_ = nullptr;
  CModelMetricsPP* metrics_ = nullptr;
  // Top-level windows owned by the frame as well: whichever of frame and bar goes first deletes them.
  QPointer<CModelWizardPropertySheet> wizard_;
  QPointer<CProcessingResultsModelessDlg> results_;
  QPointer<CEditMusclesDlg> muscleEditor_;
  QPointer<CAddMuscle> addMuscle_;
  std::vector<QWidget*> hostedPages_;  // pages of later features, refreshed after the bar's own
  kw::view3d::Scene* scene_ = nullptr;
  IBuilderWindows* previousWindows_ = nullptr;
  IModelWindows* previousModelWindows_ = nullptr;
  bool refreshing_ = false;
  bool shownBefore_ = false;
  int currentSegment_ = 0;
  IModelWindows* postProcessing_ = nullptr;
};

// The installed bar, or null.
CHybridModelDialogBar* HybridModelBar();

}  // namespace kw::modelbuilder::ui
