// The device models' template loader: a template is added to the tester's or the locator's model
// as it stands, its results shown only when something was written, the model built unless a
// metric value is missing, and the model builder's pages brought forward.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "calibration/calibration_install.h"
#include "calibration/device_template.h"
#include "calibration/jig_definition.h"
#include "calibration/jig_segment.h"
#include "calibration/locator_model.h"
#include "calibration/rod_segment.h"
#include "calibration/tester_model.h"
#include "calibration/tester_trials.h"
#include "core/scratch_folder.h"
#include "core/settings.h"
#include "core/text_catalogue.h"
#include "device_trials.h"
#include "modelbuilder/builder_windows.h"
#include "models/core/landmark_item.h"
#include "models/core/model_results.h"
#include "models/hybrid/hybrid_test_support.h"
#include "models/hybrid/template_stand_in.h"
#include "models/hybrid/model_definitions.h"
#include "models/hybrid/model_template.h"
#include "pipeline/command_catalogue.h"
#include "platform/scripted_user_interface.h"
#include "workspace/open_close.h"

namespace {

using kw::modelbuilder::BuilderSheet;

using hybridtest::TemplateStandIn;

class RecordingResults : public IModelResultsWindow {
 public:
  void Clear() override {}
  void Append(const CProcessingLog&) override {}
  void Show() override {}
  // Titles count the dialogs shown, and errors adds up the error lines in them, so a dialog with
  // mere messages can be told from one with errors.
  void ShowModal(const std::string& title, const CProcessingLog& log) override {
    titles.push_back(title);
    for (const CProcessingLogEntry& entry : log.entries) errors += CProcessingLog::IsErrorText(entry.text) ? 1 : 0;
  }
  std::vector<std::string> titles;
  int errors = 0;
};

// Stands in for the model builder's bar and notes the pages asked for, in order. Clearing exists
// plays the case without a bar.
class RecordingBar : public kw::modelbuilder::IBuilderWindows {
 public:
  bool Exists() const override { return exists; }
  void ShowPageAndRefresh(BuilderSheet sheet) override { sheets.push_back(sheet); }
  bool exists = true;
  std::vector<BuilderSheet> sheets;
};

class DeviceTemplateTest : public ::testing::Test {
 protected:
  DeviceTemplateTest() {
    // Comes before the jig file's path is stored below, so that the entry lands in the scratch
    // settings.
    kw::core::SetSettingsFilePath(folder.File("Kestrova.ini"));
    CreateTextCatalogue();
    kw::calibration::InstallCalibration();
    // The code under test finds the models through this global list; the destructor sets it back
    // to null before workspace is destroyed.
    g_pWorkspaceModelList = &workspace.models;
    WriteProfileStdString(kw::calibration::kTarvelSection, kw::calibration::kTarvelJigIniKey,
                          folder.Write("jigs.ini", devicetrials::JigFileText()));
    // Writes the trial files that the tests open later through ReadC3D.
    EXPECT_TRUE(devicetrials::WriteRodTrial(rodPath));
    EXPECT_TRUE(devicetrials::WriteJigTrial(jigPath));
    kw::workspace::Readers().readC3DFileAs = [](const std::string& path, const std::string& name) -> ZIdCapDataFile* {
      return devicetrials::ReadC3D(*g_pDataTable, path, name);
    };
    // A landmark statement that writes nothing to the log; the metric statement of the models.
    catalogue.RegisterCommand(std::make_unique<TemplateStandIn>(
        "Add_Landmark", std::vector<std::string>{"NAME", "SEGMENT"},
        [](const CCommandProperties& c, LinkModel_Hybrid& m, CProcessingLog&) {
          m.landmarks.push_back(std::make_unique<CLandmarkItem>());
          m.landmarks.back()->name = c.GetValue("NAME");
          m.landmarks.back()->segmentName = c.GetValue("SEGMENT");
          return true;
        }));
    // The log is handed on to SetModelMetric, so an empty value can leave a message there and
    // bring up the results dialog.
    catalogue.RegisterCommand(std::make_unique<TemplateStandIn>(
        "Set_Model_Metric", std::vector<std::string>{"METRIC_NAME", "METRIC_VALUE"},
        [](const CCommandProperties& c, LinkModel_Hybrid& m, CProcessingLog& log) {
          return kw::models::SetModelMetric(m, c.GetValue("METRIC_NAME"), c.GetValue("METRIC_VALUE"), log);
        }));
    // The former windows are kept and put back by the destructor. Its body runs before results and
    // bar are destroyed, so no global pointer to them outlives them.
    previousResults_ = kw::models::SetModelResults(&results);
    previousBar_ = kw::modelbuilder::SetBuilderWindows(&bar);
  }
  ~DeviceTemplateTest() override {
    kw::modelbuilder::SetBuilderWindows(previousBar_);
    kw::models::SetModelResults(previousResults_);
    kw::workspace::Readers() = WorkspaceReaders();
    g_pWorkspaceModelList = nullptr;
    kw::core::SetSettingsFilePath("");
  }

