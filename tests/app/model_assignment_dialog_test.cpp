/*
 * Checks how models are assigned to motion files, both through the session directly and through
 * the dialog driven while it runs modally. A fake workspace supplies models and files, and marks
 * set in the session or the list reach it only when they are applied. The tests then compare the
 * file records and the ordered list of calls the workspace has kept. Message boxes are read from
 * the scripted user interface.
 */
#include "app/model_assignment_dialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>

#include "support/modal_dialog_driver.h"
#include "platform/scripted_user_interface.h"

namespace {

using namespace kw::app;
using kw::test::Click;
using kw::test::Find;
using kw::test::RunModal;

// Workspace held in memory. Operations that change assignments, models or modes add a line to
// calls, so tests can check their order as well as their effect; queries, calibration and degree
// of freedom writes add none.
class FakeWorkspace : public IModelAssignmentWorkspace {
 public:
  std::vector<AssignableModel> models;
  std::vector<AssignableFile> files;
  std::string activeModel, activeFile;
  bool longNames = false;
  std::vector<std::string> calls;
  std::map<std::string, int> dofClasses;

  // Matches the full name exactly, case included, and points into files, so the result lasts only
  // until that vector is changed. The setters below use it without a null test and need a name
  // that is present.
  AssignableFile* File(const std::string& name) {
    for (auto& f : files)
      if (f.fullName == name) return &f;
    return nullptr;
  }
  std::vector<AssignableModel> Models() override { return models; }
  std::string ActiveModelName() override { return activeModel; }
  std::vector<AssignableFile> Files() override { return files; }
  std::string ActiveFileName() override { return activeFile; }
  bool LongFileNames() override { return longNames; }
  std::vector<IkSegment> IkSegments(const std::string& model) override {
    if (model != "C:\\m\\static.mdh") return {};
    return {{"RTH", 1}, {"RSK", 3}, {"RFT", 6}};
  }
  void SetDegreeOfFreedomClass(const std::string&, const std::string& segment, int dofClass) override {
    dofClasses[segment] = dofClass;
  }
  // The prefix makes the path that was looked up visible in the calibration name stored
  // afterwards.
  std::string FindCalibrationFileByPath(const std::string& path) override { return path.empty() ? "" : "cal:" + path; }
  void SetFileCalibration(const std::string& file, const std::string& cal) override { File(file)->calibrationFileName = cal; }
  void AssignToMotionFile(const std::string& model, const std::string& file) override {
    calls.push_back("assign " + model + " " + file);
    File(file)->assignedModelName = model;
  }
  void ClearFileAssignment(const std::string& file) override {
    calls.push_back("clear " + file);
    File(file)->assignedModelName.clear();
    File(file)->calibrationFileName.clear();
  }
  void ActiveFileModelChanged(bool unassigned) override { calls.push_back(unassigned ? "active-cleared" : "active-assigned"); }
  // Refuses while a file still carries the model, leaving the list and calls untouched; the file
  // must be cleared or reassigned first.
  bool CloseModel(const std::string& model) override {
    for (const auto& f : files)
      if (f.assignedModelName == model) return false;
    std::erase_if(models, [&](const AssignableModel& m) { return m.name == model; });
    calls.push_back("close " + model);
    return true;
  }
  void UpdateWorkspaceStatus() override { calls.push_back("status-bar"); }
  void SetDrawing3D(bool) override {}
  void ShowStatus(const std::string&) override {}
  // Stays 7 even after SwitchToMode, which only records the request.
  int ApplicationMode() override { return 7; }
  void SwitchToMode(int mode) override { calls.push_back("mode " + std::to_string(mode)); }
  void HideModelBuilderDialogs() override {}
  void OpenHelpTopic(const std::string& topic) override { calls.push_back("help " + topic); }
};

class ModelAssignment : public ::testing::Test {
 protected:
  // The two short names differ only in case, and only the first model has a static file. walk1
  // starts with that model, while the active file, walk2, starts with none. Everything is
  // overwritten rather than appended, so a test may call this again to restore the data.
  void SetUp() override {
    ws.models = {{"C:\\m\\static.mdh", "static.mdh", true, "C:\\d\\static.c3d", false, false},
                 {"C:\\other\\STATIC.mdh", "STATIC.mdh", false, "", false, false}};
    ws.files = {{"C:\\d\\walk1.c3d", "walk1.c3d", "C:\\m\\static.mdh", "C:\\d\\static.c3d"},
                {"C:\\d\\walk2.c3d", "walk2.c3d", "", ""}};
    ws.activeFile = "C:\\d\\walk2.c3d";
  }
  FakeWorkspace ws;
  // Handed to no dialog or session, yet it collects the boxes they show.
  kw::platform::ScriptedUserInterface ui;
};

TEST_F(ModelAssignment, ShortNamesAreMadeUniqueAndDegreesOfFreedomRecomputed) {
  // Short names are compared without case, so the second gets "(2)"; full paths already differ and
  // stay as they are.
  EXPECT_EQ(ModelComboTexts(ws.models, false), (std::vector<std::string>{"static.mdh", "STATIC.mdh (2)"}));
  EXPECT_EQ(ModelComboTexts(ws.models, true)[1], "C:\\other\\STATIC.mdh");
  ModelAssignmentSession session(ws);
  ASSERT_TRUE(session.Fill());
  EXPECT_EQ(session.CurrentModel(), 0);
  EXPECT_EQ(session.Checks(), (std::vector<bool>{true, false}));
  // The segment numbers 1, 3 and 6 from the fake become classes 1, 2 and 3.
  EXPECT_EQ(ws.dofClasses["RTH"], 1);
  EXPECT_EQ(ws.dofClasses["RSK"], 2);
  EXPECT_EQ(ws.dofClasses["RFT"], 3);
  EXPECT_EQ(DegreeOfFreedomClass(true, 1), 0);
}

TEST_F(ModelAssignment, APreselectedModelIsChosenOverTheActiveOne) {
  ws.activeModel = "C:\\m\\static.mdh";
  CAssignModelsToMotionFilesDlg dialog(ws);
  dialog.SetPreselectedModel("c:\\other\\static.mdh");  // names compare without case
  RunModal(dialog, [&] {
    EXPECT_EQ(Find<QComboBox>(dialog, "IDC_1225")->currentIndex(), 1);
    auto* list = Find<QListWidget>(dialog, "IDC_1100");
    EXPECT_EQ(list->item(0)->checkState(), Qt::Unchecked);  // walk1 carries the other model
    Click(dialog, "IDC_2");
  });
}

// Unchecking walk1 clears both its model and its calibration. Checking walk2 assigns the model,
// and its calibration is looked up from the static file of that model. walk2 is the active file,
// so its change is announced before the closing status update.
TEST_F(ModelAssignment, OkAppliesTheMarksAndUncheckingClearsModelAndCalibration) {
  CAssignModelsToMotionFilesDlg dialog(ws);
  const int result = RunModal(dialog, [&] {
    EXPECT_EQ(dialog.windowTitle(), "Assign Models to Motion Data");
    auto* list = Find<QListWidget>(dialog, "IDC_1100");
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), "walk1.c3d");
    list->item(0)->setCheckState(Qt::Unchecked);
    list->item(1)->setCheckState(Qt::Checked);
    Click(dialog, "IDC_1");
  });
  EXPECT_EQ(result, QDialog::Accepted);
  EXPECT_EQ(ws.files[0].assignedModelName, "");
  EXPECT_EQ(ws.files[0].calibrationFileName, "");
  EXPECT_EQ(ws.files[1].assignedModelName, "C:\\m\\static.mdh");
  EXPECT_EQ(ws.files[1].calibrationFileName, "cal:C:\\d\\static.c3d");
  EXPECT_EQ(ws.calls, (std::vector<std::string>{"clear C:\\d\\walk1.c3d", "assign C:\\m\\static.mdh C:\\d\\walk2.c3d",
                                                "active-assigned", "status-bar"}));
}

