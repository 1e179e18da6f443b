// C3D trials written to disk and opened through the open dispatcher in the tester and locator
// modes: the rod trial becomes a tester trial with its evaluation, the jig trial a locator trial
// whose jigs lie at their platforms' frames; outside those modes a trial stays plain.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "calibration/calibration_install.h"
#include "calibration/jig_definition.h"
#include "calibration/jig_segment.h"
#include "calibration/locator_model.h"
#include "calibration/rod_segment.h"
#include "calibration/tester_evaluation.h"
#include "calibration/tester_model.h"
#include "calibration/tester_trials.h"
#include "core/scratch_folder.h"
#include "core/settings.h"
#include "core/text_catalogue.h"
#include "data/c3d/c3d_file.h"
#include "importers/dispatcher.h"
#include "models/hybrid/hybrid_test_support.h"
#include "models/hybrid/link_models.h"
#include "platform/scripted_user_interface.h"
#include "stand_in_trials.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/open_close.h"

namespace {

class StandInTrialTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    auto read = standin::ReadPlatformSample(why);
    if (!read) GTEST_SKIP() << "the stand-in trials keep a sample's platforms: " << why;
    sample = std::move(*read);
    kw::core::SetSettingsFilePath(folder.File("Kestrova.ini"));
    CreateTextCatalogue();
    kw::models::InstallLinkModels();
    kw::calibration::InstallCalibration();
    g_pWorkspaceModelList = &workspace.models;
    // The calibration copy of a trial is read from disk again under its model's name.
    kw::workspace::Readers().readC3DFileAs = [](const std::string& path, const std::string& name) -> ZIdCapDataFile* {
      return new C3DFile(path, g_pDataTable, name);
    };
    savedMode = g_ApplicationMode;
  }
  void TearDown() override {
    g_ApplicationMode = savedMode;
    kw::workspace::Readers() = WorkspaceReaders();
    g_pWorkspaceModelList = nullptr;
    kw::core::SetSettingsFilePath("");
  }

  // Opens the path as File > Open/Add does in the mode; the file registered under its path.
  C3DFile* Open(const std::string& path, int32_t mode) {
    g_ApplicationMode = mode;
    std::vector<std::string> opened;
    kw::importers::OpenMotionFiles(opened, kw::importers::kOpenKinds, {path}, 1, "_again");
    if (opened.empty()) return nullptr;
    return dynamic_cast<C3DFile*>(workspace.files.FindFileNoLoad(opened.back()));
  }
  float Metric(const ZIdCapDataFile& trial, const std::string& name, size_t index = 0) {
    CRow* row = g_pDataTable->FindSignal(trial.GetFileName(), name, SignalTypes::METRIC, true,
                                         kw::calibration::kQuorvinFolder);
    return row != nullptr && index < row->samples.size() ? row->samples[index] : -999999.0f;
  }
  size_t ModelCount() { return CWorkspaceModelList::Models(workspace.objects).size(); }
  // The rod trial written into the folder; its path.
  std::string WriteRodTrial(const std::string& name) {
    const std::string path = folder.File(name);
    std::string error;
    EXPECT_TRUE(standin::WriteRodTrial(path, sample, rod, error)) << error;
    return path;
  }

  standin::PlatformSample sample;
  standin::RodTrial rod;
  ScratchFolder folder;
  kw::platform::ScriptedUserInterface ui;
  hybridtest::Workspace workspace;
  int32_t savedMode = 0;
};

