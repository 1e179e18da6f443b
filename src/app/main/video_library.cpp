// The video library beside the window program (kestrova_video.so): the Qt Multimedia player of the
// synchronized video window. The program maps it, and with it Qt Multimedia and the sound and
// codec libraries that come with it, when a video is first opened (video_window.h).
#include <QEventLoop>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QVideoWidget>

#include "app/video_window.h"

namespace kw::app {
namespace {

class MediaPlayer : public IVideoPlayer {
 public:
  MediaPlayer() {
    QObject::connect(&player_, &QMediaPlayer::mediaStatusChanged, &player_, [this](QMediaPlayer::MediaStatus s) {
      if (s == QMediaPlayer::EndOfMedia) ++completions_;
    });
  }
  ~MediaPlayer() override {
    player_.stop();
    player_.setVideoOutput(nullptr);
    delete video_;
  }

  bool Open(const std::string& path, QWidget* videoParent) override {
    if (!player_.isAvailable()) return false;
    video_ = new QVideoWidget(videoParent);
    video_->setObjectName("video");
    video_->hide();
    player_.setVideoOutput(video_);
    player_.setSource(QUrl::fromLocalFile(QString::fromStdString(path)));
    WaitForLoad(2000);
    const auto status = player_.mediaStatus();
    return player_.error() == QMediaPlayer::NoError &&
           (status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferedMedia ||
            status == QMediaPlayer::BufferingMedia);
  }
  bool HasVideo() override { return player_.hasVideo(); }
  QSize NativeSize() override { return player_.metaData().value(QMediaMetaData::Resolution).toSize(); }
  bool Run() override {
    player_.play();
    return player_.error() == QMediaPlayer::NoError;
  }
  bool Pause() override {
    player_.pause();
    return player_.error() == QMediaPlayer::NoError;
  }
  bool Stop() override {
    player_.stop();
    return true;
  }
  bool StopWhenReady() override { return Pause(); }
  bool WaitForState(int) override { return true; }
  bool SeekSeconds(double seconds) override {
    if (!player_.isSeekable()) return false;
    player_.setPosition(static_cast<qint64>(seconds * 1000.0));
    return true;
  }
  double PositionSeconds() override { return static_cast<double>(player_.position()) / 1000.0; }
  bool SetRate(double rate) override {
    if (rate <= 0.0) return false;
    player_.setPlaybackRate(rate);
    return true;
  }
  void SetVideoGeometry(const QRect& rect) override {
    if (video_) video_->setGeometry(rect);
  }
  void SetVideoVisible(bool visible) override {
    if (video_) video_->setVisible(visible);
  }
  bool TakeCompletionEvent() override {
    if (completions_ == 0) return false;
    --completions_;
    return true;
  }

 private:
  void WaitForLoad(int milliseconds) {
    if (player_.mediaStatus() != QMediaPlayer::LoadingMedia) return;
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    QObject::connect(&player_, &QMediaPlayer::mediaStatusChanged, &loop, [&loop](QMediaPlayer::MediaStatus s) {
      if (s != QMediaPlayer::LoadingMedia) loop.quit();
    });
    QObject::connect(&player_, &QMediaPlayer::errorOccurred, &loop, &QEventLoop::quit);
    loop.exec();
  }

  QMediaPlayer player_;
  QPointer<QVideoWidget> video_;
  int completions_ = 0;
};

}  // namespace
}  // namespace kw::app

extern "C" __attribute__((visibility("default"))) kw::app::IVideoPlayer* KestrovaMakeMediaPlayer() {
  // The GStreamer backend of Qt 6.4 crashes while constructing a player when GStreamer's base
  // plugins are missing; the FFmpeg backend reports such failures instead.
  if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "ffmpeg");
  return new kw::app::MediaPlayer();
}
