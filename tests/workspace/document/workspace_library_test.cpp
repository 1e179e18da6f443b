#include "workspace/document/workspace_library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "core/record_io.h"
#include "core/settings.h"
#include "document_fixture.h"
#include "platform/archive.h"
#include "platform/files_read.h"

namespace {
std::vector<float> Samples(const std::string& file, const std::string& name, SignalType type, bool processed,
                           const std::string& folder) {
  CRow* row = g_pDataTable->FindSignal(file, name, type, processed, folder);
  return row != nullptr ? row->samples : std::vector<float>{};
}

struct LibraryFixture : DocumentFixture {
  explicit LibraryFixture(const std::string& extension = ".kwo") : relative("sub/walks" + extension + "\\") {
    std::filesystem::create_directories(temp.Path("lib/sub"));
    library = temp.Folder() + "lib/";
    workspace = library + "sub/walks" + extension;
    ZIdCapDataFile* walk = AddTrial("/data/walk01.c3d", 50, {"Walk"});
    walk->m_WorkspaceNote = "first walk";
    walk->m_SignalNameMap["POINT::RATE"] = 12;
    AddTrial("/data/walk02.c3d", 40, {"Walk", "Slow"});
    AddRow("GLOBAL", "MEAN_KNEE", SignalTypes::METRIC, 3, 101, 0.25f, true, "Means");
    globalSamples = Samples("GLOBAL", "MEAN_KNEE", SignalTypes::METRIC, true, "Means");
    EXPECT_TRUE(document->SaveWorkspaceFile(workspace));
    document->ClearWorkspace();
    g_pWorkspaceLibrary->SetLibraryPath(library);
  }
  ~LibraryFixture() {
    g_pWorkspaceLibrary->workspaces.clear();
    g_pWorkspaceLibrary->SetLibraryPath("");
  }
  std::string Name(const std::string& file) const { return relative + file; }

  StoredTrialClass storedTrials;
  std::string relative;  // the workspace's name in the library
  std::string library;
  std::string workspace;
  std::vector<float> globalSamples;
};
}  // namespace

class LibraryFlavour : public ::testing::TestWithParam<const char*> {};

// Both flavours of library workspace: the index is browsed without reading the workspace file,
// and a trial and a global signal are read from it, at their stored positions, on first use.
TEST_P(LibraryFlavour, IndexIsBrowsedAndFilesLoadOnFirstUse) {
  LibraryFixture f(GetParam());
  ASSERT_TRUE(std::filesystem::exists(f.workspace + ".kwx"));
  if (std::string(GetParam()) == ".kwo") {
    std::filesystem::create_directory_symlink(f.library,
                                              f.library + "sub/loop");  // a loop the walk must not follow
    g_pWorkspaceLibrary->LoadAllIndexes();
  } else {
    ASSERT_TRUE(g_pWorkspaceLibrary->LoadIndex(f.workspace + ".kwx"));  // the walk takes ".kwo" indexes only
  }
  ASSERT_EQ(g_pWorkspaceLibrary->workspaces.size(), 1u);
  EXPECT_EQ(g_pWorkspaceLibrary->workspaces[0].relativeName, f.relative);
  ASSERT_EQ(g_pWorkspaceFileList->GetRegisteredFileCount(), 2);

  ZIdCapDataFile* walk = g_pWorkspaceFileList->FindFileNoLoad(f.Name("/data/walk01.c3d"));
  ASSERT_NE(walk, nullptr);
  EXPECT_TRUE(walk->m_FromWorkspaceLibrary);
  EXPECT_FALSE(walk->m_DataLoaded);
  EXPECT_EQ(walk->m_Tags, std::vector<std::string>{"Walk"});
  EXPECT_EQ(walk->m_SignalNameMap.at("POINT::RATE"), 12u);
  EXPECT_EQ(walk->m_FrameCount, 50);
  EXPECT_EQ(walk->m_AnalogSamplesPerFrame, 10);
  EXPECT_TRUE(walk->m_WorkspaceNote.empty());
  EXPECT_EQ(Samples(walk->GetFileName(), "FRAMES", SignalTypes::FRAME_NUMBERS, false, "").size(), 50u);
  const std::vector<float> time = Samples(walk->GetFileName(), "TIME", SignalTypes::FRAME_NUMBERS, false, "");
  ASSERT_EQ(time.size(), 50u);
  EXPECT_FLOAT_EQ(time[1], 0.01f);
  const std::vector<float> analogTime =
      Samples(walk->GetFileName(), "ANALOGTIME", SignalTypes::FRAME_NUMBERS, false, "");
  ASSERT_EQ(analogTime.size(), 500u);
  EXPECT_FLOAT_EQ(analogTime[11], 0.011f);
  g_pWorkspaceFileList->SetSelection("Slow", false);
  EXPECT_EQ(g_pWorkspaceFileList->GetSelectedCount(), 1);

  // First use reads the file from its workspace file.
  ASSERT_EQ(g_pWorkspaceFileList->FindFile(f.Name("/data/walk01.c3d")), walk);
  EXPECT_TRUE(walk->m_DataLoaded);
  EXPECT_EQ(walk->m_WorkspaceNote, "first walk");
  EXPECT_EQ(walk->GetFileName(), f.Name("/data/walk01.c3d"));
  ZIdCapDataFile* slow = g_pWorkspaceFileList->FindFile(f.Name("/data/walk02.c3d"));
  ASSERT_NE(slow, nullptr);
  EXPECT_TRUE(slow->m_DataLoaded);
  EXPECT_EQ(slow->m_FrameCount, 40);
  EXPECT_TRUE(f.ui.boxes.empty()) << f.ui.boxes.front().text;

  // The library's global signal is deferred until it is looked up.
  CRow* global = nullptr;
  for (const auto& entry : g_pDataTable->FileEntries) {
    if (entry->FileName == f.relative + "GLOBAL") global = entry->Slot(SignalTypes::METRIC)->at(0).get();
  }
  ASSERT_NE(global, nullptr);
  EXPECT_TRUE(global->deferred);
  EXPECT_TRUE(global->samples.empty());
  EXPECT_EQ(Samples(f.relative + "GLOBAL", "MEAN_KNEE", SignalTypes::METRIC, true, "Means"), f.globalSamples);
}