TEST_F(StandInTrialTest, RodTrialOpenedInTheTesterMode) {
  const std::string path = WriteRodTrial("rod_trial.c3d");
  // The trial is set up before it joins the recent files.
  bool setUpWhenRemembered = false;
  kw::workspace::Readers().addToRecentFiles = [&](const std::string& opened) {
    const ZIdCapDataFile* file = workspace.files.FindFileNoLoad(opened);
    setUpWhenRemembered = file != nullptr && kw::calibration::IsQuorvinTrial(*file);
  };
  C3DFile* trial = Open(path, kModeQuorvin);
  ASSERT_NE(trial, nullptr);
  EXPECT_TRUE(setUpWhenRemembered);
  EXPECT_EQ(g_pWorkspaceFileList->GetActiveFile(), trial);
  auto* model = dynamic_cast<LinkModel_Quorvin*>(workspace.models.FindWorkspaceModel(path + "_Quorvin Device"));
  ASSERT_NE(model, nullptr);
  EXPECT_TRUE(kw::calibration::IsQuorvinTrial(*trial));
  EXPECT_EQ(trial->GetModelName(), model->GetName());
  ASSERT_NE(model->RodSegment(), nullptr);
  EXPECT_EQ(std::vector<std::string>(model->rod->markerNames.begin(), model->rod->markerNames.end()), rod.fitOrderLabels);
  EXPECT_EQ(Metric(*trial, "QV_FPTested", 0), 1.0f);
  EXPECT_EQ(Metric(*trial, "QV_FPTested", 1), 0.0f);
  // Every loaded sample is above 20 N; the platforms' zero range is not.
  EXPECT_EQ(Metric(*trial, "QV_FramesAboveForceThreshold"),
            static_cast<float>((standin::RodTrial::kFrames - standin::RodTrial::kUnloadedFrames) * 10));
  for (size_t c = 0; c < 3; ++c) EXPECT_NEAR(Metric(*trial, "QV_TipDiff_MEAN", c), rod.tipMinusCop[c], 2e-4) << c;
  EXPECT_NEAR(Metric(*trial, "QV_OrientationError_MEAN"), 1.0f, 0.05f);

  // Opened again (under another name): the device model named by the path is reused.
  const size_t models = ModelCount(), segments = model->segments.size();
  CSegment_Quorvin* rodSegment = model->rod;
  C3DFile* again = Open(path, kModeQuorvin);
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, trial);
  EXPECT_EQ(ModelCount(), models);
  EXPECT_EQ(model->segments.size(), segments);  // the rod segment is set up again, not doubled
  EXPECT_EQ(model->rod, rodSegment);
  EXPECT_EQ(again->GetModelName(), model->GetName());
  EXPECT_TRUE(kw::calibration::IsQuorvinTrial(*again));
  // The copy under its new name still reruns with its model: 80 N is below a 100 N minimum.
  EXPECT_EQ(kw::calibration::FindQuorvinDevice(*again), model);
  kw::calibration::SetQuorvinMinimumForceText("100");
  kw::calibration::RecalcQuorvinDevice(again);
  EXPECT_EQ(Metric(*again, "QV_FramesAboveForceThreshold"), 0.0f);
}

TEST_F(StandInTrialTest, RodTrialOpenedInAnotherModeStaysPlain) {
  const std::string path = WriteRodTrial("plain_rod_trial.c3d");
  C3DFile* trial = Open(path, kModeWorkspace);
  ASSERT_NE(trial, nullptr);
  EXPECT_FALSE(kw::calibration::IsQuorvinTrial(*trial));
  EXPECT_EQ(ModelCount(), 0u);
  kw::calibration::RecalcQuorvinDevice(trial);
  EXPECT_EQ(ModelCount(), 0u);
  EXPECT_EQ(g_pDataTable->FindSignal(trial->GetFileName(), "QV_FPTested", SignalTypes::METRIC, true,
                                     kw::calibration::kQuorvinFolder),
            nullptr);
}

TEST_F(StandInTrialTest, JigTrialOpenedInTheLocatorMode) {
  WriteProfileStdString(kw::calibration::kTarvelSection, kw::calibration::kTarvelJigIniKey,
                        folder.Write("jigs.ini", standin::JigDefinitionText()));
  const std::string path = folder.File("jig_trial.c3d");
  std::string error;
  ASSERT_TRUE(standin::WriteJigTrial(path, sample, error)) << error;
  C3DFile* trial = Open(path, kModeTarvel);
  ASSERT_NE(trial, nullptr);
  auto* model = dynamic_cast<LinkModel_Tarvel*>(workspace.models.FindWorkspaceModel(path + "_Tarvel Jig"));
  ASSERT_NE(model, nullptr);
  EXPECT_TRUE(trial->IsInFileSet(kw::calibration::kTarvelTag));
  const std::vector<standin::JigLayout>& jigs = standin::JigLayouts();
  for (size_t j = 0; j < jigs.size(); ++j) {
    auto* jig = dynamic_cast<CSegment_Tarvel*>(model->FindBodySegment(jigs[j].name));
    ASSERT_NE(jig, nullptr) << jigs[j].name;
    ASSERT_EQ(jig->trackingTargetNames.size(), 4u) << jigs[j].name;
    for (size_t k = 0; k < 4; ++k)
      EXPECT_EQ(jig->trackingTargetNames[k], "J" + std::to_string(j + 1) + "_" + std::to_string(k + 1)) << jigs[j].name;
    const standin::PlateFrame plate = standin::FrameOf(sample.platforms.items[j]);
    for (size_t c = 0; c < 3; ++c) EXPECT_NEAR(jig->currentOrigin[c], plate.origin[c], 1e-4) << jigs[j].name;
    // The jig's rows are its axes, the plate's columns are its: their product is the turn between
    // them, whose angle is read from its skew part.
    double m[3][3] = {};
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 3; ++k) m[r][c] += double(jig->currentRotation[3 * r + k]) * plate.rotation[3 * k + c];
    const double skew = std::sqrt(std::pow(m[2][1] - m[1][2], 2) + std::pow(m[0][2] - m[2][0], 2) +
                                  std::pow(m[1][0] - m[0][1], 2)) / 2.0;
    EXPECT_LT(std::asin(std::min(skew, 1.0)) * 180.0 / 3.14159265358979323846, 0.01) << jigs[j].name;
    EXPECT_GT(m[0][0] + m[1][1] + m[2][2], 2.9) << jigs[j].name;  // not turned by half a turn
  }
}

}  // namespace
