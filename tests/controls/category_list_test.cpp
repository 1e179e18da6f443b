/*
 * Checks the rows that categories and their items produce, first on the plain row model and then
 * on the Qt list box and a multi-select tree. The row tests drive CategoryRows without a widget
 * and read it back through Shown, which turns each row into text and puts headers in brackets.
 * Adding, expanding and collapsing shift the rows below, so header positions are checked again
 * after such steps. The widget tests need a running QApplication.
 */
#include <gtest/gtest.h>

#include "controls/category_list.h"

using namespace kw::controls;

namespace {
std::vector<std::string> Shown(const CategoryRows& rows) {
  std::vector<std::string> texts;
  // A negative item index marks a header row; other rows index into the items of their category.
  for (const CategoryRows::Row& r : rows.Rows())
    texts.push_back(r.item < 0 ? "[" + r.category->name + "]" : r.category->items[static_cast<size_t>(r.item)].text);
  return texts;
}
}  // namespace

TEST(CategoryRows, AddingExpandingAndCollapsing) {
  CategoryRows rows;
  EXPECT_EQ(rows.AddCategory("Gait"), kResultOk);
  EXPECT_EQ(rows.AddCategory("Gait"), kResultInvalidArg);
  EXPECT_EQ(rows.AddCategory(""), kResultInvalidArg);
  EXPECT_EQ(rows.AddCategory(nullptr), kResultPointer);
  EXPECT_EQ(rows.AddItem("Gait", "Walk"), 0);
  EXPECT_EQ(rows.AddItem("Run", "Sprint"), 0);  // creates the category
  EXPECT_EQ(rows.AddItem(nullptr, "x"), -1);
  EXPECT_EQ(rows.AddItem("Gait", "Jog"), 1);
  // New categories start collapsed, so their items take up no rows yet.
  EXPECT_EQ(Shown(rows), (std::vector<std::string>{"[Gait]", "[Run]"}));
  EXPECT_EQ(rows.ExpandCategory("Gait", true), kResultOk);
  EXPECT_EQ(Shown(rows), (std::vector<std::string>{"[Gait]", "Walk", "Jog", "[Run]"}));
  // Gait is row 0, Walk 1, Jog 2, so Run is 3. Hop then moves Run to 4, and collapsing Gait brings
  // it back to 1.
  EXPECT_EQ(rows.FindCategory("Run")->headerRow, 3);
  rows.AddItem("Gait", "Hop");
  EXPECT_EQ(rows.FindCategory("Run")->headerRow, 4);
  EXPECT_EQ(rows.ExpandCategory("Gait", false), kResultOk);
  EXPECT_EQ(rows.FindCategory("Run")->headerRow, 1);
  EXPECT_EQ(rows.ExpandCategory("Nope", true), kResultInvalidArg);
}

TEST(CategoryRows, SortedListsIgnoreCase) {
  CategoryRows rows(true);
  rows.AddCategory("zeta");
  rows.AddCategory("Alpha");
  rows.AddCategory("beta");
  rows.AddItem("beta", "b2");
  rows.AddItem("beta", "B1");
  rows.ExpandCategory("beta", true);
  // Both levels are sorted: zeta and b2 were added first and come out last.
  EXPECT_EQ(Shown(rows), (std::vector<std::string>{"[Alpha]", "[beta]", "B1", "b2", "[zeta]"}));
  EXPECT_EQ(rows.FindCategory("zeta")->headerRow, 4);
}

TEST(CategoryRows, ChecksAndClicks) {
  CategoryRows rows;
  rows.AddItem("Tests", "Lift");
  EXPECT_EQ(rows.GetItemCheck("Tests", 0), 2);  // no check box until set
  EXPECT_EQ(rows.GetItemCheck("None", 0), -1);
  EXPECT_EQ(rows.GetItemCheck("Tests", 5), kResultInvalidArg);
  EXPECT_EQ(rows.SetItemCheck("Tests", 0, 0), kResultOk);
  rows.ClickBox(0, true);  // the header's box expands
  ASSERT_EQ(rows.Rows().size(), 2u);
  rows.ClickBox(1, true);
  EXPECT_EQ(rows.GetItemCheck("Tests", 0), 1);
  // With false as second argument the click leaves the check at 1. In state 2 there is no box, so
  // even a true click changes nothing.
  rows.ClickBox(1, false);
  EXPECT_EQ(rows.GetItemCheck("Tests", 0), 1);
  rows.SetItemCheck("Tests", 0, 2);
  rows.ClickBox(1, true);
  EXPECT_EQ(rows.GetItemCheck("Tests", 0), 2);
}

#include "controls/tree_and_category_controls.h"

TEST(CatListBox, BoxesToggleAndChecksShow) {
  CCatListBox list;
  list.showCheckBoxes = true;
  list.AddItem("Tests", "Lift");
  list.SetItemCheck("Tests", 0, 1);
  EXPECT_EQ(list.count(), 1);
  EXPECT_TRUE(list.item(0)->text().startsWith("[+]"));
  // Row 0 is the header, so this opens the category and puts Lift on row 1, where the next click
  // turns its check from 1 to 0.
  list.OnBoxClicked(0);
  ASSERT_EQ(list.count(), 2);
  EXPECT_EQ(list.item(1)->checkState(), Qt::Checked);
  list.OnBoxClicked(1);
  EXPECT_EQ(list.GetItemCheck("Tests", 0), 0);
}

TEST(MultiTree, RangesCollapseAndRefusal) {
  CMultiTree tree;
  auto* a = new QTreeWidgetItem(&tree, QStringList{"a"});
  auto* b = new QTreeWidgetItem(&tree, QStringList{"b"});
  auto* b1 = new QTreeWidgetItem(b, QStringList{"b1"});
  auto* c = new QTreeWidgetItem(&tree, QStringList{"c"});
  tree.expandAll();
  c->setSelected(true);
  // The ends may come in either order. With true the former selection, c, is dropped; with false
  // below, b1 and c join a and b, which makes 4.
  tree.SelectRange(b, a, true);
  EXPECT_EQ(tree.GetSelectedCount(), 2);
  EXPECT_FALSE(c->isSelected());
  tree.SelectRange(b1, c, false);
  EXPECT_EQ(tree.GetSelectedCount(), 4);
  EXPECT_EQ(tree.GetFirstSelectedItem(), a);
  tree.collapseItem(b);
  EXPECT_FALSE(b1->isSelected());
  tree.ClearSelectionExcept(c);
  EXPECT_EQ(tree.GetSelectedCount(), 1);
}