// A stored position is checked against the workspace file before the read moves there.
TEST_P(LibraryFlavour, PositionOutsideTheWorkspaceFileIsReportedOnce) {
  LibraryFixture f(GetParam());
  ASSERT_TRUE(g_pWorkspaceLibrary->LoadIndex(f.workspace + ".kwx"));
  const auto size = static_cast<int32_t>(std::filesystem::file_size(f.workspace));
  for (int32_t position : {4, size, size + 1000, -8}) {
    ZIdCapDataFile* walk = g_pWorkspaceFileList->FindFileNoLoad(f.Name("/data/walk01.c3d"));
    ASSERT_NE(walk, nullptr);
    walk->m_StoredRecordPosition = position;
    f.ui.boxes.clear();
    LoadIndexedMotionFile(*walk);
    EXPECT_FALSE(walk->m_DataLoaded) << position;
    EXPECT_TRUE(walk->m_WorkspaceNote.empty());
    ASSERT_EQ(f.ui.boxes.size(), 1u) << position;
    // One message: the file, its workspace file and the reader's reason.
    EXPECT_EQ(f.ui.boxes[0].text, "Error! The library file " + walk->GetFileName() + " was not read from " + f.workspace +
                                      (std::string(GetParam()) == ".kwz" ? " (ERROR - Attempting to read past EOF)"
                                                                         : " (End of File reached Unexpectedly)") +
                                      "; it stays unread.");
  }
}

INSTANTIATE_TEST_SUITE_P(BothFlavours, LibraryFlavour, ::testing::Values(".kwo", ".kwz"));

TEST(WorkspaceLibrary, UnloadingTheLastFileForgetsTheWorkspace) {
  LibraryFixture f;
  ASSERT_TRUE(g_pWorkspaceLibrary->LoadIndex(f.workspace + ".kwx"));
  ASSERT_EQ(g_pWorkspaceFileList->GetRegisteredFileCount(), 2);
  g_pWorkspaceLibrary->UnloadLibraryFile(*g_pWorkspaceFileList->FindFileNoLoad(f.Name("/data/walk01.c3d")));
  ASSERT_EQ(g_pWorkspaceLibrary->workspaces.size(), 1u);
  int32_t at = 0;
  EXPECT_TRUE(g_pDataTable->FindFileEntry("sub/walks.kwo\\GLOBAL", at));
  g_pWorkspaceLibrary->UnloadLibraryFile(*g_pWorkspaceFileList->FindFileNoLoad(f.Name("/data/walk02.c3d")));
  EXPECT_TRUE(g_pWorkspaceLibrary->workspaces.empty());
  EXPECT_FALSE(g_pDataTable->FindFileEntry("sub/walks.kwo\\GLOBAL", at));
  EXPECT_EQ(g_pWorkspaceFileList->GetRegisteredFileCount(), 0);
}

