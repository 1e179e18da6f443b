// The tester's report: page 1's header, result rows and legend drawn into the recording surface,
// the graph pages' frame, the graphs the rebuild adds for a trial's results, and the force window
// the graphs show and edit.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <tuple>
#include <memory>
#include <string>
#include <vector>

#include "calibration/marker_assignment.h"
#include "calibration/tester_evaluation.h"
#include "calibration/tester_report.h"
#include "core/scratch_folder.h"
#include "core/settings.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "data/row.h"
#include "models/hybrid/hybrid_test_support.h"
#include "platform/scripted_user_interface.h"
#include "reports/recording_surface.h"
#include "support/full_section.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/kestrova_doc.h"

namespace {

using kw::calibration::CQuorvinGraph2D;
using kw::calibration::kQuorvinFolder;
using kw::reports::RecordingSurface;
using kw::reports::SurfaceOp;

// The file name that the trial and its rows share; the lookups find a result by it, and page 1
// prints its last part, rod_trial.c3d.
constexpr const char* kPath = "/data/rod_trial.c3d";

// Fixture around a trial built in memory: 500 frames with 10 analog samples each, so a full analog
// signal has 5000 samples. The tests put result rows into the table by hand instead of running the
// evaluation, so each expected text follows from numbers written in the test.
class TesterReportTest : public ::testing::Test {
 protected:
  TesterReportTest() {
    // Settings live in the scratch folder, so a minimum force set by one test reaches neither the
    // next test nor the user's own settings.
    kw::core::SetSettingsFilePath(folder.File("Kestrova.ini"));
    // The rebuild adds its pages and graphs to this global list, so it must point at the
    // workspace's objects before any test calls it.
    g_pObjList = &workspace.objects;
    auto file = std::make_unique<C3DFile>();
    file->SetFileName(kPath);
    file->m_pDataTable = g_pDataTable;
    file->m_FrameCount = 500;
    file->m_AnalogSamplesPerFrame = 10;
    file->CreateParameterSection(4, c3d::kIntel);
    file->CreateGroup("KESTROVA", "Kestrova parameters");
    // The unique_ptr gives the trial up here; the fixture keeps a plain pointer and does not
    // delete it.
    trial = file.release();
    workspace.files.AddFileToWorkspace(trial);
    workspace.files.SetActiveFile(trial);
    context.trial = trial;
    // A fixed report date, printed as "Report created:  18 - December - 2026" whatever day the
    // test runs. The trial's collection date is separate and is set on the trial itself.
    context.year = 2026;
    context.month = 12;
    context.day = 18;
  }
  // This body runs before the members are destroyed, so the global list pointer is cleared while
  // the workspace it points into still exists.
  ~TesterReportTest() override {
    g_pObjList = nullptr;
    kw::core::SetSettingsFilePath("");
  }

