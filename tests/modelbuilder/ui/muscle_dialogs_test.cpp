// The muscle dialogs over the small builder model: a muscle added through the modal Add/Modify
// Muscle dialog (named on Done, destroyed on Cancel), one modified through the modeless dialog
// (held by name, renamed on Done only, following picks), and the editor's deletions.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "modelbuilder/ui/builder_pages_fixture.h"
#include "controls/resizable_bases.h"
#include "models/core/landmark_item.h"
#include "models/core/muscle.h"
#include "modelbuilder/ui/builder_support.h"
#include "modelbuilder/ui/muscle_dialogs.h"
#include "modelbuilder/ui/muscle_pages.h"
#include "view3d/scene/pick_followers.h"

namespace {

namespace bt = buildertest;
using kw::modelbuilder::ui::CAddMuscle;
using kw::modelbuilder::ui::CEditMusclesDlg;
using Rows = std::vector<std::vector<std::string>>;

// Copies the table's texts row by row so that they can be compared at once. A cell without an item
// becomes an empty string, so a muscle with a single path point reads as its name, that point and
// a blank.
Rows Shown(const QTableWidget& list) {
  Rows rows;
  for (int r = 0; r < list.rowCount(); ++r) {
    rows.emplace_back();
    for (int c = 0; c < list.columnCount(); ++c)
      rows.back().push_back(list.item(r, c) != nullptr ? list.item(r, c)->text().toStdString() : "");
  }
  return rows;
}

class MuscleDialogs : public buildertest::BuilderPageTest {
 protected:
  // The three landmarks on the shank are what the tests use as path points, so they must be in the
  // model before a dialog offers them. The editor and the Add/Modify dialog are taken from the
  // bar, and nothing here deletes them.
  MuscleDialogs() {
    for (const char* name : {"KJC", "MID", "AJC"}) {
      CLandmarkItem landmark;
      landmark.name = name;
      landmark.segmentName = "RSK";
      CProcessingLog log;
      kw::models::DefineLandmark(*model, landmark, log);
    }
    editor = bar->MuscleEditor();
    add = bar->AddMuscleDialog();
  }
  // Puts the muscle straight into the model, past the dialogs, so an editor list that is to show
  // it needs RefreshMuscleList before a row is selected.
  void AddMuscle(const std::string& name, std::vector<std::string> path) {
    model->muscles.push_back(std::make_unique<CMuscle>(name, 1));
    model->muscles.back()->path = std::move(path);
  }
  // Runs Add New Muscle with the steps done in the modal dialog.
  void AddNew(const std::function<void(CAddMuscle&)>& steps) {
    // The steps must be queued before the click, because the click does not return until the modal
    // dialog closes; the timer fires inside the dialog's own event loop.
    QTimer::singleShot(0, [steps] {
      auto* dialog = dynamic_cast<CAddMuscle*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      steps(*dialog);
      // If the steps leave the dialog open, for instance after a refused name, it is closed here;
      // otherwise the click below would never return and the test would hang.
      if (dialog->isVisible()) dialog->reject();
    });
    bt::Click(*editor, 1336);
  }
  std::vector<std::string> Boxes() const {
    std::vector<std::string> texts;
    for (const auto& box : workspace.ui.boxes) texts.push_back(box.text);
    return texts;
  }

  CEditMusclesDlg* editor = nullptr;
  CAddMuscle* add = nullptr;
};

TEST_F(MuscleDialogs, ANewMuscleIsNamedOnDoneAndDestroyedOnCancel) {
  // Cancel: the muscle and its path go, the workspace is untouched.
  AddNew([](CAddMuscle& dialog) {
    EXPECT_EQ(dialog.NameEdit()->text().toStdString(), "Lines 0");
    EXPECT_TRUE(bt::Choose(dialog.LandmarkBox(), "KJC")) << "the landmarks are offered";
    bt::Click(dialog, 1342);
    // The first landmark added to an empty path is listed as the origin.
    EXPECT_EQ(Shown(*dialog.PathList()), (Rows{{"Origin", "KJC"}}));
    bt::Click(dialog, 2);
  });
  EXPECT_TRUE(model->muscles.empty());
  EXPECT_FALSE(workspace.document->IsModified());

  AddMuscle("Soleus", {"KJC"});
  // "Unnamed" and a name taken in other letter case keep the dialog open, even after path changes.
  AddNew([](CAddMuscle& dialog) {
    EXPECT_EQ(dialog.NameEdit()->text().toStdString(), "Lines 1");
    // Path points are added before the names are tried, so the refusals are tested on a muscle
    // that has already been changed.
    for (const char* point : {"KJC", "AJC"}) {
      bt::Choose(dialog.LandmarkBox(), point);
      bt::Click(dialog, 1342);
    }
    for (const char* name : {"Unnamed", "SOLEUS"}) {
      bt::Type(dialog.NameEdit(), name);
      bt::Click(dialog, 1);
      EXPECT_TRUE(dialog.isVisible()) << name;
    }
    bt::Type(dialog.NameEdit(), "Gastroc");
    bt::Click(dialog, 1);
  });
  // One box for each refused name, in the order tried, and none for Gastroc, which is accepted.
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"You must give the new muscle a name!",
                                               "There is already a muscle with that name!"}));
  ASSERT_EQ(model->muscles.size(), 2u);
  EXPECT_EQ(model->muscles.back()->name, "Gastroc");
  // A path of two points fills both the origin and the insertion column, while Soleus with one
  // point leaves the insertion blank.
  EXPECT_EQ(Shown(*editor->MuscleList()), (Rows{{"Soleus", "KJC", ""}, {"Gastroc", "KJC", "AJC"}}));
  EXPECT_TRUE(workspace.document->IsModified());
}

