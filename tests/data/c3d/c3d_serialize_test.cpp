#include <gtest/gtest.h>

#include <memory>

#include "core/raw_stream.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "platform/scripted_user_interface.h"

TEST(C3DWorkspace, RawWalkRestoresHeaderParametersAndSettings) {
  kw::platform::ScriptedUserInterface ui;
  CDataTable table;
  auto file = C3DFile::CreateEmpty("trial.c3d", &table, 3);
  file->SetPointRate(120.0f);
  file->SetFrameRange(1, 40);
  file->AddTag("Static");
  file->AddTag("Left");
  file->m_ModelAssignedMark = 1;  // no regeneration on loading
  file->m_ModelName = "Model A";
  file->m_ForcePlatformDrawn = {true, false};
  CSegmentForceAssignment a;
  a.segmentIndex = 2;
  a.platformNumber = 1;
  a.firstFrame = 5;
  a.lastFrame = 30;
  a.forceName = "FP1";
  file->m_SegmentForceAssignments.push_back(a);

  file->InterpretParameters(nullptr);  // loading interprets the section again; start from that state

  CRawStream out;
  out.OpenMemoryForWriting();
  ASSERT_TRUE(file->SerializeRaw(out));
  const std::string bytes = out.WrittenBytes();

  CRawStream in;
  in.OpenMemory(bytes);
  CDataTable other;
  C3DFile back(&other);
  ASSERT_TRUE(back.SerializeRaw(in));
  EXPECT_FALSE(in.Failed());
  EXPECT_EQ(back.m_FileName, "trial.c3d");
  EXPECT_EQ(back.HeaderBytes(), file->HeaderBytes());
  EXPECT_EQ(back.ParameterBytes(), file->ParameterBytes());
  EXPECT_EQ(back.m_Tags, (std::vector<std::string>{"Static", "Left"}));
  EXPECT_EQ(back.m_ModelName, "Model A");
  EXPECT_FLOAT_EQ(back.m_PointRate, 120.0f);
  EXPECT_EQ(back.m_FrameCount, 40);
  EXPECT_EQ(back.m_ForcePlatformDrawn, (std::vector<bool>{true, false}));
  ASSERT_EQ(back.m_SegmentForceAssignments.size(), 1u);
  EXPECT_EQ(back.m_SegmentForceAssignments[0].lastFrame, 30);
  EXPECT_EQ(back.m_SegmentForceAssignments[0].forceName, "FP1");
  EXPECT_EQ(back.m_OpenStatus, 1);

  // A damaged stream (the bytes cut short) neither crashes nor allocates beyond what is there.
  CRawStream cut;
  cut.OpenMemory(bytes.substr(0, bytes.size() / 2));
  C3DFile partial(&other);
  partial.SerializeRaw(cut);
}