  // Values lie flat, component by component within a frame: 300 values with 3 components are 100
  // frames. The defaults give a processed row in the tester's folder, which is where Metric looks.
  CRow* AddRow(const std::string& name, SignalType type, std::vector<float> values, int32_t components = 1,
               bool processed = true, const std::string& folderName = kQuorvinFolder) {
    auto* row = new CRow(kPath, name, folderName, type, processed ? 1 : 0);
    row->componentsStored = row->componentsUsed = components;
    row->samples = std::move(values);
    g_pDataTable->AddSignal(row);
    return row;
  }
  // Returns -1 for a missing or empty row. The evaluation also stores -1 for a time it did not
  // find, so a test that must tell the two apart has to look up the row itself.
  float Metric(const std::string& name) {
    const CRow* row = g_pDataTable->FindSignal(kPath, name, SignalTypes::METRIC, true, kQuorvinFolder);
    return row != nullptr && !row->samples.empty() ? row->samples[0] : -1.0f;
  }
  // Draws page 1 afresh at zoom 100 on each call, so rows or settings changed since the last call
  // show up in the texts.
  std::vector<std::string> Page1Texts() {
    RecordingSurface surface;
    kw::calibration::DrawQuorvinPage1(surface, 100, context);
    return surface.Texts();
  }
  // Compares whole strings, so the double spaces in the expected texts count.
  static bool Has(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
  // Graphs come back in the order of the object list; tests index into the result, so they also
  // pin the order in which the rebuild adds them.
  std::vector<CQuorvinGraph2D*> Graphs(int32_t page) {
    std::vector<CQuorvinGraph2D*> graphs;
    for (int32_t i = 0; i < g_pObjList->GetSize(); ++i) {
      auto* graph = dynamic_cast<CQuorvinGraph2D*>(g_pObjList->GetAt(i));
      if (graph != nullptr && graph->page == page) graphs.push_back(graph);
    }
    return graphs;
  }

  // Members are destroyed in reverse order, so the scratch folder outlives the workspace and the
  // trial's files in it.
  ScratchFolder folder;
  hybridtest::Workspace workspace;
  C3DFile* trial = nullptr;
  kw::calibration::QuorvinReportContext context;
};

TEST_F(TesterReportTest, SummaryHeaderLines) {
  struct Case {
    int year, month, day;
    std::vector<float> tested;  // empty: no QV_FPTested
    int16_t samplesPerFrame;
    std::string date, force, frames;
  };
  // Two tested platforms make a joint label with the lower number first, so {3, 2} gives FS2_3; a
  // second value of -1 means one platform, and no row at all falls back to FP1. Month 13 has no
  // name and is printed as a number, while month 0 counts as no date.
  const std::vector<Case> cases = {
      {2019, 7, 23, {3, 2}, 10, "Collection Date:  23 - July - 2019", "on FS2_3", "Number of Frames:  350 of 500 recorded"},
      {0, 0, 0, {2, -1}, 10, "Collection Date:  No Date in C3D File", "on FP2", "Number of Frames:  350 of 500 recorded"},
      {2019, 13, 5, {}, 0, "Collection Date:  5 - 13 - 2019", "on FP1", ""},
      {2019, 0, 5, {}, 10, "Collection Date:  No Date in C3D File", "on FP1", "Number of Frames:  350 of 500 recorded"},
  };
  // The metric counts analog samples: 3500 at 10 per frame are the 350 frames the header shows.
  // With 0 samples per frame there is no such quotient, and the line is left out.
  AddRow("QV_FramesAboveForceThreshold", SignalTypes::METRIC, {3500});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date + " " + c.force);
    trial->SetCollectionDate(c.year, c.month, c.day);
    trial->m_AnalogSamplesPerFrame = c.samplesPerFrame;
    // The row stays in the table between cases: the second case overwrites it, the third removes
    // it, and the fourth runs without one.
    if (CRow* old = g_pDataTable->FindSignal(kPath, "QV_FPTested", SignalTypes::METRIC, true, kQuorvinFolder))
      old->samples = c.tested;
    else if (!c.tested.empty()) AddRow("QV_FPTested", SignalTypes::METRIC, c.tested);
    if (c.tested.empty()) g_pDataTable->DeleteSignal("QV_FPTested", SignalTypes::METRIC, kPath, true, kQuorvinFolder);
    const std::vector<std::string> texts = Page1Texts();
    EXPECT_TRUE(Has(texts, c.date));
    EXPECT_TRUE(Has(texts, "Quorvin Minimum Force Setting (N):  20  " + c.force));
    EXPECT_TRUE(Has(texts, "Kestrova Minimum Force Setting (N):  20"));
    EXPECT_TRUE(Has(texts, "Report created:  18 - December - 2026"));
    EXPECT_TRUE(Has(texts, "rod_trial.c3d"));
    // An empty expectation means no frame line whatever its numbers, hence the search by prefix
    // instead of by whole text.
    if (c.frames.empty()) {
      EXPECT_TRUE(std::none_of(texts.begin(), texts.end(),
                               [](const std::string& t) { return t.rfind("Number of Frames", 0) == 0; }));
    } else {
      EXPECT_TRUE(Has(texts, c.frames));
    }
  }
  // A blank tester minimum is the 20 N the evaluation gates with.
  ASSERT_TRUE(kw::calibration::SetQuorvinMinimumForceText(" "));
  // The label is FP1 because the last case left no QV_FPTested row.
  EXPECT_TRUE(Has(Page1Texts(), "Quorvin Minimum Force Setting (N):  20  on FP1"));
}

