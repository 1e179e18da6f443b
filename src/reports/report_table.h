// Report tables: the grid of a text and table item in which rectangular areas of cells carry a
// cell format, and the border grid in which single cells carry their four border flags; and the
// font description CFontItem that cell formats, graphs, balloons and images share.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "reports/report_surface.h"

// The font of a report item: size -1 SMALL, -2 NORMAL, -3 LARGE, -4 HUGE (multiples of the
// caller's base height), a positive size is size × base / 7.
struct CFontItem {
  // The largest size in points: a text the height of a page. A larger one overflows the measures
  // of the text it draws.
  static constexpr int32_t kLargestPoints = 1000;
  // True for a size a font holds: a code from -4 to -1, or up to kLargestPoints. Every reader of a
  // stored item's font refuses the file on another.
  static constexpr bool Holds(int32_t size) { return size >= -4 && size <= kLargestPoints; }
  // Why a stored size is refused, naming the item, the size and what a font holds; empty for a
  // size it holds.
  static std::string SizeRefusal(const std::string& item, int32_t size);

  bool bold = false;
  bool italic = false;
  bool underline = false;
  int32_t alignment = 0;  // 0 left, 1 centred, 2 right
  bool alignTop = true;
  bool centerVertically = false;
  kw::reports::ColorRef color = 0;
  std::string faceName = "Arial";
  int32_t size = 14;
  bool operator==(const CFontItem&) const = default;
};

// The content format of an area of cells: the item that owns the table fills and reads the texts.
struct ReportCellFormat {
  CFontItem font;
  std::string source;
  std::string folder;
  std::string signalName;
  std::string extraText;
  std::string label;
  std::string modelMetric;
  std::string components;
  int32_t precision = 3;
  bool literal = false;
  bool operator==(const ReportCellFormat&) const = default;
};
using ReportCellContent = ReportCellFormat;

// One node class in two roles: a table (position fields 0) and an area of a table (rows and
// columns from 1; spans count the further rows and columns). A table owns its areas and keeps
// them sorted by column, then row; no two areas overlap.
class CKSXReportTable {
 public:
  CKSXReportTable() = default;
  virtual ~CKSXReportTable() = default;
  CKSXReportTable(const CKSXReportTable&) = delete;
  CKSXReportTable& operator=(const CKSXReportTable&) = delete;

  // A smaller count destroys the areas that end beyond it.
  void SetRowCount(int32_t count);
  void SetColumnCount(int32_t count);
  // The area with exactly these four values; null when none or when they do not fit the table.
  CKSXReportTable* FindArea(int32_t column, int32_t row, int32_t columnSpan, int32_t rowSpan) const;
  // Places the node: 1 inserted, 2 replaced the area starting at the same cell, 0 refused (the
  // node is destroyed then): it leaves the table or overlaps an area that starts elsewhere.
  int InsertArea(int32_t column, int32_t row, int32_t columnSpan, int32_t rowSpan,
                 std::unique_ptr<CKSXReportTable> area);
  void RemoveArea(int32_t column, int32_t row, int32_t columnSpan, int32_t rowSpan);
  // A cell area with the table's counts and a copy of the format, placed with InsertArea; true
  // whatever InsertArea answered.
  bool AddCellArea(int32_t column, int32_t row, int32_t columnSpan, int32_t rowSpan, const ReportCellFormat& format);
  // Writes value into the border records of the area's edge cells and of the cells facing them,
  // so that an edge is recorded on both cells that share it; records left with no side set go.
  bool SetAreaBorders(int32_t column, int32_t columnSpan, int32_t row, int32_t rowSpan, bool top, bool bottom,
                      bool left, bool right, int32_t value);
  // Each flag true when the whole side of the area is bordered.
  bool GetAreaBorders(int32_t column, int32_t row, int32_t columnSpan, int32_t rowSpan, bool& top, bool& bottom,
                      bool& left, bool& right) const;

  int32_t row = 0;
  int32_t column = 0;
  int32_t rowSpan = 0;
  int32_t columnSpan = 0;
  std::vector<std::unique_ptr<CKSXReportTable>> areas;
  int32_t rowCount = 0;
  int32_t columnCount = 0;

 protected:
  bool Fits(int32_t column, int32_t row, int32_t columnSpan, int32_t rowSpan) const;
};

class CKSXReportTableCells : public CKSXReportTable {
 public:
  ReportCellFormat format;

  // Copies counts, position and format, then one cell area per area of this table into a
  // destination that holds no areas.
  void CopyTo(CKSXReportTableCells& destination) const;
  // A copy of the area at the index; false, with the destination null, outside the list.
  bool GetAreaCopy(size_t index, std::unique_ptr<CKSXReportTableCells>& destination) const;
};

class CKSXReportTableCellBorder : public CKSXReportTable {
 public:
  int32_t topBorder = 0;
  int32_t bottomBorder = 0;
  int32_t leftBorder = 0;
  int32_t rightBorder = 0;

  // Copies counts, position and flags, then sets the borders of every area of the source.
  void CopyFrom(const CKSXReportTable& source);
};
