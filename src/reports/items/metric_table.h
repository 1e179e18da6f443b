// The metric table of a report page: a title over a grid of cells, each a label, the values of a
// METRIC signal of one file or of every file of a set, or a named metric of a link model, with its
// own font; border lines per grid cell. Drawn onto the report surface and exported as
// tab-separated text. Cell texts are worked out from the workspace at every use.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "reports/report_item.h"
#include "reports/report_table.h"

class CRow;
class RecordIo;

class CTextItem : public CReportItem, public CInteractiveGraphViewItem {
  KW_DECLARE_DYNCREATE(CTextItem);

 public:
  CTextItem();

  // --- CReportItem ---
  void RefreshData() override {}
  bool SerializeRaw(CRawStream& stream) override;
  void Serialize(CArchive& ar) override;
  void SerializeTemplateRaw(CRawStream& stream) override;
  void SerializeTemplate(CArchive& ar) override;
  // Both flavours; reportTemplate adds the page offset when reading.
  void SerializeRecords(RecordIo& io, bool reportTemplate);

  // --- Page item ---
  void AppendListRows(std::vector<ListRow>& rows) override;
  void CloneToPage(std::unique_ptr<CInteractiveGraphViewItem>& out, int32_t targetPage) override;
  // The source of every cell (and of the legacy list), in table order.
  void GetFileTags(std::vector<std::string>& tags) override;
  void ReplaceFileTag(const std::string& oldTag, const std::string& newTag) override;
  void Draw(kw::reports::ReportSurface& surface, bool layoutEditing, int32_t zoomPercent) override;

  // Counts are kept within 1..1000; a new row or column takes the line that bordered the old edge.
  void SetRowCount(int32_t count);
  void SetColumnCount(int32_t count);
  // Places a cell (column and row from 1); false when it leaves the table or overlaps another.
  bool AddCell(int32_t column, int32_t row, int32_t columnSpan, int32_t rowSpan, const ReportCellContent& content);
  void SetBorders(int32_t column, int32_t row, bool top, bool bottom, bool left, bool right);

  // The table as text: one line per row, every field followed by a tab, lines ended with CR LF.
  // A field's tabs and line ends are blanks (kw::core::AppendNameCell), each such field's warning,
  // naming path, added to warnings when given.
  std::string ExportTableText(const std::string& path = {}, std::vector<std::string>* warnings = nullptr) const;
  // Writes ExportTableText to the path; false when the file cannot be written.
  bool ExportMetricTable(const std::string& path, std::vector<std::string>* warnings = nullptr) const;

  std::string title;
  int32_t rowCount = 1;
  int32_t columnCount = 1;
  CKSXReportTableCells cells;
  CKSXReportTableCellBorder borders;
  std::vector<ReportCellContent> legacyList;
};

namespace kw::reports::items {
inline constexpr int32_t kMaximumTableCount = 1000;
// The text of one cell from the workspace.
std::string GetReportCellText(const ReportCellContent& content);
std::string FormatSignalValues(const std::string& components, int32_t precision, const CRow& signal);
// The component indices a components text selects among count components (negative ones dropped).
std::vector<int32_t> ParseComponentIndices(const std::string& text, int32_t count);
}  // namespace kw::reports::items
