/*
 * Keeps rectangular areas in a grid and, on top of that, cell formats and cell borders. InsertArea
 * is the gate for new areas: it checks the bounds with Fits, refuses collisions and keeps the
 * order, and both AddCellArea and SetAreaBorders place their nodes through it. Border records are
 * areas of span 0, found again through FindArea and removed once all their sides are 0. The row
 * and column counts must be set before areas or borders are added, because whatever lies outside
 * them is refused or skipped; both copy methods depend on that order.
 */
#include "reports/report_table.h"

#include <algorithm>
#include <string>

// Size 0 passes Holds as well, so it gives an empty text; -5 and 1001 are refused.
std::string CFontItem::SizeRefusal(const std::string& item, int32_t size) {
  if (Holds(size)) return std::string();
  return "the font size " + std::to_string(size) + " of " + item + " is neither a size code from -4 to -1 nor a size of at most " +
         std::to_string(kLargestPoints) + " points";
}

namespace {
// Spans count further cells, so both ends are inclusive: column 2 with span 1 covers 2 and 3,
// meets an area starting at 3 and misses one starting at 4.
bool Overlaps(const CKSXReportTable& area, int32_t column, int32_t row, int32_t columnSpan, int32_t rowSpan) {
  const bool columns = area.column <= column + columnSpan && column <= area.column + area.columnSpan;
  const bool rows = area.row <= row + rowSpan && row <= area.row + area.rowSpan;
  return columns && rows;
}

// The border record of a single cell of the border table; null when there is none.
CKSXReportTableCellBorder* BorderRecordAt(const CKSXReportTable& table, int32_t column, int32_t row) {
  // FindArea gives null for a cell outside the table, and the cast gives null for that and for an
  // area of another class, so callers need a single test.
  return dynamic_cast<CKSXReportTableCellBorder*>(table.FindArea(column, row, 0, 0));
}
}  // namespace

bool CKSXReportTable::Fits(int32_t c, int32_t r, int32_t cs, int32_t rs) const {
  // The sums run in 64 bits so that a large start plus a large span cannot wrap round and pass.
  // With 4 columns, column 3 fits with span 1 but not with span 2.
  return c >= 1 && r >= 1 && cs >= 0 && rs >= 0 && int64_t{c} + cs <= columnCount && int64_t{r} + rs <= rowCount;
}

// An area crossing the new end is destroyed whole, not cut: one on rows 3 to 5 goes when the count
// drops to 4. Pointers obtained from FindArea to such areas are then dangling.
void CKSXReportTable::SetRowCount(int32_t count) {
  if (count < rowCount) {
    std::erase_if(areas, [count](const std::unique_ptr<CKSXReportTable>& area) { return area->row + area->rowSpan > count; });
  }
  rowCount = count;
}

void CKSXReportTable::SetColumnCount(int32_t count) {
  if (count < columnCount) {
    std::erase_if(areas, [count](const std::unique_ptr<CKSXReportTable>& area) {
      return area->column + area->columnSpan > count;
    });
  }
  columnCount = count;
}

// A cell that merely lies inside a larger area is not found; the start and both spans must match.
// The table keeps ownership of the result.
CKSXReportTable* CKSXReportTable::FindArea(int32_t c, int32_t r, int32_t cs, int32_t rs) const {
  if (!Fits(c, r, cs, rs)) return nullptr;
  for (const auto& area : areas) {
    if (area->column == c && area->row == r && area->columnSpan == cs && area->rowSpan == rs) return area.get();
  }
  return nullptr;
}

int CKSXReportTable::InsertArea(int32_t c, int32_t r, int32_t cs, int32_t rs, std::unique_ptr<CKSXReportTable> area) {
  if (!area || !Fits(c, r, cs, rs)) return 0;
  area->column = c;
  area->row = r;
  area->columnSpan = cs;
  area->rowSpan = rs;
  std::ptrdiff_t replace = -1;
  for (size_t i = 0; i < areas.size(); ++i) {
    const CKSXReportTable& other = *areas[i];
    if (!Overlaps(other, c, r, cs, rs)) continue;
    // The scan goes on after a match, since the new area may start where one area does and still
    // run into another. It is then refused and the old area stays.
    if (other.column != c || other.row != r) return 0;
    replace = static_cast<std::ptrdiff_t>(i);
  }
  if (replace >= 0) {
    // Equal column and row mean an equal sort position, so the replacement can take the slot even
    // if its spans differ.
    areas[static_cast<size_t>(replace)] = std::move(area);
    return 2;
  }
  // Finds the first area that sorts after the new one: column 2, row 1 goes between column 1, row
  // 4 and column 2, row 3.
  auto after = std::find_if(areas.begin(), areas.end(), [c, r](const std::unique_ptr<CKSXReportTable>& other) {
    return other->column > c || (other->column == c && other->row >= r);
  });
  areas.insert(after, std::move(area));
  return 1;
}