TEST_F(MuscleDialogs, AModifiedMuscleIsHeldByNameAndRenamedOnDone) {
  AddMuscle("Soleus", {"KJC", "AJC"});
  AddMuscle("Gastroc", {"KJC"});
  // The muscle's page is opened before the rename so that the end of the test can see it take the
  // new name.
  kw::modelbuilder::ui::CHybridModelMuscleKSXPP* page = bar->MusclesPage()->OpenMuscle("Soleus");
  bar->Show(ModelWindow::MuscleEditor, true);
  editor->RefreshMuscleList();
  editor->MuscleList()->selectRow(0);
  bt::Click(*editor, 1034);
  EXPECT_TRUE(add->isVisible());
  EXPECT_FALSE(editor->isVisible());
  EXPECT_EQ(add->NameEdit()->text().toStdString(), "Soleus");

  // Typing renames nothing yet; the path changes at once; a pick of the insertion takes it away.
  bt::Type(add->NameEdit(), "Gastroc");
  EXPECT_EQ(model->muscles[0]->name, "Soleus");
  // The bar is used through the interface for picks, so the calls below are handled like points
  // picked in the 3D view.
  kw::view3d::IPickFollowers& followers = *bar;
  ASSERT_TRUE(followers.AddMuscleVisible());
  // AJC is the last point of KJC, AJC, so giving it again removes it and leaves KJC. MID is not in
  // the path and is appended, which gives KJC, MID.
  followers.GiveMusclePoint("AJC", {0, 0, 0});
  followers.GiveMusclePoint("MID", {0, 0, 0});
  EXPECT_EQ(model->muscles[0]->path, (std::vector<std::string>{"KJC", "MID"}));
  EXPECT_TRUE(workspace.document->IsModified());
  EXPECT_EQ(add->NameEdit()->text().toStdString(), "Gastroc") << "a path change keeps the typed name";

  // A modified muscle is checked against the others too.
  bt::Click(*add, 1);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"There is already a muscle with that name!"}));
  bt::Type(add->NameEdit(), "Tibialis");
  bt::Click(*add, 1);
  EXPECT_FALSE(add->isVisible());
  EXPECT_EQ(model->muscles[0]->name, "Tibialis");
  EXPECT_TRUE(editor->isVisible());
  EXPECT_EQ(Shown(*editor->MuscleList())[0], (std::vector<std::string>{"Tibialis", "KJC", "MID"}));
  EXPECT_EQ(page->MuscleName(), "Tibialis") << "the open page follows the new name";
  // The closed dialog keeps the muscle for picks.
  followers.GiveMusclePoint("AJC", {0, 0, 0});
  EXPECT_EQ(model->muscles[0]->path, (std::vector<std::string>{"KJC", "MID", "AJC"}));
}

TEST_F(MuscleDialogs, DeletingKeepsTheLandmarksAndLetsGoOfTheMuscle) {
  AddMuscle("Soleus", {"KJC", "AJC"});
  AddMuscle("Gastroc", {"KJC", "MID"});
  AddMuscle("Tibialis", {"AJC"});
  // An open page and, below, the Add/Modify dialog both refer to Gastroc before it is deleted, so
  // the test can see each of them let go of it.
  bar->MusclesPage()->OpenMuscle("Gastroc");
  editor->RefreshMuscleList();
  editor->MuscleList()->selectRow(1);
  bt::Click(*editor, 1034);
  // Opening the Add/Modify dialog hides the editor, so it is shown again before the row is
  // selected and deleted.
  editor->show();
  editor->MuscleList()->selectRow(1);
  bt::Click(*editor, 1033);
  EXPECT_EQ(model->FindMuscle("Gastroc"), nullptr);
  EXPECT_NE(model->FindLandmark("MID"), nullptr) << "the editor keeps a deleted muscle's landmarks";
  EXPECT_EQ(bar->Sheet(kw::modelbuilder::BuilderSheet::Muscles)->Tabs()->count(), 1) << "its page is closed";
  EXPECT_FALSE(add->HoldsMuscle());
  EXPECT_FALSE(static_cast<kw::view3d::IPickFollowers&>(*bar).AddMuscleVisible());
  // The deleted muscle was in row 1 of three, so the mark moves up to row 0, Soleus.
  EXPECT_EQ(kw::modelbuilder::ui::SelectedRow(*editor->MuscleList()), 0) << "the row before is marked";

  editor->MuscleList()->selectRow(0);
  bt::Click(*editor, 1033);
  EXPECT_EQ(Shown(*editor->MuscleList()), (Rows{{"Tibialis", "AJC", ""}}));
  // Deleting row 0 leaves no row before it, so the mark stays at 0, which is now Tibialis.
  EXPECT_EQ(kw::modelbuilder::ui::SelectedRow(*editor->MuscleList()), 0);
}

}  // namespace
