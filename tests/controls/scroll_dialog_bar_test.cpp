/*
 * Checks that a scroll bar moves contents larger than the bar by the right amounts, and that
 * scrolling stops being possible once they fit. BigContents supplies a bar around one 600 x 800
 * label, and the tests trigger slider actions and read where the label's corner then appears. Each
 * test shows the bar and processes events first, because the ranges and viewport size are only
 * settled after layout.
 */
#include "controls/scroll_dialog_bar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// A bar over contents that need 600 x 800 pixels.
struct BigContents {
  BigContents() {
    auto* layout = new QVBoxLayout(bar.Contents());
    // Without margins the contents need exactly the label's size, which the end positions below
    // rely on.
    layout->setContentsMargins(0, 0, 0, 0);
    label = new QLabel("item", bar.Contents());
    label->setMinimumSize(600, 800);
    layout->addWidget(label);
  }
  // Where the label's top-left corner shows in the bar.
  QPoint Shown() const { return label->mapTo(&bar, QPoint(0, 0)); }
  CScrollDialogBar bar;
  QLabel* label = nullptr;
};

TEST(ScrollDialogBar, LineAndPageStepsMoveByATenthAndTheWholeVisibleHeight) {
  BigContents c;
  c.bar.resize(200, 150);
  c.bar.show();
  QApplication::processEvents();
  const int visible = c.bar.viewport()->height();
  QScrollBar& vertical = *c.bar.VerticalBar();
  ASSERT_GT(vertical.maximum(), 0);
  vertical.triggerAction(QAbstractSlider::SliderSingleStepAdd);
  // The contents move up, so y is negative, and the tenth is a whole-number division: a visible
  // height of 137 gives 13.
  EXPECT_EQ(c.Shown().y(), -(visible / 10));
  vertical.triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(c.Shown().y(), -(visible / 10) - visible);
  vertical.triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(c.Shown().y() + 800, visible) << "the thumb at its end shows the contents' last row";
  vertical.triggerAction(QAbstractSlider::SliderToMinimum);
  EXPECT_EQ(c.Shown().y(), 0);
}

TEST(ScrollDialogBar, TheHorizontalBarMovesTheContents) {
  BigContents c;
  c.bar.resize(200, 150);
  c.bar.show();
  QApplication::processEvents();
  QScrollBar& horizontal = *c.bar.HorizontalBar();
  ASSERT_GT(horizontal.maximum(), 0);
  horizontal.triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(c.Shown().x() + 600, c.bar.viewport()->width()) << "the right edge of the contents shows";
  horizontal.triggerAction(QAbstractSlider::SliderToMinimum);
  EXPECT_EQ(c.Shown().x(), 0);
}

TEST(ScrollDialogBar, ABarAsWideAsItsHintShowsTheContentsWhole) {
  BigContents c;
  c.bar.resize(c.bar.sizeHint().width(), 150);
  c.bar.show();
  QApplication::processEvents();
  EXPECT_EQ(c.bar.HorizontalBar()->maximum(), 0);
  // At 150 high the vertical bar is needed too, so the hint's width must leave room for it beside
  // the 600 pixels.
  EXPECT_GE(c.bar.viewport()->width(), 600);
  // Larger than its contents: nothing scrolls, the contents fill the bar.
  c.bar.resize(900, 1000);
  QApplication::processEvents();
  EXPECT_EQ(c.bar.VerticalBar()->maximum(), 0);
  EXPECT_EQ(c.bar.Contents()->size(), c.bar.viewport()->size());
}

}  // namespace