TEST_F(TesterReportTest, ResultRowsAndLegend) {
  // Tip differences are stored in metres, in the order x, y, z, and printed in millimetres: the
  // mean 0.0015 becomes 1.5 and the deviation 0.0005 becomes 0.5.
  AddRow("QV_TipDiff_MEAN", SignalTypes::METRIC, {0.0015f, 1.5f, 0.001f});
  AddRow("QV_TipDiff_SD", SignalTypes::METRIC, {0.0005f, 0.5f, 0.0002f});
  AddRow("QV_TipDiff_MIN", SignalTypes::METRIC, {0.0f, 1.0f, 0.0f});
  AddRow("QV_TipDiff_MAX", SignalTypes::METRIC, {0.003f, 2.0f, 0.002f});
  // Five of the six forces. A row is drawn complete or not at all, so y shows DATA_NOT_FOUND
  // although its mean, deviation, minimum and maximum are all present.
  for (const char* name : {"QV_ForceAtMinDiffX", "QV_ForceAtMaxDiffX", "QV_ForceAtMinDiffY", "QV_ForceAtMinDiffZ",
                           "QV_ForceAtMaxDiffZ"})
    AddRow(name, SignalTypes::METRIC, {50.0f});
  AddRow("QV_OrientationError_MIN", SignalTypes::METRIC, {0.1f});
  AddRow("QV_OrientationError_MAX", SignalTypes::METRIC, {1.6f});
  AddRow("QV_OrientationError_MEAN", SignalTypes::METRIC, {0.8f});
  AddRow("QV_OrientationError_SD", SignalTypes::METRIC, {0.3f});
  // Forces unlike the 50 N of the tip rows, so the texts looked up below can come from the
  // orientation row alone.
  AddRow("QV_ForceAtMinOrient", SignalTypes::METRIC, {707.0f});
  AddRow("QV_ForceAtMaxOrient", SignalTypes::METRIC, {808.0f});

  RecordingSurface surface;
  kw::calibration::DrawQuorvinPage1(surface, 100, context);
  const std::vector<std::string> texts = surface.Texts();
  // The bytes C2 B1 are the plus-minus sign in UTF-8, and C2 B0 further down is the degree sign.
  EXPECT_TRUE(Has(texts, "CoP x (mm) = 1.5  \xC2\xB1  0.5"));
  EXPECT_TRUE(Has(texts, "CoP y (mm) =  DATA_NOT_FOUND"));  // no QV_ForceAtMaxDiffY
  EXPECT_TRUE(Has(texts, "CoP z (mm) = 1.0  \xC2\xB1  0.2"));
  EXPECT_TRUE(Has(texts, "Force Orientation Error (\xC2\xB0) = 0.8  \xC2\xB1  0.3"));
  EXPECT_TRUE(Has(texts, "0.1 (at 707 N)"));
  EXPECT_TRUE(Has(texts, "1.6 (at 808 N)"));
  const SurfaceOp* left = surface.FindText("0.1 (at 707 N)");
  ASSERT_NE(left, nullptr);
  // Page coordinates run downwards as negative y, so -9800 lies below the legend at -7150.
  EXPECT_EQ(left->points[0], (kw::reports::PagePoint{4600, -9800}));
  EXPECT_EQ(left->font.faceName, "Times New Roman");
  EXPECT_EQ(left->font.height, -180);

  // The legend row: placeholders, the mean legend, the box from 7000 to 8000 and no value text.
  EXPECT_TRUE(Has(texts, "Min (at xxx N)"));
  EXPECT_TRUE(Has(texts, "Mean \xC2\xB1 1 Std. Dev."));
  const auto rects = surface.Ops(SurfaceOp::Kind::kRectangle);
  EXPECT_TRUE(std::any_of(rects.begin(), rects.end(), [](const SurfaceOp& op) {
    return op.rect.left == 7000 && op.rect.right == 8000 && op.rect.top == -7150 && op.rect.bottom == -7250;
  }));
  const auto lines = surface.Ops(SurfaceOp::Kind::kLine);
  // The mean is marked at 7500, halfway between the box's sides at 7000 and 8000, by a line from
  // its top edge to its bottom edge.
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const SurfaceOp& op) {
    return op.points[0] == kw::reports::PagePoint{7500, -7150} && op.points[1] == kw::reports::PagePoint{7500, -7250};
  }));
  EXPECT_FALSE(std::any_of(texts.begin(), texts.end(), [](const std::string& t) { return t.rfind("format", 0) == 0; }));
  // Only the tip rows and the orientation row have boxes besides the legend (y is missing).
  EXPECT_EQ(rects.size(), 1u /*header*/ + 1u /*legend*/ + 3u);
  // The 1.5 m mean in y of a complete trial uses the integer format.
  AddRow("QV_ForceAtMaxDiffY", SignalTypes::METRIC, {60.0f});
  // The sixth force completes the y row. Its mean of 1.5 m prints as 1500 without a decimal, while
  // the deviation of 0.5 m keeps one, 500.0.
  EXPECT_TRUE(Has(Page1Texts(), "CoP y (mm) = 1500  \xC2\xB1  500.0"));
}