// Files opened before the library's and a calibration file put the object list out of the
// registry's sorted order: the unload acts on the library files by name, and the index of a
// workspace lists its registered files, in sorted order, without the calibration file.
TEST(WorkspaceLibrary, UnloadAndIndexFindFilesByName) {
  LibraryFixture f;
  f.AddTrial("/data/walking.c3d", 5);
  auto* calibration = new StoredTrial;
  calibration->m_FileName = "/data/static_cal.c3d";
  SetCalibrationFileFlag(calibration, true);
  g_pWorkspaceFileList->AddFileToWorkspace(calibration);
  f.AddTrial("/data/standing.c3d", 6);
  std::vector<std::string> indexed;
  for (const IndexedMotionFile& file : BuildWorkspaceIndex().files) indexed.push_back(file.name);
  EXPECT_EQ(indexed, (std::vector<std::string>{"/data/standing.c3d", "/data/walking.c3d"}));

  ASSERT_TRUE(g_pWorkspaceLibrary->LoadIndex(f.workspace + ".kwx"));
  ASSERT_EQ(g_pWorkspaceFileList->GetRegisteredFileCount(), 4);
  g_pWorkspaceFileList->SetSelection("EACH_KWO_WORKSPACE", false);
  g_pWorkspaceLibrary->UnloadLibraryFiles();
  EXPECT_EQ(g_pWorkspaceFileList->FindFileNoLoad(f.Name("/data/walk01.c3d")), nullptr);
  EXPECT_EQ(g_pWorkspaceFileList->FindFileNoLoad(f.Name("/data/walk02.c3d")), nullptr);
  EXPECT_EQ(g_pWorkspaceFileList->sortedNames,
            (std::vector<std::string>{"/data/standing.c3d", "/data/walking.c3d"}));
  EXPECT_EQ(g_pWorkspaceFileList->GetObjectListMotionFileCount(), 3);
  EXPECT_TRUE(g_pWorkspaceLibrary->workspaces.empty());
}

TEST(WorkspaceLibrary, FileOpenedNormallyIsLeftAlone) {
  LibraryFixture f;
  ZIdCapDataFile* own = f.AddTrial(f.Name("/data/walk01.c3d"), 7);
  ASSERT_TRUE(g_pWorkspaceLibrary->LoadIndex(f.workspace + ".kwx"));
  EXPECT_FALSE(own->m_FromWorkspaceLibrary);
  EXPECT_EQ(own->m_FrameCount, 7);
  EXPECT_EQ(g_pWorkspaceFileList->GetRegisteredFileCount(), 2);
}

// A library workspace moved away, or replaced by another save, after its index was read: the first
// read says so in one "Error!" naming the file, and no file of it is handed out, however often it
// is asked for (also once the file is back), until its index is loaded again.
TEST_P(LibraryFlavour, AWorkspaceMovedOrReplacedAfterItsIndexIsSaidOnceAndNothingIsRead) {
  for (const bool replaced : {false, true}) {
    SCOPED_TRACE(replaced ? "replaced" : "moved");
    LibraryFixture f(GetParam());
    ASSERT_TRUE(g_pWorkspaceLibrary->LoadIndex(f.workspace + ".kwx"));
    const std::string kept = f.workspace + ".kept";
    std::filesystem::copy_file(f.workspace, kept);
    if (replaced) {
      // Another program saved it meanwhile: other bytes under the name.
      std::ofstream(f.workspace, std::ios::binary | std::ios::app) << "another save";
    } else {
      std::filesystem::rename(f.workspace, f.workspace + ".moved");
    }
    f.ui.boxes.clear();
    for (int ask = 0; ask < 3; ++ask) {
      EXPECT_EQ(g_pWorkspaceFileList->FindFile(f.Name("/data/walk01.c3d")), nullptr);
      EXPECT_EQ(g_pWorkspaceFileList->FindFile(f.Name("/data/walk02.c3d")), nullptr);
      EXPECT_EQ(g_pDataTable->FindSignal(f.Name("GLOBAL"), "MEAN_KNEE", SignalTypes::METRIC, true, "Means"), nullptr);
    }
    ASSERT_EQ(f.ui.boxes.size(), 1u);
    EXPECT_EQ(f.ui.boxes[0].text,
              "Error! The library workspace " + f.workspace + " was not read: " +
                  (replaced ? "it changed on disk after its index was read (another program or run has saved it since)"
                            : "it cannot be opened (No such file or directory)") +
                  "; none of its trials and signals is read from it until the library is loaded again.");
    ZIdCapDataFile* walk = g_pWorkspaceFileList->FindFileNoLoad(f.Name("/data/walk01.c3d"));
    ASSERT_NE(walk, nullptr);
    EXPECT_FALSE(walk->m_DataLoaded);
    // The file back as it was: read again once its index is.
    std::filesystem::copy_file(kept, f.workspace, std::filesystem::copy_options::overwrite_existing);
    EXPECT_EQ(g_pWorkspaceFileList->FindFile(f.Name("/data/walk01.c3d")), nullptr);
    EXPECT_EQ(f.ui.boxes.size(), 1u);
    ASSERT_TRUE(g_pWorkspaceLibrary->LoadIndex(f.workspace + ".kwx"));
    walk = g_pWorkspaceFileList->FindFile(f.Name("/data/walk01.c3d"));
    ASSERT_NE(walk, nullptr);
    EXPECT_TRUE(walk->m_DataLoaded);
    const CRow* global = g_pDataTable->FindSignal(f.Name("GLOBAL"), "MEAN_KNEE", SignalTypes::METRIC, true, "Means");
    ASSERT_NE(global, nullptr);
    EXPECT_EQ(global->samples, f.globalSamples);
    EXPECT_EQ(f.ui.boxes.size(), 1u);
  }
}

