// The graph names and the graph request: conversions, refusals, time-base rules and placement.
#include <gtest/gtest.h>

#include "data/data_table.h"
#include "reports/graphs/report_graph.h"
#include "reports/image_item.h"
#include "reports/items/graph_request.h"
#include "reports/items/graph_style_names.h"
#include "reports/report_fixture.h"
#include "workspace/workspace_fixture.h"

using namespace kw::reports::items;

namespace {

// Pins the number codes behind graph colours and styles, then follows a graph request from its
// texts to a template and to a place on the page. The fixture builds a workspace with one motion
// file whose table rows differ in type and sample count, because BuildTemplate picks the time base
// from them. It either fills a GraphTrace, perhaps with warnings, or returns false with a refusal
// text. CanPlaceGraph then compares such a template with the items already in the object list, so
// the placement test depends on the order in which it adds them.
TEST(GraphStyleNames, Conversions) {
  // Colour numbers hold red in the lowest byte, while the hex text starts with red: "#05C81E" is
  // red 05, green C8, blue 1E and becomes 0x1EC805.
  EXPECT_EQ(ColorFromName("rEd"), 0x0000FF);
  EXPECT_EQ(ColorFromName("#0000FF"), 0xFF0000);
  EXPECT_EQ(ColorFromName("White"), 0);
  EXPECT_EQ(ColorFromName("#05C81E"), 0x1EC805);
  EXPECT_EQ(ColorFromName("#0"), 0);
  EXPECT_EQ(ColorToName(0x008080), "Yellow");
  EXPECT_EQ(ColorToName(0x808000), "Cyan");
  EXPECT_EQ(ColorToName(0x1EC805), "#05C81E");
  struct Style {
    const char* name;
    int line;
    int hatch;
  };
  // Each name goes through both lookups, and a name that a lookup does not know gives 0. The line
  // lookup is case-sensitive ("Dash" is 1, "dash" is 0) and also answers hatch names such as
  // "Diagonal Down" with the hatch number.
  for (const Style& s : {Style{"Solid", 0, 9}, Style{"Dash", 1, 0}, Style{"dash", 0, 0}, Style{"NULL", 5, 0},
                         Style{"Diagonal Down", 2, 2}, Style{"Vertical CrossHatch", 4, 4}, Style{"Horizontal", 0, 0},
                         Style{"Vertical", 1, 1}, Style{"", 0, 0}}) {
    EXPECT_EQ(LineStyleFromName(s.name), s.line) << s.name;
    EXPECT_EQ(HatchStyleFromName(s.name), s.hatch) << s.name;
  }
  // Writing is not the inverse of reading here: 7 is written as "Solid", yet "Solid" reads as 9.
  EXPECT_EQ(HatchStyleToName(7), "Solid");
  EXPECT_EQ(HatchStyleToName(3), "Diagonal Up");
  EXPECT_TRUE(IsGraphColorText("purple"));
  EXPECT_TRUE(IsGraphColorText("#a0B0c0"));
  EXPECT_FALSE(IsGraphColorText("#GGHHII"));
  EXPECT_FALSE(IsGraphColorText("#12345"));
  // The canonical form ignores case, unlike LineStyleFromName, and rejects the hatch names that
  // the line lookup still turns into a number.
  EXPECT_EQ(CanonicalLineStyleName("dashdotdot"), "DashDotDot");
  EXPECT_EQ(CanonicalLineStyleName("Diagonal Up"), "");
}

class GraphRequestTest : public ::testing::Test, public WorkspaceFixture {
 protected:
  GraphRequestTest() {
    g_pObjList = objects.get();
    g_pDataTable = new CDataTable;
    ZIdCapDataFile* file = Add("/t/a.c3d", {"WALK"});
    // Ten frames with ten analog samples each make 100 samples. EMG, with 100 values, is therefore
    // at the analog rate, and the rows with 10 values are at the point rate.
    file->m_FrameCount = 10;
    file->m_PointRate = 100.0f;
    file->m_AnalogSamplesPerFrame = 10;
    file->m_AnalogRate = 1000.0f;
    g_pDataTable->AddFileEntry("/t/a.c3d");
    AddRow("TIME", SignalTypes::FRAME_NUMBERS, 10);
    AddRow("EMG", SignalTypes::DERIVED, 100);
    AddRow("HEEL", SignalTypes::TARGET, 10);
    CRow* knee = AddRow("KNEE", SignalTypes::LINK_MODEL_BASED, 10);
    knee->modelSignalDefinition.text1 = "RTH";
  }
  // Returns the row after it was added, so that a caller can still complete it, as the constructor
  // does with the definition of KNEE.
  CRow* AddRow(const std::string& name, SignalType type, int32_t frames) {
    auto* row = new CRow("/t/a.c3d", name, "", type, 0);
    row->componentsStored = row->componentsUsed = 1;
    row->samples.assign(static_cast<size_t>(frames), 1.0f);
    EXPECT_TRUE(g_pDataTable->AddSignal(row));
    return row;
  }
  static GraphRequest Request(const std::string& xType, const std::string& xName, const std::string& yType,
                              const std::string& yName) {
    GraphRequest r;
    r.xType = xType;
    r.xName = xName;
    r.yType = yType;
    r.yName = yName;
    return r;
  }
  ReportGlobals globals{kModeReport};
};

TEST_F(GraphRequestTest, Refusals) {
  struct Case {
    GraphRequest request;
    const char* refusal;
  };
  // Each request breaks one rule. "SHOE" is not a signal type and gets the same refusal as a blank
  // type.
  const Case cases[] = {
      {Request("", "TIME", "TARGET", "HEEL"), "You must specify a signal type for the X Axis!"},
      {Request("FRAME_NUMBERS", "TIME", "SHOE", "HEEL"), "You must specify a signal type for the Y Axis!"},
      {Request("P2D", "A", "TARGET", "HEEL"), "You must graph P2D data against P2D data!"},
      {Request("FRAME_NUMBERS", "", "TARGET", "HEEL"), "You must specify a signal name for the X Axis!"},
      {Request("FRAME_NUMBERS", "TIME", "TARGET", ""), "You must specify a signal name for the Y Axis!"},
  };
  for (const Case& c : cases) {
    GraphTrace t;
    std::string refusal;
    std::vector<std::string> warnings;
    EXPECT_FALSE(c.request.BuildTemplate(t, refusal, warnings));
    EXPECT_EQ(refusal, c.refusal);
  }
}

TEST_F(GraphRequestTest, TimeBasesFoldersRangesAndDefinitions) {
  struct Case {
    GraphRequest request;
    std::string xName;
    std::string yName;
  };
  GraphRequest global = Request("FRAME_NUMBERS", "TIME", "DERIVED", "EMG");
  global.filesToGraph = "GLOBAL";
  // The time signal follows the other axis: ANALOG turns TIME into ANALOGTIME, TARGET leaves it
  // alone. IAA does so only when it is on X with the time on Y; with IAA on Y, the time on X stays
  // TIME. Graphing GLOBAL replaces it with FRAMES and adds the one warning counted below.
  const Case cases[] = {
      {Request("FRAME_NUMBERS", "TIME", "ANALOG", "A1"), "ANALOGTIME", "A1"},
      {Request("FRAME_NUMBERS", "TIME", "TARGET", "HEEL"), "TIME", "HEEL"},
      {Request("IAA", "X", "FRAME_NUMBERS", "TIME"), "X", "ANALOGTIME"},
      {Request("FRAME_NUMBERS", "TIME", "IAA", "X"), "TIME", "X"},
      // A derived signal at the analog rate in a file of the set.
      {Request("FRAME_NUMBERS", "TIME", "DERIVED", "EMG"), "ANALOGTIME", "EMG"},
      {global, "FRAMES", "EMG"},
  };
  for (const Case& c : cases) {
    GraphTrace t;
    std::string refusal;
    std::vector<std::string> warnings;
    ASSERT_TRUE(c.request.BuildTemplate(t, refusal, warnings)) << refusal;
    EXPECT_EQ(t.x.signalName, c.xName) << c.request.yName;
    EXPECT_EQ(t.y.signalName, c.yName);
    EXPECT_EQ(warnings.size(), c.request.filesToGraph == "GLOBAL" ? 1u : 0u);
  }
  GraphRequest r = Request("FRAME_NUMBERS", "TIME", "LINK_MODEL_BASED", "KNEE");
  r.yFolder = "processed";
  r.xFolder = "Cycles";
  // Only a start event is given, with no end event, so the range is one-sided. Whether it survives
  // depends on the type of the Y signal.
  r.useEventRange = true;
  r.startEvent = "RHS";
  r.intermediateEvents = {"RTO"};
  r.xComponent = -3;
  GraphTrace t;
  std::string refusal;
  std::vector<std::string> warnings;
  ASSERT_TRUE(r.BuildTemplate(t, refusal, warnings));
  // The folder name "processed" is matched in any case and becomes a flag with an empty folder
  // text, while "Cycles" is kept as a folder. The component -3 is raised to 0.
  EXPECT_EQ(t.y.processed, 1);
  EXPECT_EQ(t.y.folder, "");
  EXPECT_EQ(t.x.folder, "Cycles");
  EXPECT_EQ(t.x.component, 0);
  EXPECT_EQ(t.filesToGraph, "");
  EXPECT_EQ(t.startEvent, "RHS");  // a link-model-based Y keeps a one-sided range
  EXPECT_TRUE(t.yDefinition == LinkModelSignalDefinition{});  // processed: no definition looked up
  r.yFolder = "ORIGINAL";
  r.yType = "LINK_MODEL_BASED";
  ASSERT_TRUE(r.BuildTemplate(t, refusal, warnings));
  EXPECT_EQ(t.yDefinition.text1, "RTH");
  // The same GraphTrace is filled again and still holds "RHS" from the earlier builds, so
  // BuildTemplate has to clear the events for a TARGET signal, not just leave them unset.
  r.yType = "TARGET";
  r.yName = "HEEL";
  ASSERT_TRUE(r.BuildTemplate(t, refusal, warnings));
  EXPECT_TRUE(t.startEvent.empty());
  EXPECT_TRUE(t.intermediateEvents.empty());
  // Without a scale text, X gives kind 3. After that, 1 answers "global min to max" on X and
  // "typed" on Y.
  EXPECT_EQ(r.XScaleKind(), 3);
  r.xScale = "global min to max";
  r.yScale = "typed";
  EXPECT_EQ(r.XScaleKind(), 1);
  EXPECT_EQ(r.YScaleKind(), 1);
}

TEST_F(GraphRequestTest, PlacementOnThePage) {
  GraphTrace t;
  std::string refusal;
  std::vector<std::string> warnings;
  ASSERT_TRUE(Request("FRAME_NUMBERS", "TIME", "TARGET", "HEEL").BuildTemplate(t, refusal, warnings));
  GraphPlacement cell;
  EXPECT_TRUE(CanPlaceGraph(t, cell, false, cell));  // an empty page
  auto graph = std::make_unique<ReportGraph2D>();
  graph->page = 1;
  graph->templates.push_back(t);
  ReportGraph2D& placed = *graph;
  objects->Add(std::move(graph));
  EXPECT_FALSE(CanPlaceGraph(t, cell, false, cell));  // the same template there already
  EXPECT_TRUE(CanPlaceGraph(t, cell, true, cell));    // the graph modified in place
  GraphTrace other = t;
  other.y.signalName = "TOE";
  EXPECT_TRUE(CanPlaceGraph(other, cell, false, cell));  // joins the graph
  GraphPlacement wide = cell;
  // An extent of 1 adds one column, so this placement covers columns 0 and 1.
  wide.columnExtent = 1;
  GraphPlacement next = cell;
  next.column = 1;
  // The next column is still free here. The same call is refused once the image stands in it.
  EXPECT_TRUE(CanPlaceGraph(other, next, false, cell));
  auto image = std::make_unique<CBitmapReportItem>();
  image->page = 1;
  image->column = 1;
  objects->Add(std::move(image));
  EXPECT_FALSE(CanPlaceGraph(other, wide, false, cell));  // overlaps an item anchored elsewhere
  EXPECT_FALSE(CanPlaceGraph(other, next, false, cell));
  (void)placed;
}

}  // namespace