TEST_F(TesterReportTest, WithoutATrialEveryResultRowIsMissing) {
  // The trial is still the workspace's active file; only the context loses it, and page 1 goes by
  // the context.
  context.trial = nullptr;
  const std::vector<std::string> texts = Page1Texts();
  EXPECT_TRUE(Has(texts, "Laboratory Calibration Test Report"));
  EXPECT_TRUE(Has(texts, "Force Orientation"));
  EXPECT_TRUE(Has(texts, "CoP x (mm) =  DATA_NOT_FOUND"));
  EXPECT_TRUE(Has(texts, "Force Orientation Error (\xC2\xB0) =  DATA_NOT_FOUND"));
  // "No Date" is for a trial that carries no date; without a trial the whole line is left out.
  EXPECT_FALSE(Has(texts, "Collection Date:  No Date in C3D File"));
}

TEST_F(TesterReportTest, GraphPageFrameAtHalfZoom) {
  RecordingSurface surface;
  kw::calibration::DrawQuorvinGraphPage(surface, 50);
  const auto rects = surface.Ops(SurfaceOp::Kind::kRectangle);
  ASSERT_EQ(rects.size(), 1u);
  // Positions and sizes scale with the zoom: this frame is (150, -100, 11250, -500) at zoom 100,
  // and the title's font height of -150 is -300 there.
  EXPECT_EQ(rects[0].rect, (CRect{75, -50, 5625, -250}));
  const SurfaceOp* title = surface.FindText("Quorvin Report : Selected Output Signals");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->points[0], (kw::reports::PagePoint{250, -75}));
  EXPECT_EQ(title->font.height, -150);
  EXPECT_EQ(title->font.weight, 200);
}

