// The post-processing pages driven offscreen as a user would: a hip centre through the Functional
// Joints page (trial from the workspace, range from the view's frames, Compute SELECTED), and the
// pointer landmarks through the Digitize Landmarks page (the wand set in its dialog, the spring
// presses scanned, Compute ALL), and the wand file the pointer dialog saves and loads.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>

#include "commands/model_building/model_building_commands.h"
#include "commands/model_management/model_management_commands.h"
#include "digitizing/joint_centre_search.h"
#include "digitizing/joint_trials.h"
#include "digitizing/pointer_trials.h"
#include "modelbuilder/ui/builder_pages_fixture.h"
#include "modelbuilder/ui/digitizing_pages.h"
#include "modelbuilder/ui/pointer_dialogs.h"
#include "models/core/landmark_item.h"
#include "pipeline/command_catalogue.h"
#include "workspace/animation_view.h"
#include "workspace/document/model_windows.h"

namespace {


using kw::modelbuilder::ui::CHybridModelPostProcessingPropertySheet;

// The 3D view's current frame, as the pages read it.
class FrameView : public kw::workspace::IAnimationView {
 public:
  bool Exists() const override { return true; }
  int32_t CurrentFrame() const override { return frame; }
  void SetCurrentFrame(int32_t f) override { frame = f; }
  // The hip test writes this field directly before each range button, so the page under test reads
  // whatever frame was put here last.
  int32_t frame = 1;
};

// Makes the trial from a function that gives each marker's position by name and frame, flags it as
// a calibration file before the workspace list gets it, and returns it. release() ends the smart
// pointer's ownership, so from there on the file is held by raw pointer and nothing in this
// function deletes it.
ZIdCapDataFile* AddTrial(const hybridtest::Trial& trial, const std::function<std::array<float, 3>(const std::string&, int32_t)>& at,
                         bool calibration) {
  ZIdCapDataFile* file = hybridtest::MakeTrial(*g_pDataTable, trial, at).release();
  if (calibration) SetCalibrationFileFlag(file, true);
  g_pWorkspaceFileList->AddFileToWorkspace(file);
  return file;
}

class DigitizingPagesTest : public ::testing::Test {
 protected:
  // The animation view and the random source are put in place before the bar and the sheet are
  // made, and the bar must exist before it can be told of the sheet. The showResults seam takes
  // the place of a results window: it records the title and gathers the log's lines, so that a
  // test can compare the title and print the text when a check fails.
  DigitizingPagesTest() {
    kw::models::AddModelBuildingCommandFactories();
    kw::models::AddModelManagementCommandFactories();
    RegisterAllCommands(catalogue);
    kw::workspace::SetAnimationView(&view);
    // The source that was in use is kept so that the destructor can put it back; otherwise the
    // global setting would outlive the member it points to.
    previousRandom = kw::digitizing::SetSearchRandom(&random);
    bar = std::make_unique<kw::modelbuilder::ui::CHybridModelDialogBar>();
    sheet = std::make_unique<CHybridModelPostProcessingPropertySheet>();
    bar->SetPostProcessingWindows(sheet.get());
    sheet->seams.showResults = [this](const std::string& title, const CProcessingLog& log) {
      results.push_back(title);
      for (const auto& entry : log.entries) shown += entry.text + "\n";
    };
  }
  // The windows go first, while the workspace, the view and the random source still exist. The
  // globals that point at members of this fixture are then restored or cleared before those
  // members die, and the current model is cleared because the workspace's document owns it and
  // takes it down later.
  ~DigitizingPagesTest() override {
    sheet.reset();
    bar.reset();
    kw::digitizing::SetSearchRandom(previousRandom);
    kw::workspace::SetAnimationView(nullptr);
    if (g_pWorkspaceModelList != nullptr) g_pWorkspaceModelList->currentModel = nullptr;
  }

  // A hybrid model of the standing trial with the segments, calibrated, built and active.
  LinkModel_Hybrid* NewModel(const std::string& standing, const std::vector<kw::models::HybridSegmentDefinition>& segments) {
    // The smart pointer is moved into the document only at the end. Moving it leaves the object
    // where it is, so the raw pointer taken here stays good for the rest of the method and for the
    // caller.
    auto created = std::make_unique<LinkModel_Hybrid>(g_pDataTable);
    LinkModel_Hybrid* model = created.get();
    model->SetName(standing);
    model->calibrationFilePath = standing;
    CProcessingLog log;
    kw::models::SetModelMetric(*model, "Mass", "70", log);
    // Segments are defined before the calibration and the build, so both steps already see them.
    for (const auto& segment : segments) kw::models::DefineHybridSegment(*model, segment, log);
    // The trial is looked up by path among the workspace's calibration files, so the caller must
    // have added the standing trial with the calibration flag before calling this.
    model->CalibrateFromStaticTrial(g_pWorkspaceFileList->FindCalibrationFileByPath(standing), 0);
    model->BuildModel(log);
    workspace.document->m_ObjList.Add(std::move(created));
    // The pages and dialogs are given no model by these tests and work on the current one, so it
    // must be set before any of them is used.
    g_pWorkspaceModelList->currentModel = model;
    return model;
  }

