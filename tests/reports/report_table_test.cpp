#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "reports/report_table.h"

namespace {

std::unique_ptr<CKSXReportTableCells> Cells(int rows, int columns) {
  auto table = std::make_unique<CKSXReportTableCells>();
  table->SetRowCount(rows);
  table->SetColumnCount(columns);
  return table;
}

std::vector<std::pair<int, int>> Starts(const CKSXReportTable& table) {
  std::vector<std::pair<int, int>> starts;
  for (const auto& area : table.areas) starts.emplace_back(area->column, area->row);
  return starts;
}

TEST(ReportTable, FontAndCellDefaults) {
  const CFontItem font;
  EXPECT_FALSE(font.bold || font.italic || font.underline || font.centerVertically);
  EXPECT_TRUE(font.alignTop);
  EXPECT_EQ(font.alignment, 0);
  EXPECT_EQ(font.color, 0u);
  EXPECT_EQ(font.faceName, "Arial");
  EXPECT_EQ(font.size, 14);
  const ReportCellFormat format;
  EXPECT_EQ(format.font, font);
  EXPECT_TRUE(format.source.empty() && format.components.empty());
  EXPECT_FALSE(format.literal);
}

TEST(ReportTable, PlacingReplacingAndRefusingAreas) {
  auto table = Cells(4, 4);
  const ReportCellFormat format;
  EXPECT_EQ(table->InsertArea(2, 2, 1, 1, std::make_unique<CKSXReportTableCells>()), 1);
  // The same start cell replaces; a cell inside that is not its start is refused.
  EXPECT_EQ(table->InsertArea(2, 2, 0, 0, std::make_unique<CKSXReportTableCells>()), 2);
  EXPECT_EQ(table->FindArea(2, 2, 1, 1), nullptr);
  EXPECT_NE(table->FindArea(2, 2, 0, 0), nullptr);
  ASSERT_EQ(table->InsertArea(2, 2, 1, 1, std::make_unique<CKSXReportTableCells>()), 2);
  EXPECT_EQ(table->InsertArea(3, 3, 0, 0, std::make_unique<CKSXReportTableCells>()), 0);
  // A start cell shared with one area and an overlap with another is refused: nothing changes.
  ASSERT_EQ(table->InsertArea(1, 1, 0, 0, std::make_unique<CKSXReportTableCells>()), 1);
  EXPECT_EQ(table->InsertArea(1, 1, 1, 1, std::make_unique<CKSXReportTableCells>()), 0);
  EXPECT_EQ(table->areas.size(), 2u);
  // Leaving the table is refused.
  EXPECT_EQ(table->InsertArea(4, 4, 1, 0, std::make_unique<CKSXReportTableCells>()), 0);
  EXPECT_EQ(table->InsertArea(0, 1, 0, 0, std::make_unique<CKSXReportTableCells>()), 0);
  // AddCellArea answers true even when the placement was refused.
  EXPECT_TRUE(table->AddCellArea(3, 3, 0, 0, format));
  EXPECT_EQ(table->areas.size(), 2u);
}

// Positions and spans as a stored table may give them, up to the int limits (the sum of a row and
// its span once overflowed): areas past the table are refused, borders touch only cells inside it.
TEST(ReportTable, HugePositionsAndSpansNeverOverflow) {
  auto table = Cells(4, 4);
  EXPECT_EQ(table->InsertArea(2, 2, INT_MAX, 0, std::make_unique<CKSXReportTableCells>()), 0);
  EXPECT_EQ(table->InsertArea(INT_MAX, INT_MAX, INT_MAX, INT_MAX, std::make_unique<CKSXReportTableCells>()), 0);
  CKSXReportTableCellBorder borders;
  borders.SetRowCount(4);
  borders.SetColumnCount(4);
  borders.SetAreaBorders(1, 0, 436207617, 2063597568, true, true, true, true, 1);
  borders.SetAreaBorders(INT_MAX, INT_MAX, INT_MAX, INT_MAX, true, true, true, true, 1);
  borders.SetAreaBorders(INT_MIN, INT_MIN, INT_MIN, INT_MIN, true, true, true, true, 1);
  EXPECT_TRUE(borders.areas.empty());
  // An area from row 3 reaching far below the table borders its top and the cell above it only.
  borders.SetAreaBorders(2, 0, 3, INT_MAX, true, false, false, false, 1);
  ASSERT_EQ(borders.areas.size(), 2u);
  EXPECT_EQ(Starts(borders), (std::vector<std::pair<int, int>>{{2, 2}, {2, 3}}));
}

TEST(ReportTable, AreasStaySortedByColumnThenRow) {
  auto table = Cells(5, 5);
  const ReportCellFormat format;
  for (auto [c, r] : std::vector<std::pair<int, int>>{{3, 1}, {1, 4}, {1, 2}, {2, 5}, {3, 3}})
    table->AddCellArea(c, r, 0, 0, format);
  EXPECT_EQ(Starts(*table), (std::vector<std::pair<int, int>>{{1, 2}, {1, 4}, {2, 5}, {3, 1}, {3, 3}}));
}

TEST(ReportTable, ShrinkingDropsAreasThatEndBeyond) {
  auto table = Cells(4, 4);
  const ReportCellFormat format;
  table->AddCellArea(1, 3, 0, 1, format);
  table->AddCellArea(2, 3, 0, 0, format);
  table->SetRowCount(3);
  EXPECT_EQ(Starts(*table), (std::vector<std::pair<int, int>>{{2, 3}}));
}

TEST(ReportTable, CopiesKeepEveryArea) {
  auto table = Cells(3, 3);
  ReportCellFormat format;
  format.label = "Knee";
  table->AddCellArea(2, 1, 1, 0, format);
  CKSXReportTableCells copy;
  table->CopyTo(copy);
  ASSERT_EQ(copy.areas.size(), 1u);
  EXPECT_EQ(dynamic_cast<CKSXReportTableCells&>(*copy.areas[0]).format.label, "Knee");
  std::unique_ptr<CKSXReportTableCells> area;
  EXPECT_TRUE(table->GetAreaCopy(0, area));
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->columnSpan, 1);
  EXPECT_FALSE(table->GetAreaCopy(1, area));
  EXPECT_EQ(area, nullptr);
}

