/*
 * Checks the anchor geometry on plain rectangles first, then the dialog and sheet classes as real
 * Qt widgets. The AnchorLayout tests register rectangles in an AnchorSet, send a sizing code and
 * the sizes through Drag to Layout, and look up the resulting moves by control id with Moved. The
 * set carries rectangles over from one drag to the next, so the order of drags within a test
 * matters. The ResizableBases tests show a dialog and two property sheets and check their child
 * widgets after resizing, closing and a modal run.
 */
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QTabWidget>
#include <gtest/gtest.h>

#include "controls/anchor_layout.h"
#include "controls/resizable_bases.h"
#include "support/shell_test_support.h"

using namespace kw::controls;

namespace {
// Lays out the set for a bottom-right drag from 200x100 to the given size.
std::vector<std::pair<int, ItemRect>> Drag(AnchorSet& set, int width, int height, int previousWidth = 200,
                                           int previousHeight = 100, int code = 8) {
  // The rectangles are copied before Layout runs, so its callback answers with the positions held
  // before this drag.
  std::map<int, ItemRect> now;
  for (const ControlAnchor& a : set.Anchors()) now[a.controlId] = a.rect;
  return set.Layout(BordersOfSizingCode(code), 200, 100, previousWidth, previousHeight, width, height,
                    [&](int id) { return now[id]; });
}
ItemRect Moved(const std::vector<std::pair<int, ItemRect>>& moves, int id) {
  for (const auto& [moved, rect] : moves)
    if (moved == id) return rect;
  // An id that is not among the moves gives -1 on every side, which no rectangle expected here
  // holds.
  return ItemRect{-1, -1, -1, -1};
}
}  // namespace

TEST(AnchorLayout, ModesAlongBothAxes) {
  AnchorSet set;
  const ItemRect r{10, 10, 50, 30};
  set.AddAnchor(1, 0, 1, 1, 1, 1, r, 200, 0, 0, 0, 0);          // stretch
  set.AddAnchor(2, 0, 2, 2, 2, 2, r, 200, 0, 0, 0, 0);          // move
  set.AddAnchor(3, 0, 3, 3, 0, 0, ItemRect{80, 0, 120, 10}, 200, 0, 0, 0, 0);  // centred
  set.AddAnchor(4, 0, 4, 4, 4, 4, r, 200, 0, 0, 0, 0);          // proportional
  set.AddAnchor(5, 0, 5, 5, 5, 5, r, 200, 0, 1, 0, 1);          // grows with the whole growth
  set.AddAnchor(6, 0, 5, 5, 0, 0, r, 200, 1, 0, 0, 0);          // moves with the far border
  set.AddAnchor(7, 0, 0, 0, 0, 0, r, 200, 0, 0, 0, 0);          // fixed
  auto moves = Drag(set, 300, 150);
  // The drag adds 100 to the width and 50 to the height: right goes from 50 to 150, bottom from 30
  // to 80, and left and top stay.
  EXPECT_EQ(Moved(moves, 1), (ItemRect{10, 10, 150, 80}));
  EXPECT_EQ(Moved(moves, 2), (ItemRect{110, 60, 150, 80}));
  // Centring takes half the growth, so 80 and 120 each move by 50.
  EXPECT_EQ(Moved(moves, 3), (ItemRect{130, 0, 170, 10}));
  // Each side scales with its axis: 300/200 and 150/100 are both 1.5, so 10 becomes 15, 50 becomes
  // 75 and 30 becomes 45.
  EXPECT_EQ(Moved(moves, 4), (ItemRect{15, 15, 75, 45}));
  EXPECT_EQ(Moved(moves, 5), (ItemRect{10, 10, 150, 80}));
  EXPECT_EQ(Moved(moves, 6), (ItemRect{110, 10, 150, 30}));
  EXPECT_EQ(Moved(moves, 7).left, -1);  // not moved
  // Modes 1 to 3 work from their stored rectangles: the next drag continues from there.
  moves = Drag(set, 320, 150, 300, 150);
  // Only the 20 gained since the last drag is added: 150 + 20 = 170.
  EXPECT_EQ(Moved(moves, 1), (ItemRect{10, 10, 170, 80}));
  EXPECT_EQ(Moved(moves, 4), (ItemRect{16, 15, 80, 45}));  // from the registered one
}

