/*
 * Tests the list rules as plain functions first, then the widgets that apply them: the numeric
 * edit, the list whose check boxes and selection follow each other, and the wizard sheet with its
 * page. Widgets are driven by sent key events or direct calls, without a user.
 */
#include <QKeyEvent>
#include <gtest/gtest.h>

#include "app/list_controls.h"
#include "app/list_rules.h"
#include "app_test_support.h"

using namespace kw::app;

TEST(ListRules, ToolTips) {
  EXPECT_EQ(CheckListCtrlToolTip("LASI", {}), "LASI");
  EXPECT_EQ(CheckListCtrlToolTip("LASI", {"LASI", "RASI"}), "LASI (Checked: LASI   RASI)");
  EXPECT_EQ(CheckListCtrlToolTip("", {"LASI"}), "(Checked: LASI)");
  // A tip without checked items is cut too: 100 characters come back as 79.
  EXPECT_EQ(CheckListCtrlToolTip(std::string(100, 'x'), {}).size(), 79u);
  EXPECT_EQ(CheckListBoxToolTip("Left Foot", {"Left Foot", "Right Foot"}),
            "Left Foot (Checked: Left Foot Right Foot)");
  EXPECT_EQ(CellToolId(0, 0), 1);
  // Both values fit first * 1024 + second + 1: 0 + 0 + 1 = 1 and 2048 + 3 + 1 = 2052.
  EXPECT_EQ(CellToolId(2, 3), 2052);
}

TEST(ListRules, NumericEditCharacters) {
  std::string typed;
  for (char c : std::string("-(2.5) 1.5e3 x,a+")) if (FloatNumEditAccepts(c)) typed += c;
  EXPECT_EQ(typed, "-(2.5) 1.5e3 +");
}

namespace {
// The key code is 0, so a widget can judge the press only by its text.
void Type(QWidget* widget, const QString& text) {
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
  }
}
}  // namespace

TEST(ListControls, NumericEditKeepsExponents) {
  CFloatNumEdit edit;
  Type(&edit, "1.5e3");
  EXPECT_EQ(edit.text(), "1.5e3");
  edit.clear();
  Type(&edit, "-(2.5)x");
  EXPECT_EQ(edit.text(), "-(2.5)");
}

TEST(ListControls, ChecksFollowTheSelectionAndBack) {
  CMacCompatibleListCtrl list;
  for (const char* name : {"LASI", "RASI", "SACR"}) {
    auto* item = new QTreeWidgetItem(&list, QStringList{name});
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
  }
  list.topLevelItem(1)->setSelected(true);
  EXPECT_EQ(list.topLevelItem(1)->checkState(0), Qt::Checked);
  list.topLevelItem(2)->setCheckState(0, Qt::Checked);
  EXPECT_TRUE(list.topLevelItem(2)->isSelected());
  list.topLevelItem(1)->setSelected(false);
  EXPECT_EQ(list.topLevelItem(1)->checkState(0), Qt::Unchecked);
  EXPECT_EQ(list.CellToolTip(0, 0), "LASI (Checked: SACR)");
}

TEST(ListControls, WizardPageClosesItsSheet) {
  CWizardPropertySheet sheet("Model Wizard");
  CWizardPropertyPage page(500, &sheet);
  sheet.AddPage(&page, "Static");
  sheet.show();
  page.CloseWizard();
  EXPECT_FALSE(sheet.isVisible());
  // removeTab does not delete the page; clearing its parent as well leaves the sheet no child that
  // lives on the stack.
  sheet.Tabs()->removeTab(0);
  page.setParent(nullptr);
}
