/*
 * Builds two simulation control bars and the pane that shows one of them at a time. SliderPane
 * creates both bars hidden; Host picks the one to show, which then also drives the view's frames
 * in place of the playback. The end-mode buttons act on the view through SetSimulationFlags, while
 * play, pause and the perturbed run act on the simulation, which is looked up anew at each click.
 * The bars are children of the pane, so Qt deletes them with it.
 */
#include "app/simulation_bars.h"

#include <QAbstractSpinBox>
#include <QEvent>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

#include <cmath>
#include <limits>

#include "app/animation_playback.h"
#include "app/dialog_bars.h"
#include "app/main_frame.h"
#include "app/menu_command_runs.h"
#include "app/style_icons.h"
#include "app/view3d_wiring.h"
#include "controls/object_names.h"
#include "core/message_boxes.h"
#include "core/number_text.h"
#include "core/processing_log.h"
#include "core/strings.h"
#include "simulation/simulation_base.h"
#include "view3d/scene/playback.h"
#include "view3d/view3d.h"
#include "workspace/document/document_globals.h"
#include "workspace/file_list.h"

using kw::app::DialogUnits;
using kw::app::NamedBarControl;
using kw::controls::DialogName;

namespace {

QPushButton* PushLikeButton(QWidget* bar, int id, const char* text, QRect at) {
  auto* button = NamedBarControl(new QPushButton(text, bar), id);
  button->setCheckable(true);
  button->setAutoExclusive(false);
  button->setGeometry(at);
  return button;
}

// The spin of a perturbation box: its arrows are answered and change nothing; the box is edited
// by typing.
class InertSpin : public QAbstractSpinBox {
 public:
  // Read-only and without focus, so that neither typing nor tabbing ends up in the spin instead of
  // the edit box beside it.
  explicit InertSpin(QWidget* parent) : QAbstractSpinBox(parent) {
    setReadOnly(true);
    setFocusPolicy(Qt::NoFocus);
  }
  void stepBy(int) override {}

 protected:
  // Both arrows stay enabled whatever the content, so they look live although stepBy ignores them.
  StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }
};

// Tells the slider pane's bar to take the pane's new width.
class ResizeWatcher : public QObject {
 public:
  ResizeWatcher(QObject* parent, std::function<void()> resized) : QObject(parent), resized_(std::move(resized)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The widget already has its new size when this event arrives, so the callback can read
    // width(). The event is passed on, and the pane still handles it itself.
    if (event->type() == QEvent::Resize) resized_();
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> resized_;
};

}  // namespace

// ============================== CSliderBase ==============================

CSliderBase::CSliderBase(QWidget* parent) : QWidget(parent) {
  // Both sources are functions and not stored results, so a simulation or file that changes later
  // is seen at the next click.
  simulation = [] { return ActiveSimulation(); };
  hasActiveFile = [] { return g_pWorkspaceFileList != nullptr && g_pWorkspaceFileList->GetActiveFile() != nullptr; };
}

bool CSliderBase::SetWindowPlacement(const QRect&) { return false; }

bool CSliderBase::GetWindowPlacement(QRect&) const { return false; }

// The rectangle is in the parent's coordinates, as setGeometry takes it for a child widget; for a
// hosted bar that is the pane.
bool CSliderBase::PlaceOwnWindow(const QRect& placement) {
  setGeometry(placement);
  return true;
}

bool CSliderBase::OwnPlacement(QRect& placement) const {
  placement = geometry();
  return true;
}

CSimulationBase* CSliderBase::Simulation() const { return simulation ? simulation() : nullptr; }

// x is the clicked button and y the other one. Qt has already toggled x, so its checked state is
// not used to decide; endMode_ tells whether a mode was on before the click. With Loop on, a click
// on Loop finds y unchecked and endMode_ 1 and turns both off; a click on Bi-Direct finds Loop
// checked and switches over. setChecked does not emit clicked, so this does not call itself.
void CSliderBase::ClickEndMode(QAbstractButton* x, QAbstractButton* y, bool xIsLoop) {
  // Off, loop, bi-directional: a click on the active one turns it off.
  const bool on = y->isChecked() || endMode_ == 0;
  x->setChecked(on);
  y->setChecked(false);
  endMode_ = on ? 1 : 0;
  // The flags go in the order loop, bi-directional, and xIsLoop says which of them x stands for;
  // at most one is true.
  if (view_ != nullptr) view_->SetSimulationFlags(xIsLoop && on, !xIsLoop && on);
}

// Sends the buttons' present state without changing it, for a view whose flags may have been set
// from the other bar.
void CSliderBase::ApplyEndMode(QAbstractButton* loop, QAbstractButton* biDirect) {
  if (view_ != nullptr) view_->SetSimulationFlags(loop->isChecked(), biDirect->isChecked());
}

// ============================== CSimulationSliderBar ==============================

