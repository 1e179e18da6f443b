// "Real Time Model Building": the modeless sheet of the real-time model wizard. Its pages take the
// live stream: the snapshot page makes a hybrid model from a static trial captured from the
// stream, the functional-joints page computes the active model's functional joints from streamed
// markers, and the digitizing-pointer page digitises its landmarks with the pointer. While the
// sheet is shown, the page in front takes every live frame where the frame was applied (the frame
// socket's thread, under the live data lock), and there it only collects: no window, no model
// definition and no interface of the program's (results windows, views, message boxes, sounds) is
// reached from that thread. What the frames make due (the joints' computation, a landmark's
// digitising, a sound) is posted to the user-interface thread as an event of its own, and what the
// page shows follows there too. The sheet answers the document for these windows and for the
// capture of a static trial (in front of the model windows that were there before it).
#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "controls/list_controls.h"
#include "digitizing/live_functional_joints.h"
#include "digitizing/live_pointer.h"
#include "workspace/document/model_windows.h"

class CProcessingLog;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace kw::realtime {
class CRealTimeEngine;
}

namespace kw::realtime::ui {

class CRTModelBuilderPropertySheet;

// Each page's display of the live frames: what it shows copied under the live data lock (Take),
// then written into its widgets without it (Show). A page's TakeFrame runs where the frame was
// applied; its Complete, on the user-interface thread, does what the frames made due.

// "Start Streaming / Create Snapshot".
class CRTCollectSnapshotPP : public CWizardPropertyPage {
  Q_OBJECT
 public:
  struct Shown {
    size_t frames = 0;
    size_t markers = 0;
  };
  explicit CRTCollectSnapshotPP(CRTModelBuilderPropertySheet* sheet);
  void UpdateFromEngine(const CRealTimeEngine& engine) { Show(Take(engine)); }
  static Shown Take(const CRealTimeEngine& engine);
  void Show(const Shown& shown);
  QLabel* Status() const { return status_; }
  QPushButton* SnapshotButton() const { return snapshot_; }
  QPushButton* NextButton() const { return next_; }

 private:
  QLabel* status_;
  QPushButton* snapshot_;
  QPushButton* next_;
};

// "Create Functional Joints".
class CRT_Functional_Joints_PP : public CWizardPropertyPage {
  Q_OBJECT
 public:
  explicit CRT_Functional_Joints_PP(CRTModelBuilderPropertySheet* sheet);
  ~CRT_Functional_Joints_PP() override;
  // The active model's joints listed afresh (none selected), collection stopped.
  void Activate();
  void Leave();
  void OnStartCollecting();
  void OnComputeNow();
  // The frame just applied, taken while collecting (where it was applied, the live data lock held).
  void TakeFrame(CRealTimeEngine& engine);
  // Whether the frames have made the computation due, and the computation with its results.
  bool CompletionDue() const;
  void Complete();
  // The counts, on the user-interface thread.
  struct Shown {
    std::string counts;
    bool collecting = false;
  };
  Shown Take() const;
  void Show(const Shown& shown);
  QListWidget* Joints() const { return joints_; }
  QLineEdit* FramesToCollect() const { return frames_; }
  QCheckBox* ComputeWhenDone() const { return computeWhenDone_; }
  QPushButton* StartButton() const { return start_; }
  QPushButton* ComputeNowButton() const { return computeNow_; }
  QLabel* Counts() const { return counts_; }
  kw::digitizing::LiveFunctionalJointsPage& Rules() { return rules_; }

