// Search and replace over the report items: the choice lists, the pending list and its messages,
// the page or whole-report scope, and the items' own renaming of tags and event labels.
#include <gtest/gtest.h>

#include "../graphs/graph_fixture.h"
#include "reports/graphs/report_graph.h"
#include "reports/graphs/stagger_graph.h"
#include "reports/items/metric_table.h"
#include "reports/items/report_search_replace.h"
#include "reports/items/temporal_distance_item.h"

using kw::reports::items::CReportItemSearchReplace;
using kw::reports::items::SearchReplaceChoices;

namespace {

// Four files in memory: a and b carry the tag WALK, a KNEE curve and RHS events; c carries only
// tags, one of them WALK in another case; the last is a calibration file whose tag STATIC and
// label CAL must stay out of the lists offered as replacements.
class SearchReplaceTest : public GraphTest {
 protected:
  SearchReplaceTest() {
    // CollectChoices is static and takes no list, so the items added below have to be reachable
    // through this global.
    g_pObjList = objects.get();
    for (const char* name : {"/t/a.c3d", "/t/b.c3d"}) {
      File(name, 50, 100.0f, 10, {"WALK"});
      Time(name, 50, 100.0f);
      Row(name, "KNEE", SignalTypes::TARGET, 1, Ramp(50, 0.0f, 1.0f), 100.0f);
      Row(name, "RHS", SignalTypes::EVENT_LABEL, 1, {0.1f, 0.3f}, 100.0f);
    }
    File("/t/c.c3d", 50, 100.0f, 10, {"run", "Walk"});
    ZIdCapDataFile* calibration = File("/t/static.c3d", 50, 100.0f, 10, {"STATIC"});
    SetCalibrationFileFlag(calibration, true);
    Row("/t/static.c3d", "CAL", SignalTypes::EVENT_LABEL, 1, {0.1f}, 100.0f);
  }

