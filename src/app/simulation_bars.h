// The simulation control bars of the slider pane under the 3D view. While one is hosted there it
// is the view's frame driver in place of the animation bar: the view itself steps the active
// simulation as it draws, and the bar sets the simulation's frame step, the view's end-of-range
// behaviour (loop, bi-directional or stop) and, in the arm bar, the two perturbation values of a
// new run. CSimulationSliderBar serves the simulation mode, CSimulationSliderBarKinArm the
// classic analyses.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>

#include "view3d/scene/view_timer.h"

class CMainFrame;
class CProcessingLog;
class CSimulationBase;
class QAbstractButton;
class QLineEdit;
class QPushButton;

namespace kw::view3d {
class IPlaybackView;
}

namespace kw::app {
class View3dWiring;
}

class CSliderBase : public QWidget, public kw::view3d::IFrameDriver {
  Q_OBJECT
 public:
  explicit CSliderBase(QWidget* parent = nullptr);

  // Called at every tick of the view's timer while the bar drives the frames; the view steps
  // the simulation as it draws, so nothing here.
  virtual void AdvanceFrame() {}
  // Called where the animation bar would be reset for the active file; nothing here.
  virtual void ResetForActiveFile() {}
  // The bar's place in its pane; false from a bar that keeps none (the base).
  virtual bool SetWindowPlacement(const QRect& placement);
  virtual bool GetWindowPlacement(QRect& placement) const;

  // Sets the view's loop and bi-directional flags as the bar's buttons show them (the animation
  // bar sets its own while it drives); nothing in the base.
  virtual void ApplyEndModeToView() {}

  // --- IFrameDriver ---
  void StepFrame() override { AdvanceFrame(); }

  // The simulation the bar controls (default: the document's active one) and whether a motion
  // file is active (default: the workspace file list's). Tests replace them.
  std::function<CSimulationBase*()> simulation;
  std::function<bool()> hasActiveFile;

 protected:
  // The end-mode switch of both bars: a click on one of Loop and Bi-Direct (x), the other (y).
  void ClickEndMode(QAbstractButton* x, QAbstractButton* y, bool xIsLoop);
  void ApplyEndMode(QAbstractButton* loop, QAbstractButton* biDirect);
  // The window's own placement, for the bars that keep one.
  bool PlaceOwnWindow(const QRect& placement);
  bool OwnPlacement(QRect& placement) const;
  CSimulationBase* Simulation() const;

  kw::view3d::IPlaybackView* view_ = nullptr;  // not owned
  int32_t endMode_ = 0;                         // 1 while Loop or Bi-Direct is on
};

// Template 217: Loop, Bi-Direct and play/pause.
class CSimulationSliderBar : public CSliderBase {
  Q_OBJECT
 public:
  static constexpr int kPlayIcon = 155;
  static constexpr int kPauseIcon = 159;

  explicit CSimulationSliderBar(QWidget* parent = nullptr);
  // Checks Loop, shows the play picture and keeps the view.
  void AttachView(kw::view3d::IPlaybackView* view);
  bool SetWindowPlacement(const QRect& placement) override { return PlaceOwnWindow(placement); }
  bool GetWindowPlacement(QRect& placement) const override { return OwnPlacement(placement); }

  void OnLoop();
  void OnBiDirect();
  void OnPlayPause();
  void ApplyEndModeToView() override;

  QPushButton* Loop() const { return loop_; }
  QPushButton* BiDirect() const { return biDirect_; }
  QPushButton* PlayPause() const { return playPause_; }
  int32_t EndMode() const { return endMode_; }
  // The picture play/pause shows: kPlayIcon or kPauseIcon.
  int ShownIcon() const { return icon_; }

 private:
  void ShowIcon(int icon);

  QPushButton* loop_ = nullptr;
  QPushButton* biDirect_ = nullptr;
  QPushButton* playPause_ = nullptr;
  int icon_ = kPlayIcon;
};

// Template 246: the frame box, the run button, the two perturbation boxes with their spins, and
// Loop and Bi-Direct.
class CSimulationSliderBarKinArm : public CSliderBase {
  Q_OBJECT
 public:
  explicit CSimulationSliderBarKinArm(QWidget* parent = nullptr);
  // Keeps the view; no button is checked.
  void AttachView(kw::view3d::IPlaybackView* view);
  bool SetWindowPlacement(const QRect& placement) override { return PlaceOwnWindow(placement); }
  bool GetWindowPlacement(QRect& placement) const override { return OwnPlacement(placement); }

  void OnLoop();
  void OnBiDirect();
  // The run: with a simulation and an active file, both perturbations stored (each box must hold
  // a number, else a message names the signal) and the simulation's analysis run again.
  void OnRun();
  void ApplyEndModeToView() override;

  QAbstractButton* Loop() const { return loop_; }
  QAbstractButton* BiDirect() const { return biDirect_; }
  QPushButton* Run() const { return run_; }
  QLineEdit* Signal1Box() const { return signal1_; }
  QLineEdit* Signal2Box() const { return signal2_; }
  int32_t EndMode() const { return endMode_; }

  // Shows the log of a run (default: nothing).
  std::function<void(const CProcessingLog& log)> showLog;

 private:
  QAbstractButton* loop_ = nullptr;
  QAbstractButton* biDirect_ = nullptr;
  QPushButton* run_ = nullptr;
  QLineEdit* signal1_ = nullptr;
  QLineEdit* signal2_ = nullptr;
};

namespace kw::app {

// The value of a perturbation box: its text as a finite decimal number (blanks around it
// allowed), nothing when the text is empty or not a number.
std::optional<float> PerturbationValue(const std::string& text);

// The slider pane of the main frame and the simulation bars it can host: both made hidden in the
// pane and attached to the 3D view. Hosting a bar makes it the view's frame driver and gives the
// pane the bar's height; releasing it gives the frames back to the animation bar.
class SliderPane {
 public:
  SliderPane(CMainFrame& frame, View3dWiring& view);
  ~SliderPane();
  SliderPane(const SliderPane&) = delete;
  SliderPane& operator=(const SliderPane&) = delete;

  CSimulationSliderBar* SimulationBar() const { return simulationBar_; }
  CSimulationSliderBarKinArm* ArmBar() const { return armBar_; }
  CSliderBase* Hosted() const { return hosted_; }

  // Hosts the bar (null: releases the hosted one), shows it and lays the frame out again.
  void Host(CSliderBase* bar);
  void Release() { Host(nullptr); }

 private:
  void Place();

  CMainFrame& frame_;
  View3dWiring& view_;
  QPointer<CSimulationSliderBar> simulationBar_;
  QPointer<CSimulationSliderBarKinArm> armBar_;
  QPointer<CSliderBase> hosted_;
  QObject* resizeWatcher_ = nullptr;
};

}  // namespace kw::app
