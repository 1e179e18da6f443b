// The metric table: cell texts from METRIC rows and model metrics, drawing, text export, records
// in both flavours and the older list layout.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "data/data_table.h"
#include "reports/items/metric_table.h"
#include "reports/recording_surface.h"
#include "reports/report_fixture.h"
#include "workspace/record_test_support.h"
#include "workspace/workspace_fixture.h"

using namespace kw::reports::items;

namespace {

// Builds a small metric table and checks what its cells say, how it is drawn and exported, and how
// it survives its records. A cell gets its text from a label, from METRIC rows of a file or a set
// of files, or from a model's named metric, for which this fake model supplies one number and one
// text. Fill lays out a standard table that most tests start from, and ExportTableText serves as
// the compact way to compare whole tables. The last test writes the older list layout by hand,
// because the item itself writes only the current one.
class MetricModel : public FakeModel {
 public:
  using FakeModel::FakeModel;
  // A text metric is marked by a leading apostrophe in the expression, and its value is only a
  // filler. The table shows 'Left without the apostrophe. Returning false makes a cell show " [NO
  // DATA] ".
  bool GetNamedMetric(const std::string& name, std::string& expression, double& value) const override {
    if (name == "MASS") {
      expression = "71.25";
      value = 71.25;
      return true;
    }
    if (name == "SIDE") {
      expression = "'Left";
      value = -999999.0;
      return true;
    }
    return false;
  }
};

class MetricTableTest : public ::testing::Test, public WorkspaceFixture {
 protected:
  MetricTableTest() {
    g_pObjList = objects.get();
    g_pDataTable = new CDataTable;
    // All three files carry the tag WALK, but b.c3d gets no SPEED row, so cells over a set also
    // show that a file without the signal leaves no gap.
    for (const char* name : {"/t/a.c3d", "/t/b.c3d", "/t/c.c3d"}) {
      Add(name, {"WALK"});
      g_pDataTable->AddFileEntry(name);
    }
    Metric("/t/a.c3d", "SPEED", 1, {1.25f, 1.5f});
    Metric("/t/c.c3d", "SPEED", 1, {2.0f});
    Metric("/t/a.c3d", "COP", 3, {1.0f, 2.0f, 3.0f});
    objects->Add(new MetricModel("/t/static.c3d"));
  }
  // The values hold all components of a frame together: COP has three values and three components,
  // hence one frame. ASSERT needs a function that returns nothing, which is why the check sits
  // here and not in the constructor.
  void Metric(const std::string& file, const std::string& name, int32_t components, std::vector<float> values) {
    auto* row = new CRow(file, name, "", SignalTypes::METRIC, 1);
    row->componentsStored = row->componentsUsed = components;
    row->samples = std::move(values);
    ASSERT_TRUE(g_pDataTable->AddSignal(row));
  }
  static ReportCellContent Cell(const std::string& source, const std::string& signal, int32_t precision = 2) {
    ReportCellContent c;
    c.source = source;
    c.signalName = signal;
    c.precision = precision;
    return c;
  }
  // A 2 x 3 table: a label, a file's signal, a set's signal, a model metric, a text metric.
  void Fill(CTextItem& table) {
    table.rect = {0, -1000, 6000, -4000};
    table.page = 2;
    table.row = 1;
    table.title = "Spatial";
    table.SetColumnCount(3);
    table.SetRowCount(2);
    ReportCellContent label;
    label.label = "Speed";
    // A label takes precedence over the signal, so this name must never show up in the export.
    label.signalName = "ignored";
    label.font.bold = true;
    label.font.faceName = "Courier";
    table.AddCell(1, 1, 0, 0, label);
    table.AddCell(2, 1, 0, 0, Cell("/t/a.c3d", "SPEED"));
    table.AddCell(3, 1, 0, 0, Cell("ALL_FILES", "SPEED", 1));
    ReportCellContent mass = Cell("/t/static.c3d", "");
    mass.modelMetric = "MASS";
    // The span of 1 makes this cell cover columns 1 and 2 of the second row, so the next cell goes
    // into column 3.
    table.AddCell(1, 2, 1, 0, mass);
    ReportCellContent side = mass;
    side.modelMetric = "SIDE";
    table.AddCell(3, 2, 0, 0, side);
    // The four flags are top, bottom, left and right, the same order in which GetAreaBorders
    // returns them.
    table.SetBorders(1, 1, true, true, false, false);
    table.SetBorders(3, 2, false, true, false, true);
  }
  ReportGlobals globals{kModeReport};
};

TEST_F(MetricTableTest, CellTexts) {
  struct Case {
    ReportCellContent content;
    std::string text;
  };
  ReportCellContent literal = Cell("/t/a.c3d", "SPEED");
  literal.literal = true;
  ReportCellContent literalMetric = literal;
  literalMetric.modelMetric = "MASS";
  ReportCellContent noModel = Cell("nobody", "");
  noModel.modelMetric = "MASS";
  ReportCellContent missingMetric = Cell("/t/static.c3d", "");
  missingMetric.modelMetric = "HEIGHT";
  ReportCellContent xz = Cell("/t/a.c3d", "COP", 0);
  xz.components = "X + Z";
  ReportCellContent skipped = xz;
  skipped.components = "+0+5+-1+";
  ReportCellContent nine = Cell("/t/c.c3d", "SPEED", 9);
  // Frames are parted by ";", files by ";;" and components by ",". Ties round to the even digit:
  // 1.25 gives 1.2 with one decimal, and 1.5 gives 2 with none. A precision of 9 prints only eight
  // decimals. In "+0+5+-1+" the empty and out-of-range parts are dropped, which leaves component
  // 0.
  const Case cases[] = {
      {Cell("", "SPEED"), ""},
      {Cell("/t/a.c3d", "SPEED"), " 1.25 ; 1.50 "},
      {Cell("ALL_FILES", "SPEED", 1), " 1.2 ; 1.5 ;; 2.0 "},
      {Cell("WALK", "SPEED", 0), " 1 ; 2 ;; 2 "},
      {literal, "SPEED"},
      {literalMetric, "MASS"},
      {noModel, "No Link Model Found"},
      {missingMetric, " [NO DATA] "},
      {xz, " 1 ,  3 "},
      {skipped, " 1 "},
      {nine, " 2.00000000 "},
  };
  for (const Case& c : cases) EXPECT_EQ(GetReportCellText(c.content), c.text) << c.content.signalName;
  // The indices keep the order of the text and are not sorted: "y+2+x" gives 1, 2, 0. "Z" with a
  // single component gives nothing.
  EXPECT_EQ(ParseComponentIndices("ALL", 3), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(ParseComponentIndices("Z", 1), std::vector<int32_t>{});
  EXPECT_EQ(ParseComponentIndices("y+2+x", 3), (std::vector<int32_t>{1, 2, 0}));
}

TEST_F(MetricTableTest, DrawsItsTextsAndExportsThemAsTabSeparatedLines) {
  CTextItem table;
  Fill(table);
  kw::reports::RecordingSurface surface;
  table.Draw(surface, false, 100);
  const std::vector<std::string> texts = surface.Texts();
  // Looks for a part of a drawn text, since cell values carry blanks around them.
  auto drawn = [&](const std::string& text) {
    for (const std::string& t : texts) {
      if (t.find(text) != std::string::npos) return true;
    }
    return false;
  };
  EXPECT_TRUE(drawn("Spatial"));
  EXPECT_TRUE(drawn("Speed"));
  EXPECT_TRUE(drawn("1.25"));
  EXPECT_TRUE(drawn("71.25"));
  EXPECT_TRUE(drawn("Left"));
  // Borders: two sides of two cells.
  size_t lines = 0;
  // Each comparison adds 0 or 1, which counts the lines drawn with a pen of width 2.
  for (const auto& op : surface.Ops(kw::reports::SurfaceOp::Kind::kLine)) lines += op.pen.width == 2;
  EXPECT_GE(lines, 4u);
  const std::string text = table.ExportTableText();
  // Every cell ends with a tab, the last one too, and every row with a carriage return and line
  // feed. The column covered by the wide cell stays as an empty field, so "Left" keeps its place
  // in the third column.
  EXPECT_EQ(text, "Speed\t 1.25 ; 1.50 \t 1.2 ; 1.5 ;; 2.0 \t\r\n 71.25 \t\tLeft\t\r\n");
  const std::string path = globals.scratch.File("table.txt");
  EXPECT_TRUE(table.ExportMetricTable(path));
  // Binary mode keeps the line ends as they were written, so the comparison is byte for byte.
  std::ifstream in(path, std::ios::binary);
  std::stringstream written;
  written << in.rdbuf();
  EXPECT_EQ(written.str(), text);
  EXPECT_FALSE(table.ExportMetricTable(globals.scratch.File("missing/folder/table.txt")));
}

TEST_F(MetricTableTest, GridCountsBordersAndTags) {
  CTextItem table;
  Fill(table);
  table.SetRowCount(3);  // the bottom line of row 2 continues as the top line of row 3
  bool top = false, bottom = false, left = false, right = false;
  ASSERT_TRUE(table.borders.GetAreaBorders(3, 3, 0, 0, top, bottom, left, right));
  EXPECT_TRUE(top);
  // Counts are held within limits: 0 rows become 1, and 5000 columns become the maximum.
  table.SetRowCount(0);
  EXPECT_EQ(table.rowCount, 1);
  table.SetColumnCount(5000);
  EXPECT_EQ(table.columnCount, kMaximumTableCount);
  // A fresh table is needed, because the grid of the first one has just been resized.
  CTextItem other;
  Fill(other);
  std::vector<std::string> tags;
  other.GetFileTags(tags);
  // There is one tag per cell: the blank source of the label cell and the repeated static file are
  // both counted.
  EXPECT_EQ(tags.size(), 5u);
  // Tags are compared with case. Had the lower-case text matched, the source would now be "X" and
  // the next call would find nothing to turn into WALK.
  other.ReplaceFileTag("all_files", "X");
  other.ReplaceFileTag("ALL_FILES", "WALK");
  other.GetFileTags(tags);
  EXPECT_NE(std::find(tags.begin(), tags.end(), "WALK"), tags.end());
  std::vector<ListRow> rows;
  other.AppendListRows(rows);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].texts[0], "2");
  // The list counts rows from 1, so row 1 of the item is shown as 2.
  EXPECT_EQ(rows[0].texts[1], "2");
  EXPECT_EQ(rows[0].texts[5], "METRIC");
  EXPECT_EQ(rows[0].texts[7], "Spatial");
  std::unique_ptr<CInteractiveGraphViewItem> out;
  other.CloneToPage(out, 4);
  auto* copy = dynamic_cast<CTextItem*>(out.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->page, 4);
  EXPECT_EQ(copy->ExportTableText(), other.ExportTableText());
}

