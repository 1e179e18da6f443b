/*
 * Implements a report table whose cells show fixed labels, metric values or results of link
 * models. Contents and lines are kept in two grids, cells and borders, which SetRowCount and
 * SetColumnCount resize together. A cell stores what to look up, not the result: GetReportCellText
 * finds the text anew at each draw and export, so both follow the data loaded at that moment.
 * SerializeRecords reads and writes this table and also turns the older two-column list into
 * cells, so that drawing and export deal with one layout.
 */
#include "reports/items/metric_table.h"

#include <algorithm>
#include <cmath>

#include "core/number_text.h"
#include "core/raw_stream.h"
#include "core/record_io.h"
#include "core/safe_write.h"
#include "core/strings.h"
#include "core/tab_cells.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "data/text_fold.h"
#include "reports/record_rows.h"
#include "reports/report_text.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/report_section.h"
#include "workspace/file_list.h"
#include "workspace/object_list.h"
#include "workspace/workspace_model.h"

using kw::reports::RecordRows;
using kw::reports::ReportSurface;

KW_IMPLEMENT_SERIAL(CTextItem, CInteractiveGraphViewItem, 1)

namespace {
constexpr int32_t kLayoutTag = 20040309;
constexpr int32_t kLegacyTag = 20010607;
constexpr float kNoData = -999999.0f;
// A cell or border entry takes at least four records.
constexpr uint64_t kMinimumEntryBytes = 40;

// Any word other than these two, the empty one included, gives -1.
int32_t SizeFromWord(const std::string& word) {
  if (word == "NORMAL") return -2;
  if (word == "LARGE") return -3;
  return -1;
}

std::string FormatValue(float value, int32_t precision) {
  // The exact comparison works because this whole number is held by a float without rounding.
  if (value == kNoData) return " [NO DATA] ";
  // A precision outside 0 to 7 means 8 decimals, so -1 and 9 give the same text.
  const int decimals = precision >= 0 && precision <= 7 ? precision : 8;
  return " " + kw::core::FormatFixed(static_cast<double>(value), decimals) + " ";
}

// The cast is unchecked: only areas of the cells grid may be passed, since those of the borders
// grid are of another type.
const ReportCellContent& ContentOf(const CKSXReportTable& area) {
  return static_cast<const CKSXReportTableCells&>(area).format;
}
}  // namespace

// ============================== Cell text ==============================

