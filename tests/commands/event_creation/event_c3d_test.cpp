// Events made by the commands are written into a C3D file and read back unchanged.
#include <gtest/gtest.h>

#include <cstring>

#include "commands/event_fixture.h"
#include "data/c3d/c3d_file.h"

namespace {

class EventC3DTest : public EventTest {};

}  // namespace

TEST_F(EventC3DTest, WrittenEventsReadBackWithTheSameLabelsAndTimes) {
  const std::string path = scratch.File("events.c3d");
  std::unique_ptr<C3DFile> made = C3DFile::CreateEmpty(path, g_pDataTable, 5);
  // After release() nothing in this test deletes the file; the raw pointer is handed to the
  // workspace and still used below for saving.
  C3DFile* file = made.release();
  g_pDataTable->AddFileEntry(path);
  file->SetPointRate(120.0f);
  file->SetFrameRange(1, 600);
  file->CreateEmptyTarget(false, "HEEL", "");
  workspace.files->AddFileToWorkspace(file);
  workspace.files->SetSelection("ALL_FILES", false);

  // The counter is a running total, so only the difference counts: one rewrite for each of the
  // four commands.
  const int64_t rewrites = kw::events::EventGroupRewriteCount();
  Run("Event_Explicit\n/EVENT_NAME=RHS\n/FRAME=61\n;\n");
  Run("Event_Explicit\n/EVENT_NAME=RHS\n/TIME=1.7\n;\n");
  Run("Event_Explicit\n/EVENT_NAME=LTO\n/FRAME=EOF-3\n;\n");
  Run("Event_Between\n/NEW_EVENT_NAME=MID\n/EVENT_SEQUENCE=RHS+RHS\n/PERCENT_OFFSET=33\n;\n");
  EXPECT_EQ(kw::events::EventGroupRewriteCount() - rewrites, 4);
  std::vector<float> times;
  ASSERT_TRUE(file->GetParameterFloats("TIMES", "EVENT", times));
  // Two RHS, one LTO and one MID make four events of two floats each.
  EXPECT_EQ(times.size(), 8u);  // (0, time) per event

  file->UpdateParameterGroups();
  file->SaveC3D(path);
  // A separate table, so that the rows found in it can only come from the saved file.
  CDataTable table;
  C3DFile back(path, &table);
  ASSERT_EQ(back.m_HeaderStatus, 0);
  for (const char* name : {"RHS", "LTO", "MID"}) {
    const CRow* written = kw::events::FindEventLabel(path, name);
    const CRow* read = table.FindSignal(path, name, SignalTypes::EVENT_LABEL, false, "");
    ASSERT_NE(written, nullptr) << name;
    ASSERT_NE(read, nullptr) << name;
    // The sizes must agree first, because memcmp reads the written row's byte count from both
    // buffers.
    ASSERT_EQ(read->samples.size(), written->samples.size()) << name;
    // Bytes are compared, so no rounding at all is tolerated.
    EXPECT_EQ(0, std::memcmp(read->samples.data(), written->samples.data(), written->samples.size() * sizeof(float)))
        << name;
  }
}
