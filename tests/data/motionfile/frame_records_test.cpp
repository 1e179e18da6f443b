// The live-frame records: names cut to the record's room, a frame sorted once by trimmed,
// case-folded name with one record per name, the lookups, and the XML form with its name escaped.
#include "data/motionfile/frame_records.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TargetDataV2 Record(const std::string& name, float x, uint8_t valid = 1) {
  TargetDataV2 record;
  record.SetName(name);
  record.x = x;
  record.y = 2 * x;
  record.z = 3 * x;
  record.valid = valid;
  return record;
}

TEST(FrameRecords, NamesAreCutToTheRecordsRoom) {
  TargetDataV2 record;
  record.SetName(std::string(2000, 'a'));
  EXPECT_EQ(record.GetName().size(), 1023u);
  record.SetName("RASI");
  EXPECT_EQ(record.GetName(), "RASI");
}

TEST(FrameRecords, AFrameIsSortedOnceByNameAndSearchedByName) {
  TargetFrameV2 frame;
  frame.records = {Record(" rasi ", 1), Record("LASI", 2), Record("RASI", 3), Record("GAP", 4, 0)};
  frame.sorted = false;
  int32_t index = -1;
  ASSERT_TRUE(frame.FindTargetIndex("lasi", index));  // sorts first
  EXPECT_TRUE(frame.sorted);
  ASSERT_EQ(frame.records.size(), 3u);  // one record per name
  EXPECT_EQ(frame.records[0].GetName(), "GAP");
  EXPECT_EQ(frame.records[2].GetName(), "rasi");  // trimmed
  EXPECT_EQ(index, 1);
  EXPECT_FALSE(frame.FindTargetIndex("MISSING", index));
  EXPECT_EQ(index, 2);  // where it would go

  const struct {
    const char* name;
    bool found;
    float x;
  } lookups[] = {{" RASI", true, 1}, {"lasi", true, 2}, {"GAP", false, -999999}, {"NONE", false, -999999}};
  for (const auto& l : lookups) {
    float x = 0, y = 0, z = 0;
    EXPECT_EQ(FindTargetPosition(l.name, frame, x, y, z), l.found) << l.name;
    EXPECT_EQ(x, l.x) << l.name;
  }

  AnalogFrameV2 analogs;
  analogs.records.resize(2);
  analogs.records[0].SetName("EMG1");
  analogs.records[0].value = 0.5f;
  analogs.records[1].SetName("EMG1");
  analogs.records[1].value = 9.0f;
  float value = -1.0f;
  EXPECT_TRUE(FindAnalogValue(" emg1 ", analogs, value));
  EXPECT_EQ(value, 0.5f);  // the first of the name
  EXPECT_FALSE(FindAnalogValue("EMG2", analogs, value));
  EXPECT_EQ(value, 0.5f);
}

TEST(FrameRecords, TheXmlFormEscapesTheName) {
  TargetDataV2 record = Record("<a&b>", 1.5f);
  std::ostringstream out;
  record.WriteXml(out, 2, 1);
  const std::string text = out.str();
  EXPECT_NE(text.find("<name>&lt;a&amp;b&gt;</name>"), std::string::npos) << text;
  EXPECT_EQ(text.find("<a&b>"), std::string::npos);
  EXPECT_EQ(text.rfind("  <", 0), 0u);  // indented one level of two blanks
}

}  // namespace