void CKSXReportTable::RemoveArea(int32_t c, int32_t r, int32_t cs, int32_t rs) {
  std::erase_if(areas, [=](const std::unique_ptr<CKSXReportTable>& area) {
    return area->column == c && area->row == r && area->columnSpan == cs && area->rowSpan == rs;
  });
}

// Since a refusal does not show in the result, a caller that needs to know can look for the area
// with FindArea.
bool CKSXReportTable::AddCellArea(int32_t c, int32_t r, int32_t cs, int32_t rs, const ReportCellFormat& format) {
  auto cells = std::make_unique<CKSXReportTableCells>();
  cells->rowCount = rowCount;
  cells->columnCount = columnCount;
  cells->format = format;
  InsertArea(c, r, cs, rs, std::move(cells));
  return true;
}

// Here each span follows its own position, unlike in the other methods, which take column, row and
// then the spans. A side whose flag is false keeps its value, and value 0 erases the flagged
// sides. For columns 2 to 3 of row 2 with only left set and value 1, cell (2,2) gets leftBorder 1
// and cell (1,2) gets rightBorder 1.
bool CKSXReportTable::SetAreaBorders(int32_t c, int32_t cs, int32_t r, int32_t rs, bool top, bool bottom, bool left,
                                     bool right, int32_t value) {
  // Edges a cell beyond either side of the area: in 64 bits, so that no position or span a stored
  // table gives can overflow; the cells visited stay inside the table.
  const int64_t c0 = c;
  const int64_t c1 = c0 + cs;
  const int64_t r0 = r;
  const int64_t r1 = r0 + rs;
  // One spare record is carried from cell to cell and moved into the table only once a side is
  // set; the next cell without a record then allocates a new one.
  std::unique_ptr<CKSXReportTableCellBorder> prepared;
  for (int32_t col = static_cast<int32_t>(std::max<int64_t>(c0 - 1, 1));
       col <= std::min<int64_t>(c1 + 1, columnCount); ++col) {
    for (int32_t rw = static_cast<int32_t>(std::max<int64_t>(r0 - 1, 1));
         rw <= std::min<int64_t>(r1 + 1, rowCount); ++rw) {
      // Inner cells touch no edge of the area, and diagonal neighbours share no side with it.
      const bool inside = col > c0 && col < c1 && rw > r0 && rw < r1;
      const bool corner = (col == c0 - 1 || col == c1 + 1) && (rw == r0 - 1 || rw == r1 + 1);
      if (inside || corner) continue;
      CKSXReportTableCellBorder* existing = BorderRecordAt(*this, col, rw);
      CKSXReportTableCellBorder* record = existing;
      if (record == nullptr) {
        if (!prepared) prepared = std::make_unique<CKSXReportTableCellBorder>();
        record = prepared.get();
      }
      bool written = false;
      auto set = [&](bool flag, int32_t& field) {
        if (!flag) return;
        field = value;
        written = true;
      };
      if (rw >= r0 && rw <= r1) {
        // These tests are not exclusive: with span 0 the same cell is first and last column and
        // takes both sides.
        if (col == c0) set(left, record->leftBorder);
        if (col == c1) set(right, record->rightBorder);
        if (col == c0 - 1) set(left, record->rightBorder);
        if (col == c1 + 1) set(right, record->leftBorder);
      }
      if (col >= c0 && col <= c1) {
        if (rw == r0) set(top, record->topBorder);
        if (rw == r1) set(bottom, record->bottomBorder);
        if (rw == r0 - 1) set(top, record->bottomBorder);
        if (rw == r1 + 1) set(bottom, record->topBorder);
      }
      if (!written) continue;
      const bool empty = record->topBorder == 0 && record->bottomBorder == 0 && record->leftBorder == 0 &&
                         record->rightBorder == 0;
      if (existing != nullptr) {
        // This destroys the node that existing and record point to, so neither may be read after
        // it.
        if (empty) RemoveArea(col, rw, 0, 0);
      } else if (empty) {
        // nothing to record: the prepared record serves the next cell
        prepared->topBorder = prepared->bottomBorder = prepared->leftBorder = prepared->rightBorder = 0;
      } else {
        InsertArea(col, rw, 0, 0, std::move(prepared));
      }
    }
  }
  return true;
}