CSimulationSliderBar::CSimulationSliderBar(QWidget* parent) : CSliderBase(parent) {
  setObjectName(QString::fromStdString(DialogName(217)));
  resize(DialogUnits(0, 0, 413, 44).size());
  loop_ = PushLikeButton(this, 1116, "Loop", DialogUnits(7, 14, 50, 16));
  biDirect_ = PushLikeButton(this, 1117, "Bi-Direct", DialogUnits(62, 14, 50, 16));
  playPause_ = NamedBarControl(new QPushButton(this), 1093);
  playPause_->setAccessibleName("play/pause");
  playPause_->setToolTip("Pause or resume the simulation");
  playPause_->setGeometry(DialogUnits(125, 10, 30, 24));
  // Loop starts checked, and the end-mode flag agrees.
  loop_->setChecked(true);
  // With 0 here the first click on Loop would be taken as turning it on, and Loop would stay
  // checked.
  endMode_ = 1;
  ShowIcon(kPlayIcon);
  connect(loop_, &QPushButton::clicked, this, [this] { OnLoop(); });
  connect(biDirect_, &QPushButton::clicked, this, [this] { OnBiDirect(); });
  connect(playPause_, &QPushButton::clicked, this, [this] { OnPlayPause(); });
}

void CSimulationSliderBar::AttachView(kw::view3d::IPlaybackView* view) {
  loop_->setChecked(true);
  ShowIcon(kPlayIcon);
  // Only stored here; the view gets the loop flags when ApplyEndModeToView runs, which Host does
  // for the bar it shows.
  view_ = view;
}

void CSimulationSliderBar::ApplyEndModeToView() { ApplyEndMode(loop_, biDirect_); }

void CSimulationSliderBar::OnLoop() {
  if (biDirect_ == nullptr) return;
  ClickEndMode(loop_, biDirect_, true);
}

void CSimulationSliderBar::OnBiDirect() { ClickEndMode(biDirect_, loop_, false); }

void CSimulationSliderBar::OnPlayPause() {
  CSimulationBase* simulation = Simulation();
  if (simulation == nullptr) return;
  // A reference, so the assignments below change the simulation itself: step 0 stands still, and a
  // click makes it 1. Any step other than 0 counts as running and goes back to 0.
  int32_t& step = simulation->m_Frames.step;
  if (step == 0) {
    step = 1;
    ShowIcon(kPauseIcon);
  } else {
    step = 0;
    ShowIcon(kPlayIcon);
  }
}

