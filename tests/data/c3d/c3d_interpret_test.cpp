/*
 * Checks how parameters become the working values of a C3DFile, and how edits to frame range,
 * labels, events and point rate flow back into parameters and table rows. The trials are built in
 * memory: a test writes parameters or calls an editing method, runs the interpreting step where
 * one is needed, then reads back fields, parameters or signals. File and table work as a pair,
 * since signals are looked up in the table under the file's name. The vendor table is tested by
 * itself, without a trial.
 */
#include <gtest/gtest.h>

#include <memory>

#include "data/c3d/c3d_file.h"
#include "data/c3d/c3d_manufacturer.h"
#include "data/data_table.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "platform/scripted_user_interface.h"

namespace {

// The file keeps working with the caller's table, so the table has to be declared before the
// returned file and outlive it.
std::unique_ptr<C3DFile> Empty(CDataTable& table) {
  auto f = C3DFile::CreateEmpty("t.c3d", &table, 2);
  table.AddFileEntry(f->m_FileName);
  return f;
}

}  // namespace

TEST(C3DInterpretation, UnitFactors) {
  kw::platform::ScriptedUserInterface ui;
  CDataTable table;
  struct Case {
    const char* parameter;
    const char* units;
    float C3DFile::*factor;
    float expected;
  };
  // Case and trailing blanks do not matter for "MM  ". Units the reader does not know fall back to
  // a default: inch counts as millimetres and hp as watts. "MW" is taken as milliwatts, hence
  // 0.001.
  const Case cases[] = {
      {"UNITS", "MM  ", &C3DFile::m_PointUnitFactor, 0.001f},
      {"UNITS", "Meters", &C3DFile::m_PointUnitFactor, 1.0f},
      {"UNITS", "cm", &C3DFile::m_PointUnitFactor, 0.01f},
      {"UNITS", "inch", &C3DFile::m_PointUnitFactor, 0.001f},
      {"ANGLE_UNITS", "rad", &C3DFile::m_AngleUnitFactor, 1.0f},
      {"POWER_UNITS", "kW", &C3DFile::m_PowerUnitFactor, 1000.0f},
      {"POWER_UNITS", "MW", &C3DFile::m_PowerUnitFactor, 0.001f},
      {"POWER_UNITS", "hp", &C3DFile::m_PowerUnitFactor, 1.0f},
      {"MOMENT_UNITS", "Nmm", &C3DFile::m_MomentUnitFactor, 0.001f},
      {"MOMENT_UNITS", "Ncm", &C3DFile::m_MomentUnitFactor, 0.01f},
  };
  for (const auto& c : cases) {
    // A new file for each case keeps a unit written earlier from reaching the next one.
    auto f = Empty(table);
    f->WriteTextParameter(c.parameter, "POINT", c.units, nullptr);
    f->InterpretParameters(nullptr);
    EXPECT_FLOAT_EQ((*f).*(c.factor), c.expected) << c.parameter << " " << c.units;
  }
  // With no units given, angles get 180/pi, about 57.29578, and points count as millimetres.
  auto plain = Empty(table);
  plain->InterpretParameters(nullptr);
  EXPECT_FLOAT_EQ(plain->m_AngleUnitFactor, 57.29578f);
  EXPECT_FLOAT_EQ(plain->m_PointUnitFactor, 0.001f);
}

TEST(C3DInterpretation, FrameRangesAndLabelChains) {
  kw::platform::ScriptedUserInterface ui;
  CDataTable table;
  auto f = Empty(table);
  // The end is split into a low word and a count of 65535s, not 65536s: 70000 = 1 * 65535 + 4465.
  f->SetFrameRange(1, 70000);
  std::vector<int> end;
  ASSERT_TRUE(f->GetParameterInts("ACTUAL_END_FIELD", "TRIAL", end));
  EXPECT_EQ(end, (std::vector<int>{4465, 1}));
  // Both ends count, so 11 to 20 is 10 frames. The short range must also leave no LONG_FRAMES
  // behind.
  f->SetFrameRange(11, 20);
  EXPECT_EQ(f->m_FrameCount, 10);
  int frames = 0;
  ASSERT_TRUE(f->GetParameterInt("FRAMES", "POINT", frames));
  EXPECT_EQ(frames, 10);
  EXPECT_EQ(f->FindParameter("LONG_FRAMES", "POINT"), nullptr);

  // One parameter takes 255 labels, so 45 of the 300 go on in LABELS2, where "L256" to "L300" are
  // 4 characters wide. LastFound describes the latest lookup, so it has to follow the search for
  // LABELS2 directly.
  std::vector<std::string> labels(300);
  for (int i = 0; i < 300; ++i) labels[i] = "L" + std::to_string(i + 1);
  f->WritePointLabels(labels);
  ASSERT_NE(f->FindParameter("LABELS2", "POINT"), nullptr);
  EXPECT_EQ(f->LastFound().dimensions, (std::vector<int>{4, 45}));
  // At 255 labels the second parameter must disappear, or its old labels would still be read. The
  // label list holds 256 because ORIGIN takes index 0.
  labels.resize(255);
  f->WritePointLabels(labels);
  EXPECT_EQ(f->FindParameter("LABELS2", "POINT"), nullptr);
  EXPECT_EQ(f->m_PointLabels.size(), 256u);
  EXPECT_EQ(f->m_PointLabels[0], "ORIGIN");
}

