// The report line graph: settings, refresh, copies, renaming and its records in both flavours,
// workspace and template forms, written by this version and by older ones.
#include <gtest/gtest.h>

#include "graph_fixture.h"
#include "reports/graphs/report_graph.h"
#include "workspace/document/report_section.h"
#include "core/settings.h"
#include "reports/record_rows.h"
#include "workspace/record_test_support.h"

using namespace kw::reports::graphs;

namespace {

// Writes like a program of the given version: records with a newer tag are left out.
class OlderWriterIo : public RecordIo {
 public:
  // Keeps a reference to the writer it wraps, so that writer must outlive this object. In the
  // older-version test both live inside the WriteBlock callback.
  OlderWriterIo(RecordIo& inner, int32_t version) : inner_(inner), version_(version) {}
  bool IsStoring() const override { return inner_.IsStoring(); }
  bool Failed() const override { return inner_.Failed(); }
  uint64_t BytesLeft() const override { return inner_.BytesLeft(); }
  void Fail() override { inner_.Fail(); }
  std::string Path() const override { return inner_.Path(); }
  // The tag doubles as the version that introduced the record. At version 20020616, for example, a
  // record tagged 20030602 is dropped without a trace, while one tagged 20020616 itself is still
  // written. Each write that takes a tag needs this test, or the stream would hold records that a
  // program of that version could not have produced.
  void WriteInt(int32_t tag, int32_t v) override { if (tag <= version_) inner_.WriteInt(tag, v); }
  void WriteLong(int32_t tag, int32_t v) override { if (tag <= version_) inner_.WriteLong(tag, v); }
  void WriteShort(int32_t tag, int16_t v) override { if (tag <= version_) inner_.WriteShort(tag, v); }
  void WriteFloat(int32_t tag, float v) override { if (tag <= version_) inner_.WriteFloat(tag, v); }
  void WriteBool(int32_t tag, bool v) override { if (tag <= version_) inner_.WriteBool(tag, v); }
  void WriteChar(int32_t tag, char v) override { if (tag <= version_) inner_.WriteChar(tag, v); }
  void WriteString(int32_t tag, const std::string& v) override { if (tag <= version_) inner_.WriteString(tag, v); }
  // Reads pass through unfiltered. The version affects what gets written; on reading, the graph's
  // own m_FileVersion takes that part.
  bool ReadInt(int32_t a, int32_t b, int32_t& c) override { return inner_.ReadInt(a, b, c); }
  bool ReadLong(int32_t a, int32_t b, int32_t& c) override { return inner_.ReadLong(a, b, c); }
  bool ReadShort(int32_t a, int32_t b, int16_t& c) override { return inner_.ReadShort(a, b, c); }
  bool ReadFloat(int32_t a, int32_t b, float& c) override { return inner_.ReadFloat(a, b, c); }
  bool ReadBool(int32_t a, int32_t b, bool& c) override { return inner_.ReadBool(a, b, c); }
  bool ReadChar(int32_t a, int32_t b, char& c) override { return inner_.ReadChar(a, b, c); }
  bool ReadString(int32_t a, int32_t b, std::string& c) override { return inner_.ReadString(a, b, c); }
  void WriteRect(int32_t tag, const CRect& r) override { if (tag <= version_) inner_.WriteRect(tag, r); }
  bool ReadRect(int32_t a, int32_t b, CRect& c) override { return inner_.ReadRect(a, b, c); }
  // Raw bytes carry no tag to compare, so they are passed on whatever the version is.
  void WriteBytes(const std::string& bytes) override { inner_.WriteBytes(bytes); }
  bool ReadRecordHead(int32_t& tag, int16_t& type) override { return inner_.ReadRecordHead(tag, type); }
  bool PeekRecordHead(int32_t& tag, int16_t& type) override { return inner_.PeekRecordHead(tag, type); }
  void SkipValue(int16_t type) override { inner_.SkipValue(type); }
  bool ReadBytesValue(std::string& bytes) override { return inner_.ReadBytesValue(bytes); }
  void SerializeItem(KWObject& item) override { inner_.SerializeItem(item); }
  bool SerializeVersion(KWSerializeObject& object) override { return inner_.SerializeVersion(object); }
  int32_t Position() override { return inner_.Position(); }
  void ReadChars(int32_t v, std::string& t, int32_t n) override { inner_.ReadChars(v, t, n); }

