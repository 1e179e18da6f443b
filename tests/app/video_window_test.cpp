/*
 * Tests the video window in two ways: the fixture tests give it a fake player that records what it
 * is asked, while the media player tests let the program's own player open files on disk. The
 * fixture's factory passes the fake a reference to the fixture's log, so a test can read the calls
 * even after the window has dropped its player. Each test acts through the window's public
 * methods, then compares its state, size, log or gathered message boxes with what is expected.
 * Playing a real clip needs ffmpeg to make it and a running event loop to move it on.
 */
#include "app/video_window.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRadioButton>
#include <QWidget>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>

#include "core/on_demand_library.h"
#include "core/scratch_folder.h"
#include "platform/scripted_user_interface.h"
#include "support/modal_dialog_driver.h"
#include "support/test_clip.h"

namespace {

using kw::app::IVideoPlayer;
using kw::test::Click;

// Kept outside the player, because the window receives the player as a unique_ptr and may destroy
// it: after a failed open Player() is null, yet the calls are still here.
struct PlayerLog {
  std::vector<std::string> calls;
  // Holds the latest rectangle only. Geometry does not enter calls, so resizing cannot disturb the
  // exact call lists the tests compare.
  QRect video;
  bool visible = false;
};

class FakePlayer : public IVideoPlayer {
 public:
  // opens and hasVideo are copied here, so changing the fixture's fields afterwards does not
  // affect a player already made.
  FakePlayer(PlayerLog& log, bool opens, bool hasVideo) : log_(log), opens_(opens), hasVideo_(hasVideo) {}
  bool Open(const std::string& path, QWidget*) override {
    log_.calls.push_back("open " + path);
    return opens_;
  }
  bool HasVideo() override { return hasVideo_; }
  QSize NativeSize() override { return QSize(640, 480); }
  bool Run() override { return Log("run"); }
  bool Pause() override { return Log("pause"); }
  bool Stop() override { return Log("stop"); }
  bool StopWhenReady() override { return Log("stop-when-ready"); }
  // Answers at once and leaves no entry, so no fixture test blocks on a state change.
  bool WaitForState(int) override { return true; }
  // Logs whole milliseconds, cut toward zero: 1.5 s becomes "seek 1500".
  bool SeekSeconds(double s) override { return Log("seek " + std::to_string(static_cast<int>(s * 1000))); }
  // A rate of zero or below returns false before Log runs, because && stops at the first false
  // operand. An accepted rate is logged without its value.
  bool SetRate(double r) override { return r > 0 && Log("rate"); }
  void SetVideoGeometry(const QRect& rect) override { log_.video = rect; }
  void SetVideoVisible(bool visible) override { log_.visible = visible; }
  bool TakeCompletionEvent() override { return false; }

 private:
  bool Log(const std::string& call) {
    log_.calls.push_back(call);
    return true;
  }
  PlayerLog& log_;
  bool opens_, hasVideo_;
};

class VideoWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // The lambda reads opens and hasVideo when the window asks for a player, not now, so a test
    // can still change them before it calls SetVideoFile.
    window.playerFactory = [this] { return std::make_unique<FakePlayer>(log, opens, hasVideo); };
  }
  // Members are destroyed in reverse order, so window, with any player it holds, goes before ui
  // and before the log that the player refers to.
  PlayerLog log;
  bool opens = true, hasVideo = true;
  kw::platform::ScriptedUserInterface ui;
  CVideoPlayDlg window;
};