class MetricTableRecordTest : public MetricTableTest, public ::testing::WithParamInterface<Flavour> {};

TEST_P(MetricTableRecordTest, RoundTripsInWorkspacesAndTemplates) {
  CTextItem table;
  Fill(table);
  for (bool templateForm : {false, true}) {
    const std::string bytes = WriteBlock(GetParam(), [&](RecordIo& io) { table.SerializeRecords(io, templateForm); });
    // Only the template form is read with a page offset here: page 2 comes back as 5, while the
    // workspace form keeps 2.
    g_reportPageOffset = templateForm ? 3 : 0;
    CTextItem read;
    ASSERT_TRUE(ReadBlock(GetParam(), bytes, [&](RecordIo& io) { read.SerializeRecords(io, templateForm); }));
    g_reportPageOffset = 0;
    EXPECT_EQ(read.page, templateForm ? 5 : 2);
    EXPECT_EQ(read.title, "Spatial");
    EXPECT_EQ(read.rect, table.rect);
    EXPECT_EQ(read.ExportTableText(), table.ExportTableText());
    // The loop below indexes both lists by the same number, so a difference in size has to end the
    // test first.
    ASSERT_EQ(read.cells.areas.size(), table.cells.areas.size());
    for (size_t i = 0; i < read.cells.areas.size(); ++i) {
      const auto& a = static_cast<const CKSXReportTableCells&>(*read.cells.areas[i]);
      const auto& b = static_cast<const CKSXReportTableCells&>(*table.cells.areas[i]);
      EXPECT_EQ(a.format.font, b.format.font) << i;
      EXPECT_EQ(a.format.precision, b.format.precision);
      EXPECT_EQ(a.columnSpan, b.columnSpan);
    }
    bool top = false, bottom = false, left = false, right = false;
    ASSERT_TRUE(read.borders.GetAreaBorders(3, 2, 0, 0, top, bottom, left, right));
    EXPECT_TRUE(bottom && right && !top && !left);
  }
  // A cell count beyond the bytes fails the read.
  std::string bytes = WriteBlock(GetParam(), [&](RecordIo& io) { table.SerializeRecords(io, false); });
  // Building the count record for the five cells of Fill gives the bytes to search for, so the
  // test needs no fixed position in the block. One byte of it is then raised to make the count far
  // too large.
  RecordBytes count;
  count.IntRecord(20040309, 5);
  const size_t at = bytes.find(count.bytes);
  ASSERT_NE(at, std::string::npos);
  bytes[at + 9] = '\x7f';
  CTextItem read;
  EXPECT_FALSE(ReadBlock(GetParam(), bytes, [&](RecordIo& io) { read.SerializeRecords(io, false); }));
}