 private:
  std::vector<size_t> SelectedJoints() const;
  void ShowResults(const CProcessingLog& log);
  void ShowCounts();
  kw::digitizing::LiveFunctionalJointsPage rules_;
  QListWidget* joints_;
  QLineEdit* frames_;
  QCheckBox* computeWhenDone_;
  QPushButton* start_;
  QPushButton* computeNow_;
  QLabel* counts_;
};

// The live digitising of the active model's landmarks with the pointer.
class CRT_Digitizing_Pointer_PP : public CWizardPropertyPage {
  Q_OBJECT
 public:
  explicit CRT_Digitizing_Pointer_PP(CRTModelBuilderPropertySheet* sheet);
  ~CRT_Digitizing_Pointer_PP() override;
  // The landmarks of the active model's digitizing points; the page is the pointer page while open.
  void Activate();
  void Leave();
  void OnDigitize();
  // The frame just applied (where it was applied, the live data lock held).
  void TakeFrame(const CRealTimeEngine& engine);
  // Whether the frames have made a digitising or a sound due, and those with the results of a
  // landmark made.
  bool CompletionDue() const;
  void Complete();
  // The pointer's state, on the user-interface thread.
  struct Shown {
    std::string status;
    bool green = false;
    size_t landmarks = 0;
    size_t current = 0;
    std::string landmark;  // the current one's name, and whether it was digitized
    int32_t created = 0, failed = 0;
    bool digitizeEnabled = false;
  };
  Shown Take() const;
  void Show(const Shown& shown);
  QLabel* Status() const { return status_; }
  QLabel* Landmark() const { return landmark_; }
  QPushButton* DigitizeButton() const { return digitize_; }
  QLineEdit* FramesToAverage() const { return frames_; }
  kw::digitizing::LivePointerPage& Rules() { return rules_; }

 private:
  void ShowState();
  kw::digitizing::LivePointerPage rules_;
  CProcessingLog* log_;
  QLabel* status_;
  QLabel* landmark_;
  QPushButton* digitize_;
  QLineEdit* frames_;
  QPushButton* configure_;
};

class CRTModelBuilderPropertySheet : public CWizardPropertySheet, public ChainedModelWindows {
  Q_OBJECT
 public:
  // engine null: the process-wide one. The sheet is the model windows in front of the ones there
  // while it lives.
  explicit CRTModelBuilderPropertySheet(CRealTimeEngine* engine = nullptr, QWidget* parent = nullptr);
  ~CRTModelBuilderPropertySheet() override;

  CRealTimeEngine* Engine() const;
  CRTCollectSnapshotPP* SnapshotPage() const { return snapshot_; }
  CRT_Functional_Joints_PP* FunctionalJointsPage() const { return joints_; }
  CRT_Digitizing_Pointer_PP* PointerPage() const { return pointer_; }
  // Shown with the snapshot page in front.
  void ShowSnapshotPage();
  // The page in front takes the frame the engine just applied (while the sheet is shown); called
  // where the frame was applied, with the live data lock held. What the frames made due follows
  // on the user-interface thread as a handler (CompleteTakenFrames), what the page shows as an
  // unlocked call (ShowTakenFrames).
  void TakeFrame();
  // The page in front does what its frames made due.
  void CompleteTakenFrames();
  // The page in front shows the engine's newest frame and what it took of the frames: copied
  // under the live data lock, shown without it.
  void ShowTakenFrames();
  void CloseSheet() override;
  void RequestClose(CWizardPropertyPage* page) override;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 public:

  // What the snapshot page's button runs (the document's model from the live stream); what shows
  // a processing log (the results window).
  std::function<void()> createSnapshot;
  std::function<void(const std::string& title, const CProcessingLog& log)> showResults;

  // --- IModelWindows ---
  bool Exists(ModelWindow window) const override;
  bool IsVisible(ModelWindow window) const override;
  void Show(ModelWindow window, bool show) override;
  void RefreshRealTimePage(ModelWindow page) override;
  bool HasLiveStream() const override;
  // The frames the engine kept become a new motion file of the name: the calibration file of the
  // model of that name, which is calibrated from it. A failure is said in a message box.
  void CaptureStaticTrial(const std::string& name) override;

 private:
  void OnPageChanged(int index);
  CRealTimeEngine* engine_;
  CRTCollectSnapshotPP* snapshot_;
  CRT_Functional_Joints_PP* joints_;
  CRT_Digitizing_Pointer_PP* pointer_;
  int shownPage_ = -1;
  // The page that takes frames (-1: none, the sheet hidden), and whether its display is asked for.
  std::atomic<int> framePage_{-1};
  std::atomic<bool> showPosted_{false};
  std::atomic<bool> completionPosted_{false};
};

// The sheet made with the program's windows (made now when called on the user-interface thread),
// or null.
CRTModelBuilderPropertySheet* RealTimeModelBuildingSheet();

inline constexpr int kSnapshotPageTemplate = 402;
inline constexpr int kFunctionalJointsPageTemplate = 409;
inline constexpr int kPointerPageTemplate = 410;
inline constexpr int kPointerConfigurationButton = 2116;

}  // namespace kw::realtime::ui