namespace kw::reports::items {

// Turns a choice such as "X+2" into zero-based indices in the order written, keeping repeats: with
// three components "Z+0+2" gives 2, 0, 2. Pieces that name no existing component are dropped
// without notice, so the result may be empty.
std::vector<int32_t> ParseComponentIndices(const std::string& text, int32_t count) {
  std::vector<int32_t> indices;
  if (text.empty() || text == "ALL COMPONENTS" || text == "ALL") {
    for (int32_t i = 0; i < count; ++i) indices.push_back(i);
    return indices;
  }
  std::vector<std::string> pieces;
  size_t start = 0;
  for (size_t plus; (plus = text.find('+', start)) != std::string::npos; start = plus + 1) {
    pieces.push_back(text.substr(start, plus - start));
  }
  pieces.push_back(text.substr(start));
  const bool lastEmpty = [&] {
    std::string last = pieces.back();
    TrimRightWhitespace(TrimLeftWhitespace(last));
    return last.empty();
  }();
  // A plus at the end is allowed: "0+1+" splits into "0", "1" and an empty piece, which is removed
  // here. A text of blanks alone leaves no pieces and so gives no indices, unlike an empty text,
  // which selects all components.
  if (lastEmpty) pieces.pop_back();
  for (std::string piece : pieces) {
    TrimRightWhitespace(TrimLeftWhitespace(piece));
    if (const std::optional<int32_t> value = kw::core::TypedWholeNumber(piece)) {
      // A negative index names no component.
      if (*value >= 0 && *value < count) indices.push_back(*value);
    } else if (kw::data::EqualsNoCase(piece, "X") && count >= 1) {
      indices.push_back(0);
    } else if (kw::data::EqualsNoCase(piece, "Y") && count >= 2) {
      // A letter counts only if the signal has that many components, so "Z" on a signal with two
      // is dropped.
      indices.push_back(1);
    } else if (kw::data::EqualsNoCase(piece, "Z") && count >= 3) {
      indices.push_back(2);
    }
  }
  return indices;
}

// Writes the chosen components of each frame, with commas between components and semicolons
// between frames. The choice is limited by componentsUsed, while the step from frame to frame is
// componentsStored.
std::string FormatSignalValues(const std::string& components, int32_t precision, const CRow& signal) {
  const std::vector<int32_t> indices = ParseComponentIndices(components, signal.componentsUsed);
  if (signal.samples.empty()) return " [NO DATA] ";
  // Keeps the division below from dividing by zero when no stored components are recorded.
  const int32_t stride = std::max<int32_t>(signal.componentsStored, 1);
  // The division drops an incomplete last frame: 7 samples with a stride of 3 make 2 frames.
  const int32_t frames = static_cast<int32_t>(signal.samples.size() / static_cast<size_t>(stride));
  std::string text;
  for (int32_t f = 1; f <= frames; ++f) {
    if (f > 1) text += ";";
    for (size_t k = 0; k < indices.size(); ++k) {
      // With a stride of 4 and the indices 0 and 2, frame 1 reads samples 0 and 2, and frame 2
      // reads samples 4 and 6.
      const size_t at = static_cast<size_t>(indices[k]) + static_cast<size_t>(f - 1) * static_cast<size_t>(stride);
      const float value = at < signal.samples.size() ? signal.samples[at] : kNoData;
      if (k > 0) text += ", ";
      text += FormatValue(value, precision);
    }
  }
  return text;
}

// The cases are tested in a fixed order: no source gives the label, then a model metric is looked
// up, then a signal. A literal cell shows the name itself instead of a value, but only when a
// source is set, because the label case comes first.
std::string GetReportCellText(const ReportCellContent& c) {
  if (c.source.empty()) return c.label;
  if (!c.modelMetric.empty()) {
    if (c.literal) return c.modelMetric;
    IWorkspaceLinkModel* model =
        g_pWorkspaceModelList != nullptr ? g_pWorkspaceModelList->FindWorkspaceModel(c.source) : nullptr;
    if (model == nullptr) return "No Link Model Found";
    std::string expression;
    double value = kNoData;
    // A failed lookup is turned into an empty expression, so that it takes the same path to the
    // no-data text as an empty result.
    if (!model->GetNamedMetric(c.modelMetric, expression, value)) expression.clear();
    if (expression.empty() || expression == "-1.#INF00") return " [NO DATA] ";
    // A leading apostrophe marks the result as text: "'Left" is shown as "Left", with no number
    // formatting and no blanks around it.
    if (expression[0] == '\'') return expression.substr(1);
    // The value passes through float first, so it is shown with the single precision that signal
    // values have.
    return " " + kw::core::FormatFixed(static_cast<double>(static_cast<float>(value)),
                                       c.precision >= 0 && c.precision <= 7 ? c.precision : 8) +
           " ";
  }
  if (c.literal) return c.signalName;
  if (g_pDataTable == nullptr) return std::string();
  // The source is tried as a single file's name first; only if that finds no metric is it taken as
  // the name of a file set.
  if (const CRow* row = g_pDataTable->FindSignal(c.source, c.signalName, SignalTypes::METRIC, true, c.folder))
    return FormatSignalValues(c.components, c.precision, *row);
  const std::string fileSet = c.source == "ALL_FILES" ? std::string() : c.source;
  std::string text;
  if (g_pObjList == nullptr) return text;
  for (int32_t i = 0; i < g_pObjList->GetSize(); ++i) {
    const auto* file = dynamic_cast<const ZIdCapDataFile*>(g_pObjList->GetAt(i));
    if (file == nullptr || IsCalibrationFile(file) || !file->IsInFileSet(fileSet)) continue;
    // The separator goes in before the lookup. Once there is some text, a file without the metric
    // therefore leaves an empty place between two semicolons.
    if (!text.empty()) text += ";";
    if (const CRow* row =
            g_pDataTable->FindSignal(file->GetFileName(), c.signalName, SignalTypes::METRIC, true, c.folder))
      text += FormatSignalValues(c.components, c.precision, *row);
  }
  return text;
}

}  // namespace kw::reports::items