TEST_F(TesterReportTest, RebuildAddsTheGraphsOfTheResults) {
  struct Case {
    std::vector<float> tested;
    std::string label;
  };
  for (const Case& c : std::vector<Case>{{{2, -1}, "FP2"}, {{3, 2}, "FS2_3"}}) {
    SCOPED_TRACE(c.label);
    if (CRow* old = g_pDataTable->FindSignal(kPath, "QV_FPTested", SignalTypes::METRIC, true, kQuorvinFolder))
      old->samples = c.tested;
    else AddRow("QV_FPTested", SignalTypes::METRIC, c.tested);
    // The rebuild finds these signals by the tested platform's label. In the second case the FP2
    // rows are still in the table, so a count of three graphs also shows that rows of another
    // label are not drawn.
    for (const std::string& name : {"Force_Mag_" + c.label, "QV_Orientation_" + c.label, "QV_Orient_Error_" + c.label})
      AddRow(name, SignalTypes::DERIVED, std::vector<float>(5000, 1.0f));
    kw::calibration::RebuildQuorvinReport(trial, nullptr);
    kw::calibration::RebuildQuorvinReport(trial, nullptr);  // one set only
    const auto graphs = Graphs(2);
    ASSERT_EQ(graphs.size(), 3u);
    EXPECT_EQ(graphs[0]->row, 0);
    EXPECT_EQ(graphs[0]->title, "Ground Reaction Force Magnitude (N)");
    // Rows 1 to 3 of the page belong to the three tip difference graphs. There is no QV_TipDiff
    // here, so they stay empty and the orientation graphs keep their places at 4 and 5.
    EXPECT_EQ(graphs[1]->row, 4);
    EXPECT_EQ(graphs[2]->row, 5);
    EXPECT_EQ(graphs[2]->title, "Quorvin Rod Orientation Error (degrees)");
    EXPECT_EQ(graphs[0]->kind, 8);
    EXPECT_DOUBLE_EQ(graphs[0]->plotPercent, 100.0);
    EXPECT_EQ(graphs[0]->xTics, 21);
    int32_t pages = 0;
    for (int32_t i = 0; i < g_pObjList->GetSize(); ++i)
      pages += dynamic_cast<kw::calibration::CQuorvinPageReportItem*>(g_pObjList->GetAt(i)) != nullptr;
    // All three page items are there even though page 3 has no graph in this test.
    EXPECT_EQ(pages, 3);
  }
}

// Every tester item is made by its class name in the tester's mode; each page item draws its page,
// and the rebuild places one of each on its page.
TEST_F(TesterReportTest, ItemsAreMadeByName) {
  const struct {
    const char* name;
    const char* drawnText;  // nullptr: a graph
  } classes[] = {{"CQuorvinPage1ReportItem", "Summary of Differences"},
                 {"CQuorvinPage2ReportItem", "Quorvin Report : Selected Output Signals"},
                 {"CQuorvinPage3ReportItem", "Quorvin Report : Selected Output Signals"},
                 {"CQuorvinGraph2D", nullptr}};
  for (const auto& c : classes) {
    SCOPED_TRACE(c.name);
    // The lookup goes by the class name as text, so renaming a class breaks it without a compile
    // error.
    const CRuntimeClass* runtimeClass = CRuntimeClass::FromName(c.name);
    ASSERT_NE(runtimeClass, nullptr);
    EXPECT_EQ(runtimeClass->m_wSchema, 1u);
    // CreateObject returns a bare pointer that the caller must delete.
    std::unique_ptr<CObject> made(runtimeClass->CreateObject());
    auto* item = dynamic_cast<CInteractiveGraphViewItem*>(made.get());
    ASSERT_NE(item, nullptr);
    EXPECT_STREQ(item->GetRuntimeClass()->m_lpszClassName, c.name);
    EXPECT_EQ(item->kind, 8);
    // A graph has no fixed text to look for, so its checks end here.
    if (c.drawnText == nullptr) {
      EXPECT_NE(dynamic_cast<CQuorvinGraph2D*>(item), nullptr);
      continue;
    }
    EXPECT_FALSE(item->CountsInPageGrid());
    RecordingSurface surface;
    // Drawn straight after creation, with no rectangle or page number set, so the item's own class
    // must decide which page appears.
    item->Draw(surface, false, 100);
    EXPECT_NE(surface.FindText(c.drawnText), nullptr);
  }
  kw::calibration::RebuildQuorvinReport(trial, nullptr);
  // Class names paired with page numbers in list order, so a missing, doubled or misplaced page
  // item fails the one comparison below.
  std::vector<std::pair<std::string, int32_t>> pages;
  for (int32_t i = 0; i < g_pObjList->GetSize(); ++i) {
    if (auto* page = dynamic_cast<kw::calibration::CQuorvinPageReportItem*>(g_pObjList->GetAt(i)))
      pages.emplace_back(page->GetRuntimeClass()->m_lpszClassName, page->page);
  }
  const std::vector<std::pair<std::string, int32_t>> expected = {
      {"CQuorvinPage1ReportItem", 1}, {"CQuorvinPage2ReportItem", 2}, {"CQuorvinPage3ReportItem", 3}};
  EXPECT_EQ(pages, expected);
}

