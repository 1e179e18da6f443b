/*
 * Exports C3D files from a workspace and checks both the written file and the state the workspace
 * is left in. Each test opens the sample under a short name, builds export options that refer to
 * it by that name, and runs the export into a scratch folder. The output is then looked for on
 * disk or read back through a table of its own. The last test goes the other way and imports
 * signal text into an open C3D file. Tests that need the sample skip themselves when it is absent.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "data/c3d/c3d_file.h"
#include "core/processing_log.h"
#include "core/scratch_folder.h"
#include "workspace/c3d_export.h"
#include "workspace/signal_text.h"
#include "workspace_fixture.h"

namespace fs = std::filesystem;

namespace {

// The one sample the tests open. It is not required to exist: the tests that read it check first
// and skip.
const fs::path kSample = fs::path(KESTROVA_TESTDATA) / "c3d" / "c3d.org" / "sample02" / "pc_real.c3d";

class C3DExportTest : public ::testing::Test, public WorkspaceFixture {
 protected:
  // GoogleTest builds a new fixture for each test, so every test starts with an empty signal
  // table.
  C3DExportTest() { g_pDataTable = new CDataTable; }
  // The file is read from the sample's path but registered under the given name, and that name is
  // what the options and signal lookups must use. The calibration flag is set before the workspace
  // receives the file.
  C3DFile* Open(const std::string& name, bool calibration = false) {
    auto* file = new C3DFile(kSample.string(), g_pDataTable, name);
    if (calibration) SetCalibrationFileFlag(file, true);
    files->AddFileToWorkspace(file);
    return file;
  }
  C3DExportOptions Options(const std::string& source) const {
    C3DExportOptions options;
    options.sourceFileName = source;
    options.newFileName = output;
    return options;
  }
  ScratchFolder scratch;  // a folder of its own, so tests running side by side do not share the file
  // Initialised from scratch, so it has to stay declared after it.
  std::string output = scratch.File("kw_export_test.c3d");
};

// Needs no sample, since the source name matches no file in the workspace.
TEST_F(C3DExportTest, UnknownFileWritesNothing) {
  EXPECT_FALSE(ExportMotionFileToC3D(Options("nothing.c3d")));
  EXPECT_FALSE(fs::exists(output));
}

TEST_F(C3DExportTest, ExportLeavesTheWorkspaceFileAsItWas) {
  if (!fs::exists(kSample)) GTEST_SKIP() << "sample C3D file not available";
  C3DFile* file = Open("walk.c3d");
  // Copies taken before the export. The options below change the processor type and shorten the
  // parameter section, so a change left behind in the open file would show against them.
  const std::vector<uint8_t> header = file->HeaderBytes();
  const uint16_t points = file->m_PointsUsed;
  const float scale = file->m_PointScale;
  const int processor = file->GetOutputProcessor();
  C3DExportOptions options = Options("walk.c3d");
  options.keepProcessorType = false;
  options.processorType = 3;
  options.truncateParameterSection = true;
  ASSERT_TRUE(ExportMotionFileToC3D(options));
  EXPECT_EQ(file->HeaderBytes(), header);
  EXPECT_EQ(file->m_PointsUsed, points);
  EXPECT_EQ(file->m_PointScale, scale);
  EXPECT_EQ(file->GetOutputProcessor(), processor);
  ASSERT_TRUE(fs::exists(output));
  // A separate table keeps the signals read back out of the workspace's own table.
  CDataTable table;
  C3DFile written(output, &table);
  EXPECT_TRUE(written.HasHeader());
  EXPECT_EQ(written.GetInputProcessor(), 3);
  EXPECT_EQ(written.m_PointsUsed, points);
}

TEST_F(C3DExportTest, CalibrationFileWithoutLandmarksIsWrittenItself) {
  if (!fs::exists(kSample)) GTEST_SKIP() << "sample C3D file not available";
  Open("static.c3d", true);
  const int32_t items = objects->GetSize();
  ASSERT_TRUE(ExportMotionFileToC3D(Options("static.c3d")));
  EXPECT_TRUE(fs::exists(output));
  EXPECT_EQ(objects->GetSize(), items);
}

TEST_F(C3DExportTest, CalibrationFileWithLandmarksIsExportedThroughATemporaryFile) {
  if (!fs::exists(kSample)) GTEST_SKIP() << "sample C3D file not available";
  C3DFile* calibration = Open("static.c3d", true);
  FakeModel* model = AddModel("static.c3d");
  // The model and the calibration file carry the same name, which ties the landmarks to this file.
  calibration->SetModelName("static.c3d");
  const int32_t items = objects->GetSize();
  C3DExportOptions options = Options("static.c3d");
  options.exportAllLandmarks = true;
  ASSERT_TRUE(ExportMotionFileToC3D(options));
  // Exactly one assignment is expected, and to the output path rather than to the calibration
  // file's name.
  EXPECT_EQ(model->assigned, (std::vector<std::string>{output}));
  EXPECT_EQ(objects->GetSize(), items);  // the temporary file is closed again
  EXPECT_TRUE(fs::exists(output));
}

}  // namespace

namespace {

TEST_F(C3DExportTest, SignalTextAddsAnAnalogChannelToAC3DFile) {
  if (!fs::exists(kSample)) GTEST_SKIP() << "sample C3D file not available";
  C3DFile* file = Open("walk.c3d");
  const uint16_t channels = file->m_AnalogUsed;
  // Four header lines give file, signal, type and folder, then the FRAME line and two rows of
  // samples. The leading tab leaves the frame column empty.
  const std::string text = "\twalk.c3d\n\tNEWCH\n\tANALOG\n\tORIGINAL\nFRAME\t0\n1\t0.25\n2\t0.5\n";
  CProcessingLog log;
  ASSERT_TRUE(ImportTabDelimitedText(text, log));
  CRow* row = g_pDataTable->FindSignal("walk.c3d", "NEWCH", SignalTypes::ANALOG, false, "");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(file->m_AnalogUsed, channels + 1);
  // Labels count from zero, so the old channel count is the index of the added channel.
  EXPECT_EQ(file->GetAnalogLabel(channels), "NEWCH");
  // The text holds two samples, yet the row must span the whole trial: analog samples per frame
  // times frames.
  EXPECT_EQ(row->samples.size(),
            static_cast<size_t>(file->m_AnalogSamplesPerFrame) * static_cast<size_t>(file->m_FrameCount));
  EXPECT_EQ(row->samples[1], 0.5f);
}

}  // namespace