TEST(WorkspaceLibrary, RawFlavourLibraryCopy) {
  LibraryFixture f;
  const std::string copy = f.temp.Folder() + "copy/";
  g_pWorkspaceLibrary->CopyToKwzLibrary(*f.document, f.library, copy);
  ASSERT_TRUE(std::filesystem::exists(copy + "sub/walks.kwz"));
  ASSERT_TRUE(std::filesystem::exists(copy + "sub/walks.kwz.kwx"));
  g_pWorkspaceLibrary->SetLibraryPath(copy);
  ASSERT_TRUE(g_pWorkspaceLibrary->LoadIndex(copy + "sub/walks.kwz.kwx"));
  EXPECT_EQ(g_pWorkspaceFileList->GetRegisteredFileCount(), 2);
  EXPECT_NE(g_pWorkspaceFileList->FindFileNoLoad("sub/walks.kwz\\/data/walk02.c3d"), nullptr);
}

// Positions are 32-bit: a workspace beyond that gets no index, and a stale one is removed.
TEST(WorkspaceLibrary, OversizedWorkspaceIsNotIndexed) {
  DocumentFixture f;
  const std::string big = f.temp.Path("big.kwo");
  { std::ofstream(big) << "x"; }
  std::filesystem::resize_file(big, kLargestIndexedWorkspace + 16);  // sparse
  { std::ofstream(big + ".kwx") << "stale"; }
  EXPECT_FALSE(g_pWorkspaceLibrary->UpdateIndex(big));
  EXPECT_FALSE(std::filesystem::exists(big + ".kwx"));
  ASSERT_EQ(f.ui.boxes.size(), 1u);
  EXPECT_NE(f.ui.boxes[0].text.find("too large"), std::string::npos);
  // A file the run has read under the index's name, or a link put there, is no index of the
  // workspace: it stays, and so does the file the link reaches.
  const std::string other = f.temp.Path("thesis.txt");
  { std::ofstream(other) << "thesis"; }
  std::filesystem::create_symlink(other, big + ".kwx");
  EXPECT_FALSE(g_pWorkspaceLibrary->UpdateIndex(big));
  EXPECT_TRUE(std::filesystem::is_symlink(big + ".kwx"));
  std::filesystem::remove(big + ".kwx");
  { std::ofstream(big + ".kwx") << "Frame\tEMG1\n1\t0.5\n"; }
  {
    const kw::platform::ScopedReadKind reading("signal text");
    std::ifstream read = kw::platform::OpenInputFile(big + ".kwx");
    ASSERT_TRUE(read.is_open());
  }
  EXPECT_FALSE(g_pWorkspaceLibrary->UpdateIndex(big));
  EXPECT_TRUE(std::filesystem::exists(big + ".kwx")) << "a file the run read is removed";
  EXPECT_TRUE(std::filesystem::exists(other));
}

