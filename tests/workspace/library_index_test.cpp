/*
 * Writes a workspace index in each record flavour, reads it back as part of a library, and checks
 * what the reader builds. Tests fill the file list and the global signal table, WriteIndex turns
 * them into bytes, and ReadInto empties the workspace and reads the bytes under a library prefix.
 * Pointers taken before ReadInto belong to the emptied workspace, so tests look files and rows up
 * again afterwards. The last test stands apart and walks a real temporary folder for workspace
 * files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/scripted_user_interface.h"
#include "record_test_support.h"
#include "workspace/library_index.h"
#include "workspace_fixture.h"

namespace {

class LibraryIndexTest : public ::testing::TestWithParam<Flavour>, public WorkspaceFixture {
 protected:
  LibraryIndexTest() { g_pDataTable = new CDataTable; }
  // Through the index document's own entry points, by flavour.
  static bool Serialize(CKWO_Index_Doc& doc, RecordIo& io, const std::string& prefix, const std::string& path,
                        std::vector<LibraryWorkspace>* library, std::vector<ZIdCapDataFile*>* built) {
    // The pointer cast gives null for a stream of the other flavour, while the reference cast
    // below throws std::bad_cast if the object is neither kind.
    if (auto* archive = dynamic_cast<ArchiveRecordIo*>(&io)) {
      return doc.SerializeIndex(prefix, archive->Archive(), path, library, built);
    }
    return doc.SerializeIndexRaw(prefix, dynamic_cast<RawRecordIo&>(io).Stream(), path, library, built);
  }
  std::string WriteIndex(bool expected = true) {
    CKWO_Index_Doc doc;
    return WriteBlock(GetParam(), [&](RecordIo& io) { EXPECT_EQ(Serialize(doc, io, "", "", nullptr, nullptr), expected); });
  }
  // Reads the index into an emptied workspace.
  struct Reading {
    // This entry has the same name as the prefix passed to the reader, which adds the names of the
    // files it builds to it.
    std::vector<LibraryWorkspace> library{{"Lib\\a.kwo\\", {}}};
    std::vector<ZIdCapDataFile*> built;
  };
  bool ReadInto(Reading& reading, const std::string& bytes) {
    ResetWorkspace();
    // Destroying an object list also deletes the global table, so a new one is made after the
    // reset, before the reader adds rows.
    g_pDataTable = new CDataTable;
    files->document.libraryWorkspaces = &reading.library;
    CKWO_Index_Doc doc;
    return ReadBlock(GetParam(), bytes, [&](RecordIo& io) {
      Serialize(doc, io, "Lib\\a.kwo\\", "D:\\Lib\\a.kwo", &reading.library, &reading.built);
    });
  }
  CRow* AddRow(const std::string& file, const std::string& name, SignalType type, int32_t offset, bool processed = false) {
    auto* row = new CRow(file, name, "", type, processed ? 1 : 0);
    // The offset decides whether a row can be indexed: 0 counts as not recorded, and the writer
    // leaves the row out.
    row->savedOffset = offset;
    row->rate = 50.0f;
    EXPECT_TRUE(g_pDataTable->AddSignal(row));
    return row;
  }
};

TEST_P(LibraryIndexTest, EmptyWorkspaceIndexHoldsTheEndAlone) {
  const std::string bytes = WriteIndex();
  const std::string end = RecordBytes().IntRecord(CKWO_Index_Doc::kTag, CKWO_Index_Doc::kKindEnd).bytes;
  // Without this check a shorter result would make the unsigned subtraction below wrap around, and
  // substr would throw.
  ASSERT_GE(bytes.size(), end.size());
  EXPECT_EQ(bytes.substr(bytes.size() - end.size()), end);
  EXPECT_EQ(bytes.size(), end.size() + 14);  // the version header
}

TEST_P(LibraryIndexTest, RoundTripBuildsUnreadFilesAndDeferredRows) {
  // The values set below differ from each other, so fields that are written or read in the wrong
  // order show up after the round trip.
  ZIdCapDataFile* walk = Add("walk.c3d", {"Left"});
  walk->m_StoredRecordPosition = 4096;
  walk->m_FrameCount = 3;
  walk->m_PointRate = 100.0f;
  walk->m_AnalogSamplesPerFrame = 2;
  walk->m_ParameterBlockCount = 5;
  walk->m_ParameterRecordsPosition = 777;
  walk->m_SignalNameMap["POINT::RATE"] = 33;
  AddRow("walk.c3d", "LHEE", SignalTypes::TARGET, 1234);
  AddRow("walk.c3d", "FRAMES", SignalTypes::FRAME_NUMBERS, 99);      // never indexed
  AddRow("walk.c3d", "LKNEE", SignalTypes::KINETIC_KINEMATIC, 55);   // never indexed
  AddRow("walk.c3d", "NOOFFSET", SignalTypes::TARGET, 0);             // no recorded offset
  // GLOBAL needs no registered file, unlike "other.c3d" below. It comes back with the library
  // prefix, as "Lib\a.kwo\GLOBAL".
  AddRow("GLOBAL", "MEAN", SignalTypes::METRIC, 2000, true);
  AddRow("other.c3d", "X", SignalTypes::TARGET, 10);                  // no registered file
  const std::string bytes = WriteIndex();

  Reading reading;
  ASSERT_TRUE(ReadInto(reading, bytes));
  CWorkspaceFileList& list = *files;
  ASSERT_EQ(reading.built.size(), 1u);
  ZIdCapDataFile* file = reading.built[0];
  EXPECT_EQ(file->GetFileName(), "Lib\\a.kwo\\walk.c3d");
  EXPECT_EQ(list.sortedNames, (std::vector<std::string>{"Lib\\a.kwo\\walk.c3d"}));
  EXPECT_EQ(reading.library[0].fileNames, (std::vector<std::string>{"Lib\\a.kwo\\walk.c3d"}));
  EXPECT_TRUE(file->m_FromWorkspaceLibrary);
  // The file comes back with its header values, tags and positions but without its data, which is
  // still to be read from the workspace at the stored position.
  EXPECT_FALSE(file->m_DataLoaded);
  EXPECT_EQ(file->m_StoredRecordPosition, 4096);
  EXPECT_EQ(file->m_LibraryWorkspacePath, "D:\\Lib\\a.kwo");
  EXPECT_EQ(file->m_AnalogSamplesPerFrame, 2);
  EXPECT_EQ(file->m_Tags, (std::vector<std::string>{"Left"}));
  EXPECT_EQ(file->m_SignalNameMap.at("POINT::RATE"), 33u);
  EXPECT_EQ(file->m_ParameterBlockCount, 5);
  EXPECT_EQ(file->m_ParameterRecordsPosition, 777);

  CRow* heel = g_pDataTable->FindSignal("Lib\\a.kwo\\walk.c3d", "LHEE", SignalTypes::TARGET, false, "");
  ASSERT_NE(heel, nullptr);
  // A deferred row stands for a signal that has not been read yet: it carries the offset written
  // for it, 1234, and the path of the workspace that holds it.
  EXPECT_TRUE(heel->deferred);
  EXPECT_EQ(heel->deferredOffset, 1234);
  EXPECT_EQ(heel->workspacePath, "D:\\Lib\\a.kwo");
  EXPECT_EQ(g_pDataTable->FindSignal("Lib\\a.kwo\\walk.c3d", "NOOFFSET", SignalTypes::TARGET, false, ""), nullptr);
  EXPECT_EQ(g_pDataTable->FindSignal("Lib\\a.kwo\\walk.c3d", "LKNEE", SignalTypes::KINETIC_KINEMATIC, false, ""), nullptr);
  EXPECT_NE(g_pDataTable->FindSignal("Lib\\a.kwo\\GLOBAL", "MEAN", SignalTypes::METRIC, true, ""), nullptr);
  EXPECT_EQ(g_pDataTable->FindSignal("Lib\\a.kwo\\other.c3d", "X", SignalTypes::TARGET, false, ""), nullptr);

  // The FRAMES row was not written to the index. The reader makes this row, TIME and ANALOGTIME
  // itself from the frame count and the rates.
  CRow* frames = g_pDataTable->FindSignal("Lib\\a.kwo\\walk.c3d", "FRAMES", SignalTypes::FRAME_NUMBERS, false, "");
  CRow* time = g_pDataTable->FindSignal("Lib\\a.kwo\\walk.c3d", "TIME", SignalTypes::FRAME_NUMBERS, false, "");
  CRow* analog = g_pDataTable->FindSignal("Lib\\a.kwo\\walk.c3d", "ANALOGTIME", SignalTypes::FRAME_NUMBERS, false, "");
  ASSERT_TRUE(frames && time && analog);
  // Frames count from 1 but time starts at 0: at 100 frames a second, frame 3 is at 0.02. Two
  // analog samples per frame give 3 * 2 = 6 samples at a rate of 200, so they are 0.005 apart and
  // the last is at 5 * 0.005 = 0.025.
  EXPECT_EQ(frames->samples, (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(time->samples, (std::vector<float>{0.0f, 0.01f, 0.02f}));
  ASSERT_EQ(analog->samples.size(), 6u);
  EXPECT_FLOAT_EQ(analog->samples[1], 0.005f);
  EXPECT_FLOAT_EQ(analog->samples[5], 0.025f);
  EXPECT_FLOAT_EQ(analog->rate, 200.0f);
}

TEST_P(LibraryIndexTest, ZeroRatesGiveOneSamplePerFrameAtRateOne) {
  ZIdCapDataFile* file = Add("still.c3d");
  // Only the frame count is set. One analog sample per frame at rate 1 is then assumed, which
  // avoids a division by zero and puts the two samples at 0 and 1.
  file->m_FrameCount = 2;
  const std::string bytes = WriteIndex();
  Reading reading;
  ASSERT_TRUE(ReadInto(reading, bytes));
  ASSERT_EQ(reading.built.size(), 1u);
  EXPECT_EQ(reading.built[0]->m_PointRate, 1.0f);  // written as 1.0 for a rate of 0
  CRow* analog = g_pDataTable->FindSignal("Lib\\a.kwo\\still.c3d", "ANALOGTIME", SignalTypes::FRAME_NUMBERS, false, "");
  ASSERT_NE(analog, nullptr);
  EXPECT_EQ(analog->samples, (std::vector<float>{0.0f, 1.0f}));
  EXPECT_EQ(analog->rate, 1.0f);
}

TEST_P(LibraryIndexTest, UnstoredLibraryFilesAreLeftOut) {
  ZIdCapDataFile* library = Add("Other\\b.kwo\\x.c3d", {}, true);
  const std::string without = WriteIndex();
  // Both indexes come from the same workspace and differ only in this flag, so the extra bytes are
  // the library file's entry.
  library->m_WrittenWithWorkspace = true;
  const std::string with = WriteIndex();
  EXPECT_LT(without.size(), with.size());
  EXPECT_EQ(without.find("x.c3d"), std::string::npos);
}

TEST_P(LibraryIndexTest, OffsetsThatDoNotFitAreReportedAndNothingIsWritten) {
  // It has to exist before the index is written, so that it records the message box.
  kw::platform::ScriptedUserInterface ui;
  ZIdCapDataFile* file = Add("big.c3d");
  // 0x80000000 is 2147483648, one more than a signed 32-bit number can hold. The writer must
  // notice this before its first byte, since not even the version header may appear.
  file->m_SignalNameMap["POINT::DATA"] = 0x80000000u;
  const std::string bytes = WriteIndex(false);
  EXPECT_TRUE(bytes.empty());
  ASSERT_EQ(ui.boxes.size(), 1u);
}

TEST_P(LibraryIndexTest, AbsurdCountsEndTheRead) {
  ZIdCapDataFile* file = Add("a.c3d", {"t"});
  file->m_FrameCount = 1;
  std::string bytes = WriteIndex();
  const std::string tags = RecordBytes().IntRecord(CKWO_Index_Doc::kTag, 1).bytes;
  // The frame count is 1 as well, so the same bytes may occur earlier; the last match is taken as
  // the tag count.
  const size_t at = bytes.rfind(tags);
  ASSERT_NE(at, std::string::npos);
  // The new record claims 268435456 tags. The read has to fail on the count itself, and the file
  // it was reading must not show up among the built ones.
  bytes.replace(at, tags.size(), RecordBytes().IntRecord(CKWO_Index_Doc::kTag, 1 << 28).bytes);
  Reading reading;
  EXPECT_FALSE(ReadInto(reading, bytes));
  EXPECT_TRUE(reading.built.empty());
}

// The generator ends each test's name with its flavour, so a failure shows which one broke.
INSTANTIATE_TEST_SUITE_P(BothFlavours, LibraryIndexTest, ::testing::Values(Flavour::archive, Flavour::raw),
                         [](const auto& info) { return FlavourName(info.param); });

TEST(WorkspaceLibrary, WalkSkipsSymbolicLinksAndFindsEachFileOnce) {
  namespace fs = std::filesystem;
  // The process id keeps test runs at the same time apart, and remove_all clears what an earlier
  // run with the same id may have left.
  const fs::path root = fs::temp_directory_path() / ("kw_library_" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "Run");
  std::ofstream(root / "a.kwo") << "x";
  std::ofstream(root / "Run" / "b.KWZ") << "x";
  std::ofstream(root / "Run" / "notes.txt") << "x";
  // The link leads back to the root: a walk that followed it would find "a.kwo" again and could go
  // round in circles. The file link below would list the same workspace twice.
  fs::create_directory_symlink(root, root / "Run" / "loop");
  fs::create_symlink(root / "a.kwo", root / "link.kwo");
  CWorkspaceLibrary library;
  library.SetFolder(root.string());
  const std::vector<std::string> found = library.FindWorkspaceFiles();
  // The capital extension KWZ is accepted and the text file is skipped. The order agrees with byte
  // order, where 'R' (82) comes before 'a' (97); a case-blind sort would swap the two.
  EXPECT_EQ(found, (std::vector<std::string>{(root / "Run" / "b.KWZ").string(), (root / "a.kwo").string()}));
  fs::remove_all(root);
}

}  // namespace
