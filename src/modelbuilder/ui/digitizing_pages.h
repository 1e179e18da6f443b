// The "Model Builder Advanced Post Processing" sheet and its pages over the active hybrid model:
// "Digitize Landmarks" (the model's pointer trials, their pointer events and the digitizing points
// that take them; landmarks from the pointer tip) and "Functional Joints" (the model's joint
// trials, each joint's trial and frame range, the joint landmarks computed). The pages keep no
// model data; the rules are digitizing/digitize_landmarks.h and digitizing/functional_joints_page.h.
//
// The sheet answers the model windows for both pages (the hybrid model bar forwards to it), so the
// document's refreshes and the post-processing view reach them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "controls/list_controls.h"
#include "workspace/document/model_windows.h"

class CProcessingLog;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace kw::modelbuilder::ui {

// What the pages ask the program for: open files chosen on disk (their names in the workspace),
// motion files chosen from the workspace, the modal results of a computation and the Edit Events
// bar. The program installs dialogs; tests script them. Empty members do nothing.
struct PostProcessingSeams {
  std::function<std::vector<std::string>()> openFilesFromDisk;
  std::function<std::vector<std::string>()> chooseWorkspaceFiles;
  std::function<void(const std::string& title, const CProcessingLog& log)> showResults;
  std::function<void()> showEditEventsBar;
  std::function<void()> configureWand;  // the modal pointer configuration
};

class CDigitizeLandmarksPage;
class CFunctionalJointsPage;

class CHybridModelPostProcessingPropertySheet : public CWizardPropertySheet, public IModelWindows {
 public:
  explicit CHybridModelPostProcessingPropertySheet(QWidget* parent = nullptr);
  ~CHybridModelPostProcessingPropertySheet() override;

  CDigitizeLandmarksPage* DigitizePage() const { return digitize_; }
  CFunctionalJointsPage* JointsPage() const { return joints_; }
  PostProcessingSeams seams;

  // Shown with its pages refreshed; page 0 "Digitize Landmarks", 1 "Functional Joints" made active
  // (other values keep the active page).
  void ShowAndRefresh(int page = -1);
  void CloseSheet() override { hide(); }

  // --- IModelWindows (the two pages) ---
  bool Exists(ModelWindow window) const override;
  bool IsVisible(ModelWindow window) const override;
  void Show(ModelWindow window, bool show) override;
  void RefreshDigitizeTrialFrames() override;
  int32_t FunctionalJointListSelection() const override;
  void SelectFunctionalJoint(int32_t index) override;
  void RefillFunctionalJointLists() override;
  void EmptyFunctionalJointLists() override;

 private:
  CDigitizeLandmarksPage* digitize_ = nullptr;
  CFunctionalJointsPage* joints_ = nullptr;
};

// The installed sheet (the program's), or null.
CHybridModelPostProcessingPropertySheet* PostProcessingSheet();

class CDigitizeLandmarksPage : public CWizardPropertyPage {
 public:
  CDigitizeLandmarksPage(CHybridModelPostProcessingPropertySheet* sheet, const PostProcessingSeams& seams);

  // The page's refresh: the trial list, the current trial's events, the points and their events,
  // and a spring wand's pointer signals. force refreshes a hidden page too.
  void RefreshTrialFrames(bool force);
  void OnTrialClicked();
  void OnAddFromDisk();
  void OnAddFromWorkspace();
  void OnRemoveAssignment();
  void OnRemoveFromWorkspace();
  void OnScanSpringEvents();
  void OnEditEvents();
  void OnAddEventAtCurrentFrame();
  void OnEventSelected(int event);
  void OnPointSelected(int point);
  void OnCompute(bool all);
  void OnModifyWand();

  QTableWidget* Trials() const { return trials_; }
  QListWidget* Events() const { return events_; }
  QListWidget* Points() const { return points_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // The trial of the selected row; empty for none.
  std::string SelectedTrial() const;
  const PostProcessingSeams& seams_;
  QTableWidget* trials_ = nullptr;
  QListWidget* events_ = nullptr;
  QListWidget* points_ = nullptr;
  QPushButton* editEvents_ = nullptr;
  bool busy_ = false;
};

class CFunctionalJointsPage : public CWizardPropertyPage {
 public:
  CFunctionalJointsPage(CHybridModelPostProcessingPropertySheet* sheet, const PostProcessingSeams& seams);

  // Steps 2 to 5 of the page's refresh; force refreshes a hidden page too.
  void RefreshPage(bool force);
  // The trial list with the row marked; the joint list with the ranges in the file.
  void FillJointList(int marked);
  void FillTrialRanges(const std::string& file);
  void OnAddFromDisk();
  void OnAddFromWorkspace();
  void OnRemoveAssignment();
  void OnRemoveFromWorkspace();
  void OnFileClicked();
  void OnSetRangeEnd(bool start);
  void OnUnassignSelected();
  void OnCompute(bool all);

  QTableWidget* Files() const { return files_; }
  QTableWidget* Joints() const { return joints_; }
  // The viewed file: the model's joint trial at the marked row; empty for none.
  std::string ViewedFile() const;
  std::vector<size_t> SelectedJoints() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  const PostProcessingSeams& seams_;
  QTableWidget* files_ = nullptr;
  QTableWidget* joints_ = nullptr;
};

}  // namespace kw::modelbuilder::ui