  // Returns null when the trial cannot be read, which callers check. Opening the trial also makes
  // the locator the current model, and that decides whether pages are brought forward.
  LinkModel_Tarvel* Locator() {
    ZIdCapDataFile* trial = devicetrials::ReadC3D(*g_pDataTable, jigPath);
    if (trial == nullptr) return nullptr;
    workspace.files.AddFileToWorkspace(trial);
    return kw::calibration::OpenTarvelTrial(*trial);
  }
  // Picks the jigs by their type, since the model holds other segments too. The pointers still
  // belong to the model.
  static std::vector<CSegment_Tarvel*> Jigs(LinkModel_Tarvel& model) {
    std::vector<CSegment_Tarvel*> jigs;
    for (const auto& segment : model.segments)
      if (auto* jig = dynamic_cast<CSegment_Tarvel*>(segment.get())) jigs.push_back(jig);
    return jigs;
  }

  // Declared before the paths below, which are initialised from it.
  ScratchFolder folder;
  const std::string rodPath = folder.File("rod.c3d"), jigPath = folder.File("jigs.c3d");
  kw::platform::ScriptedUserInterface ui;
  hybridtest::Workspace workspace;
  CCommandCatalogue catalogue;
  RecordingResults results;
  RecordingBar bar;

 private:
  IModelResultsWindow* previousResults_ = nullptr;
  kw::modelbuilder::IBuilderWindows* previousBar_ = nullptr;
};

TEST_F(DeviceTemplateTest, TemplatesAreAddedToTheLocatorAsItStands) {
  const std::string landmark = "Add_Landmark\n/NAME=TIP\n/SEGMENT=Left\n;\n";
  // The second case puts a valid landmark before the forbidden command and still expects no
  // landmark, so the template is refused as a whole before anything runs. The third shows a dialog
  // without errors, leaves the jigs unbuilt and also brings up the subject data page.
  const struct {
    const char* name;
    std::string text;  // empty: no file at all
    size_t dialogs;
    bool errors, built, landmarkAdded;
    std::vector<BuilderSheet> sheets;
  } cases[] = {
      {"silent commands", "!\n! Locator template\n!\n" + landmark, 0, false, true, true, {BuilderSheet::Segments}},
      {"a command no template may hold", landmark + "Call_EXE\n/EXE_PATH=/bin/true\n;\n", 1, true, true, false,
       {BuilderSheet::Segments}},
      {"a metric without a value", landmark + "Set_Model_Metric\n/METRIC_NAME=Height\n/METRIC_VALUE=\n;\n", 1, false, false,
       true, {BuilderSheet::Segments, BuilderSheet::SubjectData}},
      {"no file", "", 1, true, true, false, {BuilderSheet::Segments}},
  };
  LinkModel_Tarvel* model = Locator();
  ASSERT_NE(model, nullptr);
  ASSERT_EQ(Jigs(*model).size(), 2u);
  ASSERT_EQ(workspace.models.currentModel, model);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    results.titles.clear();
    results.errors = 0;
    bar.sheets.clear();
    // One model goes through all the cases and keeps its landmarks, so the count is compared with
    // the one before this load and not with a fixed number.
    const size_t landmarks = model->landmarks.size();
    // Clears the flags left by the previous load; a set flag afterwards then proves that this load
    // built the jig.
    for (CSegment_Tarvel* jig : Jigs(*model)) jig->isBuilt = 0;
    const std::string path = c.text.empty() ? folder.File("missing.mdh") : folder.Write("locator.mdh", c.text);
    IWorkspaceLinkModel& asLinked = *model;
    // The answer is true even for a refused template or an absent file; such failures show up in
    // the results dialog instead.
    EXPECT_TRUE(asLinked.LoadModelFile(path, false, 1));
    ASSERT_EQ(results.titles.size(), c.dialogs);
    if (c.dialogs != 0) EXPECT_EQ(results.titles[0], "Load Model Template File Results");
    EXPECT_EQ(results.errors > 0, c.errors);
    // The jigs stay (nothing is emptied first); they are built again unless a value is missing.
    ASSERT_EQ(Jigs(*model).size(), 2u);
    for (CSegment_Tarvel* jig : Jigs(*model)) EXPECT_EQ(jig->isBuilt != 0, c.built) << jig->name;
    EXPECT_EQ(model->landmarks.size(), landmarks + (c.landmarkAdded ? 1 : 0));
    EXPECT_EQ(bar.sheets, c.sheets);
    // The flag must not outlast the load. The case without a file follows the one with the missing
    // metric and expects the jigs to be built.
    EXPECT_FALSE(model->metricValuesMissing);
  }
}

