// The tool bars' drawn images and their icon-size switch, the rebuild after a print preview, the
// layout of the 3D view and the slider view, and the images of the workspace status table.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QSplitter>
#include <QTableWidget>
#include <QToolBar>
#include <memory>
#include <set>

#include "app/bar_rules.h"
#include "app/drawn_icons.h"
#include "app/frame_document.h"
#include "app/kestrova_application.h"
#include "app/main_frame.h"
#include "app/main_menu.h"
#include "app/application_modes.h"
#include "app/dialog_bars.h"
#include "app/mode_tab_bar.h"
#include "app/workspace_status_bar.h"
#include "support/shell_test_support.h"

using namespace kw::app;

namespace {

// The number of pixels that are not fully transparent.
int Inked(const QPixmap& pixmap) {
  // A pixel with alpha 1 counts as much as an opaque one, so the result says how much is drawn,
  // not how strongly; a blank pixmap gives 0.
  const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) count += qAlpha(image.pixel(x, y)) != 0;
  return count;
}

// Gives each test its own shown main window. `window` owns it and `frame` is the same object under
// its own class, so `frame` must not be deleted or used once `window` lets go.
class ToolBarTest : public ShellTest {
 protected:
  void SetUp() override {
    window.reset(CreateMainWindow());
    // The cast is not checked at run time, so it holds only while CreateMainWindow makes a
    // CMainFrame.
    frame = static_cast<CMainFrame*>(window.get());
    // Qt reports a child as visible only when its parents are shown, so the isVisible checks on
    // the bars depend on this.
    frame->show();
  }
  // Finds the bars by the prefix of their object name, whether shown or hidden and in both icon
  // sizes. The 14 expected by the first test are seven roles, 0 to 6, in two sizes.
  std::vector<QToolBar*> Bars() const {
    std::vector<QToolBar*> bars;
    for (QToolBar* bar : frame->findChildren<QToolBar*>())
      if (bar->objectName().startsWith("IDR_TOOLBAR_")) bars.push_back(bar);
    return bars;
  }
  std::unique_ptr<QMainWindow> window;
  CMainFrame* frame = nullptr;
};

TEST_F(ToolBarTest, EveryButtonOfBothSetsHasItsOwnImageAtItsSize) {
  const std::vector<QToolBar*> bars = Bars();
  ASSERT_EQ(bars.size(), 14u);
  std::set<int> commands;
  for (QToolBar* bar : bars) {
    // The main bar of the large set must have the large size. For the others the size itself picks
    // the set, so the check below fails only for a size that is neither large nor small.
    const bool large = bar == frame->ActiveToolBar(0, true) || bar->iconSize() == kLargeToolButtonSize;
    EXPECT_EQ(bar->iconSize(), large ? kLargeToolButtonSize : kSmallToolButtonSize)
        << bar->objectName().toStdString();
    for (QAction* action : bar->actions()) {
      if (action->isSeparator()) continue;
      const int id = action->data().toInt();
      // A set, because the same command sits in the small and the large bar and must count once in
      // the comparison after the loop.
      commands.insert(id);
      ASSERT_FALSE(action->icon().isNull()) << id;
      EXPECT_FALSE(action->isIconVisibleInMenu()) << id;
      EXPECT_FALSE(action->toolTip().isEmpty()) << id;
      EXPECT_FALSE(action->toolTip().contains('\t')) << id;
      // Only the two buttons that hold no action have no title of their own.
      EXPECT_EQ(action->toolTip().startsWith("Command "), id == 1642 || id == 1643) << id;
      // QIcon may return a smaller pixmap than asked for but does not enlarge one, so equal sizes
      // show that the icon has an image at least as big as the bar needs.
      const QPixmap shown = action->icon().pixmap(bar->iconSize());
      EXPECT_EQ(shown.size(), bar->iconSize()) << id;
      EXPECT_GT(Inked(shown), 10) << id;
    }
  }
  EXPECT_EQ(commands.size(), DrawnToolBarCommands().size());  // no image is drawn for nothing
  // The large set has hot images; the small set shows its normal image when hot.
  const QPixmap normal = ToolBarPixmap(ID_FILE_OPEN, true, false);
  const QPixmap hot = ToolBarPixmap(ID_FILE_OPEN, true, true);
  EXPECT_NE(normal.toImage(), hot.toImage());
  EXPECT_EQ(ToolBarIcon(ID_FILE_OPEN).pixmap(kSmallToolButtonSize, QIcon::Active).toImage(),
            ToolBarPixmap(ID_FILE_OPEN, false, false).toImage());
  EXPECT_TRUE(ToolBarIcon(12345).isNull());
}