TEST_F(TesterReportTest, TipDifferenceAndResidualGraphs) {
  // One signal of three components gives three graphs, x, y and z, in rows 1 to 3. The force and
  // orientation signals are missing, so no other graph joins them on page 2.
  AddRow("QV_TipDiff", SignalTypes::DERIVED, std::vector<float>(300, 0.001f), 3);
  // Only the first time is stored, so the graphs' range starts at 1.25 and its end stays 0.
  AddRow("QV_FirstTimeAboveForceThreshold", SignalTypes::METRIC, {1.25f});
  AddRow("SegResidual", SignalTypes::KINETIC_KINEMATIC, std::vector<float>(100, 0.0f), 1, true, "CAL");
  kw::calibration::RebuildQuorvinReport(trial, nullptr);
  const auto graphs = Graphs(2);
  ASSERT_EQ(graphs.size(), 3u);
  for (int32_t k = 0; k < 3; ++k) {
    EXPECT_EQ(graphs[static_cast<size_t>(k)]->row, k + 1);
    EXPECT_FLOAT_EQ(graphs[static_cast<size_t>(k)]->rangeStart, 1.25f);
    EXPECT_FLOAT_EQ(graphs[static_cast<size_t>(k)]->rangeEnd, 0.0f);  // no last time at build
  }
  EXPECT_EQ(graphs[2]->title, "CoP Error (Center of Pressure - Tip Location) Z (mm)");
  // Without an active model only the segment residual appears on page 3.
  const auto residuals = Graphs(3);
  ASSERT_EQ(residuals.size(), 1u);
  EXPECT_EQ(residuals[0]->title, "Quorvin Segment Residual");
  EXPECT_EQ(residuals[0]->row, 0);
}

TEST_F(TesterReportTest, DraggedAndClearedRanges) {
  AddRow("QV_TipDiff", SignalTypes::DERIVED, std::vector<float>(300, 0.001f), 3);
  kw::calibration::RebuildQuorvinReport(trial, nullptr);
  // A rebuild replaces the graphs, so this pointer must be fetched again after one.
  CQuorvinGraph2D* graph = Graphs(2).front();
  // A drag from right to left: the two times are stored in ascending order, 1.0 and 2.5.
  graph->SetSelectedRange(2.5f, 1.0f);
  EXPECT_FLOAT_EQ(Metric("QV_FirstTimeAboveForceThreshold"), 1.0f);
  EXPECT_FLOAT_EQ(Metric("QV_LastTimeAboveForceThreshold"), 2.5f);
  // A start before the trial is stored as 0.
  graph->SetSelectedRange(-0.3f, 1.0f);
  EXPECT_FLOAT_EQ(Metric("QV_FirstTimeAboveForceThreshold"), 0.0f);
  // Clearing stores 0 for both times and keeps the rows; the force window takes (0, 0) as the
  // whole trial.
  graph->ClearSelectedRange();
  EXPECT_FLOAT_EQ(Metric("QV_FirstTimeAboveForceThreshold"), 0.0f);
  EXPECT_FLOAT_EQ(Metric("QV_LastTimeAboveForceThreshold"), 0.0f);
  EXPECT_FALSE(graph->rangeHighlighted);

  RecordingSurface surface;
  graph->rect = CRect{0, 0, 8000, -2000};
  // Drawing sets the highlight anew from the table: it is on while both time rows exist, even with
  // the cleared 0 and 0, and off once one of them is gone.
  graph->DrawItem(surface, false, 100, 0);
  EXPECT_TRUE(graph->rangeHighlighted);
  g_pDataTable->DeleteSignal("QV_LastTimeAboveForceThreshold", SignalTypes::METRIC, kPath, true, kQuorvinFolder);
  graph->DrawItem(surface, false, 100, 0);
  EXPECT_FALSE(graph->rangeHighlighted);
  // Without an active trial nothing is drawn and nothing changes.
  workspace.files.SetActiveFile(nullptr);
  RecordingSurface empty;
  graph->DrawItem(empty, false, 100, 0);
  EXPECT_TRUE(empty.ops.empty());
  graph->SetSelectedRange(1.0f, 2.0f);
  // The first time keeps the 0 from the clearing, where a stored range would have made it 1.0. The
  // last time's row was deleted above, so it cannot be checked here.
  EXPECT_FLOAT_EQ(Metric("QV_FirstTimeAboveForceThreshold"), 0.0f);
}

