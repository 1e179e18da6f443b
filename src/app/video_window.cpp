/*
 * Plays one clip at a time in a modeless window and keeps it in step with the 3D animation.
 * SetVideoFile leads through ReloadClip to OpenClip, which releases the old player, makes a new
 * one, sizes the window and starts it. From then on FollowAnimationFrame turns each animation
 * frame into PlayFrom, SeekPaused or nothing. playState is the window's own record of what the
 * player was last told, and the choice between those actions rests on it. Failures to open or
 * start end in CloseClip, which returns the window to kNoClip.
 */
#include "view3d/scene/animation_export.h"
#include "view3d/scene/view_timer.h"
#include "app/video_window.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QRadioButton>

#include <algorithm>
#include <cstdio>

#include "core/message_boxes.h"
#include "platform/files_read.h"
#include "core/on_demand_library.h"
#include "core/strings.h"
#include "platform/program_folders.h"

// The player linked into the program, where one is (the video library's own entry otherwise).
extern "C" kw::app::IVideoPlayer* KestrovaMakeMediaPlayer() __attribute__((weak));

namespace kw::app {

MakeMediaPlayerEntry VideoLibraryEntry(kw::core::OnDemandLibrary& library, std::string& reason) {
  MakeMediaPlayerEntry entry = nullptr;
  library.Bind("KestrovaMakeMediaPlayer", entry, reason);
  return entry;
}

std::unique_ptr<IVideoPlayer> MakeMediaPlayer() {
  // The entry is declared weak, so its address is null when nothing linked into the program
  // defines it; only then is the library needed.
  if (KestrovaMakeMediaPlayer != nullptr) return std::unique_ptr<IVideoPlayer>(KestrovaMakeMediaPlayer());
  // Mapped once, for the process's life; a library that failed is not tried again.
  static kw::core::OnDemandLibrary library(kw::platform::ExecutableFolder() + KESTROVA_VIDEO_LIBRARY);
  std::string reason;
  const MakeMediaPlayerEntry entry = VideoLibraryEntry(library, reason);
  if (entry == nullptr) {
    std::fprintf(stderr, "Kestrova: %s\n", reason.c_str());
    return nullptr;
  }
  // The entry hands over a raw pointer that the caller owns, so it is wrapped at once.
  return std::unique_ptr<IVideoPlayer>(entry());
}

}  // namespace kw::app

namespace {

constexpr int kTopStrip = 40;       // the scale buttons above the video
constexpr int kCustomOffset = 46;   // the video's top with the "Custom" scale
constexpr int kMinimumWidth = 250;
constexpr int kStateWait = 2000;    // ms

void TellVideo(const std::string& text) {
  ShowMessageBox(text, nullptr, 0, kw::platform::MB_OK | kw::platform::MB_ICONEXCLAMATION);
}

}  // namespace

CVideoPlayDlg::CVideoPlayDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("IDD_261");
  setWindowTitle("Video");
  setModal(false);
  auto* buttons = new QHBoxLayout;
  auto* group = new QButtonGroup(this);
  const std::pair<int, const char*> scales[] = {
      {1684, "25 %"}, {1685, "50 %"}, {1686, "100 %"}, {1687, "200 %"}, {1688, "Custom"}};
  // Matched to scales by index, so the two arrays must keep the same order and length; -1 stands
  // for "Custom".
  const float values[] = {0.25f, 0.5f, 1.0f, 2.0f, -1.0f};
  for (int i = 0; i < 5; ++i) {
    auto* radio = new QRadioButton(QString::fromUtf8(scales[i].second), this);
    radio->setObjectName(QStringLiteral("IDC_%1").arg(scales[i].first));
    group->addButton(radio);
    buttons->addWidget(radio);
    const float value = values[i];
    connect(radio, &QRadioButton::clicked, this, [this, value] { SetScale(value); });
  }
  buttons->addStretch();
  auto* strip = new QWidget(this);
  strip->setLayout(buttons);
  strip->setGeometry(0, 0, 400, kTopStrip);
  // The dialog itself is the video's parent. The buttons keep clear of the picture only because
  // the video geometry starts below the strip.
  videoArea_ = this;
  // setChecked does not emit clicked, so SetScale is not called here; the button must agree with
  // the initial value of scale, 1.0.
  findChild<QRadioButton*>("IDC_1686")->setChecked(true);
  playState = kNoClip;
  playerFactory = [] { return kw::app::MakeMediaPlayer(); };
}

