// The data tree bar offscreen: items from the model, check marks down a subtree, expansion kept.
#include "datatree/ui/data_tree_bar.h"

#include <QTreeWidget>

#include "commands/data_management/data_management_fixture.h"
#include "pipeline/scripted_interaction.h"
#include "pipeline/ui/shell_hooks.h"

namespace {

using kw::datatree::ui::CDataTreeDlg;

class DataTreeBarTest : public DataManagementTest {
 protected:
  DataTreeBarTest() {
    AddRow(kA, "LKNE", SignalTypes::TARGET, {{1, 0, 0}});
    AddRow(kB, "RKNE", SignalTypes::TARGET, {{1, 0, 0}});
    AddRow(kA, "LKNE", SignalTypes::TARGET, {{1, 0, 0}}, 0, true);
    AddSeries(kA, "EMG1", SignalTypes::ANALOG, {1});
    bar.RefreshDataTree();
  }
  QTreeWidgetItem* Item(const QString& type, const QString& folder = {}, const QString& name = {}) const {
    QTreeWidget* tree = bar.TreeWidget();
    for (int t = 0; t < tree->topLevelItemCount(); ++t) {
      QTreeWidgetItem* typeItem = tree->topLevelItem(t);
      if (typeItem->text(0) != type) continue;
      if (folder.isEmpty()) return typeItem;
      for (int f = 0; f < typeItem->childCount(); ++f) {
        QTreeWidgetItem* folderItem = typeItem->child(f);
        if (folderItem->text(0) != folder) continue;
        if (name.isEmpty()) return folderItem;
        for (int s = 0; s < folderItem->childCount(); ++s)
          if (folderItem->child(s)->text(0) == name) return folderItem->child(s);
      }
    }
    return nullptr;
  }
  CDataTreeDlg bar;
};

TEST_F(DataTreeBarTest, ItemsChecksAndExpansion) {
  EXPECT_EQ(bar.objectName(), "IDD_101");
  ASSERT_EQ(bar.TreeWidget()->topLevelItemCount(), 2);
  ASSERT_NE(Item("TARGET", "ORIGINAL", "RKNE"), nullptr);
  ASSERT_NE(Item("ANALOG", "ORIGINAL", "EMG1"), nullptr);
  EXPECT_FALSE(Item("TARGET")->flags() & Qt::ItemIsAutoTristate);

  // Checking a type checks everything below it, and the workshop sees those signals.
  Item("TARGET")->setCheckState(0, Qt::Checked);
  EXPECT_EQ(Item("TARGET", "PROCESSED", "LKNE")->checkState(0), Qt::Checked);
  EXPECT_EQ(Item("ANALOG", "ORIGINAL", "EMG1")->checkState(0), Qt::Unchecked);
  ASSERT_TRUE(kw::pipeline::ui::CollectSelectedSignals());
  EXPECT_EQ(bar.Tree().model.CheckedSignals().size(), 3u);
  kw::pipeline::ui::SelectedSignals selected;
  ASSERT_TRUE(kw::pipeline::ui::SelectedSignalsForCommand(selected, false, true));
  EXPECT_EQ(selected.types, (std::vector<std::string>{"TARGET", "TARGET"}));
  EXPECT_EQ(selected.folders, (std::vector<std::string>{"ORIGINAL", "PROCESSED"}));

  // An expanded folder is expanded again after a refill.
  Item("TARGET")->setExpanded(true);
  Item("TARGET", "PROCESSED")->setExpanded(true);
  AddSeries(kA, "EMG2", SignalTypes::ANALOG, {1});
  g_pDataTable->IndexValid = false;
  bar.RefreshDataTree();
  EXPECT_TRUE(Item("TARGET", "PROCESSED")->isExpanded());
  EXPECT_FALSE(Item("TARGET", "ORIGINAL")->isExpanded());
  EXPECT_NE(Item("ANALOG", "ORIGINAL", "EMG2"), nullptr);
}

TEST_F(DataTreeBarTest, ContextEditsOfTheMenuRefillTheTree) {
  // Scripted over the bar's own dialogs, which it installed first.
  kw::pipeline::ScriptedCommandDialog<kw::datatree::RenameItemValues> renameItem;
  renameItem.Accept([](kw::datatree::RenameItemValues& v) { v.newName = "Filtered"; });
  const int32_t folder = bar.NodeOf(Item("TARGET", "PROCESSED"));
  EXPECT_FALSE(bar.RunContextCommand(bar.NodeOf(Item("TARGET", "ORIGINAL")), 32953)) << "menu 169 has no rename";
  ASSERT_TRUE(bar.RunContextCommand(folder, 32953));
  EXPECT_EQ(renameItem.shown.size(), 1u);
  EXPECT_NE(Item("TARGET", "Filtered", "LKNE"), nullptr);
  EXPECT_EQ(Item("TARGET", "PROCESSED"), nullptr);
}

}  // namespace
