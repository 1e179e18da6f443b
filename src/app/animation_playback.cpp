/*
 * Connects the animation control bar to the 3D view's playback. StepFrame is the tick: it copies
 * the bar's frame numbers, lets the stepper advance the copy, and hands a changed frame back to
 * the bar. The Show, Set and Box methods give the stepper access to the bar's controls, found by
 * numeric id. The bar is held through a QPointer and may be destroyed first, so the methods test
 * it or go through a lookup that gives null.
 */
#include "app/animation_playback.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>

#include <chrono>

#include "app/dialog_bars.h"
#include "controls/object_names.h"
#include "core/number_text.h"

namespace kw::app {

// Counts from the first call, and the added 1 keeps even that first reading above zero.
int64_t SteadyMilliseconds() {
  using namespace std::chrono;
  static const auto start = steady_clock::now();
  return duration_cast<milliseconds>(steady_clock::now() - start).count() + 1;
}

namespace {
using kw::controls::ControlName;

template <typename T>
T* Control(const QWidget& bar, int id) {
  return bar.findChild<T*>(QString::fromStdString(ControlName(id)));
}
// Gives null both when the bar is gone and when it has no such control, so callers need a single
// test.
template <typename T>
T* Control(const QPointer<CAnimationControlDlgBar>& bar, int id) {
  return bar ? Control<T>(*bar, id) : nullptr;
}
}  // namespace

// An empty clock function falls back to SteadyMilliseconds; passing one lets the caller decide how
// time runs.
AnimationPlayback::AnimationPlayback(CAnimationControlDlgBar& bar, kw::view3d::IPlaybackView& view,
                                     std::function<int64_t()> clock)
    : bar_(&bar), view_(view), stepper_(clock ? std::move(clock) : std::function<int64_t()>(SteadyMilliseconds)) {
  bar.SetFrameDriven(true);
  // The play button's icon follows the view's frames-moving indicator at each tick: play/pause
  // sets it, so that the icon shows the state just chosen.
  view_.SetFramesMoving(bar.IsPlaying() ? 1 : 0);
  bar.playToggled = [this](bool playing) { view_.SetFramesMoving(playing ? 1 : 0); };
  // The radio buttons set the view's flag, which the stepping shows on the bar at every tick.
  if (auto* rate = Control<QRadioButton>(bar_, 1645))
    connect(rate, &QRadioButton::clicked, this, [this] { view_.SetCaptureRate(true); });
  if (auto* every = Control<QRadioButton>(bar_, 1644))
    connect(every, &QRadioButton::clicked, this, [this] { view_.SetCaptureRate(false); });
}

AnimationPlayback::~AnimationPlayback() {
  // The callback captures this object, so a bar that outlives it must not keep the callback.
  if (bar_) bar_->playToggled = nullptr;
  if (bar_) bar_->SetFrameDriven(false);
}

void AnimationPlayback::ResetForActiveFile() {
  if (!bar_) return;
  bar_->ResetForActiveFile();
  stepper_.Reset();
}

void AnimationPlayback::StepFrame() {
  if (!bar_ || !bar_->Ready()) return;
  // The bar is reset by whoever shows it (the frame's panes, the document): stepping starts then.
  if (!stepper_.IsReset()) stepper_.Reset();
  kw::view3d::PlaybackFrames frames;
  // Stays null when the bar has no file; the stepper is still called then, but no frame is written
  // back.
  kw::view3d::PlaybackFrames* file = nullptr;
  if (bar_->HasFile()) {
    const AnimationFrames& shown = bar_->Frames();
    frames = {shown.current, shown.first, shown.last, shown.pointRate};
    file = &frames;
  }
  stepper_.AdvanceFrame(*this, view_, file);
  // The bar writes the frame back to the active file and tells the view.
  if (file != nullptr && frames.current != bar_->Frames().current) bar_->SetCurrentFrame(frames.current);
}

void AnimationPlayback::StepOneFrame() {
  if (!bar_ || !bar_->Ready() || !bar_->HasFile()) return;
  const AnimationFrames& shown = bar_->Frames();
  // Wraps to the start of the range from either side. In a range of 40 to 60, frame 60 gives 61
  // and goes to 40, and frame 10 gives 11 and also goes to 40.
  int32_t next = shown.current + 1;
  if (next > shown.last || next < shown.first) next = shown.first;
  bar_->SetCurrentFrame(next);
}

void AnimationPlayback::SetPlaying(bool playing) {
  // OnPlayPause takes no target state, so it is called only when the bar's state differs from the
  // one wanted.
  if (bar_ && bar_->IsPlaying() != playing) bar_->OnPlayPause();
}

void AnimationPlayback::SetSpeedPosition(int32_t position) {
  if (QSlider* speed = Control<QSlider>(bar_, 1101)) speed->setValue(position);
}

void AnimationPlayback::SetFrameBox(int32_t frame) {
  if (bar_ && bar_->HasFile()) bar_->SetCurrentFrame(frame);
}

bool AnimationPlayback::Playing() const { return bar_ && bar_->IsPlaying(); }
int32_t AnimationPlayback::PlayState() const { return Playing() ? 1 : 0; }

int32_t AnimationPlayback::SpeedPosition() const {
  QSlider* speed = Control<QSlider>(bar_, 1101);
  // Position 2 stands in when the bar or its speed slider is missing.
  return speed != nullptr ? speed->value() : 2;
}

void AnimationPlayback::ShowSpeed(const std::string& text) {
  if (auto* label = Control<QLabel>(bar_, 5178)) label->setText(QString::fromStdString(text));
}

void AnimationPlayback::ShowCaptureRate(bool on) {
  if (bar_) bar_->SetCaptureRate(on);
  // setChecked does not emit clicked, so showing the view's flag here does not run the handlers
  // that set it.
  if (auto* rate = Control<QRadioButton>(bar_, 1645)) rate->setChecked(on);
  if (auto* every = Control<QRadioButton>(bar_, 1644)) every->setChecked(!on);
}

void AnimationPlayback::SyncPlayButton(bool playing) {
  if (bar_) bar_->ShowPlayIcon(playing);
}

// The play range is the slider's markers; its own range stays the file's frames.
void AnimationPlayback::SetSliderRange(int32_t first, int32_t last) {
  // Keeps the selection from running backwards: first 50 with last 40 selects 50 to 50.
  if (bar_ && bar_->TimeSlider() != nullptr) bar_->TimeSlider()->SetSelection(first, std::max(first, last));
}

bool AnimationPlayback::RangeDragging() const { return bar_ && bar_->TimeSlider() != nullptr && bar_->TimeSlider()->Dragging(); }

void AnimationPlayback::SetSliderPosition(int32_t frame) {
  if (auto* slider = Control<QSlider>(bar_, 1086)) {
    // Moving the slider from code would otherwise emit valueChanged, as if the user had dragged
    // it.
    const QSignalBlocker block(slider);
    slider->setValue(frame);
  }
}

void AnimationPlayback::SetSliderTickFrequency(int32_t frames) {
  // Qt takes an interval of 0 as a request to choose one itself, so the value is held at 1 or
  // more.
  if (auto* slider = Control<QSlider>(bar_, 1086)) slider->setTickInterval(std::max(frames, 1));
}

QLineEdit* AnimationPlayback::Box(int32_t id) const { return Control<QLineEdit>(bar_, id); }

// A missing box gives no value, which callers can tell apart from a typed 0.
std::optional<int32_t> AnimationPlayback::BoxNumber(int32_t box) const {
  QLineEdit* edit = Box(box);
  if (edit == nullptr) return std::nullopt;
  return kw::core::TypedWholeNumber(edit->text().toStdString());
}

void AnimationPlayback::SetBoxText(int32_t box, const std::string& text) {
  if (QLineEdit* edit = Box(box)) {
    // Blocks textChanged, so that text written by the program is not taken for typing.
    const QSignalBlocker block(edit);
    edit->setText(QString::fromStdString(text));
  }
}

void AnimationPlayback::SetTimeText(int32_t label, const std::string& text) {
  if (auto* l = Control<QLabel>(bar_, label)) l->setText(QString::fromStdString(text));
}

}  // namespace kw::app
