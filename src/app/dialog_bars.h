// The dialog bars of the main frame's lower edge: the active-file bar (213), the report page
// bar (112) and the animation control bar (459), plus the Qt side of the item resizer.
#pragma once

#include <QElapsedTimer>
#include <QRect>
#include <QSlider>
#include <QToolBar>

#include <functional>
#include <vector>

#include "app/bar_rules.h"
#include "controls/dlg_item_resizer.h"
#include "controls/object_names.h"
#include "view3d/scene/time_slider.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTimer;

namespace kw::app {
class IFrameDocument;

// Dialog units of the bar templates ("MS Sans Serif" 8) in pixels.
QRect DialogUnits(int x, int y, int w, int h);
// The widget named as the control of that id in its bar.
template <typename T>
T* NamedBarControl(T* widget, int id) {
  widget->setObjectName(QString::fromStdString(kw::controls::ControlName(id)));
  return widget;
}
}  // namespace kw::app

// Ties child widgets of a parent to its edges (flags of CDlgItemResizer).
class CWidgetItemResizer {
 public:
  void AddItem(QWidget* parent, QWidget* control, int flags);
  void ResizeItems(QWidget* parent);
  const kw::controls::CDlgItemResizer& Items() const { return items_; }

 private:
  kw::controls::CDlgItemResizer items_;
};

class CKestrovaFileDlgBar : public QToolBar {
  Q_OBJECT
 public:
  explicit CKestrovaFileDlgBar(QWidget* parent = nullptr);
  void SetDocument(kw::app::IFrameDocument* document) { document_ = document; }
  void UpdateFileList();
  void OnSelchangeFile(int index);
  // A spin step: +1 moves towards the last entry.
  void OnDeltaposFileSpin(int delta);
  QComboBox* List() const { return list_; }
  const kw::app::FileBarEntries& Entries() const { return entries_; }
  std::function<void()> refreshModelessWindows;
  bool longFilenames = false;

 private:
  kw::app::IFrameDocument* document_ = nullptr;
  kw::app::FileBarEntries entries_;
  QComboBox* list_ = nullptr;
  QSpinBox* spin_ = nullptr;
  bool filling_ = false;
};

class CPageDialogBar : public QToolBar {
  Q_OBJECT
 public:
  explicit CPageDialogBar(QWidget* parent = nullptr);
  void ApplyPage();
  void OnDeltaposPageSpin(int delta);
  void OnChangePageNumber();
  int GetZoomPercent() const;
  void ShowZoomPercent(int percent);
  void OnZoomTextDone();

  int pageNumber = 1;
  // The report view's per-page entry count; empty while there is no report view.
  std::function<int()> reportPageEntries;
  // Applies a page and a zoom to the report view.
  std::function<void(int page)> showReportPage;
  std::function<void(int percent)> setReportZoom;

  QLineEdit* PageBox() const { return page_; }
  QComboBox* Zoom() const { return zoom_; }

 private:
  QLineEdit* page_ = nullptr;
  QComboBox* zoom_ = nullptr;
  bool writing_ = false;
};

// The animation bar's frame slider: its thumb is the current frame, and two markers above the
// channel hold the play range; a press on the tick area near a marker drags it.
class CTimeSlider : public QSlider {
  Q_OBJECT
 public:
  explicit CTimeSlider(QWidget* parent = nullptr);
  // The play range the markers show.
  void SetSelection(int first, int last);
  int SelectionStart() const { return markers_.first; }
  int SelectionEnd() const { return markers_.last; }
  bool Dragging() const { return dragging_; }
  bool MarkerGrabbed() const { return markers_.startGrabbed || markers_.endGrabbed; }
  // The channel the thumb runs in, in the slider's coordinates.
  QRect Channel() const;
  // The window x of a frame on the channel.
  int FrameX(int frame) const;

  std::function<bool()> hasFile;
  // A marker dragged: the new play range.
  std::function<void(int first, int last)> rangeDragged;
  // The thumb released at a frame (the bar moves the current frame).
  std::function<void(int frame)> thumbReleased;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  kw::view3d::PlayRangeMarkers markers_;
  bool dragging_ = false;
};

class CAnimationControlDlgBar : public QWidget {
  Q_OBJECT
 public:
  explicit CAnimationControlDlgBar(QWidget* parent = nullptr);
  void SetDocument(kw::app::IFrameDocument* document) { document_ = document; }
  void InitControls();
  void ResetForActiveFile();
  float GetSpeedFactor() const;
  // The speed slider's position (0 to 5) and its setting (the speed text follows).
  int SpeedPosition() const;
  void SetSpeedPosition(int position);
  bool Ready() const { return ready_; }
  bool CaptureRate() const { return captureRate_; }
  void SetCaptureRate(bool on) { captureRate_ = on; }

  // Playback. Until the 3D view drives it, the bar's own timer (15 ms while playing) advances
  // the active file's current frame; every change of frame is written back to the file.
  void OnPlayPause();
  bool IsPlaying() const;
  // While a frame driver (the 3D view's timer) steps the frames, the bar's own timer stays off
  // and play/pause toggles the playing flag, set when driving starts.
  void SetFrameDriven(bool driven);
  bool FrameDriven() const { return driven_; }
  bool HasFile() const { return hasFile_; }
  void JumpToFirst();
  void JumpToLast();
  void Step(int direction);
  // One timer tick: the frame after elapsedMs at the chosen speed.
  void AdvanceFrame(double elapsedMs);
  void SetCurrentFrame(int frame);
  const kw::app::AnimationFrames& Frames() const { return frames_; }
  // Told every frame shown (the 3D view redraws it).
  std::function<void(int frame)> frameChanged;
  // Told when play/pause starts or stops playback (the frame driver's view follows it).
  std::function<void(bool playing)> playToggled;
  // The play button's icon: pause while playing, play while stopped; shownPlayState follows it.
  void ShowPlayIcon(bool playing);
  bool PauseIconShown() const { return shownPlayState != 0; }
  // The play range (the slider's markers and the boxes) and the file's first and last frames.
  void SetPlayRange(int first, int last);
  CTimeSlider* TimeSlider() const { return time_; }

  int stepDirection = 0;
  int shownPlayState = 0;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  kw::app::IFrameDocument* document_ = nullptr;
  CWidgetItemResizer resizer_;
  CTimeSlider* time_ = nullptr;
  QSlider* speed_ = nullptr;
  QLineEdit* first_ = nullptr;
  QLineEdit* last_ = nullptr;
  QLineEdit* current_ = nullptr;
  QLabel* speedText_ = nullptr;
  QLabel* currentTime_ = nullptr;
  QLabel* endTime_ = nullptr;
  QRadioButton* captureRateButton_ = nullptr;
  QRadioButton* everyFrameButton_ = nullptr;
  QPushButton* play_ = nullptr;
  QTimer* timer_ = nullptr;
  QElapsedTimer clock_;
  double carry_ = 0.0;
  bool ready_ = false;
  bool captureRate_ = true;
  bool hasFile_ = false;
  bool driven_ = false;
  bool drivenPlaying_ = false;
  kw::app::AnimationFrames frames_{1, 1, 1, 1, 0.0f};

  void ShowFrame();
  void CommitFirstBox();
  void CommitLastBox();
};