// ============================== The item ==============================

CTextItem::CTextItem() {
  kind = 3;
  cells.SetColumnCount(1);
  cells.SetRowCount(1);
  borders.SetColumnCount(1);
  borders.SetRowCount(1);
}

// Takes any count and limits it to the range from 1 to the maximum. The member and both grids
// change together, because drawing takes its cell size from the member and its lines from the
// borders grid.
void CTextItem::SetRowCount(int32_t count) {
  count = std::clamp(count, 1, kw::reports::items::kMaximumTableCount);
  const int32_t old = rowCount;
  rowCount = count;
  cells.SetRowCount(count);
  borders.SetRowCount(count);
  if (count <= old) return;
  // When the table grows, the line under the old last row is also set as the top line of the first
  // new row: going from 3 to 5 rows, a bottom line of row 3 becomes a top line of row 4 too.
  for (int32_t c = 1; c <= columnCount; ++c) {
    bool top = false, bottom = false, left = false, right = false;
    if (borders.GetAreaBorders(c, old, 0, 0, top, bottom, left, right) && bottom)
      borders.SetAreaBorders(c, 0, old + 1, 0, true, false, false, false, 1);
  }
}

void CTextItem::SetColumnCount(int32_t count) {
  count = std::clamp(count, 1, kw::reports::items::kMaximumTableCount);
  const int32_t old = columnCount;
  columnCount = count;
  cells.SetColumnCount(count);
  borders.SetColumnCount(count);
  if (count <= old) return;
  // The same for columns: a right line of the old last column is repeated as the left line of the
  // first new one.
  for (int32_t r = 1; r <= rowCount; ++r) {
    bool top = false, bottom = false, left = false, right = false;
    if (borders.GetAreaBorders(old, r, 0, 0, top, bottom, left, right) && right)
      borders.SetAreaBorders(old + 1, 0, r, 0, false, false, true, false, 1);
  }
}

bool CTextItem::AddCell(int32_t column, int32_t row, int32_t columnSpan, int32_t rowSpan,
                        const ReportCellContent& content) {
  cells.AddCellArea(column, row, columnSpan, rowSpan, content);
  // Success is judged by looking the area up again; false means that the grid holds no area with
  // exactly this place and these spans.
  return cells.FindArea(column, row, columnSpan, rowSpan) != nullptr;
}

void CTextItem::SetBorders(int32_t column, int32_t row, bool top, bool bottom, bool left, bool right) {
  borders.SetAreaBorders(column, 0, row, 0, top, bottom, left, right, 1);
}

void CTextItem::AppendListRows(std::vector<ListRow>& rows) {
  rows.clear();
  ListRow entry;
  kw::reports::FillListRowPlace(entry, *this);
  entry.texts[5] = "METRIC";
  entry.texts[7] = title;
  rows.push_back(std::move(entry));
}

void CTextItem::CloneToPage(std::unique_ptr<CInteractiveGraphViewItem>& out, int32_t targetPage) {
  auto copy = std::make_unique<CTextItem>();
  copy->page = targetPage;
  copy->column = column;
  copy->row = row;
  copy->title = title;
  copy->SetColumnCount(columnCount);
  copy->SetRowCount(rowCount);
  // The cells are added after the copy has its full size. legacyList is not copied, but
  // SerializeRecords puts each of its entries into cells as well, so their contents come along
  // here.
  for (const auto& area : cells.areas) {
    copy->cells.AddCellArea(area->column, area->row, area->columnSpan, area->rowSpan, ContentOf(*area));
  }
  copy->borders.CopyFrom(borders);
  out = std::move(copy);
}