TEST_F(TesterReportTest, EvaluationsRebuildTheReportOnlyInTheTesterMode) {
  // The mode is a global shared with the other tests, so it is put back at the end. The checks
  // between are EXPECTs, which do not return early and so cannot skip that.
  const int32_t mode = g_ApplicationMode;
  g_ApplicationMode = 0;
  kw::calibration::RebuildQuorvinReportInTesterMode(trial, nullptr);
  EXPECT_EQ(g_pObjList->GetSize(), 1);  // the trial alone
  g_ApplicationMode = kw::calibration::kQuorvinReportMode;
  kw::calibration::RebuildQuorvinReportInTesterMode(trial, nullptr);
  // The trial and the three page items; with no results in the table there are no graphs.
  EXPECT_EQ(g_pObjList->GetSize(), 4);
  g_ApplicationMode = mode;
}

TEST_F(TesterReportTest, TestDateWrittenIntoTheTrial) {
  kw::platform::ScriptedUserInterface ui;
  const std::string path = folder.File("dated.c3d");
  trial->SetFileName(path);
  // An empty field counts as success, not as an error, so a true result alone does not prove that
  // a date was written.
  EXPECT_TRUE(kw::calibration::UpdateQuorvinTestDate(trial, "2012", "", "31"));  // an empty field: nothing
  EXPECT_FALSE(std::filesystem::exists(path));
  ASSERT_TRUE(kw::calibration::UpdateQuorvinTestDate(trial, "2012", "5", "31"));
  CDataTable table;
  // Read back from disk into a table of its own, so the check sees what was saved and not what the
  // trial holds in memory.
  C3DFile reread(path, &table);
  int year = 0, month = 0, day = 0;
  reread.GetCollectionDate(year, month, day);
  EXPECT_EQ(year, 2012);
  EXPECT_EQ(month, 5);
  EXPECT_EQ(day, 31);
  // Out of range: refused with an "Error!" box, the file unchanged.
  for (const auto& [y, m, d] : std::vector<std::tuple<std::string, std::string, std::string>>{
           {"2012", "13", "5"}, {"2012", "5", "40"}, {"70000", "5", "5"}, {"x", "5", "5"}}) {
    // Emptied before each call, so a count of one box belongs to this date alone.
    ui.boxes.clear();
    EXPECT_FALSE(kw::calibration::UpdateQuorvinTestDate(trial, y, m, d)) << y << m << d;
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text.rfind("Error! ", 0), 0u);
  }
  // Each field is read whole by the number rule, wherever it stands: "2e3" is 2000, while a text
  // that is no whole number is refused, never its leading digits.
  const struct {
    const char *year, *month, *day;
    int y, m, d;  // the date written; y 0 when refused
  } typed[] = {{"2e3", "5", "31", 2000, 5, 31},   {"2012", "+4", " 7 ", 2012, 4, 7},  {"2012", "1e1", "1", 2012, 10, 1},
               {"2012abc", "5", "5", 0, 0, 0},   {"2012", "5,5", "5", 0, 0, 0},      {"2012", "5", "1.5", 0, 0, 0},
               {"nan", "5", "5", 0, 0, 0},       {"2012", "inf", "5", 0, 0, 0},      {"2012", "5", "1e", 0, 0, 0},
               {"70000", "5", "5", 0, 0, 0},     {"2012", "-0", "5", 0, 0, 0}};
  // The accepted texts show the rule: "1e1" is month 10, "+4" is 4 and " 7 " is 7 despite its
  // blanks. "-0" is a whole number but names no month, and "1e" is no number.
  for (const auto& c : typed) {
    trial->SetFileName(path);
    // Each case starts from a file dated 1 January 1999, so a refused date must leave exactly that
    // date behind and cannot pass on what an earlier case wrote.
    ASSERT_TRUE(kw::calibration::UpdateQuorvinTestDate(trial, "1999", "1", "1"));
    ui.boxes.clear();
    const bool written = kw::calibration::UpdateQuorvinTestDate(trial, c.year, c.month, c.day);
    EXPECT_EQ(written, c.y != 0) << c.year << " " << c.month << " " << c.day;
    CDataTable again;
    C3DFile dated(path, &again);
    dated.GetCollectionDate(year, month, day);
    EXPECT_EQ(std::make_tuple(year, month, day), c.y != 0 ? std::make_tuple(c.y, c.m, c.d) : std::make_tuple(1999, 1, 1))
        << c.year << " " << c.month << " " << c.day;
    if (c.y == 0) {
      ASSERT_EQ(ui.boxes.size(), 1u);
      EXPECT_NE(ui.boxes[0].text.find("is not a valid date"), std::string::npos);
    }
  }
  // A save that fails is reported.
  trial->SetFileName(folder.File("missing/folder/dated.c3d"));
  // The date itself is valid this time, so the one box comes from the save into a folder that does
  // not exist.
  ui.boxes.clear();
  EXPECT_FALSE(kw::calibration::UpdateQuorvinTestDate(trial, "2012", "5", "31"));
  EXPECT_EQ(ui.boxes.size(), 1u);
}

