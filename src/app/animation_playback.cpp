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

namespace kw::app {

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
template <typename T>
T* Control(const QPointer<CAnimationControlDlgBar>& bar, int id) {
  return bar ? Control<T>(*bar, id) : nullptr;
}
}  // namespace

AnimationPlayback::AnimationPlayback(CAnimationControlDlgBar& bar, kw::view3d::IPlaybackView& view,
                                     std::function<kw::view3d::PlaybackFrames*()> activeFrames,
                                     std::function<int64_t()> clock)
    : bar_(&bar),
      view_(view),
      activeFrames_(std::move(activeFrames)),
      stepper_(clock ? std::move(clock) : std::function<int64_t()>(SteadyMilliseconds)) {
  if (auto* play = Control<QPushButton>(bar_, 1093))
    connect(play, &QPushButton::clicked, this, [this] { playState_ = playState_ != 0 ? 0 : 1; });
  for (auto [id, step] : {std::pair{1098, 1}, std::pair{1094, -1}}) {
    if (auto* button = Control<QPushButton>(bar_, id)) {
      connect(button, &QPushButton::pressed, this, [this, step = step] { stepper_.stepRequest = step; });
      connect(button, &QPushButton::released, this, [this] { stepper_.stepRequest = 0; });
    }
  }
  if (auto* first = Control<QPushButton>(bar_, 1099))
    connect(first, &QPushButton::clicked, this, [this] {
      if (kw::view3d::PlaybackFrames* f = activeFrames_()) MoveTo(f->first);
    });
  if (auto* last = Control<QPushButton>(bar_, 1095))
    connect(last, &QPushButton::clicked, this, [this] {
      if (kw::view3d::PlaybackFrames* f = activeFrames_()) MoveTo(f->last);
    });
  if (auto* slider = Control<QSlider>(bar_, 1086))
    connect(slider, &QSlider::valueChanged, this, [this](int value) {
      if (!writing_) MoveTo(value);
    });
  for (int id : {1074, 1075, 1076}) {
    if (QLineEdit* box = Box(id)) {
      connect(box, &QLineEdit::editingFinished, this, [this, id, box] {
        kw::view3d::PlaybackFrames* f = activeFrames_();
        if (f == nullptr) return;
        const int value = box->text().toInt();
        if (id == 1074) MoveTo(value);
        if (id == 1076 && value >= 1 && value <= f->last) f->first = value;
        if (id == 1075 && value >= f->first) f->last = value;
      });
    }
  }
  if (auto* rate = Control<QRadioButton>(bar_, 1645))
    connect(rate, &QRadioButton::clicked, this, [this] { bar_->SetCaptureRate(true); });
  if (auto* every = Control<QRadioButton>(bar_, 1644))
    connect(every, &QRadioButton::clicked, this, [this] { bar_->SetCaptureRate(false); });
}

void AnimationPlayback::MoveTo(int32_t frame) {
  kw::view3d::PlaybackFrames* f = activeFrames_();
  if (f == nullptr) return;
  f->current = std::clamp(frame, f->first, std::max(f->first, f->last));
  view_.SetCurrentFrame(f->current);
}

void AnimationPlayback::ResetForActiveFile() {
  if (!bar_) return;
  bar_->ResetForActiveFile();
  stepper_.Reset();
}

void AnimationPlayback::StepFrame() {
  if (!bar_ || !bar_->Ready()) return;
  stepper_.AdvanceFrame(*this, view_, activeFrames_());
}

int32_t AnimationPlayback::SpeedPosition() const {
  QSlider* speed = Control<QSlider>(bar_, 1101);
  return speed != nullptr ? speed->value() : 2;
}

void AnimationPlayback::ShowSpeed(const std::string& text) {
  if (auto* label = Control<QLabel>(bar_, 5178)) label->setText(QString::fromStdString(text));
}

void AnimationPlayback::ShowCaptureRate(bool on) {
  if (auto* rate = Control<QRadioButton>(bar_, 1645)) rate->setChecked(on);
  if (auto* every = Control<QRadioButton>(bar_, 1644)) every->setChecked(!on);
}

void AnimationPlayback::SyncPlayButton(bool playing) {
  if (auto* play = Control<QPushButton>(bar_, 1093))
    play->setIcon(play->style()->standardIcon(playing ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
}

void AnimationPlayback::SetSliderRange(int32_t first, int32_t last) {
  if (auto* slider = Control<QSlider>(bar_, 1086)) {
    writing_ = true;
    slider->setRange(first, std::max(first, last));
    writing_ = false;
  }
}

void AnimationPlayback::SetSliderPosition(int32_t frame) {
  if (auto* slider = Control<QSlider>(bar_, 1086)) {
    writing_ = true;
    slider->setValue(frame);
    writing_ = false;
  }
}

void AnimationPlayback::SetSliderTickFrequency(int32_t frames) {
  if (auto* slider = Control<QSlider>(bar_, 1086)) slider->setTickInterval(std::max(frames, 1));
}

QLineEdit* AnimationPlayback::Box(int32_t id) const { return Control<QLineEdit>(bar_, id); }

int32_t AnimationPlayback::BoxNumber(int32_t box) const {
  QLineEdit* edit = Box(box);
  return edit != nullptr ? edit->text().toInt() : 0;
}

void AnimationPlayback::SetBoxText(int32_t box, const std::string& text) {
  if (QLineEdit* edit = Box(box)) {
    const QSignalBlocker block(edit);
    edit->setText(QString::fromStdString(text));
  }
}

void AnimationPlayback::SetTimeText(int32_t label, const std::string& text) {
  if (auto* l = Control<QLabel>(bar_, label)) l->setText(QString::fromStdString(text));
}

}  // namespace kw::app