CVideoPlayDlg::~CVideoPlayDlg() {
  if (!fileName.empty()) CloseClip();
}

// Choosing "Custom" only stores -1: the video takes the window's size at the next resize or move,
// through RepositionVideo.
void CVideoPlayDlg::SetScale(float newScale) {
  scale = newScale;
  if (newScale != -1.0f) FitVideoSize(newScale);
}

void CVideoPlayDlg::SetVideoFile(const std::string& name) {
  // The same name, in whatever case, leaves the clip and its position alone.
  if (CompareNoCase(name, fileName) == 0) return;
  // Stopped before the state says so: StopAndRewind only acts on a running or paused clip.
  if (player_) StopAndRewind();
  playState = kStopped;
  fileName = name;
  if (name.empty())
    hide();
  else
    ReloadClip();
}

void CVideoPlayDlg::ReloadClip() {
  if (fileName.empty()) {
    hide();
    return;
  }
  playState = kStopped;
  // A false result can come after the player was made, for example when the first Run fails, so
  // CloseClip is needed to release it and hide the window.
  if (!OpenClip(fileName)) {
    CloseClip();
    return;
  }
  // OpenClip has already shown the window, so it must be hidden again when the user has switched
  // it off.
  if (shown) {
    show();
    player_->SetVideoVisible(true);
  } else {
    hide();
  }
}

bool CVideoPlayDlg::OpenClip(const std::string& name) {
  update();
  // The old player goes before the next is made, so two never share the window.
  ReleaseGraph();
  player_ = playerFactory ? playerFactory() : nullptr;
  // The player reads the video by name: it is a file the program has read, which no output replaces.
  if (player_) kw::platform::NoteFileRead(name);
  if (!player_ || !player_->Open(name, videoArea_)) {
    char text[1200];
    std::snprintf(text, sizeof text, "Cannot open video file %s!", name.c_str());
    TellVideo(text);
    return false;
  }
  if (!FitVideoSize(scale)) return false;
  showNormal();
  raise();
  // A new player starts at normal speed; a rate set for the previous clip is not carried over.
  rate = 1.0;
  if (!player_->Run()) return false;
  playState = kRunning;
  return true;
}

// Sizes the window to the video plus the button strip. A 640 x 480 clip at 0.5 becomes 320 x 240
// in a 320 x 280 window; at 0.25 the video is 160 x 120, but the window stays 250 wide to hold the
// buttons. Without a player or a picture there is nothing to fit, which counts as success.
bool CVideoPlayDlg::FitVideoSize(float videoScale) {
  if (!player_) return true;
  if (!player_->HasVideo()) return true;
  QSize size = player_->NativeSize();
  if (videoScale != -1.0f)
    size = QSize(static_cast<int>(size.width() * videoScale), static_cast<int>(size.height() * videoScale));
  // resize can deliver resizeEvent at once, which comes back here through RepositionVideo; the
  // flag breaks that loop.
  fitting_ = true;
  resize(std::max(size.width(), kMinimumWidth), kTopStrip + size.height());
  fitting_ = false;
  player_->SetVideoGeometry(QRect(0, kTopStrip, size.width(), size.height()));
  return true;
}

void CVideoPlayDlg::RepositionVideo() {
  if (!player_ || fitting_) return;
  // With a fixed scale the window is set back to the clip's size, so dragging its edge has no
  // lasting effect; only "Custom" lets the video follow the window.
  if (scale != -1.0f)
    FitVideoSize(scale);
  else
    player_->SetVideoGeometry(QRect(0, kCustomOffset, width(), height()));
}

