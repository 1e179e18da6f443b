// The sheet "Post Processing Digitizing Pointer (Uses Legacy INI File!)": the page "Post Process"
// (a model made from a standing trial, a pointer trial, landmarks digitised from the pointer
// definition and landmarks INI files, standing and movement trials written with them) and the
// page "Config" (the two INI files and what they say). The page state and its rules are
// kw::digitizing::PointerPostProcessing; the pages show it and call it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "controls/resizable_bases.h"
#include "digitizing/pointer_post_processing.h"

class CProcessingLog;
class QCheckBox;
class QLineEdit;
class QListWidget;

namespace kw::modelbuilder::ui {

// What the pages ask the program for; empty members do nothing (tests script them).
struct PointerSheetSeams {
  // A file chosen to open (title, filter); empty when cancelled.
  std::function<std::string(const std::string& title, const std::string& filter)> chooseOpenPath;
  std::function<std::string(const std::string& title, const std::string& filter)> chooseSavePath;
  // Motion files chosen and opened; their names in the workspace.
  std::function<std::vector<std::string>()> openMotionFiles;
  std::function<void(const std::string& title, const CProcessingLog& log)> showResults;
  std::function<void(bool show)> showEditEventsBar;
};

class CDigitizingPointerPostProcessingPP;
class CDigitizingPointerConfigPP;

class CPointerPostProcessingSheet : public CResizablePropertySheet {
 public:
  explicit CPointerPostProcessingSheet(QWidget* parent = nullptr);
  ~CPointerPostProcessingSheet() override;
  CDigitizingPointerPostProcessingPP* PostProcessPage() const { return post_; }
  CDigitizingPointerConfigPP* ConfigPage() const { return config_; }
  PointerSheetSeams seams;
  void CloseSheet() override { hide(); }

 private:
  CDigitizingPointerPostProcessingPP* post_ = nullptr;
  CDigitizingPointerConfigPP* config_ = nullptr;
};

// The installed sheet (the program's), or null.
CPointerPostProcessingSheet* PointerSheet();

class CDigitizingPointerPostProcessingPP : public QWidget {
 public:
  CDigitizingPointerPostProcessingPP(const PointerSheetSeams& seams, QWidget* parent = nullptr);

  // The page state's refresh, then the controls from it.
  void RefreshPage();
  // Each showing of the page: the INI files read again.
  void Activate();
  // A cleared workspace: the page's trial, model and created landmarks forgotten.
  void Reset();
  void OnBrowseStationaryFile();
  void OnBrowsePointerIniFile();
  void OnBrowsePointerTrial();
  void OnBrowseLandmarksIniFile();
  void OnCreatePointerEvents();
  void OnEditEvents();
  void OnAddEvent();
  void OnLandmarkSelected(int landmark);
  void OnEventSelected(int event);
  void OnCreateLandmarks();
  void OnCreateStandingTrial();
  void OnLoadMovementTrials();
  void OnUpdateMovementTrials();
  void OnSaveModelTemplate();

  kw::digitizing::PointerPostProcessing& State() { return state_; }
  QListWidget* Landmarks() const { return landmarks_; }
  QListWidget* Events() const { return events_; }
  QLineEdit* SuffixEdit() const { return suffix_; }
  QCheckBox* UpdatePoseBox() const { return updatePose_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // A problem's box, true when there was one.
  bool Told(const kw::digitizing::PointerProblem& problem) const;
  void ShowEventFrame(int event);
  const PointerSheetSeams& seams_;
  kw::digitizing::PointerPostProcessing state_;
  QLineEdit* modelEdit_ = nullptr;
  QLineEdit* pointerEdit_ = nullptr;
  QLineEdit* trialEdit_ = nullptr;
  QLineEdit* landmarksEdit_ = nullptr;
  QLineEdit* windowEdit_ = nullptr;
  QListWidget* landmarks_ = nullptr;
  QListWidget* events_ = nullptr;
  QCheckBox* updatePose_ = nullptr;
  QLineEdit* suffix_ = nullptr;
  bool editEventsShown_ = false;
};

class CDigitizingPointerConfigPP : public QWidget {
 public:
  CDigitizingPointerConfigPP(const PointerSheetSeams& seams, QWidget* parent = nullptr);
  void OnBrowsePointerDefinition();
  void OnBrowseLandmarksIniFile();
  void OnLandmarkSelected(int landmark);
  // The configured files shown again (each showing of the page).
  void Refresh();

  QLineEdit* PointerEdit() const { return pointerEdit_; }
  QListWidget* PointerInfo() const { return info_; }
  QListWidget* Landmarks() const { return landmarks_; }
  QListWidget* Definition() const { return definition_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  const PointerSheetSeams& seams_;
  kw::digitizing::PointerDefinition pointer_;
  std::vector<kw::digitizing::CDigitizingPointerLandmark> records_;
  QLineEdit* pointerEdit_ = nullptr;
  QLineEdit* tipEdit_ = nullptr;
  QListWidget* info_ = nullptr;
  QLineEdit* landmarksEdit_ = nullptr;
  QListWidget* landmarks_ = nullptr;
  QListWidget* definition_ = nullptr;
};

}  // namespace kw::modelbuilder::ui