TEST_F(ToolBarTest, TheIconSizeSwitchShowsTheOtherSetInTheSameMode) {
  ASSERT_TRUE(frame->LargeIcons());
  frame->SwitchToMode(3, false);
  EXPECT_TRUE(frame->ActiveToolBar(2, true)->isVisible());
  frame->Action(ID_LARGE_TOOLBAR)->trigger();
  EXPECT_FALSE(frame->LargeIcons());
  EXPECT_EQ(frame->CurrentMode(), 3);
  EXPECT_FALSE(frame->ActiveToolBar(0, true)->isVisible());
  EXPECT_FALSE(frame->ActiveToolBar(2, true)->isVisible());
  EXPECT_TRUE(frame->ActiveToolBar(0, false)->isVisible());
  EXPECT_TRUE(frame->ActiveToolBar(2, false)->isVisible());
  // Without the second argument ActiveToolBar picks the set in use, which is the small one after
  // the switch.
  EXPECT_EQ(frame->ActiveToolBar(2)->iconSize(), kSmallToolButtonSize);
}

// The modes' bars, made after the main bars' first picture, take their place in the first row
// after the main bars; the mode tabs and the file bar keep the second row.
TEST_F(ToolBarTest, TheModesBarsFollowTheMainBarsInTheFirstRow) {
  frame->resize(1280, 1024);
  frame->SwitchToMode(MODE_EVENT_PROCESSING, false);
  // The bars get their places when the layout events run; the positions read below would be stale
  // without this.
  QApplication::processEvents();
  QToolBar* main = frame->ActiveToolBar(0);
  QToolBar* events = frame->ActiveToolBar(1);
  ASSERT_TRUE(main->isVisible());
  ASSERT_TRUE(events->isVisible());
  EXPECT_EQ(events->y(), main->y());
  EXPECT_GT(events->x(), main->x());
  // A break before a bar starts a new row, so none of the 14 may have one; the mode tabs must,
  // which puts them in the second row.
  for (int role = 0; role < 7; ++role)
    for (bool large : {false, true}) EXPECT_FALSE(frame->toolBarBreak(frame->ActiveToolBar(role, large))) << role;
  EXPECT_TRUE(frame->toolBarBreak(frame->ModeTabBar()));
  EXPECT_GT(frame->ModeTabBar()->y(), main->y());
  EXPECT_EQ(frame->FileBar()->y(), frame->ModeTabBar()->y());
  EXPECT_GT(frame->FileBar()->x(), frame->ModeTabBar()->x());
}

// With n switches at the start, the count reads n, n, n + 1, n + 1: an update without a request
// switches nothing, and one request is used up by the first update after it.
TEST_F(ToolBarTest, APrintPreviewRebuildsTheBarsOnceAtTheNextUpdate) {
  const int switches = frame->ModeSwitchCount();
  frame->UpdateCommandUi();
  EXPECT_EQ(frame->ModeSwitchCount(), switches);
  frame->RequestToolBarRebuild();
  frame->UpdateCommandUi();
  EXPECT_EQ(frame->ModeSwitchCount(), switches + 1);  // the mode shows its bars again
  frame->UpdateCommandUi();
  EXPECT_EQ(frame->ModeSwitchCount(), switches + 1);
}

TEST(AnimationViewLayout, ModesSliderAndRealTime) {
  // The mode and sliderVisible are inputs, the rest is expected output. Where apply is false the
  // loop skips the other outputs, so their values in those rows mean nothing.
  struct Case {
    int mode;
    bool sliderVisible;
    bool apply, sliderShown, viewport;
    int viewBottom;
  };
  const Case cases[] = {
      {7, true, false, false, false, 0},  // workspace mode
      {1, true, false, false, false, 0},  // modes whose splitters share the width
      {3, true, false, false, false, 0},
      {8, false, false, false, false, 0},
      {9, false, false, false, false, 0},
      {2, true, true, true, false, 260},   // the slider takes the bottom 40 pixels
      {2, false, true, false, true, 300},  // hidden slider: the 3D view takes it all
      {4, true, true, false, true, 300},   // real time never shows the slider
  };
  for (const Case& c : cases) {
    // The view area is 500 by 300 with a 40 pixel slider: shown, it starts at 300 - 40 = 260,
    // where the 3D view ends; hidden, the view reaches 300.
    const AnimationViewLayout layout = LayoutAnimationView(c.mode, 500, 300, c.sliderVisible, 40);
    EXPECT_EQ(layout.apply, c.apply) << c.mode;
    if (!c.apply) continue;
    EXPECT_EQ(layout.sliderShown, c.sliderShown) << c.mode;
    EXPECT_EQ(layout.setViewport, c.viewport) << c.mode;
    EXPECT_EQ(layout.viewBottom, c.viewBottom) << c.mode;
    EXPECT_EQ(layout.viewLeft, 1);
    EXPECT_EQ(layout.viewRight, 500);
    if (c.sliderShown) EXPECT_EQ(layout.sliderTop, 260);
  }
}

