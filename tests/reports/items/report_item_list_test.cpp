// The report-item list: the sort by page, column and row, one line per graph template, the page
// list, deletion of a template or an item by line and by location, and the cells an item covers.
#include <gtest/gtest.h>

#include "../graphs/graph_fixture.h"
#include "platform/scripted_user_interface.h"
#include "reports/graphs/report_graph.h"
#include "reports/items/report_item_list.h"
#include "reports/items/temporal_distance_item.h"

using kw::reports::items::CReportItemList;

namespace {

// Fills a page with graphs and tables and checks the list made from them: its order, its lines,
// and what deleting through it does to the object list and the view. Refresh collects the items,
// sorts them and gives a graph one line per template; rowMap leads from a line back to the
// template behind it. The fixture's graphs carry both templates and built traces, because a
// deletion has to keep the two in step. The temporal distance item stands in for any item with a
// single line.
class ItemListTest : public GraphTest {
 protected:
  ItemListTest() {
    g_pObjList = objects.get();
    view.InitializeAsGraphView();
    File("/t/a.c3d", 50, 100.0f, 10, {"WALK"});
    Time("/t/a.c3d", 50, 100.0f);
    for (const char* name : {"KNEE", "HIP", "ANKLE"})
      Row("/t/a.c3d", name, SignalTypes::TARGET, 1, Ramp(50, 0.0f, 1.0f), 100.0f);
  }

  ReportGraph2D& AddGraph(int32_t page, int32_t column, int32_t row, std::vector<std::string> signals) {
    auto item = std::make_unique<ReportGraph2D>();
    item->page = page;
    item->column = column;
    item->row = row;
    for (const std::string& name : signals) {
      GraphTrace t;
      t.x.signalName = "TIME";
      t.x.signalType = SignalTypes::FRAME_NUMBERS;
      t.y.signalName = name;
      t.y.signalType = SignalTypes::TARGET;
      t.filesToGraph = "ALL_FILES";
      // Taken before the push, the size gives the templates the orders 0, 1, 2.
      t.drawOrder = static_cast<int32_t>(item->templates.size());
      item->templates.push_back(t);
      std::vector<std::string> names;
      // The traces are built from the stored template, not from the local t, so the push has to
      // come first.
      item->BuildTracesFromTemplate(names, item->templates.back());
    }
    // The reference stays valid after the move, since only the ownership passes to the list and
    // the item keeps its address.
    ReportGraph2D& added = *item;
    objects->Add(std::move(item));
    return added;
  }
  CInteractiveGraphViewItem& AddTable(int32_t page, int32_t column, int32_t row, int32_t columnSpan = 0) {
    auto item = std::make_unique<CTemporalDistanceReportItem>();
    item->page = page;
    item->column = column;
    item->row = row;
    item->columnSpan = columnSpan;
    auto& added = *item;
    objects->Add(std::move(item));
    return added;
  }

  kw::reports::CInteractiveGraphView view;
  kw::platform::ScriptedUserInterface ui;
};

TEST_F(ItemListTest, SortedLinesAndPageList) {
  // The items are added out of order on purpose. Page 1 has to come first, then on page 2 the
  // graph in column 0 before the table in column 1.
  AddTable(2, 1, 0);
  ReportGraph2D& graph = AddGraph(2, 0, 2, {"KNEE", "HIP", "ANKLE"});
  AddTable(1, 3, 3);
  CReportItemList list;
  list.Refresh();
  ASSERT_EQ(list.collected.size(), 3u);
  EXPECT_EQ(list.collected[0].item->page, 1);
  EXPECT_EQ(list.collected[1].item, &graph);
  EXPECT_EQ(list.collected[2].item->column, 1);
  // A graph gives a line per template; the others one each.
  ASSERT_EQ(list.lines.size(), 5u);
  ASSERT_EQ(list.rowMap.size(), 5u);
  // Columns and rows are stored from 0 and shown from 1: column 3, row 3 reads as 4 and 4.
  EXPECT_EQ(list.lines[0][0], "  1    4    4  ");
  EXPECT_EQ(list.lines[1][0], "  2    1    3  ");
  EXPECT_EQ(list.lines[2][2], "HIP");
  EXPECT_EQ(list.rowMap[3].drawOrder, 2);
  EXPECT_TRUE(list.pageLines.empty());  // only the entry of no page
  // Titles are indexed by page number, so entry 0 belongs to no page and is left out of the page
  // list.
  view.pageTitles = {"", "Walk", "Run"};
  list.FillPageList();
  EXPECT_EQ(list.pageLines, (std::vector<std::string>{"1\tWalk", "2\tRun"}));
}

TEST_F(ItemListTest, DeletingTemplatesAndItems) {
  ReportGraph2D& graph = AddGraph(1, 0, 0, {"KNEE", "HIP"});
  AddTable(1, 1, 0);
  // The counts are indexed by page as well: page 1 holds the graph and the table.
  view.pageItemCounts = {0, 2};
  view.selection = {&graph};
  view.cursorOn = true;
  CReportItemList list;
  list.Refresh();
  EXPECT_FALSE(list.DeleteSelectedItem());
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "There is no report item selected!");