TEST(WorkspaceLibrary, IndexRecordsRoundTripAndBoundCounts) {
  WorkspaceIndex index;
  index.version = kw::kCurrentFileVersion;
  index.signals.push_back({120, "GLOBAL", 3, "PROCESSED", "MEAN", 100.0f});
  IndexedMotionFile file;
  file.position = 64;
  file.name = "walk.c3d";
  file.frames = 10;
  file.parameters["POINT::RATE"] = 40;
  file.tags = {"A", "B"};
  index.files.push_back(file);
  CMemFile memory;
  {
    CArchive ar(&memory, CArchive::store);
    ArchiveRecordIo io(ar);
    SerializeIndexRecords(io, index);
  }
  CMemFile input(memory.Bytes());
  CArchive ar(&input, CArchive::load);
  ArchiveRecordIo io(ar);
  WorkspaceIndex read;
  read.version = kw::kCurrentFileVersion;
  SerializeIndexRecords(io, read);
  ASSERT_EQ(read.files.size(), 1u);
  EXPECT_EQ(read.files[0].parameters.at("POINT::RATE"), 40);
  EXPECT_EQ(read.files[0].tags, file.tags);
  ASSERT_EQ(read.signals.size(), 1u);
  EXPECT_EQ(read.signals[0].folder, "PROCESSED");

  // A tag count no remaining bytes could hold fails the read before anything is allocated.
  {
    WorkspaceIndex absurd = index;
    absurd.files[0].tags.assign(1, "A");
    CMemFile written;
    {
      CArchive out(&written, CArchive::store);
      ArchiveRecordIo outIo(out);
      SerializeIndexRecords(outIo, absurd);
    }
    std::vector<uint8_t> damaged = written.Bytes();
    const std::vector<uint8_t> one{0x60, 0x1B, 0x32, 0x01, 9,
                                   0,    1,    0,    0,    0};  // the last count of 1: the tags
    const auto at = std::find_end(damaged.begin(), damaged.end(), one.begin(), one.end());
    ASSERT_NE(at, damaged.end());
    *(at + 9) = 0x10;  // 0x10000001 tags
    CMemFile input(damaged);
    CArchive in(&input, CArchive::load);
    ArchiveRecordIo inIo(in);
    WorkspaceIndex damagedRead;
    damagedRead.version = kw::kCurrentFileVersion;
    EXPECT_THROW(SerializeIndexRecords(inIo, damagedRead), CArchiveException);
    EXPECT_TRUE(damagedRead.files.empty());
  }

  // A cut index ends the read; the entry cut in half is not taken.
  std::vector<uint8_t> bytes = memory.Bytes();
  CMemFile truncated(
      std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2)));
  CArchive half(&truncated, CArchive::load);
  ArchiveRecordIo halfIo(half);
  WorkspaceIndex partial;
  partial.version = kw::kCurrentFileVersion;
  try {
    SerializeIndexRecords(halfIo, partial);
  } catch (const CArchiveException&) {
  }
  EXPECT_TRUE(partial.files.empty());
}

// Time rows, kinetic rows, rows never written and files only browsed from another library
// workspace are not indexed; a library file written with the workspace is.
TEST(WorkspaceLibrary, IndexListsOnlyWhatTheWorkspaceStored) {
  DocumentFixture f;
  f.AddTrial("/data/walk.c3d", 3);
  f.AddRow("/data/walk.c3d", "LKNEE", SignalTypes::KINETIC_KINEMATIC, 3, 3, 1.0f)->savedOffset = 55;
  f.AddRow("/data/walk.c3d", "MARK", SignalTypes::TARGET, 3, 3, 1.0f)->savedOffset = 1234;
  f.AddRow("GLOBAL", "MEAN", SignalTypes::METRIC, 1, 3, 1.0f, true)->savedOffset = 2000;
  f.AddRow("/data/other.c3d", "X", SignalTypes::TARGET, 3, 3, 1.0f)->savedOffset = 10;  // no registered file
  ZIdCapDataFile* browsed = f.AddTrial("Other\\b.kwo\\x.c3d", 2);
  browsed->m_FromWorkspaceLibrary = true;
  for (const auto& entry : g_pDataTable->FileEntries) {
    if (const auto* frames = entry->Slot(SignalTypes::FRAME_NUMBERS)) {
      for (const auto& row : *frames) row->savedOffset = 99;
    }
  }

  std::vector<std::string> names;
  for (const IndexedSignal& s : BuildWorkspaceIndex().signals) names.push_back(s.fileName + ":" + s.name);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"/data/walk.c3d:MARK", "GLOBAL:MEAN"}));
  auto fileNames = [] {
    std::vector<std::string> listed;
    for (const IndexedMotionFile& file : BuildWorkspaceIndex().files) listed.push_back(file.name);
    return listed;
  };
  EXPECT_EQ(fileNames(), std::vector<std::string>{"/data/walk.c3d"});
  browsed->m_WrittenWithWorkspace = true;
  EXPECT_EQ(fileNames().size(), 2u);
}