TEST_F(ToolBarTest, RealTimeHidesTheSliderAndRecordsTheViewport) {
  // Must come before the switch to mode 2, which lays the view out and fills the viewport.
  EXPECT_EQ(frame->Viewport().width, 0);  // not laid out in the workspace mode
  frame->SetSliderHeight(30);
  frame->SliderView()->show();
  frame->SwitchToMode(2, false);
  QApplication::processEvents();
  frame->ResizeAnimationView();
  EXPECT_TRUE(frame->SliderView()->isVisible());
  // The recorded height is that of the whole splitter, with the slider's 30 pixels included and
  // kept apart in sliderHeight.
  EXPECT_EQ(frame->Viewport().height, frame->AnimationSplitter()->height());
  EXPECT_EQ(frame->Viewport().sliderHeight, 30);
  EXPECT_EQ(frame->AnimationSplitter()->sizes().value(1), 30);
  frame->SwitchToMode(4, false);
  EXPECT_FALSE(frame->SliderView()->isVisible());
  EXPECT_EQ(frame->View3d()->height(), frame->AnimationSplitter()->height());
  EXPECT_EQ(frame->Viewport().width, frame->AnimationSplitter()->width());
  EXPECT_TRUE(frame->Viewport().splitterVisible);
}

// A fixed workspace of two files: walk is selected and tagged, run is neither, so each image that
// depends on the file appears in both its states.
class ImageDocument : public IFrameDocument {
 public:
  bool OnOpenDocument(const std::string&) override { return true; }
  std::vector<std::string> SelectedFileNames() const override { return {}; }
  StatusInput WorkspaceStatus() const override {
    StatusInput input;
    input.tags = {"Left"};
    input.workspacePath = "/d/w.kwo";
    StatusInput::File walk;
    walk.fullPath = "/d/walk.c3d";
    walk.shortName = "walk.c3d";
    walk.selected = true;
    walk.tags = {"Left"};
    StatusInput::File run;
    run.fullPath = "/d/run.c3d";
    run.shortName = "run.c3d";
    input.files = {walk, run};
    return input;
  }
};

TEST(WorkspaceStatusImages, CellsShowSelectionTagAndGroupImages) {
  ScratchSettings settings;
  ImageDocument document;
  CWorkspaceStatusDlgBar bar;
  // The bar is given the document's address, so the document is declared first and outlives it.
  bar.SetDocument(&document);
  bar.UpdateStatus();
  QTableWidget* table = bar.Table();
  ASSERT_EQ(table->rowCount(), 3);
  // QIcon has no comparison of its own, so both sides are drawn at 16 by 16 and compared pixel by
  // pixel.
  auto image = [](const QTableWidgetItem* item) { return item->icon().pixmap(16, 16).toImage(); };
  auto expected = [](int index) { return StatusTableIcon(index).pixmap(16, 16).toImage(); };
  EXPECT_TRUE(table->item(0, kStatusFileColumn)->icon().isNull());        // "GLOBAL"
  EXPECT_EQ(image(table->item(0, kStatusWorkspaceColumn)), expected(6));  // sorted by workspace
  // Row 0 is the "GLOBAL" row. The files are told apart by their text, so the test does not depend
  // on their order.
  for (int r = 1; r < 3; ++r) {
    const bool walk = table->item(r, kStatusFileColumn)->text() == "walk.c3d";
    EXPECT_EQ(image(table->item(r, kStatusFileColumn)), expected(walk ? 0 : 2));
    EXPECT_EQ(image(table->item(r, kStatusActiveColumn)), expected(walk ? 9 : 8));
    EXPECT_EQ(image(table->item(r, 4)), expected(walk ? 5 : 4));
  }
  // Sorting by the file column takes the sort image away from the workspace column.
  bar.OnHeaderItemClick(kStatusFileColumn);
  EXPECT_TRUE(table->item(0, kStatusWorkspaceColumn)->icon().isNull());
  // The count is one past the last valid index and must give an empty icon.
  EXPECT_TRUE(StatusTableIcon(kStatusTableIconCount).isNull());
}

}  // namespace
