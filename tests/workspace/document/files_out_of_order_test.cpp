// Two trials opened in an order unlike their sorted order, with a calibration file between them:
// the object list holds Walking, the calibration file, Standing; the registry sorts Standing
// before Walking. Every lookup by name must find the file of that name.
#include <gtest/gtest.h>

#include "data/c3d/c3d_file.h"
#include "document_fixture.h"
#include "workspace/document/capture_repair.h"

namespace {
namespace fs = std::filesystem;
const fs::path kSample26 = fs::path(KESTROVA_TESTDATA) / "c3d" / "c3d.org" / "sample26";

class FilesOutOfOrder : public ::testing::Test {
 protected:
  void SetUp() override {
    // The skip leaves SetUp at once and the test body does not run, so fixture, walking and
    // standing may stay null.
    if (!fs::exists(kSample26 / "Walking_Hybrid_2.c3d") || !fs::exists(kSample26 / "Standing_Hybrid_2.c3d"))
      GTEST_SKIP() << "no c3d.org sample26 trials under " << kSample26;
    fixture = std::make_unique<DocumentFixture>();
    walking = Open("Walking_Hybrid_2.c3d");
    auto* calibration = new StoredTrial;
    calibration->m_FileName = "/data/static_cal.c3d";
    SetCalibrationFileFlag(calibration, true);
    g_pWorkspaceFileList->AddFileToWorkspace(calibration);
    standing = Open("Standing_Hybrid_2.c3d");
    // These two checks hold the premise of both tests: position 0 is Standing in the registry but
    // Walking in the object list. A position taken from one and used in the other would find the
    // wrong file.
    ASSERT_EQ(g_pWorkspaceFileList->GetRegisteredNameAt(0), standing->GetFileName());
    ASSERT_EQ(g_pWorkspaceFileList->GetObjectListMotionFileAt(0), walking);
  }
  C3DFile* Open(const std::string& name) {
    auto* file = new C3DFile((kSample26 / name).string(), g_pDataTable);
    // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
    // returning void.
    EXPECT_EQ(file->m_OpenStatus, 0) << name;
    g_pWorkspaceFileList->AddFileToWorkspace(file);
    return file;
  }
  std::unique_ptr<DocumentFixture> fixture;
  C3DFile* walking = nullptr;
  C3DFile* standing = nullptr;
};

TEST_F(FilesOutOfOrder, SelectingAFileMakesThatFileActive) {
  for (C3DFile* file : {standing, walking}) {
    g_pWorkspaceFileList->SetSelection(file->GetFileName(), false);
    // With no active file left from the round before, the switch of mode has to find one from the
    // selected name.
    g_pWorkspaceFileList->SetActiveFile(nullptr);
    fixture->document->SwitchToMode(kModeEventProcessing, true);
    EXPECT_EQ(g_pWorkspaceFileList->GetActiveFile(), file) << file->GetFileName();
    // Back to the workspace mode, so the next round enters event processing anew.
    fixture->document->SwitchToMode(kModeWorkspace, true);
  }
}

TEST_F(FilesOutOfOrder, ARepairRewritesTheNamedFile) {
  for (C3DFile* file : {standing, walking}) {
    // Both scales are set again in each round, since the round before left one of them at -0.25.
    walking->m_PointScale = 0.25f;
    standing->m_PointScale = 0.25f;
    CaptureFixSettings settings;
    settings.fileNames = {file->GetFileName()};
    std::string error;
    ASSERT_TRUE(RewriteCaptureParameters(settings, error)) << error;
    // The sign is the trace of the rewrite: in the C3D format a negative point scale marks
    // floating-point data. The named file goes from 0.25 to -0.25 and the other must keep 0.25.
    EXPECT_FLOAT_EQ(file->m_PointScale, -0.25f) << file->GetFileName();
    EXPECT_FLOAT_EQ((file == walking ? standing : walking)->m_PointScale, 0.25f) << file->GetFileName();
  }
}

}  // namespace