bool CKSXReportTable::GetAreaBorders(int32_t c, int32_t r, int32_t cs, int32_t rs, bool& top, bool& bottom,
                                     bool& left, bool& right) const {
  // Each flag starts true and falls at the first edge cell whose record is missing or has that
  // side at 0. Only the area's own cells are read, which works because SetAreaBorders writes both
  // sides of a shared edge. The return value is true in every case.
  top = bottom = left = right = true;
  const int64_t lastColumn = int64_t{c} + cs;
  const int64_t lastRow = int64_t{r} + rs;
  for (int64_t col = c; col <= lastColumn; ++col) {
    for (int64_t rw = r; rw <= lastRow; ++rw) {
      const bool onTop = rw == r;
      const bool onBottom = rw == lastRow;
      const bool onLeft = col == c;
      const bool onRight = col == lastColumn;
      if (!onTop && !onBottom && !onLeft && !onRight) continue;
      const CKSXReportTableCellBorder* record =
          BorderRecordAt(*this, static_cast<int32_t>(col), static_cast<int32_t>(rw));
      if (onTop) top = top && record != nullptr && record->topBorder != 0;
      if (onBottom) bottom = bottom && record != nullptr && record->bottomBorder != 0;
      if (onLeft) left = left && record != nullptr && record->leftBorder != 0;
      if (onRight) right = right && record != nullptr && record->rightBorder != 0;
    }
  }
  return true;
}

// The counts have to be copied before the areas, because AddCellArea checks each one against the
// destination's counts. Areas nested inside an area are not carried over, and an area of another
// class arrives as a cell area with the default format.
void CKSXReportTableCells::CopyTo(CKSXReportTableCells& destination) const {
  destination.rowCount = rowCount;
  destination.columnCount = columnCount;
  destination.row = row;
  destination.column = column;
  destination.rowSpan = rowSpan;
  destination.columnSpan = columnSpan;
  destination.format = format;
  for (const auto& area : areas) {
    const auto* cells = dynamic_cast<const CKSXReportTableCells*>(area.get());
    destination.AddCellArea(area->column, area->row, area->columnSpan, area->rowSpan,
                            cells != nullptr ? cells->format : ReportCellFormat());
  }
}

// An area that is not a CKSXReportTableCells is treated like an index outside the list.
bool CKSXReportTableCells::GetAreaCopy(size_t index, std::unique_ptr<CKSXReportTableCells>& destination) const {
  const auto* cells = index < areas.size() ? dynamic_cast<const CKSXReportTableCells*>(areas[index].get()) : nullptr;
  if (cells == nullptr) {
    destination.reset();
    return false;
  }
  destination = std::make_unique<CKSXReportTableCells>();
  cells->CopyTo(*destination);
  return true;
}

// The node's own flags change only if the source is itself a border node; otherwise they keep
// their values.
void CKSXReportTableCellBorder::CopyFrom(const CKSXReportTable& source) {
  rowCount = source.rowCount;
  columnCount = source.columnCount;
  row = source.row;
  column = source.column;
  rowSpan = source.rowSpan;
  columnSpan = source.columnSpan;
  if (const auto* border = dynamic_cast<const CKSXReportTableCellBorder*>(&source)) {
    topBorder = border->topBorder;
    bottomBorder = border->bottomBorder;
    leftBorder = border->leftBorder;
    rightBorder = border->rightBorder;
  }
  for (const auto& area : source.areas) {
    const auto* record = dynamic_cast<const CKSXReportTableCellBorder*>(area.get());
    if (record == nullptr) continue;
    // Nonzero sides are stored as 1 whatever their value was, and the facing cell is filled in
    // too: a source with only a right border on cell (2,3) also gives cell (3,3) a left border, if
    // the table has a third column.
    SetAreaBorders(area->column, area->columnSpan, area->row, area->rowSpan, record->topBorder != 0,
                   record->bottomBorder != 0, record->leftBorder != 0, record->rightBorder != 0, 1);
  }
}