// The tags are neither sorted nor made unique. A label cell adds its empty source, and a table
// read from the older layout adds its sources twice, from the list and from the cells.
void CTextItem::GetFileTags(std::vector<std::string>& tags) {
  tags.clear();
  for (const ReportCellContent& entry : legacyList) tags.push_back(entry.source);
  for (const auto& area : cells.areas) tags.push_back(ContentOf(*area).source);
}

void CTextItem::ReplaceFileTag(const std::string& oldTag, const std::string& newTag) {
  for (auto& area : cells.areas) {
    auto& content = static_cast<CKSXReportTableCells&>(*area).format;
    if (kw::reports::FileTagMatches(content.source, oldTag)) content.source = newTag;
  }
}

// ============================== Records ==============================

bool CTextItem::SerializeRaw(CRawStream& stream) {
  RawRecordIo io(stream);
  SerializeRecords(io, false);
  return true;
}
void CTextItem::Serialize(CArchive& ar) {
  ArchiveRecordIo io(ar);
  SerializeRecords(io, false);
}
void CTextItem::SerializeTemplateRaw(CRawStream& stream) {
  RawRecordIo io(stream);
  SerializeRecords(io, true);
}
void CTextItem::SerializeTemplate(CArchive& ar) {
  ArchiveRecordIo io(ar);
  SerializeRecords(io, true);
}

