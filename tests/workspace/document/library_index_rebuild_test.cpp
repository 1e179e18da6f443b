// A library index that cannot be trusted for its workspace file (no stamp of it, or the stamp of
// another state of it) is rebuilt from that file, read apart from the open workspace: the trials
// it lists read their own records, and the index on disk is the one a save of the workspace writes.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/safe_write.h"
#include "data/c3d/c3d_file.h"
#include "document_fixture.h"
#include "support/sample26.h"
#include "workspace/document/workspace_library.h"

namespace index_rebuild {
namespace fs = std::filesystem;

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// What a trial holds: frames, markers, and the first marker's name and samples.
struct TrialData {
  int32_t frames = 0;
  size_t markers = 0;
  std::string firstMarker;
  std::vector<float> firstSamples;
  bool operator==(const TrialData&) const = default;
};

TrialData DataOf(const ZIdCapDataFile& file) {
  TrialData data;
  data.frames = file.m_FrameCount;
  int32_t entry = 0;
  if (!g_pDataTable->FindFileEntry(file.GetFileName(), entry)) return data;
  const auto& targets = *g_pDataTable->FileEntries[static_cast<size_t>(entry)]->Slot(SignalTypes::TARGET);
  data.markers = targets.size();
  if (targets.empty()) return data;
  data.firstMarker = targets.front()->signalName;
  // Looked up as commands do: a deferred row is read first.
  if (CRow* row =
          g_pDataTable->FindSignal(file.GetFileName(), data.firstMarker, SignalTypes::TARGET, false, ""))
    data.firstSamples = row->samples;
  return data;
}

// A library of one workspace holding the standing and the walking trial of sample26.
struct RebuildFixture : DocumentFixture {
  RebuildFixture() {
    fs::create_directories(temp.Path("lib"));
    library = temp.Folder() + "lib/";
    workspace = library + "session.kwo";
    g_pWorkspaceLibrary->SetLibraryPath(library);
  }
  ~RebuildFixture() {
    g_pWorkspaceLibrary->workspaces.clear();
    g_pWorkspaceLibrary->SetLibraryPath("");
    g_bWriteRebuiltIndexes = true;
  }
  // The workspace with the trials in the order given, saved (with its index).
  void Save(const std::vector<std::string>& trials) {
    document->ClearWorkspace();
    for (const std::string& trial : trials) {
      auto* file = new C3DFile(trial, g_pDataTable);
      ASSERT_EQ(file->m_OpenStatus, 0) << trial;
      g_pWorkspaceFileList->AddFileToWorkspace(file);
    }
    ASSERT_TRUE(document->SaveWorkspaceFile(workspace));
  }
  std::string LibraryName(const std::string& trial) const { return "session.kwo\\" + trial; }

