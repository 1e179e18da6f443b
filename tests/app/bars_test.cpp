// The item resizer, the active-file bar, the report page bar and the animation control bar.
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include "app/animation_playback.h"
#include "app/bar_rules.h"
#include "app/dialog_bars.h"
#include "controls/dlg_item_resizer.h"
#include "app/frame_document.h"
#include "support/shell_test_support.h"

using namespace kw::app;
using kw::controls::CDlgItemResizer;
using kw::controls::ItemRect;

TEST(DlgItemResizer, EdgesMoveAndStretch) {
  const ItemRect reg{10, 10, 50, 30};
  const ItemRect moved{20, 20, 70, 45};  // moved and resized by someone since
  struct Case {
    int flags;
    ItemRect expected;
  } cases[] = {
      {5, {10, 10, 60, 35}},    // left+top: registered place, current size
      {6, {100, 10, 150, 35}},  // follows the right edge (+100)
      {7, {10, 10, 150, 35}},   // stretches horizontally
      {10, {100, 55, 150, 80}}, // follows the lower-right corner (+100, +50)
      {15, {10, 10, 150, 80}},
      {13, {10, 10, 60, 80}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PlaceItem(c.flags, reg, moved, 300, 150, 200, 100).rect, c.expected) << c.flags;
  // Shrinking moves right-tied items left by the difference.
  EXPECT_EQ(PlaceItem(6, reg, reg, 180, 100, 200, 100).rect, (ItemRect{-10, 10, 30, 30}));
  // The hide flag: out of the client it disappears, back when it fits again.
  EXPECT_FALSE(PlaceItem(6 | 16, reg, reg, 180, 100, 200, 100).visible);
  EXPECT_TRUE(PlaceItem(6 | 16, reg, reg, 220, 100, 200, 100).visible);
}

TEST(DlgItemResizer, FlagsZeroAndMinimised) {
  CDlgItemResizer resizer;
  int a = 0, b = 0;
  resizer.AddItem(&a, 0, ItemRect{0, 0, 1, 1}, 200, 100);
  EXPECT_TRUE(resizer.Items().empty());
  EXPECT_FALSE(resizer.HasReference());
  resizer.AddItem(&b, 7, ItemRect{0, 0, 10, 10}, 200, 100);
  auto current = [](void*) { return ItemRect{0, 0, 10, 10}; };
  EXPECT_TRUE(resizer.ResizeItems(50, 50, true, current).empty());
  auto places = resizer.ResizeItems(300, 100, false, current);
  ASSERT_EQ(places.size(), 1u);
  EXPECT_EQ(places[0].rect.right, 110);
}

TEST(FileBarEntries, OrderSelectionAndKeywords) {
  FileBarInput in;
  EXPECT_EQ(BuildFileBarEntries(in).texts,
            (std::vector<std::string>{"GLOBAL", "EACH_KWO_WORKSPACE", "ALL_KWO_GLOBALS"}));
  in.files = {{"walk.c3d", "/a/walk.c3d"}, {"walk.c3d", "/b/walk.c3d"}};
  in.tags = {"/b/walk.c3d", "Left"};
  in.selectionText = "/B/WALK.C3D";
  FileBarEntries entries = BuildFileBarEntries(in);
  EXPECT_EQ(entries.texts, (std::vector<std::string>{"walk.c3d", "walk.c3d", "GLOBAL", "ALL_FILES",
                                                     "EACH_KWO_WORKSPACE", "ALL_KWO_GLOBALS",
                                                     "/b/walk.c3d", "Left"}));
  EXPECT_EQ(entries.selections[1], "/b/walk.c3d");
  EXPECT_EQ(entries.selected, 6);  // the tag with the same text wins
  in.tags.clear();
  EXPECT_EQ(BuildFileBarEntries(in).selected, 1);
  in.selectionText = "MULTIPLE_SELECTION";
  entries = BuildFileBarEntries(in);
  EXPECT_EQ(entries.texts[4], "MULTIPLE_SELECTION");
  EXPECT_EQ(entries.selected, 4);
  in.allFiles = true;
  EXPECT_EQ(BuildFileBarEntries(in).selected, 3);
  in.longFilenames = true;
  EXPECT_EQ(BuildFileBarEntries(in).texts[0], "/a/walk.c3d");
  EXPECT_FALSE(FileBarSpinTarget(0, -1, 5));
  EXPECT_FALSE(FileBarSpinTarget(4, 1, 5));
  EXPECT_EQ(FileBarSpinTarget(2, 1, 5).value_or(-1), 3);
}

TEST(ReportPageRules, PagesAndZoom) {
  EXPECT_EQ(ClampReportPage(9, 5), 4);
  EXPECT_EQ(ClampReportPage(0, 5), 1);
  EXPECT_EQ(ClampReportPage(9, 0), 9);
  EXPECT_EQ(TypedReportPage("9", 5), 4);
  EXPECT_EQ(TypedReportPage("3", 1), 1);
  EXPECT_EQ(TypedReportPage("", 5), 1);
  EXPECT_EQ(TypedZoomPercent("250%").value_or(0), 250);
  EXPECT_FALSE(TypedZoomPercent("25"));
  EXPECT_FALSE(TypedZoomPercent("401"));
  EXPECT_EQ(ZoomPercent(-1, "20"), 30);
  EXPECT_EQ(ZoomPercent(-1, "500"), 400);
  EXPECT_EQ(ZoomPercent(1, ""), 75);
  EXPECT_EQ(ZoomEntryOf(60), -1);
}

TEST(AnimationRules, SpeedsAndReset) {
  const float factors[] = {0.25f, 0.5f, 1.0f, 2.0f, 3.0f, 5.0f};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(SpeedFactor(i), factors[i]);
  EXPECT_EQ(SpeedFactor(6), 2.0f);
  AnimationFrames none = ResetFrames(nullptr);
  EXPECT_EQ(none.first, 1);
  EXPECT_EQ(none.last, 1);
  AnimationFrames file{0, 50, 7, 120};
  AnimationFrames shown = ResetFrames(&file);
  EXPECT_EQ(shown.first, 1);
  EXPECT_EQ(shown.last, 120);
  EXPECT_EQ(file.last, 120);  // written back
  EXPECT_EQ(shown.current, 7);
}

namespace {
class BarDocument : public IFrameDocument {
 public:
  bool OnOpenDocument(const std::string&) override { return true; }
  std::vector<std::string> SelectedFileNames() const override { return {}; }
  FileBarInput FileBarState() const override { return state; }
  void SetSelection(const std::string& text) override {
    chosen.push_back(text);
    state.selectionText = text;
  }
  std::optional<AnimationFrames> ActiveFileFrames() const override { return frames; }
  void SetActiveFileFrames(const AnimationFrames& f) override { frames = f; }
  FileBarInput state;
  std::vector<std::string> chosen;
  std::optional<AnimationFrames> frames;
};
}  // namespace

TEST(FileBar, ChoosingAndSpinning) {
  ScratchSettings settings;
  BarDocument document;
  document.state.files = {{"a.c3d", "/x/a.c3d"}, {"b.c3d", "/x/b.c3d"}};
  document.state.selectionText = "/x/a.c3d";
  CKestrovaFileDlgBar bar;
  bar.SetDocument(&document);
  int refreshes = 0;
  bar.refreshModelessWindows = [&] { ++refreshes; };
  bar.UpdateFileList();
  EXPECT_EQ(bar.objectName(), "IDD_213");
  EXPECT_EQ(bar.List()->count(), 6);
  EXPECT_EQ(bar.List()->currentIndex(), 0);
  bar.OnDeltaposFileSpin(-1);  // up on the first entry: nothing
  EXPECT_TRUE(document.chosen.empty());
  bar.OnDeltaposFileSpin(1);
  EXPECT_EQ(document.chosen, (std::vector<std::string>{"/x/b.c3d"}));
  bar.OnSelchangeFile(3);
  EXPECT_EQ(document.chosen.back(), "ALL_FILES");
  EXPECT_EQ(refreshes, 3);
}

// The spin box beside the file list is as wide as its largest value needs.
TEST(FileBar, SpinIsWideEnoughForItsValue) {
  ScratchSettings settings;
  BarDocument document;
  for (int i = 0; i < 150; ++i) document.state.files.push_back({"t.c3d", "/x/t" + std::to_string(i) + ".c3d"});
  CKestrovaFileDlgBar bar;
  bar.SetDocument(&document);
  bar.UpdateFileList();
  bar.show();
  auto* spin = bar.findChild<QSpinBox*>("IDC_1066");
  ASSERT_NE(spin, nullptr);
  EXPECT_GE(spin->maximum(), 150);
  EXPECT_GE(spin->width(), spin->sizeHint().width());
  EXPECT_GT(spin->width(), spin->fontMetrics().horizontalAdvance(QString::number(spin->maximum())));
}

TEST(PageBar, TypedPagesAndZoomTexts) {
  CPageDialogBar bar;
  EXPECT_EQ(bar.GetZoomPercent(), 50);
  int shownPage = 0, zoom = 0;
  bar.reportPageEntries = [] { return 5; };
  bar.showReportPage = [&](int page) { shownPage = page; };
  bar.setReportZoom = [&](int percent) { zoom = percent; };
  bar.PageBox()->setText("9");
  bar.OnChangePageNumber();
  EXPECT_EQ(bar.PageBox()->text(), "4");
  EXPECT_EQ(shownPage, 4);
  bar.PageBox()->setText("");
  bar.OnChangePageNumber();
  EXPECT_EQ(bar.PageBox()->text(), "1");
  bar.OnDeltaposPageSpin(-1);
  EXPECT_EQ(bar.pageNumber, 2);
  bar.ShowZoomPercent(60);
  EXPECT_EQ(bar.Zoom()->currentText(), "60");
  EXPECT_EQ(bar.GetZoomPercent(), 60);
  bar.Zoom()->setEditText("250%");
  bar.OnZoomTextDone();
  EXPECT_EQ(zoom, 250);
  bar.Zoom()->setEditText("25");
  bar.OnZoomTextDone();
  EXPECT_EQ(zoom, 250);
  bar.ShowZoomPercent(75);
  EXPECT_EQ(bar.GetZoomPercent(), 75);
}

TEST(AnimationBar, ResetAndResize) {
  BarDocument document;
  CAnimationControlDlgBar bar;
  bar.SetDocument(&document);
  EXPECT_FALSE(bar.Ready());
  bar.ResetForActiveFile();
  EXPECT_TRUE(bar.Ready());
  EXPECT_EQ(bar.findChild<QLineEdit*>("IDC_1074")->text(), "1");
  EXPECT_EQ(bar.GetSpeedFactor(), 1.0f);
  document.frames = AnimationFrames{0, 0, 0, 300};
  bar.findChild<QSlider*>("IDC_1101")->setValue(5);
  bar.ResetForActiveFile();
  EXPECT_EQ(bar.findChild<QLineEdit*>("IDC_1075")->text(), "300");
  EXPECT_EQ(document.frames->last, 300);
  EXPECT_EQ(bar.GetSpeedFactor(), 1.0f);
  EXPECT_EQ(bar.findChild<QPushButton*>("IDC_1093")->toolTip(), "Play/Pause Animation");
  auto* slider = bar.findChild<QSlider*>("IDC_1086");
  auto* play = bar.findChild<QPushButton*>("IDC_1093");
  auto* last = bar.findChild<QLineEdit*>("IDC_1075");
  bar.show();
  const int sliderWidth = slider->width();
  const QPoint playAt = play->pos();
  const int lastRight = bar.width() - last->geometry().right();
  bar.resize(bar.width() + 200, bar.height());
  EXPECT_EQ(slider->width(), sliderWidth + 200);
  EXPECT_EQ(play->pos(), playAt);
  EXPECT_EQ(bar.width() - last->geometry().right(), lastRight);
}

namespace {
class PlaybackView : public kw::view3d::IPlaybackView {
 public:
  bool CaptureRate() const override { return captureRate; }
  void SetCaptureRate(bool on) override { captureRate = on; }
  int32_t FramesMoving() const override { return moving; }
  void SetFramesMoving(int32_t frames) override { moving = frames; }
  void SetCurrentFrame(int32_t frame) override { current = frame; }
  void SetSimulationFlags(bool, bool) override {}
  bool captureRate = true;
  int32_t moving = 0;
  int32_t current = 0;
};
}  // namespace

// While the 3D view drives the bar, one stepping moves the bar, the active file and the view
// together, and the bar's own controls still pause and step.
TEST(AnimationBar, TheViewsTicksPlayTheBarsFramesAtTheCaptureRate) {
  BarDocument document;
  document.frames = AnimationFrames{0, 0, 0, 480, 240.0f};
  CAnimationControlDlgBar bar;
  bar.SetDocument(&document);
  bar.ResetForActiveFile();
  EXPECT_FALSE(bar.IsPlaying());
  PlaybackView view;
  int64_t now = 1000;
  {
    AnimationPlayback playback(bar, view, [&now] { return now; });
    EXPECT_TRUE(bar.IsPlaying());
    EXPECT_TRUE(playback.Playing());
    playback.StepFrame();  // the clock's anchor
    now += 1000;
    playback.StepFrame();
    EXPECT_EQ(bar.Frames().current, 241);
    EXPECT_EQ(document.frames->current, 241);
    EXPECT_EQ(view.current, 241);
    EXPECT_EQ(bar.findChild<QLineEdit*>("IDC_1074")->text(), "241");
    EXPECT_EQ(bar.findChild<QSlider*>("IDC_1086")->value(), 241);

    bar.findChild<QPushButton*>("IDC_1093")->click();
    EXPECT_FALSE(playback.Playing());
    now += 1000;
    playback.StepFrame();
    EXPECT_EQ(bar.Frames().current, 241);
    bar.findChild<QPushButton*>("IDC_1098")->click();
    EXPECT_EQ(document.frames->current, 242);

    // "Draw Every Frame" clears the view's flag; playing again moves one frame a tick.
    bar.findChild<QRadioButton*>("IDC_1644")->click();
    EXPECT_FALSE(view.captureRate);
    bar.findChild<QPushButton*>("IDC_1093")->click();
    playback.StepFrame();
    EXPECT_EQ(bar.Frames().current, 243);
    EXPECT_FALSE(bar.CaptureRate());
  }
  EXPECT_FALSE(bar.FrameDriven());
  EXPECT_FALSE(bar.IsPlaying());
}

// The frame boxes are read by the number rule: the stepping keeps a box that shows its frame ("1e1"
// at frame 10) and writes again one whose text is no whole number.
TEST(AnimationBar, TheFrameBoxesReadTheirTextsWhole) {
  BarDocument document;
  document.frames = AnimationFrames{1, 480, 1, 480, 100.0f};
  CAnimationControlDlgBar bar;
  bar.SetDocument(&document);
  bar.ResetForActiveFile();
  PlaybackView view;
  AnimationPlayback playback(bar, view, [] { return int64_t{1000}; });
  auto* box = bar.findChild<QLineEdit*>("IDC_1074");
  ASSERT_NE(box, nullptr);
  const struct {
    const char* text;
    std::optional<int32_t> number;
  } cases[] = {{"1e1", 10}, {"3e2", 300}, {" 7 ", 7},          {"+4", 4},           {"70000", 70000},
               {"1,5", {}}, {"1.5", {}},  {"12abc", {}},       {"", {}},            {"nan", {}},
               {"inf", {}}, {"1e", {}},   {"0x10", {}}};
  for (const auto& c : cases) {
    box->setText(c.text);
    EXPECT_EQ(playback.BoxNumber(kw::view3d::kCurrentFrameBox), c.number) << c.text;
  }
}

// The play button shows pause exactly while playing: from the start, through a loop past the last
// frame, and after pausing and playing again; the two pictures differ to the eye.
TEST(AnimationBar, ThePlayButtonShowsThePlayingStateThroughLoopsAndClicks) {
  BarDocument document;
  document.frames = AnimationFrames{1, 3, 1, 3, 100.0f};
  CAnimationControlDlgBar bar;
  bar.SetDocument(&document);
  bar.ResetForActiveFile();
  PlaybackView view;
  view.captureRate = false;  // one frame a tick
  AnimationPlayback playback(bar, view, [] { return int64_t{1000}; });
  auto* play = bar.findChild<QPushButton*>("IDC_1093");
  const auto picture = [play] { return play->icon().pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32); };
  QImage playing, stopped;
  for (int tick = 0; tick < 12; ++tick) {
    if (tick == 4 || tick == 5 || tick == 9) play->click();
    playback.StepFrame();
    EXPECT_EQ(bar.PauseIconShown(), bar.IsPlaying()) << "tick " << tick << ", frame " << bar.Frames().current;
    (bar.IsPlaying() ? playing : stopped) = picture();
  }
  EXPECT_FALSE(bar.IsPlaying());
  ASSERT_FALSE(playing.isNull());
  ASSERT_FALSE(stopped.isNull());
  int differing = 0, drawn = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      differing += playing.pixel(x, y) != stopped.pixel(x, y);
      drawn += qAlpha(playing.pixel(x, y)) > 128;
    }
  EXPECT_GT(drawn, 20) << "the pause picture is drawn";
  EXPECT_GT(differing, 20) << "play and pause look alike";
}