// The icon shows what the next click does: the pause sign while running, the play sign while
// stopped.
void CSimulationSliderBar::ShowIcon(int icon) {
  icon_ = icon;
  playPause_->setIcon(kw::app::LazyStyleIcon(this, icon == kPauseIcon ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
}

// ============================== CSimulationSliderBarKinArm ==============================

CSimulationSliderBarKinArm::CSimulationSliderBarKinArm(QWidget* parent) : CSliderBase(parent) {
  setObjectName(QString::fromStdString(DialogName(246)));
  resize(DialogUnits(0, 0, 275, 36).size());
  NamedBarControl(new QLabel("Frame:", this), 1111)->setGeometry(DialogUnits(5, 12, 24, 10));
  auto* frameBox = NamedBarControl(new QLineEdit(this), 1113);
  frameBox->setValidator(new QIntValidator(0, std::numeric_limits<int>::max(), frameBox));
  frameBox->setGeometry(DialogUnits(30, 10, 30, 13));
  run_ = NamedBarControl(new QPushButton(this), 1100);
  run_->setAccessibleName("play/pause");
  run_->setToolTip("Run the analysis again with the two perturbations");
  run_->setIcon(kw::app::LazyStyleIcon(this, QStyle::SP_MediaPlay));
  run_->setGeometry(DialogUnits(64, 8, 24, 18));
  // Makes an edit box 38 dialog units wide with its spin, 10 wide, against its right edge: the box
  // at 94 has its spin at 132 to 142, clear of the second box at 148.
  auto box = [this](int id, int spinId, int x, const char* tip) {
    auto* edit = NamedBarControl(new QLineEdit(this), id);
    edit->setToolTip(tip);
    edit->setGeometry(DialogUnits(x, 10, 38, 13));
    NamedBarControl(new InertSpin(this), spinId)->setGeometry(DialogUnits(x + 38, 10, 10, 13));
    return edit;
  };
  signal1_ = box(1268, 1269, 94, "Perturbation of signal 1");
  signal2_ = box(1036, 1101, 148, "Perturbation of signal 2");
  auto radio = [this](int id, const char* text, int y) {
    auto* button = NamedBarControl(new QRadioButton(text, this), id);
    // Radio buttons with one parent exclude each other by default, and then the checked one could
    // not be cleared; ClickEndMode needs both off as a possible state.
    button->setAutoExclusive(false);
    button->setGeometry(DialogUnits(204, y, 60, 12));
    return button;
  };
  loop_ = radio(1116, "Loop", 4);
  biDirect_ = radio(1117, "Bi-Direct", 19);
  connect(loop_, &QAbstractButton::clicked, this, [this] { OnLoop(); });
  connect(biDirect_, &QAbstractButton::clicked, this, [this] { OnBiDirect(); });
  connect(run_, &QPushButton::clicked, this, [this] { OnRun(); });
}

void CSimulationSliderBarKinArm::AttachView(kw::view3d::IPlaybackView* view) { view_ = view; }

void CSimulationSliderBarKinArm::ApplyEndModeToView() { ApplyEndMode(loop_, biDirect_); }

void CSimulationSliderBarKinArm::OnLoop() { ClickEndMode(loop_, biDirect_, true); }

void CSimulationSliderBarKinArm::OnBiDirect() { ClickEndMode(biDirect_, loop_, false); }

void CSimulationSliderBarKinArm::OnRun() {
  CSimulationBase* simulation = Simulation();
  // Without a simulation or an active file the click does nothing and shows no message.
  if (simulation == nullptr || !hasActiveFile || !hasActiveFile()) return;
  const auto tell = [](const char* text) {
    ShowMessageBox(text, nullptr, 0, kw::platform::MB_OK | kw::platform::MB_ICONEXCLAMATION);
  };
  const std::optional<float> first = kw::app::PerturbationValue(signal1_->text().toStdString());
  if (!first) return tell("You must enter a perturbation for signal 1!");
  // Signal 1 is stored before box 2 is read, so a missing second value ends the click with the new
  // first value kept and no run.
  simulation->m_PerturbationSignal1 = *first;
  const std::optional<float> second = kw::app::PerturbationValue(signal2_->text().toStdString());
  if (!second) return tell("You must enter a perturbation for signal 2!");
  simulation->m_PerturbationSignal2 = *second;
  CProcessingLog log;
  simulation->RunPerturbed(log);
  // The log is handed over after the run has returned, so it arrives with all that the run wrote
  // into it.
  if (showLog) showLog(log);
}

namespace kw::app {

// The optional keeps a typed 0, which is a valid perturbation, apart from a text that gives no
// number.
std::optional<float> PerturbationValue(const std::string& text) {
  const std::optional<double> value = kw::core::TypedNumber(text, kw::core::NumberPrecision::kSingle);
  if (!value) return std::nullopt;
  return static_cast<float>(*value);
}

// ============================== SliderPane ==============================

SliderPane::SliderPane(CMainFrame& frame, View3dWiring& view) : frame_(frame), view_(view) {
  QWidget* pane = frame.SliderView();
  // A frame without a slider pane gets no bars; Host and Place test for the pane again and do
  // nothing then.
  if (pane == nullptr) return;
  kw::view3d::CView3d* view3d = view.View();
  simulationBar_ = new CSimulationSliderBar(pane);
  simulationBar_->AttachView(view3d);
  simulationBar_->hide();
  armBar_ = new CSimulationSliderBarKinArm(pane);
  armBar_->AttachView(view3d);
  armBar_->showLog = [&frame](const CProcessingLog& log) { ShowMenuRunLog(frame, log); };
  armBar_->hide();
  // A hosted bar is placed by hand and not by a layout, so each resize of the pane has to call
  // Place.
  resizeWatcher_ = new ResizeWatcher(pane, [this] { Place(); });
  pane->installEventFilter(resizeWatcher_);
}

SliderPane::~SliderPane() {
  // The frame may be gone by now; only the view (guarded) is touched.
  if (hosted_ && view_.View() != nullptr) view_.View()->SetFrameDriver(view_.Playback());
}

// Shows bar in the pane, or closes the pane when bar is null. Hosting the same bar again is
// allowed: it is not hidden first, and its settings are applied once more.
void SliderPane::Host(CSliderBase* bar) {
  QWidget* pane = frame_.SliderView();
  if (pane == nullptr) return;
  if (hosted_ && hosted_ != bar) hosted_->hide();
  hosted_ = bar;
  kw::view3d::CView3d* view = view_.View();
  if (bar == nullptr) {
    // With no bar the playback drives the frames again, and the slider height of 0 gives the space
    // back.
    if (view != nullptr) view->SetFrameDriver(view_.Playback());
    frame_.SetSliderHeight(0);
    pane->hide();
  } else {
    if (view != nullptr) view->SetFrameDriver(bar);
    // The view may still hold the flags of the bar shown before, so the new bar's buttons are
    // applied before it appears.
    bar->ApplyEndModeToView();
    Place();
    bar->show();
    pane->show();
    frame_.SetSliderHeight(bar->height());
  }
  frame_.ResizeAnimationView();
  // Placed a second time because the new slider height may have changed the pane's width; without
  // a hosted bar this does nothing.
  Place();
}

void SliderPane::Place() {
  QWidget* pane = frame_.SliderView();
  if (!hosted_ || pane == nullptr) return;
  // The bar takes the pane's full width but keeps its own height, from which Host sets the slider
  // height.
  hosted_->SetWindowPlacement(QRect(0, 0, pane->width(), hosted_->height()));
}

}  // namespace kw::app
