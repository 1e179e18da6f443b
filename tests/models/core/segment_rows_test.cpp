#include "models/core/segment_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "data/text_fold.h"

namespace {

void Unshaped(CRow&, size_t, size_t) {}

// Segments whose names differ only in letter case share each row (the table holds one row of an
// identity), whatever their order; a row the table holds already is found, not made; every row is
// the one a lookup by name finds, and the new ones have room for their samples.
TEST(SegmentSignalRows, SegmentsOfOneNameShareTheirRowsAndTheTableHoldsEachOnce) {
  CDataTable table;
  ZIdCapDataFile file;
  file.m_pDataTable = &table;
  file.m_FileName = "/trials/a long folder name of the trials/walk.c3d";
  file.m_FrameCount = 7;
  file.m_PointRate = 100.0f;
  table.AddFileEntry(file.m_FileName);
  ASSERT_TRUE(table.AddSignal(new CRow(file.m_FileName, "CGPos", "shank", SignalTypes::KINETIC_KINEMATIC, 1)));
  const std::vector<std::string> segments = {"Thigh", "SHANK", "thigh", "Foot", "Shank", "THIGH", "Pelvis", "foot"};
  const std::vector<const char*> quantities = {"AngVel", "CGPos", "SegResidual"};
  const std::vector<size_t> room = {3, 3, 1};
  const kw::models::SegmentSignalRows rows(file, segments, quantities, Unshaped, room);
  const auto sameName = [](const std::string& a, const std::string& b) { return kw::data::CompareLowerFold(a, b) == 0; };
  for (size_t s = 0; s < segments.size(); ++s) {
    for (size_t q = 0; q < quantities.size(); ++q) {
      SCOPED_TRACE(segments[s] + " " + quantities[q]);
      const CRow* row = rows.At(s, q);
      ASSERT_NE(row, nullptr);
      EXPECT_EQ(row, table.FindSignal(file.m_FileName, quantities[q], SignalTypes::KINETIC_KINEMATIC, true, segments[s]));
      const bool held = q == 1 && sameName(segments[s], "shank");
      EXPECT_EQ(rows.Made(s, q), !held);
      if (!held) {
        EXPECT_EQ(row->rate, 100.0f);
        EXPECT_GE(row->samples.capacity(), room[q] * 7);
        EXPECT_TRUE(row->samples.empty());
      }
      for (size_t t = 0; t < s; ++t) {
        for (size_t p = 0; p < quantities.size(); ++p) EXPECT_EQ(row == rows.At(t, p), p == q && sameName(segments[s], segments[t]));
      }
    }
  }
  EXPECT_FALSE(rows.Separate());
  int32_t entry = 0;
  ASSERT_TRUE(table.FindFileEntry(file.m_FileName, entry));
  const auto* slot = table.FileEntries[static_cast<size_t>(entry)]->Slot(SignalTypes::KINETIC_KINEMATIC);
  ASSERT_NE(slot, nullptr);
  // Four names of three quantities.
  EXPECT_EQ(slot->size(), 12u);
  EXPECT_TRUE(std::is_sorted(slot->begin(), slot->end(),
                             [](const auto& a, const auto& b) { return CompareRowIdentity(*a, *b) < 0; }));
}

}  // namespace