  list.selectedLine = 0;  // KNEE
  ASSERT_TRUE(list.DeleteSelectedItem());
  // The view must not keep pointing at a graph whose contents have changed, so the selection and
  // the cursor go.
  EXPECT_TRUE(view.selection.empty());
  EXPECT_FALSE(view.cursorOn);
  ASSERT_EQ(graph.templates.size(), 1u);
  EXPECT_EQ(graph.templates[0].y.signalName, "HIP");
  // HIP moves up from order 1 to 0, in its template and in its trace alike.
  EXPECT_EQ(graph.templates[0].drawOrder, 0);
  ASSERT_EQ(graph.traces.size(), 1u);
  EXPECT_EQ(graph.traces[0].y.signalName, "HIP");
  EXPECT_EQ(graph.traces[0].drawOrder, 0);
  ASSERT_EQ(list.lines.size(), 2u);

  // This destroys the graph, so the reference to it must not be used from here on.
  list.selectedLine = 0;  // the last template takes the graph with it
  ASSERT_TRUE(list.DeleteSelectedItem());
  EXPECT_EQ(objects->GetSize(), 2);  // the motion file and the table
  EXPECT_EQ(view.pageItemCounts[1], 1);
  ASSERT_EQ(list.lines.size(), 1u);
}

TEST_F(ItemListTest, DeletingByLocationAndCells) {
  AddGraph(2, 0, 0, {"KNEE", "HIP", "ANKLE"});
  CInteractiveGraphViewItem& wide = AddTable(1, 0, 0, 1);
  CReportItemList list;
  // The second line shown at page 2, column 1, row 1.
  EXPECT_TRUE(list.DeleteItemsAt(2, 0, 0, false, 2));
  ASSERT_EQ(list.lines.size(), 3u);
  EXPECT_EQ(list.lines[1][2], "KNEE");
  EXPECT_EQ(list.lines[2][2], "ANKLE");
  EXPECT_FALSE(list.DeleteItemsAt(3, 0, 0, true, 0));
  EXPECT_TRUE(list.DeleteItemsAt(2, 0, 0, true, 0));
  ASSERT_EQ(list.lines.size(), 1u);

  std::vector<CInteractiveGraphViewItem*> found;
  // The table starts in column 0, but its span of 1 reaches column 1, so a search there finds it.
  list.FindItemsInCells(1, 1, 0, 0, 0, found);
  EXPECT_EQ(found, std::vector<CInteractiveGraphViewItem*>{&wide});
  found.clear();
  list.FindItemsInCells(2, 0, 0, 0, 0, found);
  EXPECT_TRUE(found.empty());
}

TEST_F(ItemListTest, GraphedSeriesForTheNormalDatabase) {
  ReportGraph2D& graph = AddGraph(1, 0, 0, {"KNEE", "HIP"});
  // The mean is a property of one template and must reach only the series made from it.
  graph.templates[1].graphMean = true;
  CReportItemList list;
  list.Refresh();
  const std::vector<GraphedSignals> graphs = list.CollectedGraphs();
  ASSERT_EQ(graphs.size(), 1u);
  ASSERT_EQ(graphs[0].series.size(), 2u);
  EXPECT_EQ(graphs[0].series[1].signalName, "HIP");
  EXPECT_TRUE(graphs[0].series[1].meanGraphed);
}

}  // namespace