TEST(WorkspaceLibrary, ReplaceNoCase) {
  EXPECT_EQ(ReplaceNoCase("D:\\LIB\\a.KWO", "d:\\lib\\", "E:\\Copy\\"), "E:\\Copy\\a.KWO");
  EXPECT_EQ(ReplaceNoCase("aXa", "a", "aa"), "aaXaa");
  EXPECT_EQ(ReplaceNoCase("walk.KWO", ".kwo", ".kwz"), "walk.kwz");
  EXPECT_EQ(ReplaceNoCase("abc", "", "x"), "abc");
}

TEST(WorkspaceLibrary, EmptyLibraryPathOnlyUnloads) {
  DocumentFixture f;
  g_pWorkspaceLibrary->SetLibraryPath("");
  g_pWorkspaceLibrary->LoadAllIndexes();
  EXPECT_TRUE(g_pWorkspaceLibrary->workspaces.empty());
  EXPECT_TRUE(CKWOLibrary::WalkLibrary("", ".kwo").empty());
}

// An index whose frame count no workspace file could back is refused, not allocated.
TEST(WorkspaceLibrary, ImplausibleFrameCountIsRefused) {
  DocumentFixture f;
  WorkspaceIndex index;
  index.version = kw::kCurrentFileVersion;
  IndexedMotionFile file;
  file.name = "huge.c3d";
  file.frames = 0x23000400;
  file.pointRate = 100.0f;
  file.analogRate = 1000.0f;
  index.files.push_back(file);
  const std::string path = f.temp.Path("huge.kwo.kwx");
  ASSERT_TRUE(WriteArchiveIndex(path, index));
  EXPECT_TRUE(g_pWorkspaceLibrary->LoadIndex(path));
  EXPECT_EQ(g_pWorkspaceFileList->GetRegisteredFileCount(), 0);
  ASSERT_FALSE(f.ui.boxes.empty());
  EXPECT_NE(f.ui.boxes.back().text.find("does not match its workspace file"), std::string::npos);
  g_pWorkspaceLibrary->workspaces.clear();
}

TEST(LibraryCommands, BrowseAndUnloadThroughTheMenu) {
  LibraryFixture f;
  f.ui.boxAnswers = {kw::platform::IDYES};
  f.document->OnBrowseKwoLibrary();
  EXPECT_EQ(f.ui.boxes.back().text, "Do you want to browse the KWO Library catalog?");
  EXPECT_EQ(g_pWorkspaceFileList->GetRegisteredFileCount(), 2);
  EXPECT_EQ(g_pWorkspaceFileList->GetSelectionText(), "ALL_FILES");
  f.ui.boxAnswers = {kw::platform::IDYES};
  f.document->OnUnloadKwoLibrary();
  EXPECT_EQ(g_pWorkspaceFileList->GetRegisteredFileCount(), 0);
  EXPECT_TRUE(g_pWorkspaceLibrary->workspaces.empty());
  EXPECT_EQ(g_pWorkspaceFileList->GetSelectionText(), "ALL_FILES");
}

TEST(LibraryCommands, CopyRefusesNestedFoldersAndCancelChangesNothing) {
  LibraryFixture f;
  WriteProfileStdString("Recent Folder", "KWOLibraryPath", f.library);
  f.ui.textAnswers = {f.library, f.library + "sub"};
  f.document->OnCreateKwzLibrary();
  EXPECT_EQ(
      f.ui.boxes.back().text,
      "You cannot copy libraries within each other!  Select unique folder locations to copy from and to.");
  f.ui.textAnswers = {f.library, std::nullopt};
  f.document->OnCreateKwzLibrary();
  EXPECT_EQ(f.ui.boxes.back().text, "You must select where to copy from and where to copy to!");
  EXPECT_EQ(GetProfileStdString("Recent Folder", "KWOLibraryPath"), f.library);

  const std::string copy = f.temp.Folder() + "kwz";
  f.ui.textAnswers = {f.library, copy};
  f.document->OnCreateKwzLibrary();
  EXPECT_EQ(GetProfileStdString("Recent Folder", "KWOLibraryPath"), copy + "/");
  EXPECT_TRUE(std::filesystem::exists(copy + "/sub/walks.kwz.kwx"));
}

TEST(LibraryCommands, CatalogueWritesEveryIndexQuietly) {
  LibraryFixture f;
  std::filesystem::remove(f.workspace + ".kwx");
  f.ui.boxes.clear();
  f.document->OnCatalogKwoFiles();
  EXPECT_TRUE(std::filesystem::exists(f.workspace + ".kwx"));
  EXPECT_TRUE(f.ui.boxes.empty());
  EXPECT_TRUE(f.document->IsWorkspaceEmpty());
}