INSTANTIATE_TEST_SUITE_P(Flavours, MetricTableRecordTest, ::testing::Values(Flavour::archive, Flavour::raw),
                         [](const auto& info) { return FlavourName(info.param); });

TEST_F(MetricTableTest, OlderListLayoutBecomesATwoColumnTable) {
  // The order of these writes is the layout itself: rectangle, title, three numbers, the number of
  // entries, then three strings per entry.
  RecordBytes r;
  r.Int32(20010607);
  r.Int16(7);
  for (int32_t v : {0, -100, 3000, -2000}) r.Int32(v);
  r.StringRecord(20010607, "Old").IntRecord(20010607, 1).IntRecord(20010607, 0).IntRecord(20010607, 0);
  r.IntRecord(20010607, 2);
  r.StringRecord(20010607, "x").StringRecord(20010612, "SPEED").StringRecord(20010612, "/t/a.c3d");
  r.StringRecord(20010607, "").StringRecord(20010612, "SPEED").StringRecord(20010612, "/t/c.c3d");
  CTextItem read;
  // The version is set before the read, as for an item from an older file.
  read.m_FileVersion = 20030101;
  ASSERT_TRUE(ReadBlock(Flavour::archive, r.bytes, [&](RecordIo& io) { read.SerializeRecords(io, false); }));
  EXPECT_EQ(read.title, "Old");
  EXPECT_EQ(read.columnCount, 2);
  EXPECT_EQ(read.rowCount, 2);
  // Each entry becomes a row with the signal name on the left and its values, at three decimals,
  // on the right.
  EXPECT_EQ(read.ExportTableText(), "SPEED\t 1.250 ; 1.500 \t\r\nSPEED\t 2.000 \t\r\n");
  std::vector<std::string> tags;
  read.GetFileTags(tags);
  EXPECT_EQ(tags.front(), "/t/a.c3d");
}

}  // namespace
