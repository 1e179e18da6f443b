// The staggered graph: defaults, refresh and copies, the staggered drawing (frame, bands, breaks,
// legend names) and its records in both flavours, workspace and template forms.
#include <gtest/gtest.h>

#include "graph_fixture.h"
#include "reports/graphs/stagger_graph.h"
#include "reports/item_layout.h"
#include "workspace/document/report_section.h"
#include "workspace/record_test_support.h"

using kw::reports::RecordingSurface;
using kw::reports::SurfaceOp;

namespace {

// Both signals come from the same file and cover frames 1 to 10. The colour matters beyond looks:
// the drawing test picks out a curve's strokes by it, so each curve needs its own.
GraphTemplate MakeCurve(const std::string& name, SignalType type, int32_t component, int32_t colour) {
  GraphTemplate c;
  c.x.fileName = c.y.fileName = "/t/a.c3d";
  c.x.signalName = "TIME";
  c.x.signalType = SignalTypes::FRAME_NUMBERS;
  c.y.signalName = name;
  c.y.signalType = type;
  c.y.component = component;
  c.firstFrame = 1;
  c.frameCount = 10;
  c.lastFrame = 10;
  c.filesToGraph = "WALK";
  c.lineColor = colour;
  return c;
}

// Holds one graph with three curves: a TARGET, an ANALOG signal with a gap, and one whose signal
// has no row.
class StaggerTest : public GraphTest {
 protected:
  StaggerTest() {
    // The global only borrows the list; the fixture's smart pointer keeps ownership.
    g_pObjList = objects.get();
    File("/t/a.c3d", 10, 100.0f, 10, {"WALK"});
    Time("/t/a.c3d", 10, 100.0f);
    std::vector<float> target;
    // Components are interleaved per frame, so component 2 is the frame index, 0 to 9, while the
    // other two stay constant.
    for (int32_t f = 0; f < 10; ++f) target.insert(target.end(), {0.0f, 5.0f, static_cast<float>(f)});
    Row("/t/a.c3d", "TOE ", SignalTypes::TARGET, 3, target, 100.0f);
    std::vector<float> force = Ramp(10, 0.0f, 1.0f);
    force[4] = -999999.0f;  // a gap
    force[7] = 50.0f;        // above the Y axis
    Row("/t/a.c3d", " GRF ", SignalTypes::ANALOG, 1, force, 100.0f);
    // Page y falls downwards, hence the negative bottom; adding to a y value moves up the page.
    graph.rect = {0, 0, 10000, -6000};
    graph.traces = {MakeCurve("TOE ", SignalTypes::TARGET, 2, 0x0000FF), MakeCurve(" GRF ", SignalTypes::ANALOG, 0, 0x00FF00),
                    MakeCurve("ABSENT", SignalTypes::ANALOG, 0, 0xFF0000)};
    // Ten frames at 100 per second run from 0 to 0.09 s, so a curve fills the X range exactly;
    // likewise 9 is the largest Z value.
    graph.SetXAxisScale(2, 0.09f, 0.0f);
    graph.SetYAxisScale(2, 9.0f, 0.0f);
  }
  CStaggerGraph2D graph;
};

TEST_F(StaggerTest, DefaultsRefreshAndCopies) {
  CStaggerGraph2D fresh;
  EXPECT_FALSE(fresh.showGrid);
  EXPECT_FALSE(fresh.showLegend);
  EXPECT_EQ(fresh.xTics, 5);
  EXPECT_EQ(fresh.yScaleKind, 1);
  EXPECT_EQ(fresh.kind, 3);

  // Set before the refresh, because the copied template is later expected to carry the bold flag
  // taken from the trace.
  graph.traces[0].showPoints = true;
  graph.traces[0].lineBold = true;
  graph.RefreshData();
  ASSERT_EQ(graph.templates.size(), 3u);  // also for the curve whose signals are missing
  EXPECT_EQ(graph.templates[2].y.signalName, "ABSENT");
  // A second refresh must replace the templates, not append to them: three curves stay three
  // templates, not six.
  graph.RefreshData();
  EXPECT_EQ(graph.templates.size(), 3u);

  graph.page = 2;
  graph.column = 1;
  graph.columnSpan = 1;
  std::unique_ptr<CInteractiveGraphViewItem> out;
  graph.CloneToPage(out, 4);
  // The clone arrives through a base pointer, so the cast checks that the concrete type survived.
  // The result is owned by out and lives no longer than it.
  auto* copy = dynamic_cast<CStaggerGraph2D*>(out.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->page, 4);
  EXPECT_EQ(copy->column, 1);
  EXPECT_EQ(copy->columnSpan, 1);
  ASSERT_EQ(copy->traces.size(), 3u);
  EXPECT_TRUE(copy->traces[0].showPoints);
  EXPECT_TRUE(copy->templates[0].lineBold);
  EXPECT_EQ(copy->xScaleKind, 2);
  EXPECT_FLOAT_EQ(copy->xMax, 0.09f);

  std::vector<std::string> tags;
  copy->GetFileTags(tags);
  // One tag per curve, repeats included.
  EXPECT_EQ(tags, (std::vector<std::string>{"WALK", "WALK", "WALK"}));
}

TEST_F(StaggerTest, FrameBandsBreaksAndLegend) {
  graph.showLegend = true;
  graph.traces[0].lineBold = true;
  RecordingSurface surface;
  graph.DrawItem(surface, false, 100, 0);
  const kw::reports::ReportItemLayout layout =
      kw::reports::ComputeReportItemLayout(100, 0, 0, 10000, -6000, 99.0);
  // The layout gives fractions of the item's size. As the rectangle starts at 0, 0, multiplying by
  // width or height gives page positions directly.
  const int32_t xl = static_cast<int32_t>(std::lround(layout.plotLeft * 10000));
  const int32_t xr = static_cast<int32_t>(std::lround(layout.plotRight * 10000));
  const int32_t yt = static_cast<int32_t>(std::lround(layout.plotTop * -6000));
  const int32_t yb = static_cast<int32_t>(std::lround(layout.plotBottom * -6000));
  // One stagger step is a sixth of the plot height. The depth axis climbs two steps and the Y axis
  // four.
  const int32_t s = std::abs(yb - yt) / 6;
  const std::vector<SurfaceOp> lines = surface.Ops(SurfaceOp::Kind::kLine);
  ASSERT_GE(lines.size(), 3u);
  // X axis, depth axis, Y axis.
  EXPECT_EQ(lines[0].points[0], (kw::reports::PagePoint{xl + 2 * s, yb}));
  EXPECT_EQ(lines[0].points[1], (kw::reports::PagePoint{xr, yb}));
  EXPECT_EQ(lines[1].points[1], (kw::reports::PagePoint{xl, yb + 2 * s}));
  EXPECT_EQ(lines[2].points[1], (kw::reports::PagePoint{xl, yb + 4 * s}));

  // A curve's full Y range takes one and a half steps. With a step of 600 the band is 900, so the
  // back curve runs from 1200 to 2100 above the bottom, under the Y axis top at 2400.
  const int32_t band = static_cast<int32_t>(1.5 * s);
  // Two steps are held back from the width so that a curve moved two steps right still ends at the
  // right edge.
  const int32_t width = (xr - xl) - 2 * s;
  // The first curve at the back: its baseline two steps up; Z of the TARGET rises 0 .. 9.
  std::vector<SurfaceOp> first;
  std::vector<SurfaceOp> second;
  for (const SurfaceOp& op : surface.ops) {
    if (op.kind != SurfaceOp::Kind::kLine) continue;
    if (op.pen.color == 0x0000FF) first.push_back(op);
    if (op.pen.color == 0x00FF00) second.push_back(op);
  }
  // Ten samples joined pairwise give nine strokes, each recorded as its own line.
  ASSERT_EQ(first.size(), 9u);
  EXPECT_EQ(first[0].pen.width, 36);  // bold: three line units
  EXPECT_EQ(first[0].points[0], (kw::reports::PagePoint{xl, yb + 2 * s}));
  // The last sample is 9 on an axis ending at 9, so it lands at the full width and the full band
  // height.
  EXPECT_EQ(first[8].points[1], (kw::reports::PagePoint{xl + width, yb + 2 * s + band}));
  // The second curve one step right and down: broken at the gap, its high sample on the band's top.
  EXPECT_EQ(second.size(), 7u);
  // Of nine possible strokes, the gap at index 4 removes 3-4 and 4-5, leaving seven; the sample
  // above the axis costs none.
  EXPECT_EQ(second[0].points[0], (kw::reports::PagePoint{xl + s, yb + s}));
  bool onTop = false;
  for (const SurfaceOp& op : second) onTop = onTop || op.points[1].y == yb + s + band;
  EXPECT_TRUE(onTop);

  // The legend: the TARGET as stored with its component letter, the other trimmed.
  const std::vector<std::string> texts = surface.Texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "TOE Z"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "GRF"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "ABSENT"), texts.end());

  // A component outside the letters shows no letter; drawing goes on.
  graph.traces[0].y.component = 7;
  RecordingSurface again;
  graph.DrawItem(again, false, 100, 0);
  const std::vector<std::string> names = again.Texts();
  EXPECT_NE(std::find(names.begin(), names.end(), "TOE "), names.end());

  // An empty axis range draws no curve.
  graph.xMax = graph.xMin;
  // Only the three axis lines remain.
  RecordingSurface empty;
  graph.DrawItem(empty, false, 100, 0);
  EXPECT_EQ(empty.Ops(SurfaceOp::Kind::kLine).size(), 3u);
}

