// The temporal-distance table: drawing in both formats on a stand-in computation, its records,
// copies and names.
#include <gtest/gtest.h>

#include "core/record_format.h"
#include "core/settings.h"
#include "reports/items/temporal_distance_item.h"
#include "reports/recording_surface.h"
#include "reports/report_fixture.h"
#include "workspace/record_test_support.h"
#include "workspace/object_records.h"
#include "workspace/workspace_fixture.h"

using namespace kw::reports::items;
using kw::reports::SurfaceOp;

namespace {

// Compute has to follow the last value. An empty list leaves both mean and deviation missing, and
// a single value gives a mean but no deviation; missing numbers print as -999999.
SignalStatistics Stat(std::vector<double> values) {
  SignalStatistics s;
  for (double v : values) s.AddValue(v);
  s.Compute();
  return s;
}

class TemporalDistanceTest : public ::testing::Test, public WorkspaceFixture {
 protected:
  TemporalDistanceTest() {
    g_pObjList = objects.get();
    g_pDataTable = new CDataTable;
    // Only this file carries WALK, so a selection by that tag must hand one of the two files to
    // the computation.
    Add("/t/a.c3d", {"WALK"});
    Add("/t/b.c3d");
    previous = SetTemporalDistanceComputation([this](const TemporalDistanceRequest& request, TemporalDistanceResults& r) {
      requests.push_back(request);
      // Copied when the item asks, not when the hook is installed, so a test may change fake
      // between two draws.
      r = fake;
    });
    fake.leftStepLength = Stat({0.64, 0.66});
    fake.rightStepLength = Stat({0.65, 0.67});
    fake.leftStepTime = Stat({0.55});
    fake.rightStepTime = Stat({0.56});
    fake.leftStanceTime = Stat({0.7});
    fake.rightStanceTime = Stat({0.71});
    fake.leftSwingTime = Stat({0.4});
    // No values at all: this side prints as missing and the swing row gets no bars.
    fake.rightSwingTime = Stat({});
    fake.strideLength = Stat({1.3, 1.32});
    fake.cycleTime = Stat({1.1, 1.12});
    fake.speed = 1.2f;
    // Differs on purpose from the mean of the measured cycle times, (1.1 + 1.12) / 2 = 1.11, which
    // makes the item print the computed time as well.
    fake.computedCycleTime = 1.1f;
  }
  // The hook is global and its lambda holds a pointer to this fixture, so it must not outlive the
  // fixture.
  ~TemporalDistanceTest() override { SetTemporalDistanceComputation(previous); }

  static void Fill(CTemporalDistanceReportItem& item) {
    // Heights run downwards into negative numbers: the top is at -100 and the bottom at -1540,
    // which makes the item 1440 high.
    item.rect = {0, -100, 2000, -1540};
    item.title = "Gait";
    item.fileSelection = "WALK";
    item.rightHeelStrikeLabel = "RHS";
    item.leftHeelStrikeLabel = "LHS";
    item.rightToeOffLabel = "RTO";
    item.leftToeOffLabel = "LTO";
  }
  // Looks for the text inside each drawn string, so a test can name just the part of a line it
  // cares about.
  static bool Drawn(const kw::reports::RecordingSurface& surface, const std::string& text) {
    for (const std::string& t : surface.Texts()) {
      if (t.find(text) != std::string::npos) return true;
    }
    return false;
  }

