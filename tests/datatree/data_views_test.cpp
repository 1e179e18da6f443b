// The data tree's read-only views without widgets: parameter lines, processing steps, the data
// values and metric tables and their text lines.
#include "datatree/data_views.h"

#include "commands/data_management/data_management_fixture.h"
#include "support/missing_sample.h"

namespace {

using Strings = std::vector<std::string>;
using namespace kw::datatree;

// The record comes back without stored values: the caller fills the vector that suits the type.
// Count and dimensions are taken as given and never checked against that data, which lets a test
// claim more than is stored.
C3DParameterRecord Record(bool locked, const char* name, const char* description, int type, int count,
                          std::vector<int> dimensions) {
  C3DParameterRecord record;
  record.locked = locked;
  record.name = name;
  record.description = description;
  record.type = type;
  record.valueCount = count;
  record.dimensions = std::move(dimensions);
  return record;
}

// Every record is put into the one group, id 1, whatever groupId it had, so a lookup under POINT
// reaches all of them. The vector is taken by value, so only copies are moved from and the
// caller's records stay usable.
C3DParameterSection Section(std::vector<C3DParameterRecord> parameters) {
  C3DParameterSection section;
  section.m_Groups.push_back({1, "POINT", "Points", true});
  for (C3DParameterRecord& p : parameters) {
    p.groupId = 1;
    section.m_Parameters.push_back(std::move(p));
  }
  return section;
}

TEST(DataViews, ParameterLinesSubscriptsAndStoredCounts) {
  // For characters the first dimension is the text length: 12 characters with {4, 3} make three
  // texts of four. The view prints the dimensions the other way round, as (3, 4).
  C3DParameterRecord labels = Record(false, "LABELS", "names", -1, 12, {4, 3});
  for (char c : std::string("LKNERKNELHEE")) labels.charValues.push_back(c);
  C3DParameterRecord negative = Record(true, "USED", "", 2, 1, {});
  // A negative 16-bit value is shown with its unsigned reading as well: 65536 - 1 = 65535.
  negative.shortValues = {-1};
  C3DParameterRecord grid = Record(false, "GRID", "", 4, 6, {3, 2});
  grid.floatValues = {0.1f, 2, 3, 4, 5, 6};
  // Dimensions that claim more than is stored, and a zero dimension.
  C3DParameterRecord claims = Record(false, "BIG", "", 1, 2, {0, 1000});
  // The subscripts cannot come from {0, 1000} here. The two stored bytes decide the number of
  // lines, each with a single running subscript.
  claims.byteValues = {7, 8};
  const C3DParameterSection section = Section({labels, negative, grid, claims});

  ParameterView view = ShowParameter(section, "POINT", "LABELS");
  EXPECT_EQ(view.heading, "Parameter Name :");
  EXPECT_EQ(view.dataType, "Char");
  EXPECT_EQ(view.dimensions, "(3, 4)");
  EXPECT_EQ(view.lines,
            (Strings{"Parameter Data (1) = LKNE", "Parameter Data (2) = RKNE", "Parameter Data (3) = LHEE"}));
  view = ShowParameter(section, "POINT", "USED");
  EXPECT_EQ(view.locked, "Locked");
  // Without dimensions the view still shows "(0)", while the line of the single value has empty
  // brackets.
  EXPECT_EQ(view.dimensions, "(0)");
  EXPECT_EQ(view.lines, (Strings{"Parameter Data () = -1 (65535)"}));
  view = ShowParameter(section, "POINT", "GRID");
  ASSERT_EQ(view.lines.size(), 6u);
  EXPECT_EQ(view.lines[0], "Parameter Data (1, 1) = 0.1");
  EXPECT_EQ(view.lines[1], "Parameter Data (1, 2) = 2");
  // The first stored dimension runs fastest but is printed last. With {3, 2}, subscript (2, 1) is
  // index (2 - 1) * 3 + (1 - 1) = 3, the fourth value.
  EXPECT_EQ(view.lines[3], "Parameter Data (2, 1) = 4");
  view = ShowParameter(section, "POINT", "BIG");
  EXPECT_EQ(view.lines, (Strings{"Parameter Data (1) = 7", "Parameter Data (2) = 8"}));
  // An empty parameter name asks for the group itself, so heading and description are the group's.
  view = ShowParameter(section, "POINT", "");
  EXPECT_EQ(view.heading, "Group Name :");
  EXPECT_EQ(view.description, "Points");
  // An unknown name gives an unlocked view without lines; nothing of the view shown before carries
  // over.
  view = ShowParameter(section, "POINT", "MISSING");
  EXPECT_EQ(view.locked, "Not Locked");
  EXPECT_EQ(view.dimensions, "(0)");
  EXPECT_TRUE(view.lines.empty());
}

TEST(DataViews, StepSettingsOrTheDescription) {
  CProcessingStep lowpass;
  lowpass.name = "Lowpass Filter";
  lowpass.cutoffFrequency = 6.0f;
  StepView view = ShowStep(lowpass);
  ASSERT_EQ(view.rows.size(), 2u);
  EXPECT_EQ(view.rows[0].label, "Cutoff Frequency");
  EXPECT_EQ(view.rows[0].edits[0].second, "6.00");
  EXPECT_EQ(view.rows[1].edits[0].second, "6");
  CProcessingStep replace;
  replace.name = "Replace";
  replace.endFrame = 9;
  // Each edit pairs a number with its text, so this fixes the pairing and the order too: the 9 of
  // endFrame has to land in 1022.
  EXPECT_EQ(ShowStep(replace).rows.back().edits,
            (std::vector<std::pair<int32_t, std::string>>{{1021, "0"}, {1022, "9"}}));
  CProcessingStep scripted;
  scripted.name = "Interpolate";
  scripted.scriptText = "Interpolate\n/MAXIMUM_GAP=10\n;";
  // A step with script text and no settings rows falls back to that text, kept whole with its line
  // breaks.
  view = ShowStep(scripted);
  EXPECT_TRUE(view.rows.empty());
  EXPECT_EQ(view.description, scripted.scriptText);
  CProcessingStep other;
  EXPECT_FALSE(ShowStep(other).groupShown);
}

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class DataValuesTest : public DataManagementTest {};

TEST_F(DataValuesTest, TablesOfSignalsAndMetrics) {
  AddRow(kA, "LKNE", SignalTypes::TARGET, {{1, 2, 3}, {kNo, kNo, kNo}});
  AddRow(kB, "LKNE", SignalTypes::TARGET, {{7, 8, 9}});
  DataValuesRequest request{"LKNE", SignalTypes::TARGET, "", false};
  ValueTable table;
  ASSERT_TRUE(FillGenericValues(request, table));
  EXPECT_EQ(table.headers, (Strings{"File", "Frame", "X ", "Y ", "Z ", "Reliability"}));
  // The second file's rows stand above the first file's, each numbered from 1.
  ASSERT_EQ(table.rows.size(), 3u);
  EXPECT_EQ(table.rows[0], (Strings{"b.c3d", "1", "7.000000", "8.000000", "9.000000", "0.000000"}));
  EXPECT_EQ(table.rows[1][0], "a.c3d");
  // A frame with missing coordinates keeps its row and number but has blank cells and a
  // reliability of -1. The dash replaces the file name, which only the first row of a file's block
  // carries.
  EXPECT_EQ(table.rows[2], (Strings{" - ", "2", "", "", "", "-1.000000"}));

  // Ten analog samples per point frame: one row per frame, ten column groups.
  std::vector<float> samples(20);
  AddSeries(kA, "EMG", SignalTypes::ANALOG, samples, 1000.0f);
  ASSERT_TRUE(FillGenericValues({"EMG", SignalTypes::ANALOG, "", false}, table));
  // File and Frame plus ten sample columns make 12 headers, so SUB 1 is at index 2 and SUB 10 at
  // index 11. The 20 samples fill 20 / 10 = 2 rows.
  ASSERT_EQ(table.headers.size(), 12u);
  EXPECT_EQ(table.headers[2], "SUB 1");
  EXPECT_EQ(table.headers[11], "SUB 10");
  EXPECT_EQ(table.rows.size(), 2u);

  // Every metric of the selected files, one block per metric.
  AddRow(kA, "M1", SignalTypes::METRIC, {{1, 2, 3}}, 0, true);
  AddRow(kB, "M2", SignalTypes::METRIC, {{4}, {kNo}}, 0, true);
  ASSERT_TRUE(FillGenericValues({"", SignalTypes::METRIC, "", true}, table));
  // The widest metric sets the number of value columns: M1 has three components, so they run from
  // 0 to 2, and M2 with one component leaves two cells blank.
  EXPECT_EQ(table.headers, (Strings{"File", "Folder", "Metric Name", "Item #", "0", "1", "2"}));
  ASSERT_EQ(table.rows.size(), 3u);
  EXPECT_EQ(table.rows[1], (Strings{kB, "PROCESSED", "M2", "1", "4.000000", "", ""}));
  EXPECT_EQ(table.rows[2][2], " - ");
  EXPECT_FALSE(FillGenericValues({"", SignalTypes::DERIVED, "", true}, table));

  // The metric dialog writes the missing value as a number.
  const ValueTable metric = FillMetricValues("M2", "", true);
  EXPECT_EQ(metric.headers, (Strings{"File", "Item", "1"}));
  // The same missing item is blank in the generic table above. This table also numbers its value
  // columns from 1, not 0.
  EXPECT_EQ(metric.rows[1], (Strings{" - ", "2", "-999999.000000"}));

  // Text lines: headers cut to 23 characters.
  ValueTable named;
  named.title = "T";
  named.headers = {"Time@Min Stance (Avg) and more", "B"};
  named.rows = {{"1", "2"}};
  // Title and headers share the first string, and each row adds one of its own. The long header is
  // cut in the middle of "and", right after its 23rd character.
  EXPECT_EQ(BuildTextLines(named), (Strings{"T\nTime@Min Stance (Avg) a\tB\n", "1\t2\n"}));
}

}  // namespace