using Param = Flavour;
// Joins the curve fixture with a flavour parameter, so each test body runs once per flavour.
class StaggerRecordTest : public StaggerTest, public ::testing::WithParamInterface<Param> {};

TEST_P(StaggerRecordTest, WorkspaceAndTemplateForms) {
  graph.showLegend = true;
  graph.legendUseText = true;
  graph.title = "Stagger";
  graph.page = 1;
  graph.traces[0].x.fileName = "global";
  graph.traces[0].x.signalType = SignalTypes::P2D;
  // The refresh fills the templates from the traces, so it has to come before the edits that index
  // into them.
  graph.RefreshData();
  graph.templates[0].intermediateEvents = {"RTO"};
  graph.templates[0].startEvent = "RHS";
  graph.templates[1].y.signalType = SignalTypes::LINK_MODEL_BASED;
  graph.templates[1].yDefinition.text1 = "RTH";
  graph.templates[1].yDefinition.secondGroup = {2, 0, 1};
  graph.templates.push_back(graph.templates[0]);  // an equal template is dropped on reading
  // The same member function writes and reads; the flag false selects the workspace form, which
  // keeps the traces as well as the templates.
  const std::string bytes = WriteBlock(GetParam(), [&](RecordIo& io) { graph.SerializeRecords(io, false); });
  CStaggerGraph2D r;
  ASSERT_TRUE(ReadBlock(GetParam(), bytes, [&](RecordIo& io) { r.SerializeRecords(io, false); }));
  EXPECT_EQ(r.rect, graph.rect);
  EXPECT_EQ(r.title, "Stagger");
  EXPECT_TRUE(r.legendUseText);
  EXPECT_EQ(r.xScaleKind, 2);
  EXPECT_FLOAT_EQ(r.yMax, 9.0f);
  // Four templates were written, but the duplicate of the first is not kept.
  ASSERT_EQ(r.templates.size(), 3u);
  EXPECT_EQ(r.templates[0].startEvent, "RHS");
  EXPECT_EQ(r.templates[0].intermediateEvents, std::vector<std::string>{"RTO"});
  EXPECT_EQ(r.templates[1].yDefinition, graph.templates[1].yDefinition);
  ASSERT_EQ(r.traces.size(), 3u);
  EXPECT_EQ(r.traces[0].x.fileName, "GLOBAL");  // written as DEFAULT
  EXPECT_EQ(r.traces[1].y.signalName, " GRF ");
  EXPECT_EQ(r.traces[1].lineColor, 0x00FF00);
  EXPECT_EQ(r.traces[2].frameCount, 10);

  // With the flag true the template form is written: templates survive, traces do not.
  const std::string section = WriteBlock(GetParam(), [&](RecordIo& io) { graph.SerializeRecords(io, true); });
  // The offset is added to the page on reading: saved page 1 plus 3 gives page 4.
  g_reportPageOffset = 3;
  CStaggerGraph2D t;
  ASSERT_TRUE(ReadBlock(GetParam(), section, [&](RecordIo& io) { t.SerializeRecords(io, true); }));
  // The offset is global, so it goes back to 0 to keep later reads from shifting their pages.
  g_reportPageOffset = 0;
  EXPECT_EQ(t.page, 4);
  EXPECT_EQ(t.templates.size(), 3u);
  EXPECT_TRUE(t.traces.empty());
}

// The generator puts the flavour's name in the test name, so a failure shows which form broke.
INSTANTIATE_TEST_SUITE_P(Flavours, StaggerRecordTest, ::testing::Values(Flavour::archive, Flavour::raw),
                         [](const auto& info) { return FlavourName(info.param); });

}  // namespace