// One routine for both directions; a line that must run in only one of them asks rows.Storing().
// The reportTemplate flag matters only for the page number at the end of a read.
void CTextItem::SerializeRecords(RecordIo& io, bool reportTemplate) {
  KWSerializeObject& versioned = *this;
  if (!io.SerializeVersion(versioned)) {
    io.Fail();
    return;
  }
  RecordRows rows(io, versioned.m_FileVersion);
  const int32_t T = kLayoutTag;
  int32_t layout = 1;
  bool tableLayout = true;
  if (!rows.Storing()) {
    // Reading starts from 0, and the table branch is taken only if the file version is new enough
    // and the value read is not 0. Writing puts out 1 and stays in the table branch, so the older
    // layout is read but not written.
    layout = 0;
    rows.Int(T, layout);
    tableLayout = versioned.m_FileVersion >= T && layout != 0;
  } else {
    rows.Int(T, layout);
  }
  if (tableLayout) {
    rows.Rect(T, rect).Text(T, title, std::string());
    rows.Int(T, page, 0).Int(T, column, 0).Int(T, row, 0).Int(T, columnSpan, 0).Int(T, rowSpan, 0);
    // The counts are read into locals because the setters compare the new count with the member.
    // Reading straight into the members would bypass the limits and hide from the setters that the
    // table grows.
    int32_t columns = columnCount;
    int32_t rowsCount = rowCount;
    rows.Int(T, columns, 1).Int(T, rowsCount, 1);
    if (!rows.Storing()) {
      SetColumnCount(columns);
      SetRowCount(rowsCount);
    }
    int32_t count = static_cast<int32_t>(cells.areas.size());
    if (!rows.Count(T, count, 0, kMinimumEntryBytes)) return;
    ReportCellContent working;
    for (int32_t i = 0; i < count && !rows.Failed(); ++i) {
      CKSXReportTable* area = rows.Storing() ? cells.areas[static_cast<size_t>(i)].get() : nullptr;
      // When storing, c is the content of the cell itself; when reading there is no area yet, so
      // the values gather in working and are handed to AddCellArea at the end of the round.
      ReportCellContent& c = area != nullptr ? static_cast<CKSXReportTableCells*>(area)->format : working;
      int32_t cellColumn = area ? area->column : 0, cellRow = area ? area->row : 0;
      int32_t cellColumnSpan = area ? area->columnSpan : 0, cellRowSpan = area ? area->rowSpan : 0;
      rows.Int(T, cellColumn, 0).Int(T, cellRow, 0).Int(T, cellColumnSpan, 0).Int(T, cellRowSpan, 0);
      std::string sizeWord;
      // On writing the word is empty and the size goes out as a number further down. On reading,
      // the word sets a size first, which the later size row can replace.
      rows.Text(T, sizeWord, std::string());
      if (!rows.Storing()) c.font.size = SizeFromWord(sizeWord);
      rows.Text(T, c.folder).Text(T, c.signalName).Text(T, c.extraText).Text(20090804, c.components);
      rows.Int(20100126, c.precision);
      int32_t red = static_cast<int32_t>(c.font.color & 0xFF);
      int32_t green = static_cast<int32_t>((c.font.color >> 8) & 0xFF);
      int32_t blue = static_cast<int32_t>((c.font.color >> 16) & 0xFF);
      rows.Int(20100126, red).Int(20100126, green).Int(20100126, blue);
      if (!rows.Storing()) {
        // Each part is cut to 8 bits before it is shifted, so a stored 300 becomes 44 and cannot
        // spill into the neighbouring colour.
        c.font.color = static_cast<kw::reports::ColorRef>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
      }
      bool oldBold = false;
      rows.FlagInt(T, oldBold, false);
      rows.Text(T, c.source).Text(T, c.label).Text(20040407, c.modelMetric).Flag(20040407, c.literal);
      rows.Int(20101101, c.font.size);
      // The test comes after both size rows, so it judges the final size, whether it came from the
      // word or from the number.
      if (!rows.Storing() && !CFontItem::Holds(c.font.size))
        rows.Io().Refuse(CFontItem::SizeRefusal("a table's cells", c.font.size));
      bool bold = c.font.bold;
      rows.Flag(20101101, bold, false);
      rows.Flag(20101101, c.font.italic, false).Flag(20101101, c.font.underline, false);
      rows.Int(20101101, c.font.alignment, 1).Flag(20101101, c.font.alignTop, true);
      rows.Text(20101101, c.font.faceName, std::string("Arial"));
      // A cell is added only if no row has failed up to here, which keeps a half-read cell out of
      // the table.
      if (!rows.Storing() && !rows.Failed()) {
        c.font.bold = oldBold || bold;
        cells.AddCellArea(cellColumn, cellRow, cellColumnSpan, cellRowSpan, c);
      }
    }
    // These pointers do not own the areas. They are followed only when storing, when the loop
    // leaves the borders unchanged.
    std::vector<CKSXReportTable*> entries;
    for (auto& area : borders.areas) entries.push_back(area.get());
    int32_t borderCount = static_cast<int32_t>(entries.size());
    if (!rows.Count(T, borderCount, 0, kMinimumEntryBytes)) return;
    for (int32_t i = 0; i < borderCount && !rows.Failed(); ++i) {
      auto* b = rows.Storing() ? static_cast<CKSXReportTableCellBorder*>(entries[static_cast<size_t>(i)]) : nullptr;
      int32_t v[8] = {b ? b->column : 0,      b ? b->row : 0,        b ? b->columnSpan : 0, b ? b->rowSpan : 0,
                      b ? b->bottomBorder : 0, b ? b->leftBorder : 0, b ? b->rightBorder : 0, b ? b->topBorder : 0};
      for (int32_t& value : v) rows.Int(T, value, 0);
      if (!rows.Storing() && !rows.Failed()) {
        // The rows hold column, row, the two spans, then bottom, left, right, top. The call wants
        // each span next to its position and the top line first, hence the mixed indices.
        borders.SetAreaBorders(v[0], v[2], v[1], v[3], v[7] != 0, v[4] != 0, v[5] != 0, v[6] != 0, 1);
      }
    }
  } else {
    // The layout before the table: a list of labelled values in two columns.
    rows.Rect(kLegacyTag, rect).Text(kLegacyTag, title);
    rows.Int(kLegacyTag, page).Int(kLegacyTag, column).Int(kLegacyTag, row);
    rows.Int(20030319, columnSpan).Int(20030319, rowSpan);
    int32_t count = 0;
    if (!rows.Count(kLegacyTag, count, 0, kMinimumEntryBytes / 2)) return;
    // The count is limited before the list is sized by it. With no entries SetRowCount still makes
    // one row, so the result is a table of two empty cells.
    count = std::min(count, kw::reports::items::kMaximumTableCount);
    legacyList.assign(static_cast<size_t>(std::max(count, 0)), ReportCellContent{});
    SetColumnCount(2);
    SetRowCount(count);
    for (int32_t k = 0; k < count && !rows.Failed(); ++k) {
      ReportCellContent& entry = legacyList[static_cast<size_t>(k)];
      rows.Text(kLegacyTag, entry.extraText).Text(20010612, entry.signalName).Text(20010612, entry.source);
      // These settings are not read from the older layout, so they are filled in here: three
      // decimals, black, and the size that SizeFromWord gives for "NORMAL".
      entry.precision = 3;
      entry.font.size = -2;
      entry.folder.clear();
      entry.font.color = 0;
      ReportCellContent label;
      // The label cell is given no source, so GetReportCellText returns the name as it stands; the
      // second column has the source and shows the value. The entries count from 0, the table rows
      // from 1.
      label.label = entry.signalName;
      cells.AddCellArea(1, k + 1, 0, 0, label);
      cells.AddCellArea(2, k + 1, 0, 0, entry);
    }
  }
  // Only a template has its page shifted, and only after a read; a plain load keeps the stored
  // page.
  if (!rows.Storing() && reportTemplate) page = OffsetReportPage(page);
}

