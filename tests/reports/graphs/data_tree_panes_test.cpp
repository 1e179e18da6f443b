// The data tree's graphs as signal-graph panes of the event-processing mode: one pane per graph on
// page 1, one curve per file, zoomed ranges kept, the page laid out for them, and the report graphs
// of a deleted signal taken out.
#include <gtest/gtest.h>

#include "datatree/data_tree_graphs.h"
#include "graph_fixture.h"
#include "reports/graphs/data_tree_panes.h"
#include "reports/graphs/report_graph.h"
#include "reports/page_view.h"
#include "workspace/document/document_globals.h"

namespace {

using kw::datatree::GraphSelectionEntry;

// Two globals are replaced for the life of each test, the pane interface of the data tree and
// g_pObjList, and the destructor puts both back. Without that they would go on pointing at members
// of a destroyed fixture.
class DataTreePanesTest : public GraphTest {
 protected:
  // panes is declared before previous, so it is already constructed when its address is handed
  // over here.
  DataTreePanesTest() : previous(kw::datatree::SetGraphPanes(&panes)) {
    savedObjects = g_pObjList;
    g_pObjList = objects.get();
    for (const char* file : {"a", "b"}) {
      File(file, 100, 100.0f);
      Time(file, 100, 100.0f);
      Row(file, "FP1", SignalTypes::FORCE, 3, Ramp(300, 0.0f, 1.0f), 0.0f);
    }
    files->SetSelection("ALL_FILES", false);
    // Both entries name the same signal and differ in component, and each has its own graph
    // number, so X and Y land in separate panes.
    for (int32_t c = 0; c < 2; ++c) {
      GraphSelectionEntry entry;
      entry.type = SignalTypes::FORCE;
      entry.name = "FP1";
      entry.component = c;
      entry.graph = c;
      entry.savedStart = entry.savedEnd = 0.0f;
      model.graphSelection.push_back(entry);
    }
  }
  ~DataTreePanesTest() override {
    kw::datatree::SetGraphPanes(previous);
    g_pObjList = savedObjects;
  }
  // Walks the object list in order and keeps the graphs of kind 1. The pointers do not own the
  // graphs, so the test collects them afresh after a rebuild.
  std::vector<Graph2D*> Panes() const {
    std::vector<Graph2D*> panes;
    for (int32_t i = 0; i < objects->GetSize(); ++i)
      if (auto* graph = dynamic_cast<Graph2D*>(objects->GetAt(i)); graph != nullptr && graph->kind == 1)
        panes.push_back(graph);
    return panes;
  }

  ReportGlobals events{kModeEventProcessing};
  kw::reports::CInteractiveGraphView view;
  kw::reports::DataTreeGraphPanes panes;
  kw::datatree::IGraphPanes* previous;
  CObjList* savedObjects = nullptr;
  kw::datatree::DataTreeModel model;
};

TEST_F(DataTreePanesTest, PanesOnPageOneWithACurvePerFileAndKeptZoom) {
  kw::datatree::GraphSelectedSignals(model);
  std::vector<Graph2D*> made = Panes();
  ASSERT_EQ(made.size(), 2u);
  for (int32_t g = 0; g < 2; ++g) {
    Graph2D& pane = *made[static_cast<size_t>(g)];
    EXPECT_EQ(pane.page, 1);
    EXPECT_EQ(pane.row, g);
    EXPECT_EQ(pane.title, g == 0 ? "FP1 X" : "FP1 Y");
    ASSERT_EQ(pane.traces.size(), 2u);
    EXPECT_EQ(pane.traces[0].x.signalName, "TIME");
    EXPECT_EQ(pane.traces[1].y.fileName, "b");
    EXPECT_EQ(pane.traces[0].y.component, g);
  }
  EXPECT_EQ(view.pageItemCounts[1], 2);
  EXPECT_EQ(model.graphCount, 2);

  // The user zooms the first pane; the rebuild keeps its range and scales the other anew.
  made[0]->xMin = 0.2f;
  made[0]->xMax = 0.5f;
  kw::datatree::GraphSelectedSignals(model);
  made = Panes();
  ASSERT_EQ(made.size(), 2u);
  // The tolerance is just over one frame, 0.01 s at 100 Hz, so a limit may land on a neighbouring
  // frame.
  EXPECT_NEAR(made[0]->xMax, 0.5f, 0.011f);
  EXPECT_NEAR(made[0]->xMin, 0.2f, 0.011f);
  // Frame 21 is the one at the kept lower limit: (21 - 1) / 100 = 0.2 s.
  EXPECT_EQ(made[0]->traces[0].firstFrame, 21);
  EXPECT_FLOAT_EQ(model.graphSelection[0].savedEnd, 0.5f);
  EXPECT_EQ(model.graphSelection[1].savedEnd, 0.0f);

  kw::datatree::ClearGraphSelection(model);
  EXPECT_TRUE(Panes().empty());
  // No pane is left, yet the page counts 3 items, so this count must not be read as the number of
  // panes.
  EXPECT_EQ(view.pageItemCounts[1], 3);
}

TEST_F(DataTreePanesTest, ReportGraphsOfASignalAreTakenOut) {
  auto drawing = std::make_unique<ReportGraph2D>();
  GraphTemplate curve;
  curve.y.signalType = SignalTypes::LINK_MODEL_BASED;
  curve.y.signalName = "ANGLE";
  drawing->traces.push_back(curve);
  objects->Add(std::move(drawing));
  // This graph has no curve at all and has to survive the removal below, which takes out one graph
  // only.
  objects->Add(std::make_unique<ReportGraph2D>());
  const int32_t before = objects->GetSize();
  EXPECT_EQ(panes.RemoveReportGraphsOf(SignalTypes::LINK_MODEL_BASED, "ANGLE"), 1);
  EXPECT_EQ(objects->GetSize(), before - 1);
  EXPECT_EQ(panes.RemoveReportGraphsOf(SignalTypes::LINK_MODEL_BASED, "ANGLE"), 0);
}

}  // namespace