void CVideoPlayDlg::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  RepositionVideo();
}

void CVideoPlayDlg::moveEvent(QMoveEvent* event) {
  QDialog::moveEvent(event);
  RepositionVideo();
}

void CVideoPlayDlg::closeEvent(QCloseEvent* event) {
  QDialog::closeEvent(event);
  hide();
  // Remembered so that the next clip loaded does not bring the window back; ToggleShown does.
  shown = false;
}

void CVideoPlayDlg::ToggleShown() {
  shown = !shown;
  // Without a player only the wish is recorded, and ReloadClip acts on it when a clip is loaded.
  if (shown && player_)
    show();
  else
    hide();
}

void CVideoPlayDlg::SetPlaybackRate(double newRate) {
  if (!player_) return;
  if (player_->SetRate(newRate)) rate = newRate;
}

void CVideoPlayDlg::SeekPaused(int milliseconds) {
  if (!player_) return;
  if (playState == kRunning && player_->Pause()) playState = kPaused;
  player_->WaitForState(kStateWait);
  player_->SeekSeconds(milliseconds / 1000.0);
  player_->StopWhenReady();
}

void CVideoPlayDlg::PlayFrom(int milliseconds) {
  if (!player_) return;
  player_->SeekSeconds(milliseconds / 1000.0);
  if (player_->Run()) playState = kRunning;
}

void CVideoPlayDlg::FollowAnimationFrame(int32_t frame, int32_t firstFrame, float pointRate, bool animating) {
  if (!player_ || playState == kNoClip) return;
  const int milliseconds = kw::view3d::VideoTimeOfFrame(frame, pointRate);
  // Passing whether the clip is running lets it play on at its own pace, instead of seeking at
  // every animated frame.
  switch (kw::view3d::VideoActionFor(animating, playState == kRunning, frame, firstFrame)) {
    case kw::view3d::VideoAction::play: PlayFrom(milliseconds); break;
    case kw::view3d::VideoAction::seek: SeekPaused(milliseconds); break;
    case kw::view3d::VideoAction::none: break;
  }
}

void CVideoPlayDlg::TogglePause() {
  if (!player_) return;
  // Stopped and paused clips both go to Run, so the command also starts a clip that StopAndRewind
  // has taken back to the start.
  if (playState != kStopped && playState != kPaused) {
    if (player_->Pause()) playState = kPaused;
  } else if (player_->Run()) {
    playState = kRunning;
  }
}

// Each wait lets the state change before it settle, for at most two seconds. The player ends up
// paused at time 0, while playState reads kStopped.
void CVideoPlayDlg::StopAndRewind() {
  if (!player_ || (playState != kPaused && playState != kRunning)) return;
  player_->Stop();
  playState = kStopped;
  player_->WaitForState(kStateWait);
  player_->SeekSeconds(0.0);
  player_->Pause();
  player_->WaitForState(kStateWait);
}

void CVideoPlayDlg::CloseClip() {
  if (player_) {
    player_->Stop();
    player_->WaitForState(kStateWait);
  }
  playState = kStopped;
  ReleaseGraph();
  playState = kNoClip;
  update();
  hide();
}

// Empties the queue of completion events. Each one rewinds the clip; if the seek is refused, the
// clip is stopped and run again instead. The caller must make sure that player_ is set, as
// ReleaseGraph does.
void CVideoPlayDlg::DrainEvents() {
  while (player_->TakeCompletionEvent()) {
    if (player_->SeekSeconds(0.0)) continue;
    if (!player_->Stop()) {
      TellVideo("Failed to stop media clip!");
      return;
    }
    if (!player_->Run()) {
      TellVideo("Failed to reset media clip!");
      return;
    }
  }
}

void CVideoPlayDlg::ReleaseGraph() {
  if (!player_) return;
  // The picture is hidden and the events are taken while the player still exists; reset destroys
  // it.
  player_->SetVideoVisible(false);
  DrainEvents();
  player_.reset();
}