// ============================== Drawing and export ==============================

void CTextItem::Draw(ReportSurface& surface, bool /*layoutEditing*/, int32_t /*zoomPercent*/) {
  kw::reports::SurfaceStateGuard guard(surface);
  surface.FillRect(rect, kw::reports::ReportBrush::Solid(kw::reports::Rgb(255, 255, 255)));
  surface.SetPen({kw::reports::kPenSolid, 1, kw::reports::Rgb(255, 255, 255)});
  surface.SetBrush(kw::reports::ReportBrush());
  surface.Rectangle(rect);
  // Distances downward from the page's top edge; points are drawn at their negation.
  const int32_t left = rect.left + 3;
  const int32_t right = rect.right - 3;
  int32_t top = std::abs(rect.top) + 3;
  const int32_t bottom = std::abs(rect.bottom) - 3;
  // A title takes a tenth of the height, and the grid shares out what is left.
  if (!title.empty()) top += std::abs(bottom - top) / 10;
  const int32_t rows = std::max(rowCount, 1);
  const int32_t columns = std::max(columnCount, 1);
  const int32_t h = (bottom - top) / rows;
  const int32_t w = (right - left) / columns;
  // The division into cells leaves a remainder, and half of it goes before the grid to centre it:
  // a height of 998 with 4 rows gives cells of 249 and a shift of 1.
  const int32_t gridTop = top + ((bottom - top) % rows) / 2;
  const int32_t gridLeft = left + ((right - left) % columns) / 2;
  if (!title.empty()) {
    // The difference is negative because top is the smaller distance, so the uses below take its
    // absolute value. With 1600 between top and bottom, u is -100 and the title font 140 high.
    const int32_t u = static_cast<int32_t>(std::lround(static_cast<double>(top - bottom) / 16.0));
    const int32_t height = static_cast<int32_t>(1.4 * std::abs(u));
    CFontItem titleFont;
    titleFont.size = -1;
    kw::reports::ReportFont font = kw::reports::FontFromItem(titleFont, height);
    font.pitchAndFamily = 4;
    kw::reports::SelectFontOrReport(surface, font);
    surface.SetTextAlign(kw::reports::kTaBottom | kw::reports::kTaCenter);
    surface.SetTextColor(0);
    surface.TextOut(left + (right - left) / 2, -(top - 30), title);
    surface.SetPen({kw::reports::kPenSolid, 2, 0});
    auto frame = [&](int32_t l, int32_t r, int32_t t, int32_t b) {
      surface.MoveTo(l, -t);
      surface.LineTo(r, -t);
      surface.LineTo(r, -b);
      surface.LineTo(l, -b);
      surface.LineTo(l, -t);
    };
    // For that font height of 140 the outer frame reaches from 200 above the grid area down to its
    // top, and the inner one from 175 to 25 above it.
    frame(left, right, static_cast<int32_t>(top - 60 - 1.4 * std::abs(u)), top);
    frame(left + 25, right - 25, static_cast<int32_t>(top - 35 - 1.4 * std::abs(u)), top - 25);
  }
  for (const auto& area : cells.areas) {
    const ReportCellContent& content = ContentOf(*area);
    // A span counts the extra cells, so 0 means a single one. With w = 100, column 2 with a column
    // span of 1 reaches from 100 to 300 right of gridLeft.
    CRect box{gridLeft + (area->column - 1) * w, -(gridTop + (area->row - 1) * h),
              gridLeft + (area->column + area->columnSpan) * w, -(gridTop + (area->row + area->rowSpan) * h)};
    // The font unit follows the tighter side: with w = 500 and h = 100 it is min(500, 400) / 10 =
    // 40.
    const int32_t unit = std::min(w, 4 * h) / 10;
    // The font is copied so that centring the text vertically for the drawing does not change the
    // setting stored in the cell.
    CFontItem font = content.font;
    font.alignTop = false;
    font.centerVertically = true;
    kw::reports::DrawTextInRect(box, unit, font, kw::reports::items::GetReportCellText(content) + " ", surface);
  }
  // The lines are drawn after all the texts, so a text that reaches the edge of its cell does not
  // cover them.
  surface.SetPen({kw::reports::kPenSolid, 2, 0});
  for (int32_t c = 1; c <= borders.columnCount; ++c) {
    for (int32_t r = 1; r <= borders.rowCount; ++r) {
      bool t = false, b = false, l = false, rt = false;
      borders.GetAreaBorders(c, r, 0, 0, t, b, l, rt);
      const int32_t x0 = gridLeft + (c - 1) * w, x1 = gridLeft + c * w;
      const int32_t y0 = -(gridTop + (r - 1) * h), y1 = -(gridTop + r * h);
      auto line = [&](int32_t ax, int32_t ay, int32_t bx, int32_t by) {
        surface.MoveTo(ax, ay);
        surface.LineTo(bx, by);
      };
      if (t) line(x0, y0, x1, y0);
      if (b) line(x0, y1, x1, y1);
      if (l) line(x0, y0, x0, y1);
      if (rt) line(x1, y0, x1, y1);
    }
  }
}

