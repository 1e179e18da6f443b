/*
 * Turns a graph's templates into the text rows of a list and checks that templates, curves and
 * rows end up in the same drawing order. That shared order is what lets a row's itemIndex serve as
 * an index into the templates.
 */
#include <gtest/gtest.h>

#include "graph_fixture.h"

namespace {

using ListRowsTest = GraphTest;

TEST_F(ListRowsTest, RowsSortedWithTheirTemplates) {
  graph.page = 2;
  graph.column = 1;
  graph.row = 0;
  for (int32_t order : {2, 0, 1}) {
    GraphTrace entry;
    entry.drawOrder = order;
    entry.y = {"", "Y" + std::to_string(order), SignalTypes::TARGET, 0, "", 1};
    entry.x = {"", "TIME", SignalTypes::FRAME_NUMBERS, 0, "", 0};
    entry.filesToGraph = "ALL_FILES";
    entry.startEvent = "RHS";
    graph.templates.push_back(entry);
  }
  for (int32_t order : {1, 0}) {
    GraphTemplate curve;
    curve.drawOrder = order;
    graph.traces.push_back(curve);
  }
  std::vector<ListRow> rows(5);  // rows of another item go first
  graph.AppendListRows(rows);
  // The five rows already in the list are dropped, not added to; a graph without templates
  // therefore leaves the list empty.
  ASSERT_EQ(rows.size(), 3u);
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(rows[static_cast<size_t>(i)].itemIndex, i);
    EXPECT_EQ(rows[static_cast<size_t>(i)].texts[7], "Y" + std::to_string(i));
    EXPECT_EQ(graph.templates[static_cast<size_t>(i)].y.signalName, "Y" + std::to_string(i));
    EXPECT_EQ(graph.templates[static_cast<size_t>(i)].drawOrder, i);
  }
  const ListRow& row = rows[0];
  EXPECT_EQ(row.texts[0], "2");
  // Row 0 and column 1 are shown counted from one, as "1" and "2", while the page number is shown
  // unchanged.
  EXPECT_EQ(row.texts[1], "1");
  EXPECT_EQ(row.texts[2], "2");
  EXPECT_EQ(row.texts[8], "Y");
  EXPECT_EQ(row.texts[9], "ALL_FILES");
  EXPECT_EQ(row.texts[11], "TIME");
  EXPECT_EQ(row.texts[14], "RHS");
  EXPECT_EQ(graph.traces[0].drawOrder, 0);

  graph.templates.clear();
  graph.AppendListRows(rows);
  EXPECT_TRUE(rows.empty());
}

TEST(ListRowsLabels, ComponentLabels) {
  struct Case {
    SignalType type;
    int32_t component;
    // Some types use axis letters and others numbers from one. ANALOG gives "X" even for component
    // 2, and FORCE component 3, past Z, gives an empty label.
    const char* label;
  } cases[] = {{SignalTypes::TARGET, 1, "Y"}, {SignalTypes::ANALOG, 2, "X"},   {SignalTypes::P2D, 2, "3"},
               {SignalTypes::LANDMARK, 2, "Z"}, {SignalTypes::FORCE, 3, ""}, {SignalTypes::DERIVED, 0, "1"}};
  for (const Case& c : cases) EXPECT_EQ(Graph2D::ComponentLabel(c.type, c.component), c.label) << c.type;
}

}  // namespace
