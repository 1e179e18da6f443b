/*
 * Builds a three-entry script list, fills a QListWidget from its list box twice, and checks
 * headings, row order and the lookup from a row number back to an entry.
 */
#include "pipeline/ui/script_list_widget.h"

#include <QListWidget>

#include "pipeline/ui/ui_fixture.h"

using ScriptListWidgetTest = UiTest;

TEST_F(ScriptListWidgetTest, ShowsHeadingsAndEntriesInListOrder) {
  ScriptList list;
  AddScriptListEntry(list, {"One", "p1", "A"});
  AddScriptListEntry(list, {"Two", "p2", "B"});
  AddScriptListEntry(list, {"Three", "p3", "a"});  // the same category, any case
  FillScriptListBox(list);
  QListWidget widget;
  kw::pipeline::ui::FillCategorisedListWidget(&widget, list.listBox);
  // Three entries in two categories give five rows: A, One, Three, B, Two. The category "a" joins
  // the heading "A" instead of adding one.
  ASSERT_EQ(widget.count(), 5);
  EXPECT_EQ(widget.item(0)->text(), "A");
  EXPECT_TRUE(widget.item(0)->font().bold());
  EXPECT_FALSE(widget.item(0)->flags() & Qt::ItemIsSelectable);
  EXPECT_TRUE(widget.item(1)->flags() & Qt::ItemIsSelectable);
  EXPECT_EQ(widget.item(2)->text(), "     Three");
  // A widget row is a list position.
  EXPECT_EQ(GetScriptEntryForListItem(list.categories, list.entries, list.listBox, 2).path, "p3");
  EXPECT_EQ(GetScriptEntryForListItem(list.categories, list.entries, list.listBox, 4).path, "p2");
  kw::pipeline::ui::FillCategorisedListWidget(&widget, list.listBox);  // refilling replaces the rows
  EXPECT_EQ(widget.count(), 5);
}
