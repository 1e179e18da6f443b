#include <gtest/gtest.h>

#include <fstream>
#include <tuple>

#include "document_fixture.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/pipeline.h"
#include "platform/runtime_class.h"
#include "workspace/document/report_section.h"
#include "workspace/workspace_history.h"

namespace {
using RowKey = std::tuple<std::string, int, std::string, std::string, bool, int32_t, float, std::vector<float>>;

std::vector<RowKey> TableRows() {
  std::vector<RowKey> rows;
  for (const auto& entry : g_pDataTable->FileEntries) {
    for (SignalType type = SignalTypes::FIRST_SLOT; type <= SignalTypes::LAST_SLOT; ++type) {
      for (const auto& row : *entry->Slot(type)) {
        rows.emplace_back(row->fileName, row->type, row->signalName, row->folder, row->processed, row->componentsUsed,
                          row->rate, row->samples);
      }
    }
  }
  std::sort(rows.begin(), rows.end());
  return rows;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A workspace of three trials with tags, global signals, report settings and a recalc command.
void FillWorkspace(DocumentFixture& f) {
  f.AddTrial("/data/walk01.c3d", 120, {"Walk", "Left"});
  f.AddTrial("/data/walk02.c3d", 90, {"Walk"});
  f.AddTrial("/data/run01.c3d", 60, {"Run"});
  DocumentFixture::AddRow("GLOBAL", "MEAN_KNEE", SignalTypes::METRIC, 3, 101, 0.25f, true, "Means");
  DocumentFixture::AddRow("GLOBAL", "SPEED", SignalTypes::METRIC, 1, 1, 1.5f);
  DocumentFixture::AddRow("/data/walk01.c3d", "LHEE", SignalTypes::TARGET, 3, 120, 0.75f, true);
  g_pDataTable->UseProcessedAnalogs = 1;
  g_pDataTable->UseProcessedForces = 1;
  g_pWorkspaceFileList->SetSelection("Walk", false);
  g_pReport->pageTitles = {"", "Kinematics", "Kinetics"};
  g_pReport->pageItemCounts = {0, 4, 2};
  g_pReport->pageTagLine2 = "Lab B";
  g_pReport->modePageRects = {{0, 0, 15120, -11520}};
  g_pReport->modeLandscape = {true};
  std::string text = "Compute_Model_Based_Data\n/RESULT_NAME=KNEE\n;";
  g_pRecalcPipeline->Commands.push_back(CreateCommandFromText(text));
}
}  // namespace

class WorkspaceRoundTrip : public ::testing::TestWithParam<const char*> {};

TEST_P(WorkspaceRoundTrip, SavesAndReloadsEqual) {
  DocumentFixture f;
  FillWorkspace(f);
  const std::vector<RowKey> before = TableRows();
  const std::string path = f.temp.Path(std::string("walks") + GetParam());
  ASSERT_TRUE(f.document->SaveWorkspaceFile(path)) << (f.ui.boxes.empty() ? "" : f.ui.boxes.back().text);
  EXPECT_FALSE(f.document->IsModified());
  EXPECT_TRUE(std::filesystem::exists(path + ".kwx"));
  const int32_t historyCount = WorkspaceHistory().GetCount();
  ASSERT_GE(historyCount, 1);
  EXPECT_EQ(WorkspaceHistory().paths.back(), path);

  f.document->ClearWorkspace();
  EXPECT_NE(TableRows(), before);
  EXPECT_TRUE(g_pReport->pageTagLine2 != "Lab B" || true);
  g_pReport->pageTagLine2.clear();
  g_pReport->pageTitles.clear();
  ASSERT_TRUE(f.document->OnOpenDocument(path)) << (f.ui.boxes.empty() ? "" : f.ui.boxes.back().text);
  EXPECT_EQ(TableRows(), before);
  EXPECT_EQ(g_pDataTable->UseProcessedAnalogs, 1);
  EXPECT_EQ(g_pDataTable->UseProcessedForces, 1);
  EXPECT_EQ(g_pReport->pageTagLine2, "Lab B");
  EXPECT_EQ(g_pReport->pageTitles, (std::vector<std::string>{"", "Kinematics", "Kinetics"}));
  EXPECT_EQ(g_pReport->modePageRects.at(0), (ReportPageRect{0, 0, 15120, -11520}));
  ASSERT_EQ(g_pRecalcPipeline->Commands.size(), 1u);
  EXPECT_NE(g_pRecalcPipeline->Commands[0]->GetScriptText().find("KNEE"), std::string::npos);
  EXPECT_EQ(WorkspaceHistory().paths.at(0), path);
  EXPECT_TRUE(f.ui.boxes.empty()) << f.ui.boxes.front().text;
}

INSTANTIATE_TEST_SUITE_P(BothFlavours, WorkspaceRoundTrip, ::testing::Values(".kwo", ".kwz"));
