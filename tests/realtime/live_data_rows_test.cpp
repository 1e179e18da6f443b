// The live data table's rows: targets and channels that drop out keep their rows, what is not a
// value shows "No Data", the real-time signal rows on request, pause, the cap and a new source.
#include <gtest/gtest.h>

#include "core/strings.h"
#include "data/data_table.h"
#include "data/row.h"
#include "fake_transport.h"
#include "realtime/live_data_rows.h"
#include "realtime/realtime_engine.h"

namespace kw::realtime {
namespace {

using testing::Target;

std::vector<std::string> Column(const CLiveDataRows& rows, size_t column) {
  std::vector<std::string> cells;
  for (const LiveDataRow& row : rows.Rows()) cells.push_back(row.cells[column]);
  return cells;
}

AnalogDataV2 Analog(const std::string& name, float value, bool valid = true) {
  AnalogDataV2 record;
  record.SetName(name);
  record.value = value;
  record.valid = valid ? 1 : 0;
  return record;
}

TEST(LiveDataRows, RowsKeepTheirPlaceWhenTargetsDropOutAndComeBack) {
  CRealTimeEngine engine;
  CLiveDataRows rows;
  engine.currentTargets.records = {Target("B", 1, 2, 3), Target("D", 4, 5, 6)};
  engine.currentAnalogs.records = {Analog("FZ1", 7)};
  engine.NumberFrame(1.24);
  rows.Update(engine);
  EXPECT_EQ(rows.TimeText(), "Time: 1.240");
  EXPECT_EQ(Column(rows, 2), (std::vector<std::string>{"B", "D", "FZ1"}));
  EXPECT_EQ(rows.Rows()[0].cells[0], "Target");
  EXPECT_EQ(rows.Rows()[0].cells[1], "Original");
  EXPECT_EQ(rows.Rows()[2].cells[0], "Analog");
  EXPECT_EQ(Column(rows, 3), (std::vector<std::string>{"      1", "      4", "      7"}));
  // A appears, B drops out, D's X is missing though valid, the channel is invalid.
  engine.currentTargets.records = {Target("A", 0.5f, 0, 0), Target("D", -999999, 5, 6)};
  engine.currentAnalogs.records = {Analog("FZ1", 8, false)};
  rows.Update(engine);
  EXPECT_EQ(Column(rows, 2), (std::vector<std::string>{"A", "B", "D", "FZ1"}));
  EXPECT_EQ(Column(rows, 3), (std::vector<std::string>{"    0.5", kNoDataText, kNoDataText, kNoDataText}));
  EXPECT_EQ(Column(rows, 4), (std::vector<std::string>{"      0", "", "", ""}));
  engine.currentTargets.records = {Target("B", 9, 9, 9)};
  rows.Update(engine);
  EXPECT_EQ(rows.Rows()[1].cells[3], "      9");
  EXPECT_EQ(rows.Rows()[0].cells[3], kNoDataText);
  // Paused: nothing changes.
  rows.paused = true;
  engine.currentTargets.records = {Target("B", 1, 1, 1)};
  engine.NumberFrame(2.0);
  rows.Update(engine);
  EXPECT_EQ(rows.Rows()[1].cells[3], "      9");
  EXPECT_EQ(rows.TimeText(), "Time: 1.240");
  // A new source starts the rows anew.
  rows.paused = false;
  engine.Reset();
  engine.currentTargets.records = {Target("Z", 1, 1, 1)};
  rows.Update(engine);
  EXPECT_EQ(Column(rows, 2), std::vector<std::string>{"Z"});
}

// One frame that held 479 markers more than the walk's (an empty name and FILL0000 to FILL0477
// among them): their rows show "No Data" while they may come back, and once no frame has held them
// for a second of the stream they are gone, the walk's markers on top again; a marker hidden for
// half a second keeps its row.
TEST(LiveDataRows, RowsOfNamesNoFrameHoldsAnyMoreGo) {
  CRealTimeEngine engine;
  CLiveDataRows rows;
  const std::vector<TargetDataV2> walk = {Target("LASI", 1, 1, 1), Target("RASI", 2, 2, 2), Target("RTOE", 3, 3, 3)};
  engine.currentTargets.records = walk;
  engine.currentTargets.records.push_back(Target("", 4, 4, 4));
  for (int k = 0; k < 478; ++k) engine.currentTargets.records.push_back(Target(FormatStdString("FILL%04d", k), 5, 5, 5));
  engine.currentAnalogs.records = {Analog("FZ1", 7), Analog("FZ9", 8)};
  engine.NumberFrame(10.0);
  rows.Update(engine);
  EXPECT_EQ(rows.Rows().size(), 484u);
  EXPECT_EQ(rows.Rows()[0].cells[2], "");
  for (int k = 1; k <= 150; ++k) {
    engine.currentTargets.records = walk;
    // RTOE hidden from 10.2 s to 10.7 s.
    if (k >= 20 && k < 70) engine.currentTargets.records.pop_back();
    engine.currentAnalogs.records = {Analog("FZ1", 7)};
    engine.NumberFrame(10.0 + k / 100.0);
    rows.Update(engine);
    if (k == 60) {
      EXPECT_EQ(rows.Rows().size(), 484u);
      EXPECT_EQ(rows.Rows()[0].cells[3], kNoDataText);
    }
  }
  EXPECT_EQ(Column(rows, 2), (std::vector<std::string>{"LASI", "RASI", "RTOE", "FZ1"}));
  EXPECT_EQ(Column(rows, 3), (std::vector<std::string>{"      1", "      2", "      3", "      7"}));
}

TEST(LiveDataRows, RealTimeSignalRowsOnRequest) {
  CRealTimeEngine engine;
  CLiveDataRows rows;
  rows.showPipelineData = true;
  engine.currentTargets.records = {Target("A", 1, 2, 3)};
  for (int k = 0; k < 3; ++k) engine.ApplyFrame(nullptr);  // the delayed records reach A
  rows.Update(engine);
  EXPECT_EQ(Column(rows, 2), std::vector<std::string>{"A"});  // no result signals yet
  engine.graphSettings.framesToGraph = 2;
  auto* angle = new CRow(kRealTimeFileName, "KNEE", "", SignalTypes::LINK_MODEL_BASED, 1);
  angle->componentsStored = 3;
  for (const float v : {10.0f, 20.0f, 30.0f}) engine.AppendRealTimeSample(*angle, v);
  auto* empty = new CRow(kRealTimeFileName, "NONE", "", SignalTypes::LINK_MODEL_BASED, 1);
  empty->componentsStored = 1;
  ASSERT_TRUE(engine.Table().AddSignal(angle));
  ASSERT_TRUE(engine.Table().AddSignal(empty));
  rows.Update(engine);
  ASSERT_EQ(rows.Rows().size(), 3u);
  EXPECT_EQ(rows.Rows()[1].cells[2], "KNEE");
  EXPECT_EQ(rows.Rows()[1].cells[1], "PROCESSED");
  EXPECT_EQ(rows.Rows()[1].cells[3], "     10");
  EXPECT_EQ(rows.Rows()[1].cells[5], "     30");
  EXPECT_EQ(rows.Rows()[2].cells[3], kNoDataText);
  rows.showPipelineData = false;
  rows.Update(engine);
  EXPECT_EQ(rows.Rows().size(), 1u);
}

// The rows are made from a copy of the frame: what the engine does after the copy (the next
// frame, a reset that frees its records) changes nothing in them.
TEST(LiveDataRows, RowsComeFromACopyOfTheFrame) {
  CRealTimeEngine engine;
  CLiveDataRows rows;
  LiveDataSnapshot snapshot;
  engine.currentTargets.records = {Target("LASI", 1.5f, 2, 3), Target("RASI", 4, 5, 6)};
  engine.currentAnalogs.records = {Analog("FZ1", 7)};
  engine.NumberFrame(0.5);
  ASSERT_TRUE(rows.TakeSnapshot(engine, snapshot));
  engine.currentTargets.records = {Target("LASI", 9, 9, 9)};
  engine.currentTargets.records.shrink_to_fit();
  engine.currentAnalogs.records.clear();
  engine.currentAnalogs.records.shrink_to_fit();
  rows.Update(snapshot);
  EXPECT_EQ(rows.TimeText(), "Time: 0.500");
  EXPECT_EQ(Column(rows, 2), (std::vector<std::string>{"LASI", "RASI", "FZ1"}));
  EXPECT_EQ(Column(rows, 3), (std::vector<std::string>{"    1.5", "      4", "      7"}));
  // A copy of a reset engine starts the rows anew; paused, nothing is copied.
  engine.Reset();
  ASSERT_TRUE(rows.TakeSnapshot(engine, snapshot));
  rows.Update(snapshot);
  EXPECT_TRUE(rows.Rows().empty());
  rows.paused = true;
  EXPECT_FALSE(rows.TakeSnapshot(engine, snapshot));
}

TEST(LiveDataRows, TheRowsAreCapped) {
  CRealTimeEngine engine;
  CLiveDataRows rows;
  for (size_t k = 0; k < CLiveDataRows::kMaxRows + 10; ++k)
    engine.currentTargets.records.push_back(Target("T" + std::to_string(100000 + k), 1, 1, 1));
  rows.Update(engine);
  EXPECT_EQ(rows.Rows().size(), CLiveDataRows::kMaxRows);
  rows.Update(engine);
  EXPECT_EQ(rows.Rows().size(), CLiveDataRows::kMaxRows);
}

// Hours of a stream whose markers come and go under names of their own (unlabelled markers named
// by their tracks): once the rows are full, those of names the frame does not hold make room, and
// a marker that comes after thousands of others has its row.
TEST(LiveDataRows, NamesOfALongStreamMakeRoomForNewOnes) {
  CRealTimeEngine engine;
  CLiveDataRows rows;
  for (size_t k = 0; k < CLiveDataRows::kMaxRows + 500; ++k) {
    engine.currentTargets.records = {Target("M", 1, 1, 1), Target("*" + std::to_string(k), 2, 2, 2)};
    rows.Update(engine);
    ASSERT_LE(rows.Rows().size(), CLiveDataRows::kMaxRows);
  }
  engine.currentTargets.records = {Target("M", 1, 1, 1), Target("RTOE", 3, 3, 3)};
  engine.currentAnalogs.records = {Analog("FZ1", 7)};
  rows.Update(engine);
  // The tracks since the rows were last full (in name order, "*" before the letters), then M,
  // RTOE and the channel.
  const std::vector<std::string> names = Column(rows, 2), values = Column(rows, 3);
  ASSERT_GE(names.size(), 3u);
  EXPECT_LT(names.size(), 600u);
  EXPECT_EQ(std::vector<std::string>(names.end() - 3, names.end()), (std::vector<std::string>{"M", "RTOE", "FZ1"}));
  EXPECT_EQ(std::vector<std::string>(values.end() - 3, values.end()),
            (std::vector<std::string>{"      1", "      3", "      7"}));
}

}  // namespace
}  // namespace kw::realtime