 private:
  RecordIo& inner_;
  int32_t version_;
};

GraphSignalRef Ref(const std::string& file, const std::string& name, SignalType type) {
  GraphSignalRef ref;
  ref.fileName = file;
  ref.signalName = name;
  ref.signalType = type;
  return ref;
}

// Scope and size are fixed for all callers. The size "Large" is checked again after a round trip,
// which shows that the size text is stored along with the entry.
GraphEventEntry Annotation(int32_t style, const std::string& text, int32_t colour, bool averageOnly) {
  GraphEventEntry e;
  e.style = style;
  e.scope = 0;
  e.text = text;
  e.size = "Large";
  e.colour = colour;
  e.averageOnly = averageOnly;
  return e;
}

// Two files with the same tag, frame count and signals, so that one template matching the tag
// yields exactly two curves.
class ReportGraphTest : public GraphTest {
 protected:
  ReportGraphTest() {
    // A borrowed pointer: the fixture keeps ownership of the list. It is set before any graph is
    // built because graphs find their signals through the workspace.
    g_pObjList = WorkspaceFixture::objects.get();
    for (const char* name : {"/t/a.c3d", "/t/b.c3d"}) {
      File(name, 50, 100.0f, 10, {"WALK"});
      Time(name, 50, 100.0f);
      // 150 values are three components of 50 frames each.
      Row(name, "KNEE", SignalTypes::LINK_MODEL_BASED, 3, Ramp(150, 1.0f, 0.5f), 100.0f);
    }
  }

  // A template of KNEE against TIME over every file.
  static GraphTrace KneeTemplate() {
    // The type names run opposite to the members that hold them: a graph's templates are
    // GraphTrace objects, and its traces, the curves, are GraphTemplate objects.
    GraphTrace t;
    t.x.signalName = "TIME";
    t.x.signalType = SignalTypes::FRAME_NUMBERS;
    t.y.signalName = "KNEE";
    t.y.signalType = SignalTypes::LINK_MODEL_BASED;
    t.y.component = 1;
    t.yDefinition.value0 = 107;
    t.yDefinition.text1 = "RTH";
    // The first entry is nonzero so that a negation read back from a stream can be told apart from
    // one left at 0.
    t.yDefinition.firstGroup = {1, 0, 1};
    t.yDefinition.secondGroup = {2, 0, 1};
    t.yDefinition.text7 = "zyx";
    // A file tag rather than a file name. Both fixture files carry WALK, so this one template
    // covers both.
    t.filesToGraph = "WALK";
    t.startEvent = "RHS";
    t.endEvent = "RHS";
    t.intermediateEvents = {"RTO"};
    t.lineColor = 0x008000;
    t.lineStyle = 2;
    t.graphMean = true;
    t.graphStdDev = false;
    t.stdDevFillStyle = 3;
    t.drawOrder = 0;
    t.annotations.push_back(Annotation(3, "RTO", 0xFF0000, false));
    return t;
  }