// Only differences are written: the mark equals the present assignment, so Apply just updates the
// status.
TEST_F(ModelAssignment, CheckingAFileThatAlreadyCarriesTheModelChangesNothing) {
  ModelAssignmentSession session(ws);
  session.Fill();
  session.SetCheck(0, true);
  session.Apply();
  EXPECT_EQ(ws.calls, (std::vector<std::string>{"status-bar"}));
}

TEST_F(ModelAssignment, CancelLeavesEveryAssignmentAsItWas) {
  CAssignModelsToMotionFilesDlg dialog(ws);
  const auto before = ws.files;
  const int result = RunModal(dialog, [&] {
    auto* list = Find<QListWidget>(dialog, "IDC_1100");
    list->item(0)->setCheckState(Qt::Unchecked);
    Find<QComboBox>(dialog, "IDC_1225")->setCurrentIndex(1);  // marks of the first model kept aside
    EXPECT_EQ(list->item(0)->checkState(), Qt::Unchecked);
    // A file can be marked for one model at a time, so checking walk2 here leaves it unchecked
    // under the first model.
    list->item(1)->setCheckState(Qt::Checked);
    Find<QComboBox>(dialog, "IDC_1225")->setCurrentIndex(0);
    EXPECT_EQ(list->item(0)->checkState(), Qt::Unchecked);  // the pending mark is shown again
    EXPECT_EQ(list->item(1)->checkState(), Qt::Unchecked);  // walk2 goes to the second model
    Click(dialog, "IDC_2");
  });
  EXPECT_EQ(result, QDialog::Rejected);
  // Not even a status update is made on cancel, since the marks live outside the workspace until
  // they are applied.
  EXPECT_TRUE(ws.calls.empty());
  EXPECT_EQ(ws.files[0].assignedModelName, before[0].assignedModelName);
  EXPECT_EQ(ws.files[1].assignedModelName, "");
}