std::string CTextItem::ExportTableText(const std::string& path, std::vector<std::string>* warnings) const {
  const size_t rows = static_cast<size_t>(std::max(rowCount, 1));
  const size_t columns = static_cast<size_t>(std::max(columnCount, 1));
  // Each place starts as an empty text, so a position without a cell still gets its column in the
  // output.
  std::vector<std::vector<std::string>> grid(rows, std::vector<std::string>(columns));
  for (const auto& area : cells.areas) {
    if (area->row < 1 || area->column < 1 || static_cast<size_t>(area->row) > rows ||
        static_cast<size_t>(area->column) > columns)
      continue;
    // A cell that spans several places is written at its first row and column only; the others it
    // covers stay empty unless another cell starts there.
    grid[static_cast<size_t>(area->row - 1)][static_cast<size_t>(area->column - 1)] =
        kw::reports::items::GetReportCellText(ContentOf(*area));
  }
  std::string text;
  for (size_t r = 0; r < grid.size(); ++r) {
    for (size_t c = 0; c < grid[r].size(); ++c) {
      kw::core::AppendNameCell(text, grid[r][c], path,
                               "text of row " + std::to_string(r + 1) + ", column " + std::to_string(c + 1), warnings);
      // A tab follows each cell, the last of a row too, so two columns come out as "a\tb\t" before
      // the line end.
      text += '\t';
    }
    text += "\r\n";
  }
  return text;
}

bool CTextItem::ExportMetricTable(const std::string& path, std::vector<std::string>* warnings) const {
  // The whole text is built before the write begins, so the lookups for the cells are finished by
  // then.
  return static_cast<bool>(kw::core::SafeWriteBytes(path, ExportTableText(path, warnings)));
}