  // The standing and pointer trials of the synthetic pointer, and the shank's model with its three
  // digitizing points.
  LinkModel_Hybrid* PointerModel() {
    using namespace pointertrial;
    hybridtest::Trial trial = hybridtest::StandingTrial();
    // The wand's markers join the labels of the standing trial as well. The same trial description
    // then serves for the pointer trial, with only its path and frame count changed.
    for (const auto& [name, p] : kWand) trial.labels.push_back(name);
    AddTrial(trial, StandingPosition, true);
    trial.path = kPointer;
    trial.frames = kFrames;
    // The fixed seed makes the positions repeat from run to run. The lambda below holds the engine
    // by reference, so its draws go on from sample to sample instead of starting over.
    std::mt19937 engine(2);
    AddTrial(trial, [&](const std::string& name, int32_t f) { return PointerTrialPosition(name, f, engine); }, false);
    LinkModel_Hybrid* model = NewModel(hybridtest::StandingTrial().path, {hybridtest::Shank()});
    CProcessingLog log;
    for (const char* name : kPoints) {
      CDigitizingPoint point;
      point.name = name;
      point.trackingTargets = {"T1", "T2", "T3"};
      EXPECT_TRUE(kw::models::DefineDigitizingPoint(*model, point, log));
    }
    return model;
  }