const CKSXReportTableCellBorder* Border(const CKSXReportTable& table, int c, int r) {
  return dynamic_cast<const CKSXReportTableCellBorder*>(table.FindArea(c, r, 0, 0));
}

TEST(ReportTable, BordersAreRecordedOnBothCellsOfAnEdge) {
  CKSXReportTable borders;
  borders.SetRowCount(4);
  borders.SetColumnCount(4);
  // The top of the area at columns 2-3, rows 2-3.
  borders.SetAreaBorders(2, 1, 2, 1, true, false, false, false, 1);
  for (int c : {2, 3}) {
    ASSERT_NE(Border(borders, c, 2), nullptr) << c;
    EXPECT_EQ(Border(borders, c, 2)->topBorder, 1);
    ASSERT_NE(Border(borders, c, 1), nullptr) << c;
    EXPECT_EQ(Border(borders, c, 1)->bottomBorder, 1);
  }
  EXPECT_EQ(borders.areas.size(), 4u);
  bool top = false, bottom = true, left = true, right = true;
  borders.GetAreaBorders(2, 2, 1, 1, top, bottom, left, right);
  EXPECT_TRUE(top);
  EXPECT_FALSE(bottom || left || right);
  // Clearing it again removes the records whose four flags became 0.
  borders.SetAreaBorders(2, 1, 2, 1, true, false, false, false, 0);
  EXPECT_TRUE(borders.areas.empty());
  // An area in row 1 and column 1 skips the ring outside the table.
  borders.SetAreaBorders(1, 0, 1, 0, true, true, true, true, 1);
  EXPECT_EQ(borders.areas.size(), 3u);  // the cell, the one right of it and the one below
  ASSERT_NE(Border(borders, 2, 1), nullptr);
  EXPECT_EQ(Border(borders, 2, 1)->leftBorder, 1);
  // An area none of whose cells has a record has no side bordered.
  borders.GetAreaBorders(3, 3, 1, 1, top, bottom, left, right);
  EXPECT_FALSE(top || bottom || left || right);

  CKSXReportTableCellBorder copy;
  copy.CopyFrom(borders);
  EXPECT_EQ(copy.areas.size(), borders.areas.size());
}

}  // namespace