TEST_F(ModelAssignment, ClosingAModelWithFilesIsRefusedAndTheLastCloseEndsTheDialog) {
  ModelAssignmentSession session(ws);
  session.Fill();
  EXPECT_EQ(session.DeleteModel(0), ModelAssignmentSession::DeleteResult::Refused);
  EXPECT_EQ(ws.models.size(), 2u);
  EXPECT_EQ(session.DeleteModel(1), ModelAssignmentSession::DeleteResult::Closed);
  EXPECT_EQ(session.ComboTexts(), (std::vector<std::string>{"static.mdh"}));
  // walk1 blocked the first attempt. Its removed mark is enough for the second to succeed, so the
  // pending change must reach the workspace before the model is closed there.
  session.SetCheck(0, false);
  EXPECT_EQ(session.DeleteModel(0), ModelAssignmentSession::DeleteResult::NoModelsLeft);
  ASSERT_FALSE(ui.boxes.empty());
  EXPECT_EQ(ui.boxes.back().text, "There are currently no models opened.");
  EXPECT_EQ(ws.calls.back(), "mode 1");
}

TEST_F(ModelAssignment, HelpOpensTheAssignmentTopic) {
  CAssignModelsToMotionFilesDlg dialog(ws);
  EXPECT_TRUE(dialog.OnHelp());
  EXPECT_EQ(ws.calls, (std::vector<std::string>{"help /associatingstaticwithmovement.htm"}));
}

TEST_F(ModelAssignment, NoModelsOrNoFilesCancelTheDialog) {
  ws.models.clear();
  CAssignModelsToMotionFilesDlg none(ws);
  EXPECT_EQ(none.exec(), QDialog::Rejected);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "There are no models to manage!");
  // Brings the models back so that only the files are missing. The boxes are not reset, so a count
  // still at 1 shows that the second dialog cancels without a message.
  SetUp();
  ws.files.clear();
  CAssignModelsToMotionFilesDlg noFiles(ws);
  EXPECT_EQ(noFiles.exec(), QDialog::Rejected);
  EXPECT_EQ(ui.boxes.size(), 1u);
}

}  // namespace