TEST(AnchorLayout, NoBorderDragMovesNothingAndSecondRegistrationWins) {
  AnchorSet set;
  set.AddAnchor(1, 6, 1, 1, 1, 1, ItemRect{0, 0, 10, 10}, 200, 0, 0, 0, 0);
  set.AddAnchor(2, 0, 1, 1, 1, 1, ItemRect{0, 0, 10, 10}, 200, 0, 0, 0, 0);
  set.AddAnchor(1, 0, 2, 2, 2, 2, ItemRect{5, 5, 10, 10}, 200, 0, 0, 0, 0);
  ASSERT_EQ(set.Anchors().size(), 2u);
  // The second registration of id 1 replaces the first in its place, at index 0, instead of adding
  // a third entry.
  EXPECT_EQ(set.Anchors()[0].leftMode, 2);
  EXPECT_FALSE(set.Anchors()[0].repaintOnMove);
  EXPECT_TRUE(Drag(set, 300, 150, 200, 100, 0).empty());  // maximised: no border
  // Only the left border dragged: modes of the left border apply.
  auto moves = Drag(set, 300, 100, 200, 100, 1);
  EXPECT_EQ(Moved(moves, 1), (ItemRect{105, 5, 110, 10}));
}

TEST(ResizableBases, DialogKeepsItsMinimumAndMovesTheGrip) {
  KWIDialog dialog(449);
  dialog.resize(200, 100);
  auto* label = new QLabel("x", &dialog);
  label->setObjectName("IDC_7");
  label->setGeometry(10, 10, 40, 20);
  dialog.AddAnchor(7, 0, 1, 1, 0, 0);
  dialog.InitResizing();
  dialog.show();
  EXPECT_EQ(dialog.minimumSize(), QSize(200, 100));
  QWidget* grip = dialog.findChild<QWidget*>("IDC_50");
  ASSERT_NE(grip, nullptr);
  const QPoint gripAt = grip->pos();
  dialog.resize(260, 130);
  QResizeEvent event(QSize(260, 130), QSize(200, 100));
  QApplication::sendEvent(&dialog, &event);
  // Whether or not resize() has already delivered an event for this size, the growth of 60 may
  // count only once: 40 + 60 = 100.
  EXPECT_EQ(label->width(), 100);
  EXPECT_EQ(grip->pos(), gripAt + QPoint(60, 30));
}

TEST(ResizableBases, SheetsHideOnCloseAndTheCloseOnlySheetHasOneButton) {
  CResizablePropertySheet sheet("Kestrova Program Options");
  sheet.AddPage(new QLabel("page"), "View");
  sheet.show();
  sheet.close();
  EXPECT_FALSE(sheet.isVisible());
  EXPECT_EQ(sheet.Tabs()->count(), 1);
  CMyPropertySheet landmarks("Edit Landmarks");
  landmarks.AddPage(new QLabel("landmarks"), "Landmarks");
  int visibleButtons = 0;
  std::string closeText;
  // The hook must be set before exec(), which blocks until the click inside the hook ends the
  // dialog.
  OnNextModal([&](QWidget* modal) {
    for (QPushButton* b : modal->findChildren<QPushButton*>())
      if (b->isVisible()) {
        ++visibleButtons;
        closeText = b->text().toStdString();
      }
    static_cast<CMyPropertySheet*>(modal)->Button(2)->click();
  });
  EXPECT_EQ(landmarks.exec(), QDialog::Rejected);
  EXPECT_EQ(visibleButtons, 1);
  EXPECT_EQ(closeText, "Close");
}