  std::string library;
  std::string workspace;
};

bool SamplesPresent() {
  return fs::exists(sample26::Standing()) && fs::exists(sample26::Walking());
}

// The index of the workspace as it was before a copy of the walk, whose name comes first, was
// added: the standing trial's position there is that copy's record now. Written by this program
// (stamped) or by an older one (no stamp), it is rebuilt; a workspace opened meanwhile is not
// touched.
TEST(LibraryIndexRebuild, AnIndexOfAnotherStateIsRebuiltAndEachTrialReadsItsOwnRecord) {
  if (!SamplesPresent()) GTEST_SKIP() << "no sample26 trials under " << sample26::SampleFolder();
  for (bool stamped : {true, false}) {
    SCOPED_TRACE(stamped);
    RebuildFixture f;
    f.Save({sample26::Standing(), sample26::Walking()});
    TrialData standing;
    if (ZIdCapDataFile* file = g_pWorkspaceFileList->FindFile(sample26::Standing())) standing = DataOf(*file);
    ASSERT_GT(standing.markers, 0u);
    const std::string stale = f.temp.Path("stale.kwx");
    if (stamped) {
      fs::copy_file(f.workspace + ".kwx", stale);
    } else {
      WorkspaceIndex older = BuildWorkspaceIndex();
      older.stamp.reset();
      ASSERT_TRUE(WriteArchiveIndex(stale, older));
    }
    // A copy of the walk under a name that comes first: its record takes the standing trial's place.
    const std::string copy = f.temp.Path("approach.c3d");
    fs::copy_file(sample26::Walking(), copy);
    f.Save({copy, sample26::Standing(), sample26::Walking()});
    const std::string saved = ReadBytes(f.workspace + ".kwx");
    fs::copy_file(stale, f.workspace + ".kwx", fs::copy_options::overwrite_existing);

    // The user's own workspace: one trial of its own, saved under its own name.
    f.document->ClearWorkspace();
    f.AddTrial("/data/own.c3d", 30);
    f.document->SetPathName(f.temp.Path("own.kwo"), false);
    f.document->SetModifiedFlag(true);
    f.ui.boxes.clear();

    // KWO Library > Browse KWO Library, answered Yes.
    f.ui.boxAnswers = {kw::platform::IDYES};
    f.document->OnBrowseKwoLibrary();
    ASSERT_EQ(f.ui.boxes.size(), 2u);
    EXPECT_EQ(f.ui.boxes[1].text, RebuiltIndexWarning(f.workspace, stamped));
    EXPECT_EQ(ReadBytes(f.workspace + ".kwx"), saved);  // what the save wrote: stamped, matching

    ASSERT_NE(g_pWorkspaceFileList->FindFileNoLoad("/data/own.c3d"), nullptr);
    EXPECT_EQ(f.document->GetPathName(), f.temp.Path("own.kwo"));
    EXPECT_TRUE(f.document->IsModified());
    ZIdCapDataFile* trial = g_pWorkspaceFileList->FindFile(f.LibraryName(sample26::Standing()));
    ASSERT_NE(trial, nullptr);
    EXPECT_TRUE(trial->m_DataLoaded);
    EXPECT_EQ(DataOf(*trial), standing);

    // The rebuilt index is trusted from now on.
    f.ui.boxes.clear();
    g_pWorkspaceLibrary->LoadAllIndexes();
    EXPECT_TRUE(f.ui.boxes.empty()) << f.ui.boxes.front().text;
    EXPECT_NE(g_pWorkspaceFileList->FindFileNoLoad(f.LibraryName(sample26::Walking())), nullptr);
  }
}

// Where no index may be written (a batch run), or the disk takes none, the rebuilt index serves the
// load and the old one stays on disk; a workspace file that cannot be read leaves the index
// refused, with the reason.
TEST(LibraryIndexRebuild, RebuiltInMemoryWhereNoIndexIsWrittenAndRefusedWhenTheWorkspaceDoesNotRead) {
  if (!SamplesPresent()) GTEST_SKIP() << "no sample26 trials under " << sample26::SampleFolder();
  RebuildFixture f;
  f.Save({sample26::Standing(), sample26::Walking()});
  WorkspaceIndex older = BuildWorkspaceIndex();
  older.stamp.reset();
  ASSERT_TRUE(WriteArchiveIndex(f.workspace + ".kwx", older));
  const std::string unstamped = ReadBytes(f.workspace + ".kwx");
  f.document->ClearWorkspace();

  g_bWriteRebuiltIndexes = false;
  f.ui.boxes.clear();
  g_pWorkspaceLibrary->LoadAllIndexes();
  ASSERT_EQ(f.ui.boxes.size(), 1u);
  EXPECT_EQ(f.ui.boxes[0].text,
            RebuiltIndexWarning(f.workspace, false, " for this run only; the index file is left as it is."));
  EXPECT_EQ(ReadBytes(f.workspace + ".kwx"), unstamped);
  ZIdCapDataFile* trial = g_pWorkspaceFileList->FindFile(f.LibraryName(sample26::Walking()));
  ASSERT_NE(trial, nullptr);
  EXPECT_TRUE(trial->m_DataLoaded);
  EXPECT_EQ(trial->m_FrameCount, 541);

  // A disk with no room for the rebuilt index: the load uses it, the error names the index and the
  // system's reason, and the old index stays.
  g_bWriteRebuiltIndexes = true;
  f.document->ClearWorkspace();
  g_pWorkspaceLibrary->workspaces.clear();
  f.ui.boxes.clear();
  kw::core::InjectSafeWriteFault(kw::core::SafeWriteStage::write, ENOSPC, ".kwx");
  g_pWorkspaceLibrary->LoadAllIndexes();
  kw::core::InjectSafeWriteFault(kw::core::SafeWriteStage::none);
  ASSERT_EQ(f.ui.boxes.size(), 1u);
  EXPECT_EQ(f.ui.boxes[0].text, "Error! The index " + f.workspace + ".kwx was not used: " +
                                    UntrustedIndexReason(f.workspace, false) +
                                    "; it was rebuilt from the workspace file for this session, but the rebuilt "
                                    "index was not written, the old one is kept. Unable to write " +
                                    f.workspace + ".kwx: No space left on device");
  EXPECT_EQ(ReadBytes(f.workspace + ".kwx"), unstamped);
  trial = g_pWorkspaceFileList->FindFile(f.LibraryName(sample26::Walking()));
  ASSERT_NE(trial, nullptr);
  EXPECT_EQ(trial->m_FrameCount, 541);

  // The workspace cut short: nothing of it is listed, and the index stays as it was.
  const std::string whole = ReadBytes(f.workspace);
  std::ofstream(f.workspace, std::ios::binary | std::ios::trunc) << whole.substr(0, whole.size() / 2);
  f.document->ClearWorkspace();
  g_pWorkspaceLibrary->workspaces.clear();
  f.ui.boxes.clear();
  g_pWorkspaceLibrary->LoadAllIndexes();
  ASSERT_EQ(f.ui.boxes.size(), 1u);
  const std::string refused = "Error! The index " + f.workspace + ".kwx was not loaded: " +
                              UntrustedIndexReason(f.workspace, false) +
                              ", and the workspace file could not be read to rebuild it (";
  EXPECT_EQ(f.ui.boxes[0].text.rfind(refused, 0), 0u) << f.ui.boxes[0].text;
  EXPECT_GT(f.ui.boxes[0].text.size(), refused.size() + 27) << "a reason";
  EXPECT_EQ(f.ui.boxes[0].text.substr(f.ui.boxes[0].text.size() - 27), "); no file of it was added.");
  EXPECT_EQ(ReadBytes(f.workspace + ".kwx"), unstamped);
  EXPECT_TRUE(g_pWorkspaceLibrary->workspaces.empty());
  EXPECT_EQ(g_pWorkspaceFileList->GetRegisteredFileCount(), 0);
}

}  // namespace index_rebuild