  // Gives most settings a value unlike a new graph's, so that a record lost in a round trip shows
  // up as a difference. The order matters at the end: the template is stored first, and the curves
  // are then built from the stored copy.
  void Fill(ReportGraph2D& g) {
    g.rect = {100, -200, 5100, -3200};
    g.page = 2;
    g.column = 1;
    g.row = 0;
    g.columnSpan = 1;
    g.title = "Knee";
    g.xLabel = "time";
    g.yLabel = "deg";
    g.showLegend = true;
    g.legendLowerLeft = true;
    g.legendUseText = true;
    g.xScaleKind = 2;
    g.xMax = 0.4f;
    g.xMin = 0.1f;
    g.yScientific = true;
    g.bold = true;
    g.faceName = "Courier";
    g.size = -3;
    g.templates.push_back(KneeTemplate());
    std::vector<std::string> names;
    // The fixture files have no RHS events to bound a curve, so the start and end are cleared
    // before the curves are built. The intermediate RTO stays, which is why the event names later
    // read as an empty string, RTO and an empty string.
    g.templates.back().startEvent.clear();
    g.templates.back().endEvent.clear();
    g.BuildTracesFromTemplate(names, g.templates.back());
    // This annotation belongs to the graph itself, unlike the RTO one inside the template. The two
    // lists are stored and checked separately.
    g.annotations.push_back(Annotation(2, "12.5,3", 0x0000FF, true));
  }
};

using Param = Flavour;
// Runs every test of this suite once per record flavour, so a change to the records has to hold in
// both.
class ReportGraphRecordTest : public ReportGraphTest, public ::testing::WithParamInterface<Param> {};

TEST_P(ReportGraphRecordTest, WorkspaceFormRoundTrips) {
  ReportGraph2D g;
  Fill(g);
  ASSERT_EQ(g.traces.size(), 2u);
  g.templates.push_back(g.templates.back());  // an equal template is dropped on reading
  // The last argument of SerializeRecords picks the form: false is the workspace form, which
  // includes the curves, and true is the template form, which leaves them out. Reading must pass
  // the same value as writing.
  const std::string bytes = WriteBlock(GetParam(), [&](RecordIo& io) { g.SerializeRecords(io, false); });
  ReportGraph2D r;
  ASSERT_TRUE(ReadBlock(GetParam(), bytes, [&](RecordIo& io) { r.SerializeRecords(io, false); }));
  EXPECT_EQ(r.rect, g.rect);
  EXPECT_EQ(r.page, 2);
  EXPECT_EQ(r.column, 1);
  EXPECT_EQ(r.columnSpan, 1);
  EXPECT_EQ(r.title, "Knee");
  EXPECT_EQ(r.xLabel, "time");
  EXPECT_TRUE(r.showLegend);
  EXPECT_TRUE(r.legendLowerLeft);
  EXPECT_TRUE(r.legendUseText);
  EXPECT_TRUE(r.yScientific);
  EXPECT_EQ(r.xScaleKind, 2);
  EXPECT_FLOAT_EQ(r.xMax, 0.4f);
  // Casting to the font base compares the font settings alone, through that class's own equality.
  EXPECT_EQ(static_cast<const CFontItem&>(r), static_cast<const CFontItem&>(g));
  ASSERT_EQ(r.templates.size(), 1u);
  const GraphTrace& t = r.templates[0];
  EXPECT_EQ(t.filesToGraph, "WALK");
  EXPECT_EQ(t.y.component, 1);
  EXPECT_EQ(t.yDefinition, g.templates[0].yDefinition);
  // The template never sets an X definition, so a default one must come back. This would catch the
  // Y definition's records being read into the X one.
  EXPECT_EQ(t.xDefinition, LinkModelSignalDefinition{});
  EXPECT_EQ(t.intermediateEvents, std::vector<std::string>{"RTO"});
  EXPECT_EQ(t.lineColor, 0x008000);
  EXPECT_EQ(t.stdDevFillStyle, 3);
  EXPECT_TRUE(t.graphMean);
  EXPECT_FALSE(t.graphStdDev);
  ASSERT_EQ(t.annotations.size(), 1u);
  EXPECT_EQ(t.annotations[0].text, "RTO");
  EXPECT_EQ(t.annotations[0].size, "Large");
  ASSERT_EQ(r.traces.size(), 2u);
  EXPECT_EQ(r.traces[1].y.fileName, "/t/b.c3d");
  EXPECT_EQ(r.traces[1].lastFrame, g.traces[1].lastFrame);
  ASSERT_EQ(r.annotations.size(), 1u);
  EXPECT_TRUE(r.annotations[0].averageOnly);
  EXPECT_EQ(r.annotations[0].colour, 0x0000FF);
  // The mean is rebuilt from the curves read.
  ASSERT_TRUE(t.meanY);
  // The mean has 101 points although each file has 50 frames, so its length does not follow the
  // frame count.
  EXPECT_EQ(t.meanY->GetFrameCount(), 101);
}

TEST_P(ReportGraphRecordTest, TemplateFormKeepsTheDefinitionsAndRebuildsCurves) {
  ReportGraph2D g;
  Fill(g);
  const std::string bytes = WriteBlock(GetParam(), [&](RecordIo& io) { g.SerializeRecords(io, true); });
  // The offset is added to the page stored in a template: page 2 read with offset 3 becomes page
  // 5. It is a global, so it goes back to 0 for the tests that follow.
  g_reportPageOffset = 3;
  ReportGraph2D r;
  ASSERT_TRUE(ReadBlock(GetParam(), bytes, [&](RecordIo& io) { r.SerializeRecords(io, true); }));
  g_reportPageOffset = 0;
  EXPECT_EQ(r.page, 5);
  ASSERT_EQ(r.templates.size(), 1u);
  EXPECT_TRUE(r.traces.empty());
  EXPECT_EQ(r.annotations.size(), 1u);
  // Reading the template form restores definitions alone. Curves exist after this call, which
  // builds them from the files now in the workspace, here one for each WALK file.
  r.AfterTemplateRead();
  EXPECT_EQ(r.traces.size(), 2u);
  EXPECT_FLOAT_EQ(r.xMax, 0.4f);  // the explicit X limits stay
}

TEST_P(ReportGraphRecordTest, ReadingCorrectsTimeAxesGlobalFilesAndFrames) {
  ReportGraph2D g;
  GraphTemplate frames;
  frames.x = Ref("/t/a.c3d", "FRAMES", SignalTypes::FRAME_NUMBERS);
  frames.y = Ref("/t/a.c3d", "EMG1", SignalTypes::ANALOG);
  // A last frame below the first is worked out again from the count on reading: 5 + 10 - 1 = 14.
  frames.firstFrame = 5;
  frames.lastFrame = 0;
  frames.frameCount = 10;
  frames.useP2DStdDev = true;
  frames.stdDevComponent = 12000;
  GraphTemplate lower = frames;
  // Differs from the first curve in letter case only. It must come back unchanged, since the
  // correction to ANALOGTIME matches FRAMES exactly.
  lower.x.signalName = "frames";
  GraphTemplate p2d;
  // For P2D signals any spelling of the global file name becomes GLOBAL. The curve after this one
  // uses the same "global" with other signal types and must keep it as written.
  p2d.x = Ref("global", "A", SignalTypes::P2D);
  p2d.y = Ref("Global", "B", SignalTypes::P2D);
  GraphTemplate analog;
  analog.x = Ref("global", "TIME", SignalTypes::FRAME_NUMBERS);
  analog.y = Ref("/t/a.c3d", "B", SignalTypes::TARGET);
  // The curves are assigned directly instead of being built from a template, so the uncorrected
  // values reach the stream and the corrections can be seen on reading.
  g.traces = {frames, lower, p2d, analog};
  GraphTrace t;
  t.x = frames.x;
  t.y = frames.y;
  t.stdDevComponent = 12000;
  t.useP2DStdDev = true;
  g.templates = {t};
  const std::string bytes = WriteBlock(GetParam(), [&](RecordIo& io) { g.SerializeRecords(io, false); });
  ReportGraph2D r;
  ASSERT_TRUE(ReadBlock(GetParam(), bytes, [&](RecordIo& io) { r.SerializeRecords(io, false); }));
  ASSERT_EQ(r.traces.size(), 4u);
  EXPECT_EQ(r.traces[0].x.signalName, "ANALOGTIME");
  EXPECT_EQ(r.traces[0].lastFrame, 14);
  EXPECT_EQ(r.traces[0].stdDevComponent, -1);
  EXPECT_FALSE(r.traces[0].useP2DStdDev);
  EXPECT_EQ(r.traces[1].x.signalName, "frames");
  EXPECT_EQ(r.traces[2].x.fileName, "GLOBAL");
  EXPECT_EQ(r.traces[2].y.fileName, "GLOBAL");
  EXPECT_EQ(r.traces[3].x.fileName, "global");
  ASSERT_EQ(r.templates.size(), 1u);
  EXPECT_EQ(r.templates[0].x.signalName, "ANALOGTIME");
  // The same input has a different outcome by owner: the curves lose their deviation component and
  // P2D flag on reading, while the template keeps both.
  EXPECT_EQ(r.templates[0].stdDevComponent, 12000);
  EXPECT_TRUE(r.templates[0].useP2DStdDev);
}

TEST_P(ReportGraphRecordTest, CountsBeyondTheBytesAndCutStreamsFailTheRead) {
  ReportGraph2D g;
  Fill(g);
  const std::string bytes = WriteBlock(GetParam(), [&](RecordIo& io) { g.SerializeRecords(io, true); });
  // The template count T0: the first type-9 record of tag 20000522, holding 1.
  RecordBytes count;
  // Builds the exact bytes of the wanted record to search for, which avoids relying on a fixed
  // offset that would move whenever an earlier record changes.
  count.IntRecord(20000522, 1);
  const size_t at = bytes.find(count.bytes);
  ASSERT_NE(at, std::string::npos);
  std::string huge = bytes;
  // The value follows a four-byte tag and a two-byte type, so it starts at offset 6. Stored low
  // byte first, FF FF FF 7F is 2147483647, the largest positive count and far more than the
  // remaining bytes could hold.
  huge[at + 6] = huge[at + 7] = huge[at + 8] = '\xff';
  huge[at + 9] = '\x7f';
  // Three kinds of damage: an impossible count, a stream cut in the middle, and one that lacks
  // just its last three bytes, where nearly everything has been read before the failure.
  for (const std::string& damaged : {huge, bytes.substr(0, bytes.size() / 2), bytes.substr(0, bytes.size() - 3)}) {
    ReportGraph2D r;
    EXPECT_FALSE(ReadBlock(GetParam(), damaged, [&](RecordIo& io) { r.SerializeRecords(io, true); }));
    // A failed read may leave the one real template behind, but the huge count must not have been
    // used to create entries.
    EXPECT_TRUE(r.templates.size() <= 1u);
  }
}

INSTANTIATE_TEST_SUITE_P(Flavours, ReportGraphRecordTest, ::testing::Values(Flavour::archive, Flavour::raw),
                         [](const auto& info) { return FlavourName(info.param); });

TEST_F(ReportGraphTest, OlderWritersLeaveTheirDefaults) {
  ReportGraph2D g;
  Fill(g);
  // The mean stays on while the deviation is off. The two must differ, or a deviation copied from
  // the mean could not be told from one read from its own record.
  g.templates[0].graphStdDev = false;
  g.templates[0].drawOrder = 7;
  g.templates[0].y.signalType = SignalTypes::LINK_MODEL_BASED;
  struct Case {
    int32_t version;
    size_t templates;
    bool stdDev;      // GRAPH_STDDEV follows GRAPH_MEAN before its own record
    int32_t drawOrder;
    int32_t negateX;  // negations are read only at exactly 20020616 or from 20021030
    std::string face;
  };
  // The versions lie on both sides of the points where records were added. The first three precede
  // the template block at 20040225, and only the last is new enough to hold the font records.
  const Case cases[] = {{20030101, 0, true, -1, 0, "Arial"},
                        {20020616, 0, true, -1, 1, "Arial"},
                        {20020701, 0, true, -1, 0, "Arial"},
                        {20040301, 1, false, 7, 1, "Arial"},
                        {20101118, 1, false, 7, 1, "Courier"}};
  for (const Case& c : cases) {
    // Writers before the template block wrote none of its rows.
    std::vector<GraphTrace> kept = g.templates;
    // The graph is shared by all cases, so its templates are taken away just for the write and put
    // back afterwards.
    if (c.version < 20040225) g.templates.clear();
    const std::string bytes = WriteBlock(Flavour::archive, [&](RecordIo& io) {
      OlderWriterIo older(io, c.version);
      g.SerializeRecords(older, false);
    });
    g.templates = kept;
    ReportGraph2D r;
    // The reader has to be told the version by hand, because the block holds the graph's records
    // without the header of a whole workspace.
    r.m_FileVersion = c.version;
    ASSERT_TRUE(ReadBlock(Flavour::archive, bytes, [&](RecordIo& io) { r.SerializeRecords(io, false); })) << c.version;
    ASSERT_EQ(r.templates.size(), c.templates) << c.version;
    ASSERT_EQ(r.traces.size(), 2u);
    EXPECT_EQ(r.traces[0].graphStdDev, c.stdDev) << c.version;
    EXPECT_EQ(r.faceName, c.face) << c.version;
    // Size and face arrive together at 20101118. Older streams leave the font at Arial and -2,
    // although the graph written had Courier and -3.
    if (c.version < 20101118) EXPECT_EQ(r.size, -2);
    if (c.templates == 0) {
      // Workspaces before the template block get their templates from the curves.
      r.RefreshData();
      // Two curves give one template, not two: they differ only in their file, and both files
      // share the tag WALK.
      ASSERT_EQ(r.templates.size(), 1u) << c.version;
      EXPECT_EQ(r.templates[0].filesToGraph, "WALK");
    } else {
      EXPECT_EQ(r.templates[0].drawOrder, c.drawOrder);
      EXPECT_EQ(r.templates[0].yDefinition.firstGroup[0], c.negateX) << c.version;
    }
    if (c.version < 20030602) {
      // Without a draw order record the second curve gets 1, its position in the list.
      EXPECT_EQ(r.traces[1].drawOrder, 1) << c.version;
    }
  }
}

TEST_F(ReportGraphTest, SettingsComeFromTheReportGraphFormat) {
  {
    // No settings have been written yet, so this graph shows the built-in defaults.
    ReportGraph2D g;
    EXPECT_FALSE(g.showGrid);
    EXPECT_EQ(g.xGridLines, 0);
    EXPECT_EQ(g.xTics, 5);
    EXPECT_FALSE(g.showLegend);
    EXPECT_TRUE(g.showBaseline);
    EXPECT_EQ(g.kind, 3);
  }
  WriteProfileStdString("ReportGraphFormat", "ShowGrid", "TRUE");
  // Only the leading digits count, so "4x" gives 4 rather than an error or 0.
  WriteProfileStdString("ReportGraphFormat", "XGridLines", "4x");
  WriteProfileStdString("ReportGraphFormat", "YTics", "8");
  WriteProfileStdString("ReportGraphFormat", "ShowBaseline", "FALSE");
  // The comparison is exact: lower-case "true" does not switch the legend on, whereas "TRUE" does
  // for the grid.
  WriteProfileStdString("ReportGraphFormat", "ShowLegend", "true");
  // Settings are read when a graph is constructed, so a new one is needed after the writes above.
  ReportGraph2D g;
  EXPECT_TRUE(g.showGrid);
  EXPECT_EQ(g.xGridLines, 4);
  EXPECT_EQ(g.yTics, 8);
  EXPECT_FALSE(g.showBaseline);
  EXPECT_FALSE(g.showLegend);
}

TEST_F(ReportGraphTest, RenamingRebuildsTheTemplateOnceInPlace) {
  ReportGraph2D g;
  Fill(g);
  std::vector<std::string> names;
  g.GetEventNames(names);
  // The names come in the order start, intermediate, end. Unset events are kept as empty strings,
  // so positions stay meaningful.
  EXPECT_EQ(names, (std::vector<std::string>{"", "RTO", ""}));
  g.ReplaceEventName("RTO", "RIGHT_TOE_OFF");
  ASSERT_EQ(g.templates.size(), 1u);
  EXPECT_EQ(g.templates[0].intermediateEvents, std::vector<std::string>{"RIGHT_TOE_OFF"});
  g.ReplaceFileTag("RUNNING", "X");  // another tag: nothing changes
  g.GetFileTags(names);
  // The vector still held three event names before the call, so the getter replaces its content
  // instead of adding to it.
  EXPECT_EQ(names, std::vector<std::string>{"WALK"});
  g.ReplaceFileTag("walk", "RUN");  // tags match without regard to case, as the files' own do
  ASSERT_EQ(g.templates.size(), 1u);
  EXPECT_EQ(g.templates[0].filesToGraph, "RUN");
  EXPECT_TRUE(g.traces.empty());  // no file carries the tag RUN
}

TEST_F(ReportGraphTest, CloneAndRefreshBuildFromTheWorkspace) {
  ReportGraph2D g;
  Fill(g);
  std::unique_ptr<CInteractiveGraphViewItem> out;
  g.CloneToPage(out, 4);
  // The clone is handed over as the base item type and stays owned by the pointer; the cast also
  // proves that a report graph was made.
  auto* copy = dynamic_cast<ReportGraph2D*>(out.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->page, 4);
  EXPECT_EQ(copy->column, 1);
  EXPECT_EQ(copy->title, "Knee");
  EXPECT_EQ(copy->annotations.size(), 1u);
  EXPECT_EQ(copy->templates.size(), 1u);
  EXPECT_EQ(copy->traces.size(), 2u);
  EXPECT_EQ(copy->xScaleKind, 2);
  EXPECT_FLOAT_EQ(copy->xMax, 0.4f);
  const size_t before = g.templates.size();
  g.RefreshData();  // every curve already has its template
  EXPECT_EQ(g.templates.size(), before);
}

TEST(ReportGraphNames, AnnotationStylesAndColours) {
  EXPECT_EQ(AnnotationStyleFromName("Vertical Line"), 2);
  EXPECT_EQ(AnnotationStyleFromName("Down Arrow"), 9);
  EXPECT_EQ(AnnotationStyleFromName("vertical line"), 2);  // any case, as Add_Graph_Annotation reads them
  // An unknown style name falls back to style 1, while an unknown style number or colour value
  // gives an empty name.
  EXPECT_EQ(AnnotationStyleFromName("Wavy"), 1);
  EXPECT_EQ(AnnotationStyleName(5), "Cross");
  EXPECT_EQ(AnnotationStyleName(10), "");
  // Colours keep red in the lowest byte, then green, then blue. Yellow is red and green at 0x80,
  // hence 0x008080, and Cyan is green and blue, hence 0x808000.
  EXPECT_EQ(AnnotationColorFromName("Yellow"), 0x008080);
  EXPECT_EQ(AnnotationColorFromName("White"), 0x0000FF);
  EXPECT_EQ(AnnotationColorFromName("purple"), 0x800080);
  EXPECT_EQ(AnnotationColorName(0x808000), "Cyan");
  EXPECT_EQ(AnnotationColorName(0x123456), "");
}

}  // namespace