TEST_F(VideoWindow, OpensAClipRunsItAndSizesTheWindowByScale) {
  window.SetVideoFile("C:\\v\\walk.avi");
  EXPECT_EQ(window.playState, CVideoPlayDlg::kRunning);
  EXPECT_TRUE(window.isVisible());
  // The video begins 40 pixels down, which makes the window 480 + 40 = 520 high.
  EXPECT_EQ(log.video, QRect(0, 40, 640, 480));
  EXPECT_EQ(window.size(), QSize(640, 520));
  Click(window, "IDC_1684");  // 25 %
  EXPECT_EQ(log.video, QRect(0, 40, 160, 120));
  // The video is only 160 wide, but the window does not go below 250 here; its height still
  // follows the video, 120 + 40 = 160.
  EXPECT_EQ(window.width(), 250);
  window.resize(600, 600);  // a fixed scale snaps back
  EXPECT_EQ(window.size(), QSize(250, 160));
  Click(window, "IDC_1688");  // Custom: the video follows the window
  window.resize(700, 500);
  EXPECT_EQ(log.video, QRect(0, 46, 700, 500));
}

TEST_F(VideoWindow, TheSameNameInAnyCaseChangesNothingAndAnEmptyNameHides) {
  window.SetVideoFile("C:\\v\\walk.avi");
  // Used twice: an unchanged count shows that the same name in other case reached no player, and
  // the count is then the index of the first call the empty name causes.
  const auto calls = log.calls.size();
  window.SetVideoFile("c:\\V\\WALK.AVI");
  EXPECT_EQ(log.calls.size(), calls);
  window.SetVideoFile("");
  EXPECT_FALSE(window.isVisible());
  // Has to hold before the log is indexed; ASSERT leaves the test instead of reading past the end.
  ASSERT_GT(log.calls.size(), calls);
  EXPECT_EQ(log.calls[calls], "stop");  // stopped and rewound, not closed
  EXPECT_EQ(window.playState, CVideoPlayDlg::kStopped);
  // Hiding keeps the player, unlike a failed open, after which Player() is null and the state is
  // kNoClip.
  EXPECT_NE(window.Player(), nullptr);
}

TEST_F(VideoWindow, AFileThatCannotBeOpenedShowsAMessageAndClosesTheClip) {
  opens = false;
  window.SetVideoFile("/tmp/broken.avi");
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "Cannot open video file /tmp/broken.avi!");
  EXPECT_EQ(window.playState, CVideoPlayDlg::kNoClip);
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(window.Player(), nullptr);
}

TEST_F(VideoWindow, AudioOnlyOpensWithoutSizing) {
  hasVideo = false;
  // Differs from the 640 by 520 that a clip with video gives, so any sizing done by the open would
  // show.
  window.resize(333, 222);
  window.SetVideoFile("a.wav");
  EXPECT_EQ(window.playState, CVideoPlayDlg::kRunning);
  EXPECT_EQ(window.size(), QSize(333, 222));
}

TEST_F(VideoWindow, ClosingHidesUntilTheMenuCommandShowsItAgain) {
  window.SetVideoFile("one.avi");
  window.close();
  // shown is kept apart from isVisible(): closing clears it, and loading two.avi then starts no
  // display until ToggleShown sets it again.
  EXPECT_FALSE(window.shown);
  window.SetVideoFile("two.avi");
  EXPECT_FALSE(window.isVisible());
  window.ToggleShown();
  EXPECT_TRUE(window.isVisible());
}

TEST_F(VideoWindow, SeekingAndPlayingFollowTheAnimation) {
  window.SetVideoFile("one.avi");
  // Drops the entries made by opening, so the list below can be compared whole, order included.
  log.calls.clear();
  // The window takes milliseconds and the player seconds: 1500 is passed on as 1.5, which the fake
  // logs as 1500 again.
  window.SeekPaused(1500);
  EXPECT_EQ(window.playState, CVideoPlayDlg::kPaused);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"pause", "seek 1500", "stop-when-ready"}));
  window.PlayFrom(250);
  EXPECT_EQ(window.playState, CVideoPlayDlg::kRunning);
  window.SetPlaybackRate(-1.0);
  // The refused rate must leave the earlier value in place, not the requested one.
  EXPECT_EQ(window.rate, 1.0);
  window.SetPlaybackRate(0.5);
  EXPECT_EQ(window.rate, 0.5);
  window.TogglePause();
  EXPECT_EQ(window.playState, CVideoPlayDlg::kPaused);
}

