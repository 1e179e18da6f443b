// The data tree bar offscreen: items from the model, check marks down a subtree, expansion kept.
#include "datatree/ui/data_tree_bar.h"

#include <QTreeWidget>

#include <fstream>

#include "commands/data_management/data_management_fixture.h"
#include "data/c3d/c3d_raw_trial.h"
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

// A trial read from a file whose parameter section is all but full (from 1500 bytes free to none),
// its point M1 and channel A1 renamed in the tree to labels 200 wide: the rename is taken, or refused
// with an error that names the file and what had no room, the signal keeping its name. Either way
// the trial still saves.
TEST_F(DataTreeBarTest, ARenameTheSectionHasNoRoomForLeavesTheTrialSaveable) {
  const std::string wide(200, 'W');
  const std::pair<SignalType, std::string> signals[] = {{SignalTypes::TARGET, "M1"}, {SignalTypes::ANALOG, "A1"}};
  for (const auto& [type, name] : signals) {
    SCOPED_TRACE(name);
    int refused = 0, taken = 0;
    for (int free = 1500; free >= 0; free -= 100) {
      SCOPED_TRACE(std::to_string(free) + " bytes free");
      c3draw::Options o;
      o.frames = 2;
      o.spf = 1;
      o.channels = 3;
      o.more = [&](c3draw::Records& p) {
        p.Group(5, "FILL");
        // Texts of 255 bytes, then one of the bytes left, each record 12 bytes more than its text.
        const auto used = [&] { return p.Bytes(std::nullopt).size() + 4; };
        const std::size_t to = 255 * 512 - static_cast<std::size_t>(free);
        for (int part = 1; used() + 12 < to; ++part)
          p.Param(5, "F" + std::to_string(part), -1, {static_cast<int>(std::min<std::size_t>(255, to - used() - 12))},
                  std::string(std::min<std::size_t>(255, to - used() - 12), 'f'));
      };
      const std::string path = scratch.File("full" + std::to_string(free) + name + ".c3d");
      std::ofstream(path, std::ios::binary) << c3draw::Trial(o);
      auto* trial = new C3DFile(path, g_pDataTable, path);
      ASSERT_TRUE(trial->ReadSucceeded()) << trial->GetReadReason();
      workspace.files->AddFileToWorkspace(trial);
      workspace.files->SetSelection(path, false);
      g_pDataTable->IndexValid = false;
      bar.RefreshDataTree();
      kw::pipeline::ScriptedCommandDialog<kw::datatree::RenameSignalValues> renameSignal;
      renameSignal.Accept([&](kw::datatree::RenameSignalValues& v) { v.name = wide; });
      const std::size_t boxes = ui.boxes.size();
      QTreeWidgetItem* item = Item(QString::fromStdString(SignalTypeName(type)), "ORIGINAL", QString::fromStdString(name));
      ASSERT_NE(item, nullptr);
      // The signal's menu offers its rename under the id of its kind.
      for (const int id : {32972, 32973, 32974, 32975, 33026})
        if (renameSignal.shown.empty()) bar.RunContextCommand(bar.NodeOf(item), id);
      ASSERT_EQ(renameSignal.shown.size(), 1u);
      std::string bytes;
      EXPECT_TRUE(trial->SaveC3DToBytes(bytes)) << "the trial is left unsaveable: " << trial->GetWriteError();
      const bool old = g_pDataTable->FindSignal(path, name, type, false, "") != nullptr;
      if (g_pDataTable->FindSignal(path, wide, type, false, "") != nullptr) {
        ++taken;
        EXPECT_FALSE(old);
      } else {
        ++refused;
        EXPECT_TRUE(old);
        ASSERT_GT(ui.boxes.size(), boxes);
        EXPECT_EQ(ui.boxes.back().text.rfind("Error! " + path + " keeps its signal names: ", 0), 0u) << ui.boxes.back().text;
        EXPECT_NE(ui.boxes.back().text.find("has no room for"), std::string::npos) << ui.boxes.back().text;
      }
      workspace.files->RemoveFile(path);
    }
    EXPECT_GT(refused, 0) << "every rename had room";
    EXPECT_GT(taken, 0) << "no rename had room";
  }
}

}  // namespace