TEST_F(DeviceTemplateTest, TheTesterSharesTheLoaderAndTheBarDecidesTheAnswer) {
  ZIdCapDataFile* trial = devicetrials::ReadC3D(*g_pDataTable, rodPath);
  ASSERT_NE(trial, nullptr);
  workspace.files.AddFileToWorkspace(trial);
  LinkModel_Quorvin* tester = kw::calibration::OpenQuorvinTrial(*trial, trial->GetFileName());
  ASSERT_NE(tester, nullptr);
  ASSERT_NE(tester->RodSegment(), nullptr);
  ASSERT_TRUE(tester->rod->isBuilt);
  // Opened after the tester, so the tester is loaded below while another model is active.
  LinkModel_Tarvel* locator = Locator();  // now the active model
  ASSERT_NE(locator, nullptr);
  ASSERT_EQ(workspace.models.currentModel, locator);

  const std::string path = folder.Write("tester.mdh", "Add_Landmark\n/NAME=MID\n/SEGMENT=CAL\n;\n");
  const size_t segments = tester->segments.size();
  tester->rod->isBuilt = 0;
  IWorkspaceLinkModel& asLinked = *tester;
  EXPECT_TRUE(asLinked.LoadModelFile(path, false, 1));
  // Nothing was written to the log, so no dialog is shown.
  EXPECT_TRUE(results.titles.empty());
  EXPECT_EQ(tester->segments.size(), segments);
  EXPECT_TRUE(tester->rod->isBuilt);
  ASSERT_NE(tester->FindLandmark("MID"), nullptr);
  // A landmark from before the load is still there, so the template adds to the model and does not
  // replace its contents.
  EXPECT_NE(tester->FindLandmark("CALTOP"), nullptr);
  EXPECT_TRUE(bar.sheets.empty()) << "the tester is not the active model";

  // Without the model builder's bar the model is still loaded and built, but the answer is false.
  bar.exists = false;
  // Cleared again, so that the check below proves a second build and not the one left from the
  // first load.
  tester->rod->isBuilt = 0;
  EXPECT_FALSE(asLinked.LoadModelFile(path, false, 1));
  EXPECT_TRUE(tester->rod->isBuilt);
}

// The runner logs separators, command names and command texts for each statement. If these counted
// as messages, a silent template would bring up the results dialog as well.
TEST(DeviceTemplateMessages, TheRunnersTraceIsNotAMessage) {
  CProcessingLog log;
  log.AddString("---", LOG_SEPARATOR);
  log.AddString("Add_Landmark", LOG_COMMAND_NAME);
  log.AddString("Add_Landmark\n;\n", LOG_COMMAND_TEXT);
  log.AddString("Meta", LOG_META_COMMAND_NAME);
  EXPECT_FALSE(kw::calibration::HasTemplateMessages(log));
  for (const int32_t severity : {LOG_PLAIN, LOG_INFORMATION, LOG_WARNING, LOG_ERROR}) {
    // Starts from the trace alone and adds a single line, so that line is what changes the answer,
    // even at plain severity.
    CProcessingLog one = log;
    one.AddString("line", severity);
    EXPECT_TRUE(kw::calibration::HasTemplateMessages(one)) << severity;
  }
}

}  // namespace