// The button shows the state the bar plays by, also when the view's frames were still at the first
// tick (as the reading of a workspace leaves them while the animation plays on): pause while it
// plays, play once a click stopped it, and the frame then stays.
TEST(AnimationBar, ThePlayButtonShowsThePlayingStateWhateverTheViewsFramesWere) {
  for (const int32_t moving : {1, 0}) {
    SCOPED_TRACE(moving ? "the view's frames moving" : "the view's frames still");
    BarDocument document;
    document.frames = AnimationFrames{1, 100, 1, 100, 100.0f};
    CAnimationControlDlgBar bar;
    bar.SetDocument(&document);
    bar.ResetForActiveFile();
    PlaybackView view;
    int64_t now = 1000;
    AnimationPlayback playback(bar, view, [&now] { return now; });
    view.moving = moving;
    for (int tick = 0; tick < 3; ++tick, now += 250) playback.StepFrame();
    EXPECT_TRUE(bar.IsPlaying());
    EXPECT_TRUE(bar.PauseIconShown());
    EXPECT_GT(bar.Frames().current, 1);
    bar.findChild<QPushButton*>("IDC_1093")->click();
    const int stopped = bar.Frames().current;
    for (int tick = 0; tick < 3; ++tick, now += 250) playback.StepFrame();
    EXPECT_FALSE(bar.IsPlaying());
    EXPECT_FALSE(bar.PauseIconShown());
    EXPECT_EQ(bar.Frames().current, stopped);
  }
}

