// The graph export dialog driven through its controls: a fresh dialog, lines added and refused as
// duplicates, range words, event sequences and exclusions, and what OK and Cancel give back.
#include "dialogs/graph_export_dialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

#include "dialogs/dialog_test_support.h"
#include "platform/scripted_user_interface.h"

namespace {

using kw::exporters::GraphExportDialogValues;

QComboBox* Box(QDialog& dialog, const char* name) { return Control<QComboBox>(dialog, name); }
void TypeInBox(QDialog& dialog, const char* name, const char* text) { Box(dialog, name)->setEditText(text); }

// Types an X and a Y signal into their boxes.
void TypeSignals(QDialog& dialog, const char* owner, const char* xName, const char* yName) {
  TypeInBox(dialog, "IDC_1170", owner);
  TypeInBox(dialog, "IDC_5316", "TARGET");
  TypeInBox(dialog, "IDC_5317", "ORIGINAL");
  TypeInBox(dialog, "IDC_5321", xName);
  TypeInBox(dialog, "IDC_1030", "TARGET");
  TypeInBox(dialog, "IDC_1031", "ORIGINAL");
  TypeInBox(dialog, "IDC_1385", yName);
}

void SelectEvent(QListWidget& list, const char* event) {
  list.setCurrentItem(list.findItems(event, Qt::MatchExactly).value(0));
}

TEST(GraphExportDialog, LinesWithRangesAndEventsAreEditedAndReturnedOnOK) {
  kw::platform::ScriptedUserInterface ui;
  GraphExportDialogValues values;
  values.graphName = "Knee";
  WithDialog([&] { EXPECT_TRUE(kw::dialogs::EditGraphExport(values, nullptr)); },
             [](QDialog& dialog) {
               auto& self = static_cast<CExportXmlGraph2Ddlg&>(dialog);
               EXPECT_EQ(dialog.objectName(), "IDD_484");
               // A fresh dialog: the reset record's type in both type boxes, no folder or name.
               EXPECT_EQ(Box(dialog, "IDC_5316")->currentText(), "NO_SELECTION");
               EXPECT_EQ(Box(dialog, "IDC_1030")->currentText(), "NO_SELECTION");
               EXPECT_EQ(Box(dialog, "IDC_5317")->count(), 0);
               EXPECT_EQ(Box(dialog, "IDC_1385")->count(), 0);
               EXPECT_TRUE(Control<QLineEdit>(dialog, "IDC_5333")->isVisible());

               TypeSignals(dialog, "ALL_FILES", "RKNE", "RANK");
               Box(dialog, "IDC_5322")->setCurrentIndex(1);     // "Global Min to Max"
               TypeInBox(dialog, "IDC_5325", "OWN");                 // typed over the items
               auto* defined = Control<QListWidget>(dialog, "IDC_1410");
               defined->addItems({"RHS", "LHS", "LTO"});
               SelectEvent(*defined, "LHS");
               Click(dialog, "IDC_1411");
               Click(dialog, "IDC_1411");  // a label may repeat in the sequence
               Click(dialog, "IDC_1415");  // but not be excluded as well
               SelectEvent(*defined, "RHS");
               Click(dialog, "IDC_1415");
               SelectEvent(*defined, "LTO");
               Click(dialog, "IDC_1415");
               Click(dialog, "IDC_1415");  // once only
               Click(dialog, "IDC_1306");
               TypeSignals(dialog, "GLOBAL", "RKNE", "RANK");  // the same signals of another owner
               Click(dialog, "IDC_1306");
               TypeSignals(dialog, "GLOBAL", "LKNE", "LANK");
               Click(dialog, "IDC_1306");
               auto* list = Control<QTreeWidget>(dialog, "IDC_1449");
               ASSERT_EQ(list->topLevelItemCount(), 2);
               EXPECT_EQ(list->topLevelItem(0)->text(15), "LHS+LHS");
               EXPECT_EQ(list->topLevelItem(0)->text(16), "LTO+RHS");

               // A click shows the first line again; moving it down makes it the second.
               self.SetSelectionMark(0);
               self.OnListClick();
               EXPECT_EQ(Box(dialog, "IDC_1170")->currentText(), "ALL_FILES");
               EXPECT_EQ(Control<QListWidget>(dialog, "IDC_1413")->count(), 2);
               self.OnMoveLine(1);
               EXPECT_EQ(self.SelectionMark(), 1);
               EXPECT_EQ(list->topLevelItem(1)->text(3), "RKNE");
               Control<QLineEdit>(dialog, "IDC_5333")->setText("Ankle");
               Click(dialog, "IDC_1");
             });
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "Cannot add to exclude list, it is already in the include event sequence list!");
  EXPECT_EQ(values.graphName, "Ankle");
  ASSERT_EQ(values.lines.size(), 2u);
  const GraphLineSpec& line = values.lines[1];
  EXPECT_EQ(line.owners, "ALL_FILES");
  EXPECT_EQ(line.x.range, "MAXMIN");
  EXPECT_EQ(line.y.range, "OWN");
  EXPECT_EQ(line.eventSequence, (std::vector<std::string>{"LHS", "LHS"}));
  EXPECT_EQ(line.excludedEvents, (std::vector<std::string>{"LTO", "RHS"}));
}

TEST(GraphExportDialog, XmlCommandHidesTheGraphNameAndCancelReturnsNothing) {
  GraphExportDialogValues values;
  values.showGraphName = false;
  values.graphName = "Knee";
  WithDialog([&] { EXPECT_FALSE(kw::dialogs::EditGraphExport(values, nullptr)); },
             [](QDialog& dialog) {
               EXPECT_FALSE(Control<QLineEdit>(dialog, "IDC_5333")->isVisible());
               EXPECT_FALSE(Control<QLabel>(dialog, "IDC_5334")->isVisible());
               TypeSignals(dialog, "GLOBAL", "LKNE", "LANK");
               Click(dialog, "IDC_1306");
               Click(dialog, "IDC_2");
             });
  EXPECT_TRUE(values.lines.empty());
  EXPECT_EQ(values.graphName, "Knee");
}

}  // namespace