namespace {
// A workspace of two trials saved once, copied into each library layout a case asks for.
struct KwzCopyFixture : DocumentFixture {
  KwzCopyFixture() {
    AddTrial("/data/walk01.c3d", 50, {"Walk"});
    AddTrial("/data/walk02.c3d", 40, {"Walk", "Slow"});
    EXPECT_TRUE(document->SaveWorkspaceFile(seed));
    document->ClearWorkspace();
    ui.boxes.clear();
  }
  ~KwzCopyFixture() { g_pWorkspaceLibrary->SetLibraryPath(""); }
  void Place(const std::string& path) const {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::filesystem::copy_file(seed, path);
  }
  // Every ".kwz" under the temporary folder, relative to it.
  std::vector<std::string> Copies() const {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(temp.Folder()))
      if (entry.is_regular_file() && entry.path().extension() == ".kwz")
        found.push_back(entry.path().string().substr(temp.Folder().size()));
    std::sort(found.begin(), found.end());
    return found;
  }
  // The menu's copy of source into destination, both chosen in the folder browser.
  void CopyThroughMenu(const std::string& source, const std::string& destination) {
    ui.textAnswers = {source, destination};
    document->OnCreateKwzLibrary();
  }
  StoredTrialClass storedTrials;
  std::string seed = temp.Path("seed.kwo");
};
}  // namespace