  // Adds a graph with one KNEE over TIME template cut from RHS to RHS, with its curves already
  // built. The returned reference stays valid while the list keeps the item.
  ReportGraph2D& AddGraph(int32_t page, const std::string& files) {
    auto item = std::make_unique<ReportGraph2D>();
    item->page = page;
    GraphTrace t;
    t.x.signalName = "TIME";
    t.x.signalType = SignalTypes::FRAME_NUMBERS;
    t.y.signalName = "KNEE";
    t.y.signalType = SignalTypes::TARGET;
    t.filesToGraph = files;
    t.startEvent = "RHS";
    t.endEvent = "RHS";
    item->templates.push_back(t);
    std::vector<std::string> names;
    // Works on the template stored in the item, not on the local t, so the push above has to come
    // first.
    item->BuildTracesFromTemplate(names, item->templates.back());
    // Taken before the move, since item is null afterwards.
    ReportGraph2D& added = *item;
    objects->Add(std::move(item));
    return added;
  }
  // Sets one of the table's event labels only, which keeps RHS the single old label in the choice
  // lists.
  CTemporalDistanceReportItem& AddTable(int32_t page, const std::string& files) {
    auto item = std::make_unique<CTemporalDistanceReportItem>();
    item->page = page;
    item->fileSelection = files;
    item->rightHeelStrikeLabel = "RHS";
    auto& added = *item;
    objects->Add(std::move(item));
    return added;
  }
};

TEST_F(SearchReplaceTest, ChoiceLists) {
  {
    // The old names come from the report items and the new ones from the files. Without items
    // there is no old label, but ALL_FILES is offered even then.
    const SearchReplaceChoices empty = CReportItemSearchReplace::CollectChoices();
    EXPECT_TRUE(empty.oldEventLabels.empty());
    EXPECT_EQ(empty.oldFileTags, std::vector<std::string>{"ALL_FILES"});
    // Tags of the motion files other than calibration files, each once without regard to case.
    EXPECT_EQ(empty.newFileTags, (std::vector<std::string>{"ALL_FILES", "run", "WALK"}));
    EXPECT_EQ(empty.newEventLabels, std::vector<std::string>{"RHS"});
  }
  AddGraph(1, "WALK");
  // The same tag in another case adds no second entry; the list keeps the spelling WALK.
  AddGraph(2, "walk");
  AddTable(2, "ALL_FILES");
  const SearchReplaceChoices choices = CReportItemSearchReplace::CollectChoices();
  EXPECT_EQ(choices.oldFileTags, (std::vector<std::string>{"ALL_FILES", "WALK"}));
  EXPECT_EQ(choices.oldEventLabels, std::vector<std::string>{"RHS"});
}

TEST_F(SearchReplaceTest, PendingListAndMessages) {
  CReportItemSearchReplace engine;
  std::string message;
  // A pair with an empty side is refused with its message and adds nothing, so the count is still
  // 0 below.
  EXPECT_FALSE(engine.AddEventPair("RHS", "", message));
  EXPECT_EQ(message, "You must select an old label name and a new label name!");
  EXPECT_FALSE(engine.AddTagPair("", "RUN", message));
  EXPECT_EQ(message, "You must select an old file tag and a new file tag!");
  EXPECT_EQ(engine.Count(), 0);
  EXPECT_TRUE(engine.AddEventPair("RHS", "HS", message));
  EXPECT_TRUE(engine.AddTagPair("ALL_FILES", "WALK", message));
  EXPECT_TRUE(engine.AddTagPair("WALK", "RUN", message));
  EXPECT_EQ(engine.ListLines(), (std::vector<std::string>{"Replace Event RHS with HS", "Replace Tag ALL_FILES with WALK",
                                                           "Replace Tag WALK with RUN"}));
  // Positions are zero-based in the order of ListLines: with three lines, 3 is just past the end
  // and is refused, while 1 takes out the middle line.
  EXPECT_FALSE(engine.RemoveItem(3));
  EXPECT_TRUE(engine.RemoveItem(1));
  EXPECT_EQ(engine.ListLines(), (std::vector<std::string>{"Replace Event RHS with HS", "Replace Tag WALK with RUN"}));
}

TEST_F(SearchReplaceTest, ScopeOrderAndEveryItemKind) {
  ReportGraph2D& onePage = AddGraph(1, "WALK");
  ReportGraph2D& twoPage = AddGraph(2, "walk");
  auto& table = AddTable(2, "ALL_FILES");
  auto metrics = std::make_unique<CTextItem>();
  metrics->page = 2;
  metrics->SetColumnCount(1);
  ReportCellContent cell;
  cell.source = "Walk";
  cell.signalName = "SPEED";
  metrics->AddCell(1, 1, 0, 0, cell);
  CTextItem& metricTable = *metrics;
  objects->Add(std::move(metrics));
  auto stagger = std::make_unique<CStaggerGraph2D>();
  stagger->page = 2;
  // Copies the template of the graph on page 2, so this item has to be renamed on its own account.
  stagger->templates.push_back(twoPage.templates[0]);
  CStaggerGraph2D& cascade = *stagger;
  objects->Add(std::move(stagger));
  const size_t curves = twoPage.traces.size();
  // Without curves at the start, the check for empty traces further down would prove nothing.
  ASSERT_GT(curves, 0u);
  g_pDocument = nullptr;

  CReportItemSearchReplace engine;
  std::string message;
  ASSERT_TRUE(engine.AddTagPair("WALK", "RUN", message));
  ASSERT_TRUE(engine.AddTagPair("RUN", "GAIT", message));  // a later pair sees what an earlier one wrote
  // Runs after the two pairs that move WALK on to RUN and GAIT, so the table goes from ALL_FILES
  // to WALK and stays there.
  ASSERT_TRUE(engine.AddTagPair("ALL_FILES", "WALK", message));
  ASSERT_TRUE(engine.AddEventPair("RHS", "LHS", message));
  engine.pageNumber = 2;
  engine.entireReport = false;
  // Page 2 holds four items and four pairs are pending, so the number alone does not tell which of
  // the two is counted.
  EXPECT_EQ(engine.ApplyReplacements(), 4);
  EXPECT_EQ(onePage.templates[0].filesToGraph, "WALK");  // another page
  // Tags match without regard to case, as the files' own tags do.
  EXPECT_EQ(twoPage.templates[0].filesToGraph, "GAIT");
  EXPECT_EQ(twoPage.templates[0].startEvent, "LHS");
  EXPECT_EQ(table.fileSelection, "WALK");
  EXPECT_EQ(table.rightHeelStrikeLabel, "LHS");
  std::vector<std::string> tags;
  metricTable.GetFileTags(tags);
  EXPECT_EQ(tags, std::vector<std::string>{"GAIT"});
  EXPECT_EQ(cascade.templates[0].filesToGraph, "GAIT");
  EXPECT_EQ(cascade.templates[0].startEvent, "LHS");
  // The graph's curves follow the renamed template (no files carry GAIT).
  EXPECT_TRUE(twoPage.traces.empty());

  engine.entireReport = true;
  // The pairs are still pending after the first run, so a second one applies them again: the graph
  // on page 1 now goes from WALK over RUN to GAIT.
  engine.ApplyReplacements();
  EXPECT_EQ(onePage.templates[0].filesToGraph, "GAIT");
}

}  // namespace
