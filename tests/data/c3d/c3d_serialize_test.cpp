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

// New empty files: each has a section of its own of the blocks it asked for, with the empty file's
// parameters, whatever was made or edited before it.
TEST(C3DCreateEmpty, EachFileHasItsOwnSection) {
  CDataTable table;
  auto first = C3DFile::CreateEmpty("first.c3d", &table, 2);
  const std::vector<uint8_t> section = first->ParameterBytes();
  const std::vector<uint8_t> header = first->HeaderBytes();
  ASSERT_EQ(section.size(), 2u * 512u);
  auto three = C3DFile::CreateEmpty("three.c3d", &table, 3);
  EXPECT_EQ(three->ParameterBytes().size(), 3u * 512u);
  int start = 0;
  EXPECT_TRUE(three->GetParameterInt("DATA_START", "POINT", start));
  EXPECT_EQ(start, 5);
  first->WriteIntScalar("EXTRA", "POINT", 5, "Edited");
  first->SetPointRate(200.0f);
  auto again = C3DFile::CreateEmpty("again.c3d", &table, 2);
  EXPECT_EQ(again->ParameterBytes(), section);
  EXPECT_EQ(again->HeaderBytes(), header);
  EXPECT_EQ(again->FindParameter("EXTRA", "POINT"), nullptr);
  float rate = 0.0f;
  EXPECT_TRUE(again->GetParameterFloat("RATE", "POINT", rate));
  EXPECT_EQ(rate, 1.0f);
  EXPECT_EQ(again->GetPointRate(), 1.0f);
  // A file made in one block: its data start follows its section, parameters and header alike.
  auto one = C3DFile::CreateEmpty("one.c3d", &table, 1);
  auto oneAgain = C3DFile::CreateEmpty("one-again.c3d", &table, 1);
  EXPECT_EQ(oneAgain->ParameterBytes(), one->ParameterBytes());
  EXPECT_EQ(oneAgain->HeaderBytes(), one->HeaderBytes());
  EXPECT_TRUE(oneAgain->GetParameterInt("DATA_START", "POINT", start));
  EXPECT_EQ(start, oneAgain->GetParameterBlockCount() + 2);
}