// Each workspace lands under the destination at its place under the source, only its own extension
// made ".kwz", and reads back; the copy is a workspace of its own.
TEST(LibraryCommands, CopyPutsEachWorkspaceAtItsPlaceUnderTheDestination) {
  struct Case {
    std::string source, workspace, destination, expected;
  };
  const std::vector<Case> cases = {
      {"lib", "sub/walks.kwo", "copy", "copy/sub/walks.kwz"},
      {"lab.kwork", "sub/walks.kwo", "copy", "copy/sub/walks.kwz"},
      {"x.KWO", "walks.KWO", "copy", "copy/walks.kwz"},
      {"lib", "gait.kwo-lib/walks.kwo", "copy", "copy/gait.kwo-lib/walks.kwz"},
      {"lib", "old.kwo/walks.kwo.kwo", "out.kwo", "out.kwo/old.kwo/walks.kwo.kwz"},
      {"lib", "a/b/c/walks.kwo", "lib2", "lib2/a/b/c/walks.kwz"},
      {"lib2", "walks.kwo", "lib", "lib/walks.kwz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source + " -> " + c.destination);
    KwzCopyFixture f;
    f.Place(f.temp.Path(c.source + "/" + c.workspace));
    f.CopyThroughMenu(f.temp.Path(c.source), f.temp.Path(c.destination));
    for (const auto& box : f.ui.boxes) ADD_FAILURE() << box.text;
    EXPECT_EQ(f.Copies(), std::vector<std::string>{c.expected});
    f.document->ClearWorkspace();
    EXPECT_TRUE(f.document->OnOpenDocument(f.temp.Path(c.expected)));
    EXPECT_EQ(g_pWorkspaceFileList->GetRegisteredFileCount(), 2);
    EXPECT_TRUE(std::filesystem::exists(f.temp.Path(c.expected) + ".kwx"));
  }
  // A sub-folder whose path repeats the source's: only the leading source is the library's.
  KwzCopyFixture f;
  const std::string source = f.temp.Folder() + "lib/";
  const std::string repeat = "old" + source;
  f.Place(source + repeat + "walks.kwo");
  f.CopyThroughMenu(source, f.temp.Folder() + "copy");
  for (const auto& box : f.ui.boxes) ADD_FAILURE() << box.text;
  EXPECT_EQ(f.Copies(), std::vector<std::string>{"copy/" + repeat + "walks.kwz"});
}

// Folders are refused when one is the other or lies inside it, however they are written or
// reached (a link); folders that only share the start of their names are not (the copy table).
TEST(LibraryCommands, CopyRefusesOnlyFoldersInsideEachOther) {
  const std::string refusal =
      "You cannot copy libraries within each other!  Select unique folder locations to copy from and to.";
  struct Case {
    std::string source, destination;
  };
  const std::vector<Case> cases = {
      {"lib", "lib"},          {"lib", "lib/"},        {"lib/", "lib//"},        {"lib", "lib/sub"},
      {"lib/sub", "lib"},      {"lib", "x/../lib"},    {"lib", "./lib/sub/.."},  {"lib", "other/../lib/sub"},
      {"lib/", "lib/./kwz/"},  {"lib", "link/kwz"},    {"link/sub", "lib"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source + " , " + c.destination);
    KwzCopyFixture f;
    f.Place(f.temp.Path("lib/sub/walks.kwo"));
    std::filesystem::create_directories(f.temp.Path("x"));
    std::filesystem::create_directory_symlink(f.temp.Path("lib"), f.temp.Path("link"));
    f.CopyThroughMenu(f.temp.Folder() + c.source, f.temp.Folder() + c.destination);
    EXPECT_EQ(f.ui.boxes.empty() ? "" : f.ui.boxes.back().text, refusal);
    EXPECT_TRUE(f.Copies().empty());
  }
}

// A workspace that does not read, or whose copy cannot be written, is named at the end with why,
// the others copied; a source without workspaces says that nothing was copied.
TEST(LibraryCommands, CopySaysWhichWorkspacesWereNotCopied) {
  KwzCopyFixture f;
  const std::string source = f.temp.Folder() + "lib/";
  const std::string destination = f.temp.Folder() + "copy/";
  f.Place(source + "a.kwo");
  f.Place(source + "b.kwo");
  std::filesystem::resize_file(source + "b.kwo", std::filesystem::file_size(source + "b.kwo") / 2);
  f.Place(source + "sub/c.kwo");
  std::filesystem::create_directories(destination + "sub/c.kwz");  // a folder where the copy goes
  f.CopyThroughMenu(source, destination);
  EXPECT_EQ(f.Copies(), std::vector<std::string>{"copy/a.kwz"});
  ASSERT_FALSE(f.ui.boxes.empty());
  const std::string& summary = f.ui.boxes.back().text;
  EXPECT_EQ(summary.rfind("Error! 2 of 3 library workspaces in " + source + " were not copied to " + destination +
                              ":\n" + source + "b.kwo: it was not read\n    Error! The workspace " + source +
                              "b.kwo was not opened",
                          0),
            0u)
      << summary;
  EXPECT_NE(summary.find("\n" + source + "sub/c.kwo: its copy was not written (Unable to write " + destination +
                         "sub/c.kwz: "),
            std::string::npos)
      << summary;
  EXPECT_EQ(summary.find("a.kwo"), std::string::npos) << summary;
  EXPECT_TRUE(f.document->IsWorkspaceEmpty());

  f.ui.boxes.clear();
  std::filesystem::create_directories(f.temp.Path("empty"));
  f.CopyThroughMenu(f.temp.Folder() + "empty", f.temp.Folder() + "copy2");
  ASSERT_EQ(f.ui.boxes.size(), 1u);
  EXPECT_EQ(f.ui.boxes[0].text, "Error! No library workspace (.kwo) was found in " + f.temp.Folder() +
                                    "empty/: nothing was copied to " + f.temp.Folder() + "copy2/.");
}

// A library under folders whose names hold the extensions, or whose sub-folders repeat the
// library's path, is browsed, read from its workspace files where they are, and unloaded.
TEST(LibraryCommands, BrowseFindsWorkspacesUnderFoldersNamedLikeTheirFiles) {
  struct Case {
    std::string library, sub;  // sub: "*" stands for the library's own path
  };
  const std::vector<Case> cases = {
      {"plain/", "sub/"}, {"study.kwx-2024/", "sub/"}, {"a.kwo.kwx/b.KWX/", "c.kwx/"}, {"lib/", "old*"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.library + c.sub);
    KwzCopyFixture f;
    const std::string library = f.temp.Folder() + c.library;
    const std::string sub = c.sub == "old*" ? "old" + library : c.sub;
    f.Place(library + sub + "walks.kwo");
    g_pWorkspaceLibrary->SetLibraryPath(library);
    f.ui.boxAnswers = {kw::platform::IDYES};
    f.document->OnBrowseKwoLibrary();
    if (g_pWorkspaceLibrary->workspaces.size() != 1u) {
      ADD_FAILURE() << f.ui.boxes.back().text;
      continue;
    }
    EXPECT_EQ(g_pWorkspaceLibrary->workspaces[0].relativeName, sub + "walks.kwo\\");
    ZIdCapDataFile* walk = g_pWorkspaceFileList->FindFile(sub + "walks.kwo\\/data/walk02.c3d");
    ASSERT_NE(walk, nullptr);
    EXPECT_TRUE(walk->m_DataLoaded);
    EXPECT_EQ(walk->m_FrameCount, 40);
    f.ui.boxAnswers = {kw::platform::IDYES};
    f.document->OnUnloadKwoLibrary();
    EXPECT_TRUE(g_pWorkspaceLibrary->workspaces.empty());
    EXPECT_EQ(g_pWorkspaceFileList->GetRegisteredFileCount(), 0);
  }
}