TEST(VideoWindowMediaPlayer, AFileThatIsNoVideoFailsWithAMessageAndTheProcessGoesOn) {
  // Nothing hands ui to the window, yet the window's message arrives in ui.boxes, so ui has to
  // exist before the file is opened.
  kw::platform::ScriptedUserInterface ui;
  const ScratchFolder scratch;
  const std::string path = scratch.File("not_a_video.avi");
  // The temporary stream is destroyed at the end of this statement, so the text is written and the
  // file closed before the window opens it.
  std::ofstream(path) << "plain text";
  CVideoPlayDlg window;
  window.SetVideoFile(path);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "Cannot open video file " + path + "!");
  EXPECT_EQ(window.playState, CVideoPlayDlg::kNoClip);
}

}  // namespace

namespace {

// The clip follows the animation: the seek and restart rules.
TEST_F(VideoWindow, FollowsTheAnimationRestartingOnlyAtTheFirstFrameOrWhenStopped) {
  window.SetVideoFile("/v/walk.avi");
  // With the range starting at 1 and 100 points a second, frame 51 lies 50 points on: 50 / 100 =
  // 0.5 s, logged as "seek 500". Frame 52 gives 510. The last two rows differ in that a clip
  // already paused is not asked to pause again.
  const struct {
    int32_t frame;
    bool animating;
    int playStateBefore;
    const char* calls;  // what the player is asked, joined by ", "
  } cases[] = {
      {51, true, CVideoPlayDlg::kRunning, ""},                                       // playing on: left alone
      {1, true, CVideoPlayDlg::kRunning, "seek 0, run"},                             // the range's first frame
      {51, true, CVideoPlayDlg::kStopped, "seek 500, run"},                          // stopped: restarted
      {51, false, CVideoPlayDlg::kRunning, "pause, seek 500, stop-when-ready"},      // paused steps seek
      {52, false, CVideoPlayDlg::kPaused, "seek 510, stop-when-ready"},
  };
  for (const auto& c : cases) {
    // Forces the state directly, so no row depends on how the row before it ended.
    window.playState = c.playStateBefore;
    log.calls.clear();
    window.FollowAnimationFrame(c.frame, 1, 100.0f, c.animating);
    std::string calls;
    // No calls at all leave the text empty, which is what the first row expects.
    for (const std::string& call : log.calls) calls += (calls.empty() ? "" : ", ") + call;
    EXPECT_EQ(calls, c.calls) << c.frame << (c.animating ? " animating" : " paused");
  }
}

}  // namespace