  // Declared first, so it is constructed before the windows, the view and the random source and
  // destroyed after them.
  road::RoadWorkspace workspace;
  CCommandCatalogue catalogue;
  FrameView view;
  // With a fixed seed, a search that draws from this source takes the same course in each run.
  kw::digitizing::SeededRandomSource random{11};
  kw::digitizing::IRandomSource* previousRandom = nullptr;
  std::unique_ptr<kw::modelbuilder::ui::CHybridModelDialogBar> bar;
  std::unique_ptr<CHybridModelPostProcessingPropertySheet> sheet;
  // Titles are kept in the order shown. Comparing the whole list with a single title also proves
  // that the results came up exactly once.
  std::vector<std::string> results;
  std::string shown;  // the results' lines
};

// The order of the markers matters: the first is the proximal joint, the second the distal joint
// and the third the additional object, so at least three are needed. For the thigh, T1, T4, T3, T2
// makes T1 proximal, T4 distal and T3 the additional object, while all four track the segment.
kw::models::HybridSegmentDefinition MarkerSegment(const std::string& name, const std::vector<std::string>& markers) {
  kw::models::HybridSegmentDefinition segment;
  segment.type = "Kestrova";
  segment.name = name;
  segment.referenceObjects = {hybridtest::Property("Proximal Joint", "TARGET", markers[0]),
                              hybridtest::Property("Distal Joint", "TARGET", markers[1]),
                              hybridtest::Property("Additional Object", "TARGET", markers[2]),
                              hybridtest::Property("Additional Plane", "", "LATERAL"),
                              hybridtest::Property("Proximal Radius", "FLOAT", "0.05"),
                              hybridtest::Property("Distal Radius", "FLOAT", "0.05")};
  segment.useCalibrationTargetsForTracking = false;
  segment.trackingNames = markers;
  // Names and types run in parallel, so there must be as many types as markers: four names give
  // four entries of TARGET.
  segment.trackingTypes.assign(markers.size(), "TARGET");
  segment.kinematicOnly = true;
  return segment;
}

TEST_F(DigitizingPagesTest, HipCentreThroughTheFunctionalJointsPage) {
  constexpr const char* kStanding = "/trials/standing.c3d";
  constexpr const char* kHip = "/trials/hip.c3d";
  const jointtrial::MovingTrial moving(600, 0.0005f, 40);
  hybridtest::Trial trial;
  trial.path = kStanding;
  trial.labels = jointtrial::AllMarkers();
  AddTrial(trial, jointtrial::StandingPosition, true);
  // The labels stay as they were for the standing trial; only the path and the frame count change,
  // so both trials carry the same markers.
  trial.path = kHip;
  trial.frames = moving.Frames();
  AddTrial(trial, [&](const std::string& name, int32_t f) { return moving(name, f); }, false);
  LinkModel_Hybrid* model = NewModel(kStanding, {MarkerSegment("PELVIS", {"PA", "PB", "PC", "PD"}),
                                                 MarkerSegment("THIGH", {"T1", "T4", "T3", "T2"})});
  CFunctionalJoint joint;
  joint.name = "RHJC";
  joint.trackingSegmentName = "PELVIS";
  // The far side of the joint is given by the four marker names set next, not by a second segment.
  joint.useOtherSegment = false;
  joint.otherMarkerNames = {"T1", "T2", "T3", "T4"};
  CProcessingLog log;
  ASSERT_TRUE(kw::models::DefineFunctionalJoint(*model, joint, log));

  // Stands in for the file chooser, so that the click on the page's add button gets the hip trial
  // without a window waiting for a user.
  sheet->seams.chooseWorkspaceFiles = [] { return std::vector<std::string>{kHip}; };
  kw::document::ModelWindows().Show(ModelWindow::FunctionalJointsPage, true);
  EXPECT_TRUE(kw::document::ModelWindows().IsVisible(ModelWindow::FunctionalJointsPage));
  kw::modelbuilder::ui::CFunctionalJointsPage& page = *sheet->JointsPage();
  buildertest::Click(page, 1794);
  buildertest::Click(page, 1794);  // a trial already listed is not listed again
  ASSERT_EQ(model->functionalJointFiles, std::vector<std::string>{kHip});
  page.Files()->selectRow(0);
  // Selecting a row in code sends no click signal, so the page's click handler is called by hand.
  page.OnFileClicked();
  page.Joints()->selectRow(0);
  // The frame must be set before its button is pressed, because the button takes the current one:
  // 2143 puts frame 1 in column 1, and 1772 puts frame 600 in column 2.
  view.frame = 1;
  buildertest::Click(page, 2143);
  view.frame = 600;
  buildertest::Click(page, 1772);
  EXPECT_EQ(page.Joints()->item(0, 1)->text().toStdString(), "1");
  EXPECT_EQ(page.Joints()->item(0, 2)->text().toStdString(), "600");
  buildertest::Click(page, 2142);
  EXPECT_EQ(results, std::vector<std::string>{"Functional Joints Results"});
  // The landmark's location is read only after another build, which follows Compute. The landmark
  // carries the joint's name, RHJC.
  model->BuildModel(log);
  const CLandmarkItem* hip = model->FindLandmark("RHJC");
  ASSERT_TRUE(hip != nullptr && hip->HasLocation()) << shown;
  // The centre is computed from float marker positions, so it is held to a distance below 0.001
  // from the synthetic hip and not to equality.
  EXPECT_LT(jointtrial::Length(jointtrial::Sub(hip->location, jointtrial::StandingHip())), 0.001f);
  EXPECT_TRUE(workspace.ui.boxes.empty());
}

// The pointer dialog filled with the synthetic wand as a user would: markers chosen, offsets typed.
void FillWandDialog(kw::modelbuilder::ui::CDigitizingPointerConfigurationDialog& dialog) {
  const kw::digitizing::WandForm form = pointertrial::WandFormOfTheTrial();
  // click() toggles, so a box that is already checked must be left alone or the third marker would
  // be switched off.
  if (!dialog.ThirdMarkerBox()->isChecked()) dialog.ThirdMarkerBox()->click();
  for (size_t b = 0; b < 3; ++b) EXPECT_TRUE(buildertest::Choose(dialog.MarkerBox(b), form.orientationMarkers[b]));
  // The five marker boxes share one index: 0 to 2 are the orientation markers and the trigger
  // markers follow, so b = 1 fills box 4.
  for (size_t b = 0; b < 2; ++b) EXPECT_TRUE(buildertest::Choose(dialog.MarkerBox(3 + b), form.triggerMarkers[b]));
  for (size_t k = 0; k < 6; ++k) dialog.OffsetEdit(k)->setText(QString::fromStdString(form.offsets[k]));
}

TEST_F(DigitizingPagesTest, PointerLandmarksThroughTheDigitizeLandmarksPage) {
  using namespace pointertrial;
  LinkModel_Hybrid* model = PointerModel();
  CProcessingLog log;
  // The wand as a user sets it in the dialog: the markers chosen, the offsets typed, OK.
  sheet->seams.configureWand = [] {
    // The seam makes its own dialog with no model passed in. Accepting it is what carries the wand
    // to the current model, as the checks after the click on 2138 show.
    kw::modelbuilder::ui::CDigitizingPointerConfigurationDialog dialog;
    FillWandDialog(dialog);
    dialog.accept();
  };
  sheet->seams.chooseWorkspaceFiles = [] { return std::vector<std::string>{kPointer}; };
  sheet->ShowAndRefresh(0);
  kw::modelbuilder::ui::CDigitizeLandmarksPage& page = *sheet->DigitizePage();
  buildertest::Click(page, 1794);
  ASSERT_EQ(model->digitizingFiles, std::vector<std::string>{kPointer});
  buildertest::Click(page, 2138);
  EXPECT_EQ(model->digitizingWand.orientationMarkers[2], "W3");
  // Setting the wand must also leave a landmark named Tip in the model, before any trial is
  // scanned.
  ASSERT_NE(model->FindLandmark("Tip"), nullptr);
  page.Trials()->selectRow(0);
  page.OnTrialClicked();
  buildertest::Click(page, 1792);
  // An ASSERT, because the next lines dereference list items that exist only if the scan found the
  // presses.
  ASSERT_EQ(page.Events()->count(), 3);
  EXPECT_EQ(page.Events()->item(1)->text().toStdString(), "Frame 45");
  // The scan also pairs presses with points: the third point, TT, shows frame 75 beside its name.
  EXPECT_EQ(page.Points()->item(2)->text().toStdString(), std::string("TT") + "       (Frame 75)");
  buildertest::Click(page, 1035);
  EXPECT_EQ(results, std::vector<std::string>{"Digitizing Pointer Results"});
  model->BuildModel(log);
  for (int i = 0; i < 3; ++i) {
    const CLandmarkItem* landmark = model->FindLandmark(kPoints[i]);
    ASSERT_TRUE(landmark != nullptr && landmark->HasLocation()) << kPoints[i];
    EXPECT_LT(Distance(landmark->location, kTargets[i]), 0.001f) << kPoints[i];
  }
  // The text after << is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(workspace.ui.boxes.empty()) << workspace.ui.boxes.front().text;
}

// OK with an offset that is no plain decimal number names it, leaves the dialog open and the wand as
// it was.
TEST_F(DigitizingPagesTest, PointerDialogRefusesAnOffsetThatIsNoNumber) {
  LinkModel_Hybrid* model = PointerModel();
  // One text for each kind of refusal: a decimal comma, a number beyond the largest float (about
  // 3.4e38), and hexadecimal notation.
  for (const char* text : {"0,12", "1e39", "0x10"}) {
    SCOPED_TRACE(text);
    workspace.ui.boxes.clear();
    kw::modelbuilder::ui::CDigitizingPointerConfigurationDialog dialog;
    FillWandDialog(dialog);
    // Replaces one of the valid offsets just filled in, so this field alone can be the cause of
    // the refusal. Index 2 is the one the message calls Tip offset Z.
    dialog.OffsetEdit(2)->setText(text);
    const CDigitizingWandConfig before = model->digitizingWand;
    EXPECT_FALSE(dialog.ApplyToModel(false));
    ASSERT_EQ(workspace.ui.boxes.size(), 1u);
    // rfind with position 0 can match only at the very start, so this checks that the message
    // begins with the field's name and the typed text and leaves the rest of it open.
    EXPECT_EQ(workspace.ui.boxes[0].text.rfind(std::string("Error! Tip offset Z holds \"") + text + "\"", 0), 0u)
        << workspace.ui.boxes[0].text;
    EXPECT_EQ(model->digitizingWand, before);
  }
}

// The dialog's wand file: a save that cannot be written says so; a saved file loads into another
// model and gives the same wand.
TEST_F(DigitizingPagesTest, PointerDialogSavesAndLoadsTheWandFile) {
  LinkModel_Hybrid* model = PointerModel();
  kw::modelbuilder::ui::CDigitizingPointerConfigurationDialog dialog;
  FillWandDialog(dialog);
  // The folder in this path is not created by the test, which is what makes the first save fail.
  std::string path = workspace.scratch.Path("missing/wand.kdw");
  // The path is captured by reference, so assigning a new one below redirects the next save
  // without setting the seam again.
  dialog.chooseSavePath = [&path] { return path; };
  dialog.OnSaveConfigFile();
  ASSERT_EQ(workspace.ui.boxes.size(), 1u);
  EXPECT_NE(workspace.ui.boxes[0].text.find("could not be saved"), std::string::npos);
  workspace.ui.boxes.clear();
  path = workspace.scratch.Path("wand.kdw");
  dialog.OnSaveConfigFile();
  EXPECT_TRUE(workspace.ui.boxes.empty());
  const CDigitizingWandConfig saved = model->digitizingWand;

  // The same model with its wand set back to the default plays the part of a fresh one. Without
  // this reset the comparison after the load would hold even if the load did nothing.
  model->digitizingWand = CDigitizingWandConfig();
  dialog.chooseLoadPath = [&path] { return path; };
  dialog.OnLoadConfigFile();
  EXPECT_EQ(model->digitizingWand, saved);
  EXPECT_EQ(dialog.MarkerBox(2)->currentText().toStdString(), saved.orientationMarkers[2]);
}

}  // namespace
