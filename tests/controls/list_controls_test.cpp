/*
 * Checks the list controls in two layers: free functions that decide texts, accepted characters
 * and sizes, and the widgets themselves. The ListRules tests call the functions directly and need
 * no window. The ListControls tests build real widgets, send them key events or change their
 * items, and read the state back from the widget or its callback.
 */
#include <QKeyEvent>
#include <gtest/gtest.h>

#include "controls/list_controls.h"
#include "controls/list_rules.h"
#include "support/shell_test_support.h"

using namespace kw::controls;

TEST(ListRules, ToolTips) {
  EXPECT_EQ(CheckListCtrlToolTip("LASI", {}), "LASI");
  // The list control separates the checked names with three spaces, the list box further down with
  // one.
  EXPECT_EQ(CheckListCtrlToolTip("LASI", {"LASI", "RASI"}), "LASI (Checked: LASI   RASI)");
  EXPECT_EQ(CheckListCtrlToolTip("", {"LASI"}), "(Checked: LASI)");
  // Long tips are cut: 100 characters come back as 79.
  EXPECT_EQ(CheckListCtrlToolTip(std::string(100, 'x'), {}).size(), 79u);
  EXPECT_EQ(CheckListBoxToolTip("Left Foot", {"Left Foot", "Right Foot"}),
            "Left Foot (Checked: Left Foot Right Foot)");
  EXPECT_EQ(CellToolId(0, 0), 1);
  // Both ids fit row * 1024 + column + 1, here 2 * 1024 + 3 + 1 = 2052.
  EXPECT_EQ(CellToolId(2, 3), 2052);
}

TEST(ListRules, NumericEditCharacters) {
  std::string typed;
  // The filter looks at one character at a time and not at the number as a whole, so spaces,
  // brackets, signs and e pass while x, a and the comma drop out.
  for (char c : std::string("-(2.5) 1.5e3 x,a+")) if (FloatNumEditAccepts(c)) typed += c;
  EXPECT_EQ(typed, "-(2.5) 1.5e3 +");
}

namespace {
void Type(QWidget* widget, const QString& text) {
  for (QChar c : text) {
    // The key code is 0, so the widget has just the event's text to go by. sendEvent delivers at
    // once, and the result can be read right after.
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
  // Selection and check follow each other both ways: selecting ticks, ticking selects and
  // deselecting unticks. At the end SACR alone is ticked, as the tip reports.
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
  // The page is a local object, so it is taken out of the tabs and given no parent before both go
  // out of scope.
  sheet.Tabs()->removeTab(0);
  page.setParent(nullptr);
}

#include "controls/editable_list.h"

TEST(ListRules, InPlaceEditorsAndBevels) {
  // An empty list of allowed characters lets everything through. Otherwise a character must be
  // listed, though code 22 passes all the same.
  EXPECT_TRUE(InPlaceEditAccepts("", 'x'));
  EXPECT_TRUE(InPlaceEditAccepts("0123456789", '5'));
  EXPECT_FALSE(InPlaceEditAccepts("0123456789", 'x'));
  EXPECT_TRUE(InPlaceEditAccepts("0123456789", 22));
  // One character outside the list refuses the whole paste.
  EXPECT_FALSE(InPlaceEditPasteAllowed("0123456789", "12a"));
  EXPECT_TRUE(InPlaceEditPasteAllowed("0123456789", "123"));
  // The text "string" is not among the entries and the index is -1, so it is put in front. A valid
  // index wins over the text: 1 gives "float" in place of "x".
  InPlaceComboSetUp setUp = SetUpInPlaceCombo({"int", "float"}, "string", -1);
  EXPECT_EQ(setUp.entries, (std::vector<std::string>{"string", "int", "float"}));
  EXPECT_EQ(SetUpInPlaceCombo({"int", "float"}, "x", 1).initialText, "float");
  EXPECT_EQ(InPlaceComboHeight(20, 3), 260);
  EXPECT_EQ(InPlaceComboHeight(20, 12), 220);
  EXPECT_EQ(BevelRingGreys(1, 0).light, 255);
  EXPECT_EQ(BevelRingGreys(2, 0).light, 255);
  // In a bevel of two rings the second is duller, its light side dropping from 255 to 223.
  EXPECT_EQ(BevelRingGreys(2, 1).light, 223);
  EXPECT_EQ(BevelRingGreys(2, 1).dark, 85);
}

TEST(ListControls, EditableListReadOnlyColumnsAndEditNotice) {
  CComboListCtrl list;
  list.setColumnCount(3);
  list.setRowCount(1);
  list.setItem(0, 0, new QTableWidgetItem("::A"));
  list.setItem(0, 2, new QTableWidgetItem("1"));
  list.SetReadOnlyColumn(0);
  std::vector<std::string> edits;
  list.cellEdited = [&](int, int column, const std::string& text) { edits.push_back(std::to_string(column) + "=" + text); };
  list.show();
  list.setCurrentCell(0, 0);
  list.editItem(list.item(0, 0));
  EXPECT_EQ(list.findChild<QLineEdit*>(), nullptr);  // read-only: no editor
  list.setCurrentCell(0, 2);
  list.editItem(list.item(0, 2));
  auto* editor = list.findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->setText("2");
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(editor, &escape);
  // Lets any queued closing of the editor finish before the notices are counted.
  QApplication::processEvents();
  ASSERT_EQ(edits.size(), 1u);
  EXPECT_EQ(edits[0], "2=1");  // Escape puts the former text back, the owner still hears of it
}

TEST(ListControls, ColorButtonPaintsOffscreen) {
  CColorButton button("Collect");
  button.faceColour = QColor(220, 220, 185);
  button.resize(80, 24);
  QImage image(button.size(), QImage::Format_ARGB32);
  button.render(&image);
  EXPECT_EQ(image.pixelColor(40, 5), QColor(220, 220, 185));
}
