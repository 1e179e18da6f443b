// A workspace of C3D sample trials with tags, a selection and global signals, saved in both
// flavours and read back, and indexed as a library whose trials load on first use.
#include <gtest/gtest.h>

#include <fstream>
#include <tuple>

#include "data/c3d/c3d_file.h"
#include "document_fixture.h"
#include "workspace/document/workspace_library.h"

namespace {
namespace fs = std::filesystem;
const fs::path kSamples = fs::path(KESTROVA_TESTDATA) / "c3d" / "c3d.org";
const std::vector<std::string> kTrials = {"sample01/Eb015pi.c3d", "sample02/pc_real.c3d", "sample08/TESTAPI.c3d"};

using RowKey = std::tuple<std::string, int, std::string, std::string, bool, int32_t, std::vector<float>>;

std::vector<RowKey> TableRows() {
  std::vector<RowKey> rows;
  for (const auto& entry : g_pDataTable->FileEntries) {
    for (SignalType type = SignalTypes::FIRST_SLOT; type <= SignalTypes::LAST_SLOT; ++type) {
      for (const auto& row : *entry->Slot(type)) {
        rows.emplace_back(row->fileName, row->type, row->signalName, row->folder, row->processed, row->componentsUsed,
                          row->samples);
      }
    }
  }
  std::sort(rows.begin(), rows.end());
  return rows;
}

class C3DWorkspace : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    for (const std::string& trial : kTrials) {
      if (!fs::exists(kSamples / trial)) GTEST_SKIP() << "no C3D sample at " << (kSamples / trial);
    }
  }

  void OpenTrials() {
    std::vector<std::string> tags = {"Walk", "Walk", "Static"};
    for (size_t i = 0; i < kTrials.size(); ++i) {
      auto* file = new C3DFile((kSamples / kTrials[i]).string(), g_pDataTable);
      ASSERT_EQ(file->m_OpenStatus, 0) << kTrials[i];
      file->AddTag(tags[i]);
      g_pWorkspaceFileList->AddFileToWorkspace(file);
    }
    DocumentFixture::AddRow("GLOBAL", "MEAN_STRIDE", SignalTypes::METRIC, 1, 12, 0.1f, true, "Means");
    g_pWorkspaceFileList->SetSelection("Walk", false);
  }
};
}  // namespace

TEST_P(C3DWorkspace, SavesAndReloadsEqual) {
  DocumentFixture f;
  OpenTrials();
  const std::vector<RowKey> before = TableRows();
  const int32_t selected = g_pWorkspaceFileList->GetSelectedCount();
  ASSERT_EQ(selected, 2);
  const std::string path = f.temp.Path(std::string("trials") + GetParam());
  ASSERT_TRUE(f.document->SaveWorkspaceFile(path)) << (f.ui.boxes.empty() ? "" : f.ui.boxes.back().text);
  f.document->ClearWorkspace();
  ASSERT_TRUE(f.document->OnOpenDocument(path)) << (f.ui.boxes.empty() ? "" : f.ui.boxes.back().text);
  EXPECT_EQ(TableRows(), before);
  ASSERT_EQ(g_pWorkspaceFileList->GetRegisteredFileCount(), 3);
  g_pWorkspaceFileList->SetSelection("Walk", false);
  EXPECT_EQ(g_pWorkspaceFileList->GetSelectedCount(), selected);
  auto* file = dynamic_cast<C3DFile*>(g_pWorkspaceFileList->FindFile((kSamples / kTrials[0]).string()));
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->m_Tags, std::vector<std::string>{"Walk"});
}

TEST_P(C3DWorkspace, LibraryLoadsATrialOnFirstUse) {
  const std::string extension = GetParam();
  DocumentFixture f;
  OpenTrials();
  const std::string name = (kSamples / kTrials[1]).string();
  int32_t entry = 0;
  ASSERT_TRUE(g_pDataTable->FindFileEntry(name, entry));
  const auto& targets = *g_pDataTable->FileEntries[static_cast<size_t>(entry)]->Slot(SignalTypes::TARGET);
  ASSERT_FALSE(targets.empty());
  const std::string marker = targets.front()->signalName;
  const std::vector<float> samples = targets.front()->samples;
  const int32_t frames = g_pWorkspaceFileList->FindFile(name)->m_FrameCount;
  std::filesystem::create_directories(f.temp.Path("lib"));
  const std::string workspace = f.temp.Path("lib/trials" + extension);
  ASSERT_TRUE(f.document->SaveWorkspaceFile(workspace));
  f.document->ClearWorkspace();

  g_pWorkspaceLibrary->SetLibraryPath(f.temp.Folder() + "lib/");
  if (extension == ".kwo") {
    g_pWorkspaceLibrary->LoadAllIndexes();
  } else {
    ASSERT_TRUE(g_pWorkspaceLibrary->LoadIndex(workspace + ".kwx"));  // the walk takes ".kwo" indexes only
  }
  const std::string libraryName = "trials" + extension + "\\" + name;
  ZIdCapDataFile* indexed = g_pWorkspaceFileList->FindFileNoLoad(libraryName);
  ASSERT_NE(indexed, nullptr);
  EXPECT_FALSE(indexed->m_DataLoaded);
  EXPECT_EQ(indexed->m_FrameCount, frames);
  EXPECT_EQ(indexed->m_Tags, std::vector<std::string>{"Walk"});
  ASSERT_EQ(g_pWorkspaceFileList->FindFile(libraryName), indexed);
  EXPECT_TRUE(indexed->m_DataLoaded);
  EXPECT_EQ(indexed->GetFileName(), libraryName);
  CRow* row = g_pDataTable->FindSignal(libraryName, marker, SignalTypes::TARGET, false, "");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->samples, samples);
  g_pWorkspaceLibrary->workspaces.clear();
  g_pWorkspaceLibrary->SetLibraryPath("");
}

INSTANTIATE_TEST_SUITE_P(BothFlavours, C3DWorkspace, ::testing::Values(".kwo", ".kwz"));

namespace {
class ExportDialogs : public ScriptedDialogs {
 public:
  bool ChooseC3DExport(C3DExportOptions& chosen) override {
    if (!options) return false;
    chosen = *options;
    return true;
  }
  std::optional<C3DExportOptions> options;
};
}  // namespace

TEST_P(C3DWorkspace, ExportWritesTheTrialAndLeavesItsSignals) {
  if (std::string(GetParam()) == ".kwz") GTEST_SKIP() << "one flavour is enough";
  DocumentFixture f;
  ExportDialogs dialogs;
  f.document->SetDialogs(&dialogs);
  OpenTrials();
  const std::vector<RowKey> before = TableRows();
  EXPECT_FALSE(f.document->OnExportC3DFile());  // cancelled

  C3DExportOptions options;
  options.sourceFileName = (kSamples / kTrials[1]).string();
  options.newFileName = f.temp.Path("exported.c3d");
  options.exportProcessedData = true;
  dialogs.options = options;
  ASSERT_TRUE(f.document->OnExportC3DFile());
  ASSERT_TRUE(fs::exists(options.newFileName));
  CDataTable table;
  C3DFile exported(options.newFileName, &table);
  EXPECT_EQ(exported.m_OpenStatus, 0);

  // The trial's signals are as they were.
  EXPECT_EQ(TableRows(), before);
}
