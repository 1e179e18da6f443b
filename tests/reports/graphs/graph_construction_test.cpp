/*
 * Checks the state of a graph and its curve records before anything is drawn. The constructor that
 * takes a curve and AddTrace are given the same input, because both have to replace the X signal
 * name in the same way. Settings go into the profile before a graph is built, since the
 * constructed graph is expected to carry them already. The last test needs no workspace and looks
 * only at what copies of a curve record share.
 */
#include <gtest/gtest.h>

#include "core/settings.h"
#include "graph_fixture.h"

namespace {

TEST_F(GraphTest, DefaultGraphHasNoDataYet) {
  const Graph2D fresh;
  EXPECT_EQ(fresh.kind, 1);
  EXPECT_EQ(fresh.size, -2);
  // The limits start inverted, an empty range: an ordinary value such as 3 lies below the minimum
  // and above the maximum at once, so it can replace both.
  EXPECT_EQ(fresh.xMin, 1e9f);
  EXPECT_EQ(fresh.xMax, -1e9f);
  EXPECT_EQ(fresh.yMin, 1e9f);
  EXPECT_EQ(fresh.yMax, -1e9f);
  EXPECT_EQ(fresh.xTics, 5);
  EXPECT_EQ(fresh.yTics, 5);
  EXPECT_FALSE(fresh.showGrid);
  EXPECT_TRUE(fresh.showBaseline);
  EXPECT_FALSE(fresh.showLegend);
  EXPECT_TRUE(fresh.legendUpperRight);
  EXPECT_TRUE(fresh.legendUseSignalName);
  EXPECT_EQ(fresh.traceColors.size(), 10u);
  EXPECT_EQ(fresh.colorMap.size(), 22u);
  EXPECT_EQ(fresh.traceColors[1], kw::reports::Rgb(255, 0, 78));
  EXPECT_EQ(fresh.yLabelFont.escapement, -900);
  EXPECT_EQ(fresh.fourthFont.height, -200);
  EXPECT_EQ(fresh.componentNames, (std::vector<std::string>{"X", "Y", "Z", "R"}));
  EXPECT_EQ(fresh.backgroundBrush, kw::reports::ReportBrush::Solid(kw::reports::Rgb(200, 200, 200)));
}

// The name is replaced only when both conditions hold: the Y type is ANALOG or FREEMOMENT and the
// X name is FRAMES. TIME stays as it is, and so does FRAMES against a TARGET signal.
TEST_F(GraphTest, AnalogSignalsAgainstFramesUseTheAnalogTime) {
  struct Case {
    SignalType yType;
    std::string xName;
    std::string expected;
  } cases[] = {{SignalTypes::ANALOG, "FRAMES", "ANALOGTIME"},
               {SignalTypes::FREEMOMENT, "FRAMES", "ANALOGTIME"},
               {SignalTypes::ANALOG, "TIME", "TIME"},
               {SignalTypes::TARGET, "FRAMES", "FRAMES"}};
  for (const Case& c : cases) {
    const Graph2D built("walk", c.xName, SignalTypes::FRAME_NUMBERS, 0, "", 0, "walk", "EMG", c.yType, 0, "", 0, 1,
                        10, 100.0);
    ASSERT_EQ(built.traces.size(), 1u);
    EXPECT_EQ(built.traces[0].x.signalName, c.expected) << c.xName << c.yType;
    // Frames 1 to 10 give a count of 10 for the analog types too; it is not multiplied by the
    // samples per frame.
    EXPECT_EQ(built.traces[0].frameCount, 10);
    EXPECT_EQ(built.plotPercent, 100.0);
    // AddTrace writes the replaced name back into its argument, so the names have to be variables
    // here and not literals.
    std::string x = c.xName;
    std::string y = "EMG";
    graph.AddTrace("walk", x, SignalTypes::FRAME_NUMBERS, 0, "", 0, "walk", y, c.yType, 0, "", 0, 1, 10, false);
    EXPECT_EQ(x, c.expected);  // the caller's name changes too
  }
}

TEST_F(GraphTest, GraphFormatSettings) {
  struct Case {
    const char* showGrid;
    const char* xTics;
    bool grid;
    int32_t xGridLines;
    int32_t ticks;
  } cases[] = {{"TRUE", "7abc", true, 4, 7}, {"true", "abc", false, 0, 0}, {"", "", false, 0, 5}, {"TRUE", " -3", true, 4, -3}};
  // Only the exact text TRUE switches the grid on, and without it the 4 grid lines written below
  // come out as 0. Tick counts are read as a leading number: "7abc" gives 7, "abc" gives 0 and "
  // -3" gives -3, with no lower bound applied. An empty text leaves the default of 5.
  for (const Case& c : cases) {
    WriteProfileStdString("GraphFormat", "ShowGrid", c.showGrid);
    WriteProfileStdString("GraphFormat", "XGridLines", "4");
    WriteProfileStdString("GraphFormat", "XTics", c.xTics);
    WriteProfileStdString("GraphFormat", "ShowLegend", "TRUE");
    WriteProfileStdString("GraphFormat", "ShowBaseLine", "FALSE");
    const Graph2D built("walk", "TIME", SignalTypes::FRAME_NUMBERS, 0, "", 0, "walk", "X", SignalTypes::TARGET, 0, "",
                        0, 1, 10, 90.0);
    EXPECT_EQ(built.showGrid, c.grid) << c.showGrid;
    EXPECT_EQ(built.xGridLines, c.xGridLines) << c.showGrid;
    EXPECT_EQ(built.xTics, c.ticks) << c.xTics;
    EXPECT_TRUE(built.showLegend);
    EXPECT_FALSE(built.showBaseline);  // the key's case does not matter
  }
}

TEST_F(GraphTest, RangePointsAndColourMapSetters) {
  // The ends may come in either order, as after a drag to the left; they are stored sorted, here 2
  // to 5.
  graph.SetSelectedRange(5.0f, 2.0f);
  EXPECT_TRUE(graph.rangeHighlighted);
  EXPECT_EQ(graph.rangeStart, 2.0f);
  EXPECT_EQ(graph.rangeEnd, 5.0f);
  graph.ClearSelectedRange();
  EXPECT_FALSE(graph.rangeHighlighted);
  // Clearing resets the start to 1 instead of keeping 2, so rangeHighlighted, not the stored ends,
  // tells whether a range is selected.
  EXPECT_EQ(graph.rangeStart, 1.0f);

  graph.traces.resize(2);
  graph.traces[0].showPoints = true;
  EXPECT_TRUE(graph.AnyShowsPoints());
  graph.SetShowPoints(true);  // one already shows them: nothing changes
  EXPECT_FALSE(graph.traces[1].showPoints);
  graph.traces[0].showPoints = false;
  graph.SetShowPoints(true);
  EXPECT_TRUE(graph.traces[0].showPoints && graph.traces[1].showPoints);
  graph.SetUseColorMap(true);
  EXPECT_TRUE(graph.traces[1].useColorMap);
}

TEST(GraphRecords, TemplatesShareTheirDerivedRows) {
  const GraphTrace fresh;
  EXPECT_EQ(fresh.drawOrder, -1);
  EXPECT_EQ(fresh.stdDevComponent, -1);
  EXPECT_EQ(fresh.barGraphWidth, 1.0f);
  EXPECT_EQ(fresh.barGraphPosition, 0.0f);
  EXPECT_FALSE(fresh.meanX || fresh.stdDevX || fresh.meanY || fresh.stdDevY || fresh.barX || fresh.barY);

  GraphTrace original;
  // The derived rows are held by shared pointers, so a copied record refers to the same samples,
  // and a change made through one copy shows in the other.
  original.meanY = std::make_shared<CRow>();
  original.meanY->samples = {1.0f, 2.0f};
  original.excludedEvents = {"a", "b", "c"};
  {
    GraphTrace copy = original;
    EXPECT_EQ(copy.meanY.get(), original.meanY.get());
  }
  EXPECT_EQ(original.meanY->samples.size(), 2u);  // destroying the copy left the row
  GraphTrace shorter;
  // The target holds four names and the source three, so the assignment has to drop the surplus
  // "w" as well as overwrite the rest.
  shorter.excludedEvents = {"z", "y", "x", "w"};
  shorter = original;
  EXPECT_EQ(shorter.excludedEvents, original.excludedEvents);
}

}  // namespace