  ReportGlobals globals{kModeReport};
  TemporalDistanceResults fake;
  std::vector<TemporalDistanceRequest> requests;
  TemporalDistanceComputation previous;
};

TEST_F(TemporalDistanceTest, BarChartFormat) {
  CTemporalDistanceReportItem item;
  Fill(item);
  item.selectedParameterCount = 0;  // the flags decide the rows drawn
  kw::reports::RecordingSurface surface;
  item.Draw(surface, false, 100);
  ASSERT_EQ(requests.size(), 1u);
  ASSERT_EQ(requests[0].files.size(), 1u);  // the files of the set only
  EXPECT_EQ(requests[0].rightToeOff, "RTO");
  EXPECT_TRUE(Drawn(surface, "Gait"));
  EXPECT_TRUE(Drawn(surface, "1.200 m/s"));
  // Stride lengths 1.30 and 1.32 have the mean 1.310 and the deviation sqrt(0.0002) = 0.014,
  // dividing by n - 1. The literal is split after the plus-minus sign because the hex escape would
  // otherwise swallow the digits that follow.
  EXPECT_TRUE(Drawn(surface, "Len(2) 1.310\xC2\xB1" "0.014m"));
  EXPECT_TRUE(Drawn(surface, "Left :  0.650\xC2\xB1" "0.014 m (2)"));
  EXPECT_TRUE(Drawn(surface, "Step Length"));
  EXPECT_TRUE(Drawn(surface, "Right : -999999.000"));  // a side without cycles
  EXPECT_TRUE(Drawn(surface, "Computed: 1.100 s"));  // differs from the measured mean
  // Bars for step length, step time and stance time; none for swing (the right side has no cycles).
  EXPECT_EQ(surface.Ops(SurfaceOp::Kind::kRectangle).size(), 9u);
  // The first row unit: a = 1440 / 24, b = 74: u = 60.
  const SurfaceOp* speed = surface.FindText("Speed");
  ASSERT_NE(speed, nullptr);
  // Rows are counted in units up from the bottom edge: -1540 + 1320 - 60 = -280, three units below
  // the top at -100.
  EXPECT_EQ(speed->points.front().y, -1540 + 22 * 60 - 60);
}

// The double-support row sums the initial and terminal statistics; a missing one (no cycles, or a
// deviation of one value) keeps the sum missing, printed as any missing value is.
TEST_F(TemporalDistanceTest, DoubleSupportSumsStayMissingWhereAPartIs) {
  struct Case {
    std::vector<double> initial, terminal;
    std::string row;
  };
  // Mean and deviation go missing separately. In the second case the means add up to 0.13 + 0.1 =
  // 0.230, but a single value has no deviation, so that sum is missing. In the last case two equal
  // values have the deviation 0, and 0.014 + 0 stays 0.014.
  const Case cases[] = {
      {{}, {}, "-999999.000\xC2\xB1-999999.000 s"},
      {{0.12, 0.14}, {0.1}, "0.230\xC2\xB1-999999.000 s"},
      {{0.12, 0.14}, {}, "-999999.000\xC2\xB1-999999.000 s"},
      {{0.12, 0.14}, {0.1, 0.1}, "0.230\xC2\xB1" "0.014 s"},
  };
  for (const Case& c : cases) {
    fake.rightInitialDoubleSupport = Stat(c.initial);
    fake.rightTerminalDoubleSupport = Stat(c.terminal);
    CTemporalDistanceReportItem item;
    Fill(item);
    kw::reports::RecordingSurface surface;
    item.Draw(surface, false, 100);
    // The label carries the number of cycles of both parts together, for example 2 + 1 = 3 in the
    // second case.
    const SurfaceOp* label = surface.FindText("Double Limb Support Time (" +
                                              std::to_string(c.initial.size() + c.terminal.size()) + ")");
    ASSERT_NE(label, nullptr) << c.row;
    std::string row;
    // The value is a separate text at the same height as its label, so the row is found by
    // comparing the y coordinates.
    for (const SurfaceOp& op : surface.Ops(SurfaceOp::Kind::kText))
      if (op.points.front().y == label->points.front().y && op.text != label->text) row = op.text;
    EXPECT_EQ(row, c.row);
    // Adding two missing values as if they were numbers would give -1999998.
    EXPECT_FALSE(Drawn(surface, "1999998")) << c.row;
  }
}

TEST_F(TemporalDistanceTest, TableFormatClampsPrecisionsAndUsesCompatibleText) {
  CTemporalDistanceReportItem item;
  Fill(item);
  item.tableFormat = true;
  // Both precisions lie outside the usable range. The 40 is cut to nine decimals, which brings out
  // the float nature of the speed (1.2 prints as 1.200000048), and the -2 is raised to 0, which
  // rounds 0.65 m to 1 and its deviation to 0.
  item.timePrecision = 40;
  item.distancePrecision = -2;
  // This setting makes the item write +- in place of the plus-minus sign.
  WriteProfileStdString("GUI_Properties", "UseCompatibleAscii", "1");
  kw::reports::RecordingSurface surface;
  item.Draw(surface, false, 100);
  EXPECT_TRUE(surface.Ops(SurfaceOp::Kind::kRectangle).empty());
  EXPECT_TRUE(Drawn(surface, "1.200000048 m/s"));  // nine decimals at most
  EXPECT_TRUE(Drawn(surface, "Left :     1+-   0 m  (2)"));
  EXPECT_TRUE(Drawn(surface, "Measure+-StdDev (Count)"));
}

// Runs every record test below once for each flavour of the record format, archive and raw.
class TemporalDistanceRecordTest : public TemporalDistanceTest, public ::testing::WithParamInterface<Flavour> {};

TEST_P(TemporalDistanceRecordTest, RoundTripsAndOlderFlagLists) {
  CTemporalDistanceReportItem item;
  Fill(item);
  item.page = 2;
  item.tableFormat = true;
  item.parameterFlags[0] = false;
  item.parameterFlags[8] = true;
  item.treadmillSpeedText = " 1.25";
  item.treadmillDirectionText = "UNIT_VECTOR(0.0, 1.0, 0.0)";
  item.storedTexts[4] = "kept";
  for (bool templateForm : {false, true}) {
    const std::string bytes = WriteBlock(GetParam(), [&](RecordIo& io) { item.SerializeRecords(io, templateForm); });
    // The offset is added to the page number on reading: the stored page 2 comes back as 3 with
    // the offset at 1. It is a global, so it goes back to 0 right after the read.
    g_reportPageOffset = templateForm ? 1 : 0;
    CTemporalDistanceReportItem read;
    ASSERT_TRUE(ReadBlock(GetParam(), bytes, [&](RecordIo& io) { read.SerializeRecords(io, templateForm); }));
    g_reportPageOffset = 0;
    EXPECT_EQ(read.page, templateForm ? 3 : 2);
    EXPECT_EQ(read.rect, item.rect);
    EXPECT_EQ(read.leftToeOffLabel, "LTO");
    EXPECT_TRUE(read.tableFormat);
    EXPECT_EQ(read.parameterFlags, item.parameterFlags);
    // The count belongs to the flags read: four of the nine are set once flag 0 is off and flag 8
    // is on.
    EXPECT_EQ(read.selectedParameterCount, 4);
    // The test never sets this number; it is derived from the speed text, whose leading blank does
    // no harm.
    EXPECT_FLOAT_EQ(read.storedSpeed, 1.25f);
    EXPECT_EQ(read.storedTexts[4], "kept");
    EXPECT_EQ(read.treadmillDirectionText, item.treadmillDirectionText);
  }
  // A flag list longer than the table's rows fails the read.
  std::string bytes = WriteBlock(GetParam(), [&](RecordIo& io) { item.SerializeRecords(io, false); });
  RecordBytes count;
  count.IntRecord(20020322, 9);
  // Finds the record that holds the number of flags, nine, by its complete bytes.
  const size_t at = bytes.find(count.bytes);
  ASSERT_NE(at, std::string::npos);
  // The lowest byte of the count lies six bytes into the record, behind the four-byte tag and two
  // more bytes. Writing 10 there announces one flag more than the table has rows.
  bytes[at + 6] = 10;
  CTemporalDistanceReportItem read;
  EXPECT_FALSE(ReadBlock(GetParam(), bytes, [&](RecordIo& io) { read.SerializeRecords(io, false); }));
}

// The treadmill direction trails the other records. Blocks written before it read as they did and
// leave the record after the item where it is; a reader that does not know the record passes over
// it with the next record it looks for (the next item's kind, or a workspace item's end marker).
TEST_P(TemporalDistanceRecordTest, TreadmillDirectionTrailsTheRecords) {
  using kw::workspace::kObjectBlockTag;
  CTemporalDistanceReportItem item;
  Fill(item);
  item.treadmillDirectionText = "UNIT_VECTOR(0.0, 1.0, 0.0)";
  // The direction record on its own, written with the same tag and text as the item uses. It
  // serves to check that the item's block ends with it and to cut it off again.
  const std::string direction = WriteBlock(GetParam(), [&](RecordIo& io) {
    io.WriteString(CTemporalDistanceReportItem::kTreadmillDirectionTag, item.treadmillDirectionText);
  });
  const std::string nextKind = WriteBlock(GetParam(), [](RecordIo& io) { io.WriteInt(kObjectBlockTag, 7); });
  const std::string marker = WriteBlock(GetParam(), [](RecordIo& io) { io.WriteChar(kObjectBlockTag, 'a'); });
  for (bool templateForm : {false, true}) {
    SCOPED_TRACE(templateForm ? "template" : "workspace");
    const std::string bytes = WriteBlock(GetParam(), [&](RecordIo& io) { item.SerializeRecords(io, templateForm); });
    ASSERT_TRUE(bytes.ends_with(direction));
    // The same block without its last record, as it was written before the direction existed.
    const std::string older = bytes.substr(0, bytes.size() - direction.size());
    for (const bool withDirection : {true, false}) {
      CTemporalDistanceReportItem read;
      int32_t kind = 0;
      // A further record follows the item in both cases. When the direction is absent, the item's
      // read comes upon that record instead and must leave it unread, or the kind would not come
      // back as 7.
      ASSERT_TRUE(ReadBlock(GetParam(), (withDirection ? bytes : older) + nextKind, [&](RecordIo& io) {
        read.SerializeRecords(io, templateForm);
        io.ReadInt(kw::kCurrentFileVersion, kObjectBlockTag, kind);
      }));
      EXPECT_EQ(read.treadmillDirectionText, withDirection ? item.treadmillDirectionText : "");
      EXPECT_EQ(read.storedTexts, item.storedTexts);
      EXPECT_EQ(kind, 7);
    }
  }
  // Here no item is read at all: the reader looks straight for the following record and has to
  // pass over the direction to reach it, whether that record holds a number or a character.
  for (const std::string& following : {nextKind, marker}) {
    int32_t kind = 0;
    char c = 0;
    ASSERT_TRUE(ReadBlock(GetParam(), direction + following, [&](RecordIo& io) {
      if (following == marker)
        io.ReadChar(kw::kCurrentFileVersion, kObjectBlockTag, c);
      else
        io.ReadInt(kw::kCurrentFileVersion, kObjectBlockTag, kind);
    }));
    EXPECT_TRUE(following == marker ? c == 'a' : kind == 7);
  }
}

INSTANTIATE_TEST_SUITE_P(Flavours, TemporalDistanceRecordTest, ::testing::Values(Flavour::archive, Flavour::raw),
                         [](const auto& info) { return FlavourName(info.param); });

TEST_F(TemporalDistanceTest, OlderFilesKeepTheirDefaults) {
  // Builds the older block by hand, record by record in the order the item reads them: the
  // rectangle, the title, three numbers, then the file selection and the four event labels.
  RecordBytes r;
  r.Int32(20010614);
  r.Int16(7);
  for (int32_t v : {0, 0, 100, -100}) r.Int32(v);
  r.StringRecord(20010614, "Old").IntRecord(20010614, 1).IntRecord(20010614, 0).IntRecord(20010614, 0);
  for (const char* text : {"ALL_FILES", "RHS", "LHS", "RTO", "LTO"}) r.StringRecord(20010614, text);
  CTemporalDistanceReportItem read;
  // Has to be set before the read, because the version decides which records the item expects.
  // Those the block lacks keep the defaults checked below.
  read.m_FileVersion = 20010614;
  ASSERT_TRUE(ReadBlock(Flavour::archive, r.bytes, [&](RecordIo& io) { read.SerializeRecords(io, false); }));
  EXPECT_EQ(read.timePrecision, 2);
  EXPECT_EQ(read.distancePrecision, 3);
  EXPECT_TRUE(read.optionFlag);
  EXPECT_FALSE(read.tableFormat);
  EXPECT_EQ(read.selectedParameterCount, 4);
  EXPECT_EQ(read.fileSelection, "ALL_FILES");
  std::vector<std::string> tags;
  read.GetFileTags(tags);
  // ALL_FILES is a selection but no tag of a file, so it is not reported.
  EXPECT_TRUE(tags.empty());
  // Two stored flags: false, true.
  RecordBytes flags;
  // The first number is the length of the list, the other two are the flags themselves. They
  // follow the same older records as above.
  flags.IntRecord(20020322, 2).IntRecord(20020322, 0).IntRecord(20020322, 1);
  CTemporalDistanceReportItem two;
  two.m_FileVersion = 20020322;
  ASSERT_TRUE(ReadBlock(Flavour::archive, r.bytes + flags.bytes, [&](RecordIo& io) { two.SerializeRecords(io, false); }));
  EXPECT_FALSE(two.parameterFlags[0]);
  EXPECT_TRUE(two.parameterFlags[1]);
  // Flags beyond the stored list keep their defaults, so this one is still on.
  EXPECT_TRUE(two.parameterFlags[4]);
  // Counts the stored flags alone: one of the two is set, although flags that were not stored are
  // on as well.
  EXPECT_EQ(two.selectedParameterCount, 1);
}

TEST_F(TemporalDistanceTest, NamesTagsAndCopies) {
  CTemporalDistanceReportItem item;
  Fill(item);
  item.tableFormat = true;
  item.treadmillDirectionText = "UNIT_VECTOR(0.0, 1.0, 0.0)";
  item.ReplaceEventName("RHS", "Right Strike");
  std::vector<std::string> names;
  item.GetEventNames(names);
  EXPECT_EQ(names, (std::vector<std::string>{"Right Strike", "LHS", "RTO", "LTO"}));
  // An empty new tag stands for no restriction, so the selection becomes ALL_FILES. An empty old
  // tag in turn matches ALL_FILES, which the next replacement uses to set Walk.
  item.ReplaceFileTag("WALK", "");
  EXPECT_EQ(item.fileSelection, "ALL_FILES");
  item.ReplaceFileTag("", "Walk");
  EXPECT_EQ(item.fileSelection, "Walk");
  std::unique_ptr<CInteractiveGraphViewItem> out;
  item.CloneToPage(out, 5);
  // The copy comes back through a pointer to the base class, so the cast shows that it kept its
  // own type.
  auto* copy = dynamic_cast<CTemporalDistanceReportItem*>(out.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->page, 5);
  EXPECT_TRUE(copy->tableFormat);
  EXPECT_EQ(copy->treadmillDirectionText, item.treadmillDirectionText);
  std::vector<ListRow> rows;
  item.AppendListRows(rows);
  EXPECT_EQ(rows[0].texts[5], "TEMPORAL_DISTANCE");
  EXPECT_EQ(rows[0].texts[9], "Walk");
  EXPECT_EQ(item.parameterLabels[0], "Left Step Length / Right Step Length");
}

}  // namespace