// The bar's controls driven as a user would: the play-range markers dragged on the tick area, the
// thumb released outside the range, the boxes' commits and the buttons.
TEST(AnimationBar, MarkersBoxesAndButtonsMoveTheRangeAndTheFrame) {
  BarDocument document;
  document.frames = AnimationFrames{0, 0, 0, 300};
  CAnimationControlDlgBar bar;
  bar.SetDocument(&document);
  bar.ResetForActiveFile();
  bar.resize(900, bar.height());
  bar.show();
  CTimeSlider* slider = bar.TimeSlider();
  auto* first = bar.findChild<QLineEdit*>("IDC_1076");
  auto* last = bar.findChild<QLineEdit*>("IDC_1075");
  auto* current = bar.findChild<QLineEdit*>("IDC_1074");
  const QRect channel = slider->Channel();
  const int ticks = std::max(channel.top() - 2, 0);
  ASSERT_LT(ticks, channel.top()) << "room for the markers above the channel";
  auto at = [&](int frame) { return QPoint(slider->FrameX(frame), ticks); };

  // The end marker dragged to frame 200; the current frame stays.
  QTest::mousePress(slider, Qt::LeftButton, {}, at(300));
  EXPECT_TRUE(slider->MarkerGrabbed());
  QTest::mouseMove(slider, at(200));
  QTest::mouseRelease(slider, Qt::LeftButton, {}, at(200));
  EXPECT_NEAR(document.frames->last, 200, 1);
  EXPECT_EQ(last->text().toInt(), document.frames->last);
  EXPECT_EQ(document.frames->current, 1);
  const int end = document.frames->last;
  // The start marker pushed past the end: the end at the frame, the start one below.
  QTest::mousePress(slider, Qt::LeftButton, {}, at(1));
  QTest::mouseMove(slider, at(250));
  QTest::mouseRelease(slider, Qt::LeftButton, {}, at(250));
  EXPECT_GT(document.frames->last, end);
  EXPECT_EQ(document.frames->first, document.frames->last - 1);
  EXPECT_EQ(slider->SelectionStart(), document.frames->first);
  // Far from both markers nothing is grabbed.
  QTest::mousePress(slider, Qt::LeftButton, {}, at(100));
  EXPECT_FALSE(slider->MarkerGrabbed());
  QTest::mouseRelease(slider, Qt::LeftButton, {}, at(100));

  // The boxes: a last frame above the frames is replaced at once; commits keep first < last.
  last->setFocus();
  last->selectAll();
  QTest::keyClicks(last, "999");
  EXPECT_EQ(last->text(), "300");
  QTest::keyClick(last, Qt::Key_Return);
  EXPECT_EQ(document.frames->last, 300);
  first->selectAll();
  QTest::keyClicks(first, "300");
  QTest::keyClick(first, Qt::Key_Return);
  EXPECT_EQ(document.frames->first, 299);
  EXPECT_EQ(first->text(), "299");
  first->selectAll();
  QTest::keyClicks(first, "10");
  QTest::keyClick(first, Qt::Key_Return);
  EXPECT_EQ(document.frames->first, 10);

  // The thumb released left of the range goes to its start.
  current->selectAll();
  QTest::keyClicks(current, "5");
  QTest::keyClick(current, Qt::Key_Return);
  EXPECT_EQ(document.frames->current, 5);
  QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(slider->FrameX(5), channel.center().y()));
  QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(slider->FrameX(5), channel.center().y()));
  EXPECT_EQ(document.frames->current, 10);

  // Jumps and steps wrap inside the range; play at the range's end starts again at its start.
  auto* toLast = bar.findChild<QPushButton*>("IDC_1095");
  auto* forward = bar.findChild<QPushButton*>("IDC_1098");
  auto* back = bar.findChild<QPushButton*>("IDC_1094");
  auto* play = bar.findChild<QPushButton*>("IDC_1093");
  QTest::mouseClick(toLast, Qt::LeftButton);
  EXPECT_EQ(document.frames->current, 300);
  QTest::mouseClick(forward, Qt::LeftButton);
  EXPECT_EQ(document.frames->current, 10);
  QTest::mouseClick(back, Qt::LeftButton);
  EXPECT_EQ(document.frames->current, 300);
  QTest::mouseClick(play, Qt::LeftButton);
  EXPECT_TRUE(bar.IsPlaying());
  EXPECT_EQ(document.frames->current, 10);
  QTest::mouseClick(play, Qt::LeftButton);
  EXPECT_FALSE(bar.IsPlaying());
  QTest::mouseClick(bar.findChild<QPushButton*>("IDC_1099"), Qt::LeftButton);
  EXPECT_EQ(document.frames->current, 10);
}
