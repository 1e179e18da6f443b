// Import_Vicon_Parameter_Events: EVENT:LABELS, CONTEXTS and TIMES become "CONTEXT LABEL" events.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "commands/event_fixture.h"
#include "commands/event_management/event_management_commands.h"
#include "data/c3d/c3d_file.h"

namespace {

class ParameterEventsTest : public EventTest {
 protected:
  ParameterEventsTest() : EventTest(kw::events::AddEventManagementCommandFactories) {}

  // A trial of 600 frames at 120 Hz (5 s) whose EVENT group holds these events.
  C3DFile* AddTrial(const std::string& name, const std::vector<std::string>& labels,
                    const std::vector<std::string>& contexts, const std::vector<float>& times) {
    std::unique_ptr<C3DFile> made = C3DFile::CreateEmpty(name, g_pDataTable, 5);
    C3DFile* file = made.release();
    g_pDataTable->AddFileEntry(name);
    file->SetPointRate(120.0f);
    file->SetFrameRange(1, 600);
    file->WriteTextListParameter("LABELS", "EVENT", labels, 12, "");
    file->WriteTextListParameter("CONTEXTS", "EVENT", contexts, 8, "");
    std::vector<float> pairs;
    for (float t : times) pairs.insert(pairs.end(), {0.0f, t});
    const int dims[2] = {2, static_cast<int>(times.size())};
    file->WriteFloatParameter("TIMES", "EVENT", dims, pairs.data(), "");
    workspace.files->AddFileToWorkspace(file);
    workspace.files->SetSelection("ALL_FILES", false);
    return file;
  }
};

}  // namespace

TEST_F(ParameterEventsTest, ContextAndLabelNameTheEventsOfEachFile) {
  AddTrial("/data/one.c3d", {"Foot Strike", "foot off", "Foot Strike", "Foot Strike"},
           {"Left", "Right", "left  ", "Right"}, {1.0f, 1.5f, 2.0f, 9.0f});
  AddTrial("/data/two.c3d", {"Foot Off"}, {"Left"}, {0.25f});
  AddFile("/data/plain.trc", 100, 100.0f);  // not a C3D file: passed over
  Run("Import_Vicon_Parameter_Events\n;\n");
  EXPECT_EQ(ErrorCount(), 0);
  EXPECT_TRUE(Logged("\tInfo! /data/plain.trc is not an open C3D file; it is passed over"));
  EXPECT_EQ(Times("/data/one.c3d", "LEFT FOOT STRIKE"), (std::vector<float>{1.0f, 2.0f}));
  EXPECT_EQ(Times("/data/one.c3d", "RIGHT FOOT OFF"), std::vector<float>{1.5f});
  // 9 s lies past the 5 s of the trial: dropped, and no empty label is left.
  EXPECT_FALSE(HasLabel("/data/one.c3d", "RIGHT FOOT STRIKE"));
  EXPECT_EQ(Times("/data/two.c3d", "LEFT FOOT OFF"), std::vector<float>{0.25f});
  EXPECT_FALSE(HasLabel("/data/one.c3d", "LEFT FOOT OFF"));
  // A second run adds nothing: every time is already there.
  Run("Import_Vicon_Parameter_Events\n;\n");
  EXPECT_EQ(Times("/data/one.c3d", "LEFT FOOT STRIKE"), (std::vector<float>{1.0f, 2.0f}));
}

TEST_F(ParameterEventsTest, CountsThatDifferEndTheCommandWithAnError) {
  AddTrial("/data/one.c3d", {"Foot Strike", "Foot Off", "Foot Strike"}, {"Left", "Left", "Right"}, {1.0f, 2.0f});
  Run("Import_Vicon_Parameter_Events\n;\n");
  EXPECT_GE(ErrorCount(), 1);
  EXPECT_FALSE(HasLabel("/data/one.c3d", "LEFT FOOT STRIKE"));
}

TEST_F(ParameterEventsTest, AFileWithoutEventsAddsNone) {
  const std::filesystem::path path = std::filesystem::path(KESTROVA_TESTDATA) / "c3d/c3d.org/sample33/bigparlove.c3d";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "no " << path;
  auto* file = new C3DFile(path.string(), g_pDataTable);
  ASSERT_EQ(file->m_OpenStatus, 0);
  workspace.files->AddFileToWorkspace(file);
  workspace.files->SetSelection("ALL_FILES", false);
  const size_t before = FileRows(g_pDataTable, file->GetFileName(), SignalTypes::EVENT_LABEL).size();
  Run("Import_Vicon_Parameter_Events\n;\n");
  EXPECT_EQ(ErrorCount(), 0);
  EXPECT_EQ(FileRows(g_pDataTable, file->GetFileName(), SignalTypes::EVENT_LABEL).size(), before);
}
