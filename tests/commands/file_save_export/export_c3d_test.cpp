// Export_C3DFile: the output names, the three processor formats read back by our reader, the
// in-place export, the refusals and a write that fails.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "commands/file_save_export/export_c3d_command.h"
#include "commands/file_save_export/export_fixture.h"
#include "core/safe_write.h"

namespace {

namespace fs = std::filesystem;

class ExportC3DTest : public ExportTest {
 protected:
  // The rows of one slot of a file, by name.
  static std::vector<const CRow*> Rows(CDataTable& table, const std::string& file, SignalType type) {
    std::vector<const CRow*> rows;
    for (CRow* row : FileRows(&table, file, type)) rows.push_back(row);
    return rows;
  }
  static size_t FilesIn(const std::string& folder) {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++count;
    return count;
  }
};

TEST(C3DExportPath, NamesFoldersAndSuffixes) {
  struct Case {
    const char* name;
    const char* newFileName;
    const char* suffix;
    const char* folder;
    const char* expected;
  };
  const Case cases[] = {
      {"/e/data/walk1.c3d", "", "_", "", "/e/data/walk1_.c3d"},
      {"/e/data/walk1.c3d", "", "_new", "", "/e/data/walk1_new.c3d"},
      {"/e/data/walk.mvnx", "", "_", "", "/e/data/walk_.c3d"},
      {"/e/data.v2/walk", "", "_", "", "/e/data.v2/walk_.c3d"},
      {"/e/data/walk1.c3d", "", "", "", "/e/data/walk1.c3d"},
      {"/e/data/walk1.c3d", "", "_", "/d/out/", "/d/out/walk1_.c3d"},
      {"/e/data/walk1.c3d", "", "_", "/d/out", "/d/out/walk1_.c3d"},
      {"/e/data/walk1.c3d", "/x/all.c3d", "_", "", "/x/all.c3d"},
      {"/e/data/walk1.c3d", "/x/all.c3d", "_", "/d/out", "/d/out/all.c3d"},
      // Relative names land beside the trial; ".." is taken as given.
      {"/e/data/walk1.c3d", "all.c3d", "_", "", "/e/data/all.c3d"},
      {"/e/data/walk1.c3d", "", "_", "out", "/e/data/out/walk1_.c3d"},
      {"/e/data/walk1.c3d", "all.c3d", "_", "out", "/e/data/out/all.c3d"},
      {"/e/data/walk1.c3d", "../all.c3d", "_", "", "../all.c3d"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(kw::exporters::C3DExportPath(c.name, c.newFileName, c.suffix, c.folder), c.expected) << c.name;
  EXPECT_EQ(kw::exporters::C3DEventLine("LHS", 0.5f, 100.0f), "LHS\t51\t0.500000");
  EXPECT_EQ(kw::exporters::C3DEventLine("LHS", 1.5f, 100.0f), "LHS\t151\t1.500000");
}

// The three processor formats of three source formats read back to the same points, analog
// channels, rates and events.
TEST_F(ExportC3DTest, EveryProcessorFormatReadsBackToTheSameData) {
  for (const char* name : {"Eb015pi.c3d", "Eb015vr.c3d", "Eb015sr.c3d"}) {
    SCOPED_TRACE(name);
    workspace.ResetWorkspace();
    g_pDataTable = new CDataTable;
    C3DFile* source = OpenTrial(std::string("c3d.org/sample01/") + name);
    if (source == nullptr) GTEST_SKIP() << "no sample file " << Sample(std::string("c3d.org/sample01/") + name);
    Run("Event_Explicit\n/EVENT_NAME=RHS\n/FRAME=20\n;\n");
    Run("Event_Explicit\n/EVENT_NAME=RHS\n/FRAME=120\n;\n");
    Run("Event_Explicit\n/EVENT_NAME=LTO\n/FRAME=70\n;\n");
    const std::string path = source->GetFileName();
    for (const int endian : {1, 2, 3}) {
      SCOPED_TRACE(endian);
      const std::string suffix = "_e" + std::to_string(endian);
      Run("Export_C3DFile\n/OLD_FILE_NAME=" + path + "\n/DESTINATION_FOLDER=" + scratch.path() + "\n/SUFFIX=" + suffix +
          "\n/EXPORT_ENDIAN=" + std::to_string(endian) + "\n;\n");
      ASSERT_EQ(ErrorCount(), 0);
      const std::string written = scratch.File(fs::path(name).stem().string() + suffix + ".c3d");
      EXPECT_TRUE(Logged("\tExported File :\t" + written));
      CDataTable table;
      C3DFile copy(written, &table);
      ASSERT_EQ(copy.m_OpenStatus, 0) << copy.GetReadError();
      EXPECT_EQ(copy.GetInputProcessor(), endian);
      EXPECT_EQ(copy.m_FrameCount, source->m_FrameCount);
      EXPECT_FLOAT_EQ(copy.m_PointRate, source->m_PointRate);
      EXPECT_FLOAT_EQ(copy.GetAnalogRate(), source->GetAnalogRate());
      for (const SignalType type : {SignalTypes::TARGET, SignalTypes::ANALOG, SignalTypes::EVENT_LABEL}) {
        const std::vector<const CRow*> before = Rows(*g_pDataTable, path, type);
        const std::vector<const CRow*> after = Rows(table, written, type);
        ASSERT_EQ(after.size(), before.size()) << SignalTypeName(type);
        ASSERT_FALSE(before.empty()) << SignalTypeName(type);
        for (size_t i = 0; i < before.size(); ++i) {
          ASSERT_EQ(after[i]->signalName, before[i]->signalName);
          ASSERT_EQ(after[i]->samples.size(), before[i]->samples.size()) << before[i]->signalName;
          const int32_t stride = std::max(before[i]->componentsStored, 1);
          for (size_t s = 0; s < before[i]->samples.size(); ++s) {
            if (type == SignalTypes::TARGET && static_cast<int32_t>(s) % stride >= 3) continue;
            ASSERT_NEAR(after[i]->samples[s], before[i]->samples[s], 1e-4f * std::fabs(before[i]->samples[s]) + 1e-6f)
                << before[i]->signalName << " " << s;
          }
        }
      }
    }
  }
}

TEST_F(ExportC3DTest, InPlaceRefusalsAndFailedWrites) {
  const std::string original = Sample("c3d.org/sample01/Eb015pi.c3d");
  if (!fs::exists(original)) GTEST_SKIP() << "no sample file " << original;
  const fs::path folder = fs::path(scratch.path()) / "in place";
  fs::create_directories(folder);
  const std::string path = (folder / "trial.c3d").string();
  fs::copy_file(original, path);
  auto* file = new C3DFile(path, g_pDataTable);
  workspace.files->AddFileToWorkspace(file);
  workspace.files->SetSelection("ALL_FILES", false);

  // In place: the file is replaced through a temporary that does not remain.
  Run("Export_C3DFile\n/OLD_FILE_NAME=" + path + "\n/SUFFIX=\n/EXPORT_ENDIAN=2\n;\n");
  EXPECT_EQ(ErrorCount(), 0);
  EXPECT_EQ(FilesIn(folder.string()), 1u);
  {
    CDataTable table;
    C3DFile reread(path, &table);
    EXPECT_EQ(reread.m_OpenStatus, 0);
    EXPECT_EQ(reread.GetInputProcessor(), 2);
  }

  // A write that fails is an error, leaves the file as it was and no temporary.
  const std::string before = ReadFile(path);
  kw::core::InjectSafeWriteFault(kw::core::SafeWriteStage::rename);
  Run("Export_C3DFile\n/OLD_FILE_NAME=" + path + "\n/SUFFIX=\n/EXPORT_ENDIAN=1\n;\n");
  kw::core::InjectSafeWriteFault(kw::core::SafeWriteStage::none);
  EXPECT_GT(ErrorCount(), 0);
  EXPECT_EQ(ReadFile(path), before);
  EXPECT_EQ(FilesIn(folder.string()), 1u);

  // A source that is not a C3D file is never overwritten with C3D bytes.
  AddFile("/w/walk.mvnx", 10, 100.0f);
  Run("Export_C3DFile\n/OLD_FILE_NAME=/w/walk.mvnx\n/SUFFIX=\n;\n");
  EXPECT_TRUE(Logged("\tError! /w/walk.mvnx is not a C3D file and is not overwritten with C3D data; give a SUFFIX or a "
                     "NEW_FILE_NAME."));

  // One NEW_FILE_NAME for several files warns from the second file on.
  const std::string second = (folder / "second.c3d").string();
  fs::copy_file(original, second);
  workspace.files->AddFileToWorkspace(new C3DFile(second, g_pDataTable));
  Run("Export_C3DFile\n/OLD_FILE_NAME=" + path + "+" + second + "\n/NEW_FILE_NAME=" + scratch.File("one.c3d") + "\n;\n");
  EXPECT_TRUE(Logged("\tWarning! Every file is exported to NEW_FILE_NAME: " + scratch.File("one.c3d") +
                     " replaces the file exported before."));
  EXPECT_EQ(ErrorCount(), 0);

  Run("Export_C3DFile\n/OLD_FILE_NAME=nothing*\n;\n");
  EXPECT_TRUE(Logged("\tError! No File Exported"));
  Run("Export_C3DFile\n/OLD_FILE_NAME=" + path + "\n/DESTINATION_FOLDER=" + scratch.File("absent") + "\n;\n");
  EXPECT_TRUE(Logged("\tError! File Export Failed!  Destination Folder Does Not Exist!"));
}

}  // namespace
