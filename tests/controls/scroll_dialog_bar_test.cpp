#include "controls/scroll_dialog_bar.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QScrollBar>

namespace {

using namespace kw::controls;

class FakeBar : public IScrollBarHost {
 public:
  int width = 300, height = 200, hLimit = 50, vLimit = 101;
  bool vEnabled = true, hEnabled = true;
  int scrolledX = 0, scrolledY = 0, hPos = 0, vPos = 0;
  int Width() override { return width; }
  int Height() override { return height; }
  int HorizontalPosition() override { return hPos; }
  int HorizontalLimit() override { return hLimit; }
  int VerticalLimit() override { return vLimit; }
  bool VerticalEnabled() override { return vEnabled; }
  bool HorizontalEnabled() override { return hEnabled; }
  void ScrollContents(int dx, int dy) override {
    scrolledX += dx;
    scrolledY += dy;
  }
  void SetHorizontalPosition(int p) override { hPos = p; }
  void SetVerticalPosition(int p) override { vPos = p; }
};

int Vertical(int code) { return code << 8 | kNoScroll; }

TEST(ScrollDialogBar, LineAndPageStepsMoveByATenthAndTheWholeHeight) {
  FakeBar bar;
  ScrollDialogBarState state(bar);
  EXPECT_TRUE(state.OnScroll(Vertical(kLineDown), 0, true));
  EXPECT_EQ(bar.scrolledY, -20);
  EXPECT_EQ(bar.vPos, 10);  // 20 / 200 * 100
  EXPECT_TRUE(state.OnScroll(Vertical(kPageDown), 0, true));
  EXPECT_EQ(bar.scrolledY, -200);  // clamped at the bar's height
  EXPECT_FALSE(state.OnScroll(Vertical(kLineDown), 0, true));  // nothing left to move
  EXPECT_TRUE(state.OnScroll(Vertical(kTop), 0, true));
  EXPECT_EQ(bar.scrolledY, 0);
  EXPECT_FALSE(state.OnScroll(Vertical(kLineUp), 0, true));
}

TEST(ScrollDialogBar, ThumbTrackToTheEndMovesByExactlyTheHeight) {
  FakeBar bar;
  ScrollDialogBarState state(bar);
  EXPECT_TRUE(state.OnScroll(Vertical(kThumbTrack), bar.vLimit, true));
  EXPECT_EQ(bar.scrolledY, -200);
  EXPECT_EQ(state.verticalOrigin, 200);
  EXPECT_TRUE(state.OnScroll(Vertical(kThumbTrack), 0, true));
  EXPECT_EQ(bar.scrolledY, 0);
  bar.vLimit = 0;  // no range: the thumb cannot divide by it
  state.OnScroll(Vertical(kThumbTrack), 5, true);
  EXPECT_EQ(bar.scrolledY, 0);
}

TEST(ScrollDialogBar, DisabledBarsAndHorizontalLimits) {
  FakeBar bar;
  bar.vEnabled = false;
  ScrollDialogBarState state(bar);
  EXPECT_FALSE(state.OnScroll(Vertical(kPageDown), 0, true));
  EXPECT_EQ(bar.scrolledY, 0);
  EXPECT_TRUE(state.OnScroll(kBottom | kNoScroll << 8, 0, true));
  EXPECT_EQ(bar.hPos, 50);
  EXPECT_EQ(bar.scrolledX, -50);
  EXPECT_TRUE(state.OnScrollBy(0, 0, true));
}

TEST(ScrollDialogBar, TheWidgetScrollsItsContents) {
  CScrollDialogBar bar;
  bar.resize(200, 150);
  auto* label = new QLabel("item", bar.Contents());
  label->move(10, 100);
  bar.VerticalBar()->setRange(0, 100);
  bar.VerticalBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  const int height = bar.height();
  EXPECT_EQ(label->y(), 100 - height / 10);
  EXPECT_EQ(bar.VerticalBar()->value(), bar.State().verticalPosition);
}

}  // namespace