// A trial whose parameter section is all but full (from 1200 bytes free to none): the date is written
// and saved whole, or refused with an "Error!" box and the trial not written; never a save that
// reports success without the date.
TEST_F(TesterReportTest, ATestDateTheSectionHasNoRoomForIsRefused) {
  kw::platform::ScriptedUserInterface ui;
  int written = 0, refused = 0;
  // Steps of 8 bytes make 151 trials, running from ample room to none and so across the point
  // where the date stops fitting.
  for (int free = 1200; free >= 0; free -= 8) {
    SCOPED_TRACE(std::to_string(free) + " bytes free");
    auto file = std::make_unique<C3DFile>();
    // One file name per size, so a file left by an earlier, successful size cannot be mistaken for
    // one written by a refused date.
    const std::string path = folder.File("full" + std::to_string(free) + ".c3d");
    file->SetFileName(path);
    file->m_FrameCount = 5;
    FillParameterSection(*file, static_cast<std::size_t>(free));
    std::string alone;
    // Such a trial would fail with or without a date, so it counts neither as written nor as
    // refused.
    if (!file->SaveC3DToBytes(alone)) continue;  // the trial alone has no room to save
    ui.boxes.clear();
    // A reported success is believed only once the file, read again, holds the full date.
    if (kw::calibration::UpdateQuorvinTestDate(file.get(), "2012", "5", "31")) {
      ++written;
      CDataTable table;
      C3DFile reread(path, &table);
      int year = 0, month = 0, day = 0;
      reread.GetCollectionDate(year, month, day);
      EXPECT_EQ(std::make_tuple(year, month, day), std::make_tuple(2012, 5, 31));
      continue;
    }
    ++refused;
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text.rfind("Error! ", 0), 0u);
    EXPECT_NE(ui.boxes[0].text.find("has no room for "), std::string::npos) << ui.boxes[0].text;
    EXPECT_FALSE(std::filesystem::exists(path));
  }
  // Both outcomes must occur; if either were missing, the loop would not have crossed the limit
  // and its checks on that outcome would never have run.
  EXPECT_GT(written, 0) << "no date had room";
  EXPECT_GT(refused, 0) << "every date had room (" << written << " written)";
}

}  // namespace