namespace {

// Lets the player work for the time while the event loop runs.
void RunEventsFor(int milliseconds) {
  // The clock sets the length, not processEvents, which can return before its 20 ms are over when
  // no events are waiting.
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Waits until the player's position is within 60 ms of the time; the position it ended at.
double WaitForPosition(IVideoPlayer& player, double seconds) {
  QElapsedTimer clock;
  clock.start();
  // Gives up after 2 s without failing; the caller compares the returned position and so reports
  // how far off it was.
  while (clock.elapsed() < 2000 && std::abs(player.PositionSeconds() - seconds) > 0.06)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return player.PositionSeconds();
}

// The video library the window program maps: its player opens a clip; a library that is missing
// or is not the video library gives no entry and says which file and why.
TEST(VideoWindowMediaPlayer, TheVideoLibraryMakesThePlayerAndAWrongOneSaysWhy) {
  std::string reason;
  // Declared before player and therefore destroyed after it, which matters because the player's
  // code comes from this library.
  kw::core::OnDemandLibrary library(KESTROVA_VIDEO_LIBRARY_FILE);
  const kw::app::MakeMediaPlayerEntry entry = kw::app::VideoLibraryEntry(library, reason);
  ASSERT_NE(entry, nullptr) << reason;
  // The entry returns a bare pointer, and the caller takes ownership of it.
  const std::unique_ptr<IVideoPlayer> player(entry());
  ASSERT_NE(player, nullptr);
  // Without ffmpeg only the clip part is left out; the wrong libraries below are still tried.
  if (kw::test::FfmpegInstalled()) {
    const ScratchFolder scratch;
    const QString clip = QString::fromStdString(scratch.File("two_seconds.avi"));
    ASSERT_EQ(kw::test::MakeTwoSecondClip(clip), "");
    QWidget parent;
    ASSERT_TRUE(player->Open(clip.toStdString(), &parent));
    EXPECT_EQ(player->NativeSize(), QSize(160, 120));
  }
  // Two separate failures: the first file cannot be loaded at all, while the second is the Linux
  // math library, which loads but lacks the entry function.
  const struct {
    std::string path;
    std::string said;
  } wrong[] = {{"/nonexistent/kestrova_video.so", "/nonexistent/kestrova_video.so could not be loaded"},
               {"libm.so.6", "libm.so.6 has no function KestrovaMakeMediaPlayer"}};
  for (const auto& file : wrong) {
    // Otherwise text left from the previous row could satisfy the search below.
    reason.clear();
    kw::core::OnDemandLibrary other(file.path);
    EXPECT_EQ(kw::app::VideoLibraryEntry(other, reason), nullptr) << file.path;
    EXPECT_NE(reason.find(file.said), std::string::npos) << reason;
  }
}

// A two-second clip made by ffmpeg runs with the animation and seeks to each frame stepped while
// paused, through the program's own media player.
TEST(VideoWindowMediaPlayer, ATwoSecondClipPlaysWithTheAnimationAndSeeksWhenSteppingPaused) {
  if (!kw::test::FfmpegInstalled()) GTEST_SKIP() << "ffmpeg is not installed";
  const ScratchFolder scratch;
  const QString clip = QString::fromStdString(scratch.File("two_seconds.avi"));
  ASSERT_EQ(kw::test::MakeTwoSecondClip(clip), "");

  kw::platform::ScriptedUserInterface ui;
  CVideoPlayDlg window;
  window.SetVideoFile(clip.toStdString());
  // The streamed text is evaluated only when the assertion fails, and then boxes has a first
  // element.
  ASSERT_TRUE(ui.boxes.empty()) << ui.boxes[0].text;
  ASSERT_NE(window.Player(), nullptr);
  IVideoPlayer& player = *window.Player();
  EXPECT_TRUE(player.HasVideo());
  EXPECT_EQ(player.NativeSize(), QSize(160, 120));

  // Animating from the range's first frame (50 Hz points): the clip runs from 0 on its own.
  window.FollowAnimationFrame(1, 1, 50.0f, true);
  EXPECT_EQ(window.playState, CVideoPlayDlg::kRunning);
  RunEventsFor(200);
  window.FollowAnimationFrame(11, 1, 50.0f, true);  // later frames leave it running
  RunEventsFor(400);
  // About 600 ms of events have run by now; the low bound of 0.2 s leaves room for a slow start of
  // playback.
  EXPECT_GT(player.PositionSeconds(), 0.2);
  EXPECT_EQ(window.playState, CVideoPlayDlg::kRunning);

  // Paused, each step shows the frame's time: frame 51 at 1 s, frame 56 at 1.1 s, frame 1 at 0.
  const struct {
    int32_t frame;
    double seconds;
  } steps[] = {{51, 1.0}, {56, 1.1}, {1, 0.0}};
  for (const auto& step : steps) {
    window.FollowAnimationFrame(step.frame, 1, 50.0f, false);
    EXPECT_EQ(window.playState, CVideoPlayDlg::kPaused);
    // A seek may take effect only after some events have run, so the position is polled rather
    // than read once.
    EXPECT_NEAR(WaitForPosition(player, step.seconds), step.seconds, 0.06) << "frame " << step.frame;
  }
  RunEventsFor(300);  // paused: the clip stays where the step left it
  EXPECT_NEAR(player.PositionSeconds(), 0.0, 0.06);
}

}  // namespace