TEST(C3DInterpretation, EventTimeInsertion) {
  kw::platform::ScriptedUserInterface ui;
  CDataTable table;
  auto f = Empty(table);
  // At 4 Hz a frame lasts 0.25 s and 40 frames cover 10 s. A time closer than half a frame, 0.125
  // s, to an existing one is refused: 1.1 fails, 1.125 just passes. 11.0 and -0.5 lie outside the
  // trial, and refused times leave the list unchanged.
  f->SetPointRate(4.0f);
  f->SetFrameRange(1, 40);
  std::vector<float> times = {1.0f};
  EXPECT_FALSE(f->InsertEventTime(times, 1.1f));
  EXPECT_TRUE(f->InsertEventTime(times, 1.125f));
  EXPECT_FALSE(f->InsertEventTime(times, 11.0f));
  EXPECT_FALSE(f->InsertEventTime(times, -0.5f));
  EXPECT_EQ(times, (std::vector<float>{1.0f, 1.125f}));
}

TEST(C3DManufacturer, VendorTable) {
  C3DVendorTable t;
  t.AddOwnVendor();
  t.AddCodamotionVendor();
  t.AddMotionAnalysisVendor();
  t.AddViconVendor();
  // Letter case is ignored. The version decides for BREVANT but not for Vicon, and a known program
  // under an unknown company is not enough.
  EXPECT_TRUE(t.IsKnown("CODAMOTION", "codamotion", ""));
  EXPECT_FALSE(t.IsKnown("BREVANT", "Kestrova", "5.XX"));
  EXPECT_TRUE(t.IsKnown("brevant", "KESTROVA", "4.xx"));
  EXPECT_FALSE(t.IsKnown("Unknown", "Vicon Nexus", ""));
  EXPECT_TRUE(t.IsKnown("Vicon Motion Systems Limited", "Vicon Nexus", "anything"));
  C3DManufacturerRecord own;
  EXPECT_EQ(own.company, "BREVANT");
  EXPECT_EQ(own.texts.size(), 3u);
  EXPECT_GT(own.date, 20000101);
}

TEST(C3DEditing, ChangePointRateResamplesThePoints) {
  kw::platform::ScriptedUserInterface ui;
  CDataTable table;
  auto f = Empty(table);
  f->SetPointRate(100.0f);
  // Halving the rate turns 201 frames into 100, as 100.5 is cut down. The row then holds 100
  // frames of 5 values, the 500 samples expected below.
  f->SetFrameRange(1, 201);
  f->CreateEmptyTarget(false, "A", "");
  f->ChangePointRate(50.0f);
  EXPECT_EQ(f->m_FrameCount, 100);
  int ratio = 0;
  ASSERT_TRUE(f->GetParameterInt("RATIO", "ANALOG", ratio));
  EXPECT_EQ(ratio, 1);
  CRow* a = table.FindSignal(f->m_FileName, "A", SignalTypes::TARGET, false, "");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->samples.size(), 500u);
  EXPECT_FLOAT_EQ(a->rate, 50.0f);
}

TEST(C3DInterpretation, TargetTableColumnsBecomeParameters) {
  kw::platform::ScriptedUserInterface ui;
  CDataTable table;
  auto f = Empty(table);
  // The first string names the columns and the rest are rows. The double blank makes an empty
  // third column, so the 5 falls under no name.
  f->WriteTextListParameter("TARGET_TABLE", "TRIAL", {"X Y  Z", "1 2", "3 4 5"}, 0, "Targets");
  f->ReadTargetTable();
  std::vector<float> x, y, z;
  ASSERT_TRUE(f->GetParameterFloats("X", "TARGET_TABLE", x));
  ASSERT_TRUE(f->GetParameterFloats("Y", "TARGET_TABLE", y));
  EXPECT_EQ(x, (std::vector<float>{1, 3}));
  EXPECT_EQ(y, (std::vector<float>{2, 4}));
  // "Z" is the fourth word (an empty column name before it takes no parameter), which no row
  // reaches: it gets no values it was not given.
  EXPECT_FALSE(f->GetParameterFloats("Z", "TARGET_TABLE", z));
}

TEST(C3DInterpretation, LargestTrialFieldsGiveACappedFrameCount) {
  kw::platform::ScriptedUserInterface ui;
  CDataTable table;
  auto f = Empty(table);
  const int16_t start[2] = {-1, -1};  // both words 0xFFFF: 65535 * 65535 + 65535 overflows an int
  const int16_t end[2] = {-1, -1};
  f->WriteIntListParameter("ACTUAL_START_FIELD", "TRIAL", 2, start, "");
  f->WriteIntListParameter("ACTUAL_END_FIELD", "TRIAL", 2, end, "");
  f->InterpretParameters(nullptr);
  // The sum is 4,294,901,760, past the int limit of 2,147,483,647; a wrapped result could turn
  // negative.
  EXPECT_GE(f->m_FrameCount, 0);
}
