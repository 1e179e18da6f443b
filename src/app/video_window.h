// The synchronized video window: plays the video attached to the active motion file in step
// with the 3D animation, at one of five display scales. Playback goes through IVideoPlayer; the
// program's player uses Qt Multimedia, tests install their own.
#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QRadioButton;

namespace kw::core {
class OnDemandLibrary;
}

namespace kw::app {

class IVideoPlayer {
 public:
  virtual ~IVideoPlayer() = default;
  // Renders the file into a child of videoParent; false when it cannot be played.
  virtual bool Open(const std::string& path, QWidget* videoParent) = 0;
  // False for a clip without video (audio only).
  virtual bool HasVideo() = 0;
  virtual QSize NativeSize() = 0;
  virtual bool Run() = 0;
  virtual bool Pause() = 0;
  virtual bool Stop() = 0;
  // Pauses, shows the cued frame and stops.
  virtual bool StopWhenReady() = 0;
  // Waits up to the time for a pending state change; false on time-out.
  virtual bool WaitForState(int milliseconds) = 0;
  virtual bool SeekSeconds(double seconds) = 0;
  // The clip's current position; negative when the player cannot tell.
  virtual double PositionSeconds() { return -1.0; }
  virtual bool SetRate(double rate) = 0;
  virtual void SetVideoGeometry(const QRect& rect) = 0;
  virtual void SetVideoVisible(bool visible) = 0;
  // Takes one queued completion event; false when none is left.
  virtual bool TakeCompletionEvent() = 0;
};

// The Qt Multimedia player: the one linked into this program where there is one (the tests), else
// the video library's beside the program, mapped when a player is first made; null, the reason on
// the error stream, when that library cannot be loaded.
std::unique_ptr<IVideoPlayer> MakeMediaPlayer();

// The video library's entry: it makes a player (the caller owns it). Bound in library (mapped
// then); null with the reason, which names the library.
using MakeMediaPlayerEntry = IVideoPlayer* (*)();
MakeMediaPlayerEntry VideoLibraryEntry(kw::core::OnDemandLibrary& library, std::string& reason);

}  // namespace kw::app

class CVideoPlayDlg : public QDialog {
 public:
  explicit CVideoPlayDlg(QWidget* parent = nullptr);
  ~CVideoPlayDlg() override;

  enum PlayState { kStopped = 0, kPaused = 1, kRunning = 2, kNoClip = 3 };

  void SetVideoFile(const std::string& name);
  void SetPlaybackRate(double rate);
  void SeekPaused(int milliseconds);
  void PlayFrom(int milliseconds);
  void TogglePause();
  // Follows the animation at `frame` of a file at `pointRate`: while animating the clip restarts
  // from the frame's time only at the range's first frame or when it is not running; while
  // paused every frame shown seeks to its time.
  void FollowAnimationFrame(int32_t frame, int32_t firstFrame, float pointRate, bool animating);
  // The "View Synchronized Video" command.
  void ToggleShown();
  void SetScale(float newScale);

  float scale = 1.0f;  // -1: the video follows the window's size
  std::string fileName;
  int playState = kNoClip;
  double rate = 1.0;
  bool shown = true;

  // Creates the player of each clip; tests replace it.
  std::function<std::unique_ptr<kw::app::IVideoPlayer>()> playerFactory;
  kw::app::IVideoPlayer* Player() const { return player_.get(); }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void ReloadClip();
  bool OpenClip(const std::string& name);
  bool FitVideoSize(float videoScale);
  void RepositionVideo();
  void StopAndRewind();
  void CloseClip();
  void ReleaseGraph();
  void DrainEvents();

  std::unique_ptr<kw::app::IVideoPlayer> player_;
  QWidget* videoArea_ = nullptr;
  bool fitting_ = false;
};
