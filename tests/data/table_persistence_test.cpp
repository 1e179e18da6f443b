/*
 * Writes signal tables in the two workspace flavours, tagged archive and raw stream, and compares
 * what is read back with the source row by row. The helpers fill a table and move it through
 * memory, while the deferred tests put it in a temporary file and load rows from it by offset.
 * Hand-written records stand for older layouts and damaged counts. The fixture's FakeWorkspace
 * supplies the open files and the name clash settings that reading and writing consult. Archive
 * damage surfaces as an exception, raw damage as a message box.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <vector>

#include "core/raw_stream.h"
#include "core/tagged_records.h"
#include "data/data_table.h"
#include "fake_workspace.h"
#include "platform/scripted_user_interface.h"

using kw::data::testing::FakeMotionFile;
using kw::data::testing::FakeWorkspace;

namespace {

constexpr const char* kWalk = "C:\\data\\walk.c3d";

// Adds a row with three frames of samples and returns a borrowed pointer, since the table owns the
// row. Sample i is i * 0.5 + type, so a TARGET row (type 1) starts 1.0, 1.5, 2.0, and rows of
// different types hold different data.
CRow* Add(CDataTable& table, const std::string& file, const std::string& name, SignalType type,
          bool processed, const std::string& folder = "") {
  auto* row = new CRow(file, name, folder, type, processed ? 1 : 0);
  const int frames = 3;
  for (int i = 0; i < frames * row->componentsStored; ++i)
    row->samples.push_back(static_cast<float>(i) * 0.5f + type);
  row->rate = 100.0f * type;
  row->pointRate = 100.0f;
  row->reservedRate = 2.5f;
  EXPECT_TRUE(table.AddSignal(row));
  return row;
}

// A table with every kind of row the file distinguishes.
void Fill(CDataTable& table) {
  Add(table, kWalk, "RKNE", SignalTypes::TARGET, false);
  Add(table, kWalk, "RKNE", SignalTypes::TARGET, true, "Filtered");
  CRow* model = Add(table, kWalk, "RKneeAngle", SignalTypes::LINK_MODEL_BASED, true);
  // Neighbouring members get different values, so a pair written in one order and read in another
  // would compare unequal.
  model->modelSignalDefinition = {7, "a", "b", "c", {1, 2, 3}, 4, {5, 6, 7}, "d", 8, 9, "e"};
  CRow* filtered = Add(table, kWalk, "Ch1", SignalTypes::ANALOG, true);
  filtered->history.resize(2);
  filtered->history[0].name = "Lowpass Filter";
  filtered->history[0].cutoffFrequency = 8.0f;
  filtered->history[0].scriptText = "Lowpass_Filter\n;";
  filtered->history[1].name = "Replace";
  filtered->history[1].startFrame = 3;
  filtered->history[1].endFrame = 9;
  filtered->history[1].scriptText = "Replace\n;";
  Add(table, "GLOBAL", "knee.p2d", SignalTypes::P2D, true, "X:\\Norms");
  Add(table, "GLOBAL", "FRAMES", SignalTypes::FRAME_NUMBERS, false);
  // The samples are dropped after the add, which gives the file a row whose sample count is 0.
  Add(table, "b.c3d", "empty", SignalTypes::METRIC, true)->samples.clear();
}

// Compares what the file carries. The saved offset and the deferred state are left out, because
// they depend on where a row was written or how it was loaded. Floats are compared exactly, as
// storing must not change them.
void ExpectSameRow(const CRow& a, const CRow& b) {
  EXPECT_EQ(a.processed, b.processed);
  EXPECT_EQ(a.fileName, b.fileName);
  EXPECT_EQ(a.signalName, b.signalName);
  EXPECT_EQ(a.folder, b.folder);
  EXPECT_EQ(a.type, b.type);
  EXPECT_EQ(a.componentsStored, b.componentsStored);
  EXPECT_EQ(a.componentsUsed, b.componentsUsed);
  EXPECT_EQ(a.rate, b.rate);
  EXPECT_EQ(a.pointRate, b.pointRate);
  EXPECT_EQ(a.reservedRate, b.reservedRate);
  EXPECT_EQ(a.modelSignalDefinition, b.modelSignalDefinition);
  EXPECT_EQ(a.history, b.history);
  EXPECT_EQ(a.samples, b.samples);
}

// Lists the rows by file entry, then type slot, then position in the slot. ExpectSameTables pairs
// rows by this order, so a read must rebuild the order too. The pointers are borrowed from the
// table.
std::vector<const CRow*> Rows(const CDataTable& table) {
  std::vector<const CRow*> rows;
  for (const auto& entry : table.FileEntries)
    for (const auto& slot : entry->TypeSlots)
      for (const auto& row : slot) rows.push_back(row.get());
  return rows;
}

void ExpectSameTables(const CDataTable& a, const CDataTable& b) {
  const auto left = Rows(a);
  const auto right = Rows(b);
  // Stops here on a different count, since the loop would index past the end of a shorter
  // right-hand list.
  ASSERT_EQ(left.size(), right.size());
  for (size_t i = 0; i < left.size(); ++i) ExpectSameRow(*left[i], *right[i]);
}

// With a document the bytes start with the file version header; without one they start at the row
// count, and the reading table has to be told its version some other way.
std::vector<uint8_t> WriteArchive(CDataTable& table, KWSerializeDocument* document = nullptr) {
  CMemFile file;
  CArchive ar(&file, CArchive::store, document);
  if (document != nullptr) document->SerializeVersion(document->m_FileVersion, ar);
  table.SerializeTable(ar);
  // The archive buffers its output and is still open here, so without the flush the copied bytes
  // could lack the end of the table.
  ar.Flush();
  return file.Bytes();
}

void ReadArchive(CDataTable& table, std::vector<uint8_t> bytes, KWSerializeDocument* document = nullptr) {
  CMemFile file(std::move(bytes));
  CArchive ar(&file, CArchive::load, document);
  if (document != nullptr) {
    ASSERT_TRUE(document->SerializeVersion(document->m_FileVersion, ar));
  }
  table.SerializeTable(ar);
}

// The raw flavour writes its own magic and version ahead of the rows, so it takes no document.
std::string WriteRaw(CDataTable& table) {
  CRawStream stream;
  stream.OpenMemoryForWriting();
  table.SerializeTableRaw(stream);
  return stream.WrittenBytes();
}

void ReadRaw(CDataTable& table, std::string bytes) {
  CRawStream stream;
  stream.OpenMemory(std::move(bytes));
  table.SerializeTableRaw(stream);
}

// Appends an archive-flavour row identity.
void WriteIdentity(CArchive& ar, SignalType type, bool processed, const std::string& name,
                   const std::string& file) {
  ArchiveWriteIntRecord(ar, type, 20000522);
  ArchiveWriteBoolRecord(ar, processed, 20000711);
  // The signal name comes before the file name. Each is a length record followed by one record per
  // character, not a single string record.
  for (const std::string* text : {&name, &file}) {
    ArchiveWriteIntRecord(ar, static_cast<int32_t>(text->size()), 20000522);
    for (char c : *text) ArchiveWriteCharRecord(ar, c, 20000522);
  }
}

class TablePersistence : public ::testing::Test {
 protected:
  // As a fixture member the workspace exists before the tables made in a test body and outlives
  // them.
  FakeWorkspace workspace;
};

}  // namespace

TEST_F(TablePersistence, ArchiveFlavourRoundTrip) {
  CDataTable table;
  Fill(table);
  // This row and the deferred one below are not written. Both are deleted from the source after
  // the write, so the comparison fails if either turns up in the table read.
  CRow* kinetic = Add(table, kWalk, "K", SignalTypes::KINETIC_KINEMATIC, true);
  CRow* deferred = Add(table, kWalk, "D", SignalTypes::DERIVED, true);
  deferred->deferred = true;
  KWSerializeDocument document;
  const auto bytes = WriteArchive(table, &document);
  kinetic->DeleteFromTable(table);
  deferred->DeleteFromTable(table);

  CDataTable read;
  KWSerializeDocument readDocument;
  // Cleared so that the version checked below can only come from the bytes.
  readDocument.m_FileVersion = 0;
  ReadArchive(read, bytes, &readDocument);
  EXPECT_EQ(read.m_FileVersion, kw::kCurrentFileVersion);
  ExpectSameTables(table, read);
  const CRow* norm = read.FindSignal("GLOBAL", "knee.p2d", SignalTypes::P2D, true, "X:\\Norms");
  ASSERT_NE(norm, nullptr);
  // The saved offset of every row read is where its signal data record starts.
  for (const CRow* row : Rows(read)) EXPECT_GT(row->savedOffset, 14);
}

TEST_F(TablePersistence, RawFlavourRoundTrip) {
  CDataTable table;
  Fill(table);
  Add(table, kWalk, "K", SignalTypes::KINETIC_KINEMATIC, true);
  const std::string bytes = WriteRaw(table);
  EXPECT_EQ(bytes.substr(0, 10), "BREVANTKWZ");
  CDataTable read;
  ReadRaw(read, bytes);
  // The raw flavour leaves out KINETIC_KINEMATIC rows too. The source keeps its row until this is
  // checked, then loses it so that the tables can be compared.
  EXPECT_EQ(read.FindSignal(kWalk, "K", SignalTypes::KINETIC_KINEMATIC, true, ""), nullptr);
  CRow* kinetic = table.FindSignal(kWalk, "K", SignalTypes::KINETIC_KINEMATIC, true, "");
  ASSERT_NE(kinetic, nullptr);
  kinetic->DeleteFromTable(table);
  ExpectSameTables(table, read);
}

// A table that only checks a file reads every row but steps over the samples; a sample count
// beyond the bytes left still fails the read, in both flavours.
TEST_F(TablePersistence, CheckingTableStepsOverSamplesAndStillRefusesDamage) {
  CDataTable table;
  Fill(table);
  Add(table, "z.c3d", "LAST", SignalTypes::TARGET, false);  // written last: the cuts fall in its samples
  const std::string raw = WriteRaw(table);
  KWSerializeDocument document;
  const auto archive = WriteArchive(table, &document);
  for (bool flavourRaw : {true, false}) {
    SCOPED_TRACE(flavourRaw);
    CDataTable checked;
    // Must be set before the read, because it decides whether samples are kept while the rows come
    // in.
    checked.CheckOnly = true;
    KWSerializeDocument readDocument;
    flavourRaw ? ReadRaw(checked, raw) : ReadArchive(checked, archive, &readDocument);
    ASSERT_EQ(Rows(checked).size(), Rows(table).size());
    for (const CRow* row : Rows(checked)) EXPECT_TRUE(row->samples.empty()) << row->signalName;
    const CRow* last = Rows(table).back();
    EXPECT_NE(checked.FindSignal(last->fileName, last->signalName, last->type, last->processed, last->folder),
              nullptr);

    // Takes the message box that the raw reader raises on damage. The archive flavour throws
    // instead, so the two branches below check different things.
    kw::platform::ScriptedUserInterface ui;
    CDataTable cut;
    cut.CheckOnly = true;
    if (flavourRaw) {
      // Six bytes are one and a half floats, so the last row's sample count is still whole but
      // asks for more than the stream has left.
      ReadRaw(cut, raw.substr(0, raw.size() - 6));
      EXPECT_EQ(ui.boxes.size(), 1u);
    } else {
      KWSerializeDocument cutDocument;
      const std::vector<uint8_t> shorter(archive.begin(), archive.end() - 6);
      EXPECT_THROW(ReadArchive(cut, shorter, &cutDocument), CArchiveException);
    }
  }
}

TEST_F(TablePersistence, RowsAndTablesAreCreatedByClassName) {
  std::unique_ptr<CObject> row(CRuntimeClass::CreateObject("CRow"));
  ASSERT_NE(dynamic_cast<CRow*>(row.get()), nullptr);
  EXPECT_EQ(RUNTIME_CLASS(CRow)->m_wSchema, 1u);
  EXPECT_EQ(RUNTIME_CLASS(CRow)->m_pBaseClass, RUNTIME_CLASS(CObject));
  std::unique_ptr<CObject> table(CRuntimeClass::CreateObject("CDataTable"));
  auto* created = dynamic_cast<CDataTable*>(table.get());
  ASSERT_NE(created, nullptr);
  // A new table already holds one file entry, so an empty table is one without rows, not one
  // without entries.
  EXPECT_EQ(created->FileEntries.size(), 1u);
  EXPECT_FALSE(created->SerializeRaw(*std::make_unique<CRawStream>()));
}

TEST_F(TablePersistence, EmptyTableWritesOnlyTheCount) {
  CDataTable table;
  const auto bytes = WriteArchive(table);
  // An integer record is ten bytes: a four-byte tag, a two-byte type code and a four-byte value,
  // low byte first. The entry a new table starts with does not count as a row.
  EXPECT_EQ(bytes,
            (std::vector<uint8_t>{0x0A, 0x2F, 0x31, 0x01, 9, 0, 0, 0, 0, 0}));  // tag 20000522, code 9, 0
}

TEST_F(TablePersistence, GlobalNormalRowsAreWrittenAsDefault) {
  CDataTable table;
  Add(table, "GLOBAL", "knee", SignalTypes::P2D, false);
  const auto bytes = WriteArchive(table);
  const std::string text(bytes.begin(), bytes.end());
  // Characters are stored in separate records, so the word cannot be searched for as a whole. A
  // capital D is in neither GLOBAL nor knee.
  EXPECT_NE(text.find('D'), std::string::npos);
  // A stored "default  " in any letter case reads into GLOBAL.
  CMemFile file;
  {
    // The inner block ends the archive's life before the bytes are taken, which flushes its buffer
    // into the file.
    CArchive ar(&file, CArchive::store);
    ArchiveWriteIntRecord(ar, 1, 20000522);
    WriteIdentity(ar, SignalTypes::P2D, false, "knee", "default  ");
    ArchiveWriteStringRecord(ar, "", 20021125);
    // A bare row supplies the remaining fields: SerializeSignal writes what follows the identity
    // and folder records written by hand above.
    CRow plain("x", "x", "", SignalTypes::P2D, 0);
    CDataTable holder;
    CDataTable::SerializeSignal(ar, plain, holder);
  }
  CDataTable read;
  // No version header was written, so the table is given the version before it reads.
  read.m_FileVersion = kw::kCurrentFileVersion;
  ReadArchive(read, file.Bytes());
  EXPECT_NE(read.FindSignal("GLOBAL", "knee", SignalTypes::P2D, false, ""), nullptr);
}

TEST_F(TablePersistence, OldFilesBuildScriptTextsAndReadDefinitionsOfEveryRow) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    ArchiveWriteIntRecord(ar, 1, 20000522);
    WriteIdentity(ar, SignalTypes::ANALOG, true, "Ch1", kWalk);  // no folder before 20021125
    ArchiveWriteIntRecord(ar, 1, 20000727);
    ArchiveWriteIntRecord(ar, 1, 20000727);
    // Definition of a row of any type in a file before 20040412, up to the fifth text.
    ArchiveWriteIntRecord(ar, 42, 20000522);
    for (const char* text : {"one", "two", "three"}) ArchiveWriteStringRecord(ar, text, 20000522);
    ArchiveWriteIntRecord(ar, 5, 20000724);
    ArchiveWriteIntRecord(ar, 6, 20030402);  // newer than the file: skipped unread
    ArchiveWriteIntRecord(ar, 1, 20000718);  // one step
    ArchiveWriteStringRecord(ar, "Lowpass Filter", 20000718);
    for (int v : {10, 3, 3}) ArchiveWriteIntRecord(ar, v, 20000718);
    ArchiveWriteFloatRecord(ar, 6.0f, 20000718);
    ArchiveWriteIntRecord(ar, 6, 20000718);
    ArchiveWriteFloatRecord(ar, 100.0f, 20000718);
    ArchiveWriteIntRecord(ar, 0, 20020606);
    ArchiveWriteIntRecord(ar, 0, 20020606);
    // The samples are not tagged records: a plain count of 2 is followed directly by the two
    // floats.
    ar << int32_t{2} << 1.0f << 2.0f;
  }
  CDataTable read;
  read.m_FileVersion = 20021001;  // after 20020616, before 20021030 and before script texts
  ReadArchive(read, file.Bytes());
  const CRow* row = read.FindSignal(kWalk, "Ch1", SignalTypes::ANALOG, true, "");
  ASSERT_NE(row, nullptr);
  ASSERT_EQ(row->history.size(), 1u);
  // The file holds no script text, so the text is built from the step's name, its cutoff of 6.0
  // and its reflected count of 6. The blank in the name becomes an underscore.
  EXPECT_EQ(row->history[0].scriptText, "Lowpass_Filter\n/FREQUENCY_CUTOFF=6.000000\n/NUM_REFLECTED=6\n;");
  EXPECT_EQ(row->history[0].bidirectionalPasses, 1);
  EXPECT_EQ(row->modelSignalDefinition.value0, 42);
  EXPECT_EQ(row->modelSignalDefinition.text3, "three");
  EXPECT_EQ(row->modelSignalDefinition.value8, 5);
  EXPECT_EQ(row->modelSignalDefinition.value9, 0);
  EXPECT_EQ(row->modelSignalDefinition.secondGroup,
            (std::array<int32_t, 3>{0, 1, 2}));  // not read before 20021030
  EXPECT_EQ(row->samples, (std::vector<float>{1.0f, 2.0f}));
  EXPECT_EQ(row->reservedRate, 0.0f);
}

TEST_F(TablePersistence, ReadingIntoAnExistingRowReplacesSamplesAndAppendsHistory) {
  CDataTable table;
  CRow* source = Add(table, kWalk, "Ch1", SignalTypes::ANALOG, true);
  source->history.resize(1);
  const auto bytes = WriteArchive(table);
  CDataTable read;
  read.m_FileVersion = kw::kCurrentFileVersion;
  // The name differs from the stored Ch1 in letter case alone, so the read finds this row instead
  // of adding one, and the row keeps its own spelling.
  CRow* existing = Add(read, kWalk, "ch1", SignalTypes::ANALOG, true);
  existing->samples.assign(50, 9.0f);
  existing->history.resize(2);
  ReadArchive(read, bytes);
  EXPECT_EQ(Rows(read).size(), 1u);
  EXPECT_EQ(existing->signalName, "ch1");
  EXPECT_EQ(existing->samples, source->samples);
  // The two steps already there plus the one read. Samples are replaced, but history is appended,
  // so reading the same table again into a row lengthens its history.
  EXPECT_EQ(existing->history.size(), 3u);

  // A stored sample count of 0 leaves the emptied samples empty.
  source->samples.clear();
  const auto empty = WriteArchive(table);
  ReadArchive(read, empty);
  EXPECT_TRUE(existing->samples.empty());
}

TEST_F(TablePersistence, NameClashes) {
  // The file being open in the workspace is what makes the stored rows clash with it on reading.
  FakeMotionFile& open = workspace.Open(kWalk);
  CDataTable table;
  Add(table, kWalk, "RKNE", SignalTypes::TARGET, false);
  const auto bytes = WriteArchive(table);

  // The suffix is joined to the file name with a blank, so the rows go under a new file name and
  // none are left under the old one.
  workspace.clash.action = WorkspaceClashState::appendSuffix;
  workspace.clash.suffix = "2";
  CDataTable suffixed;
  suffixed.m_FileVersion = kw::kCurrentFileVersion;
  ReadArchive(suffixed, bytes);
  EXPECT_NE(suffixed.FindSignal(std::string(kWalk) + " 2", "RKNE", SignalTypes::TARGET, false, ""), nullptr);
  EXPECT_EQ(suffixed.FindSignal(kWalk, "RKNE", SignalTypes::TARGET, false, ""), nullptr);

  // Ignoring a clash drops the rows of that file altogether.
  workspace.clash.action = WorkspaceClashState::ignore;
  CDataTable ignored;
  ignored.m_FileVersion = kw::kCurrentFileVersion;
  ReadArchive(ignored, bytes);
  EXPECT_TRUE(Rows(ignored).empty());

  // The answer becomes the suffix and the action changes to appendSuffix, so the settings that
  // later reads see no longer say ask.
  workspace.clash.action = WorkspaceClashState::ask;
  workspace.clashAnswer = "copy";
  CDataTable asked;
  asked.m_FileVersion = kw::kCurrentFileVersion;
  ReadArchive(asked, bytes);
  EXPECT_EQ(workspace.asked, (std::vector<std::string>{kWalk}));
  EXPECT_EQ(workspace.clash.action, WorkspaceClashState::appendSuffix);
  EXPECT_NE(asked.FindSignal(std::string(kWalk) + " copy", "RKNE", SignalTypes::TARGET, false, ""), nullptr);

  open.libraryEntry = true;  // a library entry is the file itself: no clash
  CDataTable library;
  library.m_FileVersion = kw::kCurrentFileVersion;
  ReadArchive(library, bytes);
  EXPECT_NE(library.FindSignal(kWalk, "RKNE", SignalTypes::TARGET, false, ""), nullptr);
  EXPECT_TRUE(workspace.clash.found);
  EXPECT_EQ(workspace.clash.foundFile, &open);
}

TEST_F(TablePersistence, WritingMarksLibraryFiles) {
  FakeMotionFile& open = workspace.Open(kWalk);
  open.libraryEntry = true;
  CDataTable table;
  Add(table, kWalk, "RKNE", SignalTypes::TARGET, false);
  WriteArchive(table);
  // Writing a row of an open library file marks that file, even though the test never touches it
  // after opening.
  EXPECT_TRUE(open.writtenWithWorkspace);
}

// Mend: counts and lengths taken from the file are bounded by the bytes left.
TEST_F(TablePersistence, HugeCountsFailWithoutAllocating) {
  // The largest count and a negative one, which would turn into a huge size if taken as unsigned.
  // Both are tried as the row count and as the length of a name.
  for (int32_t bad : {std::numeric_limits<int32_t>::max(), -1}) {
    CMemFile rows;
    {
      CArchive ar(&rows, CArchive::store);
      ArchiveWriteIntRecord(ar, bad, 20000522);
    }
    CDataTable table;
    table.m_FileVersion = kw::kCurrentFileVersion;
    EXPECT_THROW(ReadArchive(table, rows.Bytes()), CArchiveException);

    CMemFile name;
    {
      CArchive ar(&name, CArchive::store);
      ArchiveWriteIntRecord(ar, 1, 20000522);
      ArchiveWriteIntRecord(ar, 1, 20000522);
      ArchiveWriteBoolRecord(ar, false, 20000711);
      ArchiveWriteIntRecord(ar, bad, 20000522);
    }
    EXPECT_THROW(ReadArchive(table, name.Bytes()), CArchiveException);
    // The second stream fails inside the first row's identity, and that partly read row must not
    // reach the table.
    EXPECT_TRUE(Rows(table).empty());
  }
  CDataTable source;
  Add(source, kWalk, "RKNE", SignalTypes::TARGET, false);
  std::string raw = WriteRaw(source);
  // The raw count record's value follows the 10-byte magic, the version, the tag and the code.
  const size_t countAt = 10 + 4 + 4 + 2;
  // Low byte first, these four bytes make 0x7fffffff, or 2147483647 rows.
  raw[countAt] = '\xff';
  raw[countAt + 1] = '\xff';
  raw[countAt + 2] = '\xff';
  raw[countAt + 3] = '\x7f';
  kw::platform::ScriptedUserInterface ui;
  CDataTable read;
  ReadRaw(read, raw);
  EXPECT_TRUE(Rows(read).empty());
  EXPECT_EQ(ui.boxes.size(), 1u);
}

namespace {

// A workspace file on disk for the deferred loads, in either flavour (true: raw).
class DeferredRows : public TablePersistence, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    const bool raw = GetParam();
    // The process id and the flavour's extension keep test processes running at the same time from
    // sharing a file.
    path = (std::filesystem::temp_directory_path() /
            ("kestrova_deferred_" + std::to_string(::getpid()) + (raw ? ".kwz" : ".kwo")))
               .string();
    Fill(source);
    if (raw) {
      CRawStream stream;
      stream.Open(path, CRawStream::modeWrite);
      // Writing also records each row's savedOffset in the source. AddDeferred copies those
      // offsets, so the source has to be written before any stub is made.
      source.SerializeTableRaw(stream);
      stream.Close();
      return;
    }
    // The document puts the version header in front of the table. A deferred load checks the start
    // of the file, so the table's bytes alone would not do.
    KWSerializeDocument document;
    const auto bytes = WriteArchive(source, &document);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  void TearDown() override { std::filesystem::remove(path); }

  // The rows of the source, deferred to the file.
  void AddDeferred(CDataTable& table) {
    for (const CRow* row : Rows(source)) {
      // The stub has the identity, rate, path and offset of the source row, but no samples,
      // history or definition. Those can only come from the file.
      auto* stub = new CRow(row->fileName, row->signalName, row->folder, row->type, row->processed);
      stub->deferred = true;
      stub->deferredOffset = row->savedOffset;
      stub->workspacePath = path;
      stub->rate = row->rate;
      ASSERT_TRUE(table.AddSignal(stub));
    }
  }

  std::string path;
  CDataTable source;
};

}  // namespace

TEST_P(DeferredRows, LoadOnFirstLookupAndReadBackEqual) {
  CDataTable table;
  // Deliberately not the file's version: a load has to go by the version in the file and leave the
  // table's own as it was.
  table.m_FileVersion = 20000101;
  AddDeferred(table);
  for (const CRow* original : Rows(source)) {
    CRow* row = table.FindSignal(original->fileName, original->signalName, original->type,
                                 original->processed, original->folder);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->deferredLoaded);
    ExpectSameRow(*row, *original);
  }
  EXPECT_EQ(table.m_FileVersion, 20000101);
  // Deferred rows, loaded or not, are left to the workspace library's writer: the table writes none.
  const auto bytes = WriteArchive(table);
  // Ten bytes is the row count record alone, with a count of 0.
  EXPECT_EQ(bytes.size(), 10u);
}

// Mend: a deferred load checks the file's magic and the offset it seeks to.
TEST_P(DeferredRows, BadMagicOrOffsetLeavesTheRowUnloaded) {
  CDataTable table;
  AddDeferred(table);
  int32_t entry = 0;
  ASSERT_TRUE(table.FindFileEntry(kWalk, entry));
  // Reached through its slot and not with FindSignal, because a lookup would load the row before
  // the offset is changed.
  CRow* row = table.FileEntries[static_cast<size_t>(entry)]->Slot(SignalTypes::TARGET)->front().get();
  // The first two offsets lie within the 14 bytes ahead of the table, the third is past the end of
  // the file and the last is before its start.
  for (int32_t offset : {0, 13, std::numeric_limits<int32_t>::max(), -5}) {
    row->deferredOffset = offset;
    EXPECT_FALSE(row->LoadDeferredData(table)) << offset;
    EXPECT_FALSE(row->deferredLoaded);
    EXPECT_TRUE(row->samples.empty());
  }
  {
    // Opened for update, so the first byte is replaced and the rest of the file stays.
    std::FILE* f = std::fopen(path.c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    std::fputc('X', f);
    std::fclose(f);
  }
  // The right offset is put back, which leaves the changed magic as the reason for the refusal.
  row->deferredOffset =
      source.FindSignal(kWalk, row->signalName, row->type, row->processed, row->folder)->savedOffset;
  EXPECT_FALSE(row->LoadDeferredData(table));
  row->workspacePath = path + ".missing";
  EXPECT_FALSE(row->LoadDeferredData(table));
  EXPECT_FALSE(row->deferredLoaded);
}

// Mend: reading a table into one that holds deferred rows never loads them in the middle of
// the read; the rows take the data read.
TEST_P(DeferredRows, ReadingATableNeverTriggersADeferredLoad) {
  CDataTable table;
  table.m_FileVersion = kw::kCurrentFileVersion;
  AddDeferred(table);
  CDataTable other;
  Fill(other);
  // Gives the rows samples that differ from those in the file, so the check below can tell data
  // read from the table from data loaded from disk.
  for (const CRow* row : Rows(other)) const_cast<CRow*>(row)->samples.assign(4, 1.0f);
  ReadArchive(table, WriteArchive(other));
  for (const CRow* row : Rows(table)) {
    EXPECT_FALSE(row->deferredLoaded) << row->signalName;
    // Once a stub has taken the data read it is an ordinary row, and a later lookup has nothing to
    // load.
    EXPECT_FALSE(row->deferred);
    EXPECT_EQ(row->samples, (std::vector<float>(4, 1.0f)));
  }
  // Loading on lookup must be on after the read, or rows that are still deferred would stay empty
  // when looked up.
  EXPECT_TRUE(table.LoadDeferredOnLookup);
}

INSTANTIATE_TEST_SUITE_P(BothFlavours, DeferredRows, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "Raw" : "Archive";
                         });

TEST_F(TablePersistence, NormalDatabaseFile) {
  CDataTable table;
  Add(table, "GLOBAL", "knee", SignalTypes::P2D, true);
  // TRUE normalizes to the empty folder, as does the processed asked for below, so this row and
  // knee are written. Ankle has a folder of its own and raw is unprocessed, so both stay out.
  Add(table, "GLOBAL", "hip", SignalTypes::P2D, true, "TRUE");
  Add(table, "GLOBAL", "ankle", SignalTypes::P2D, true, "Mine");
  Add(table, "GLOBAL", "raw", SignalTypes::P2D, false);
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    table.SerializeNormalData("processed", ar, SignalTypes::P2D);
  }
  const std::vector<uint8_t>& bytes = file.Bytes();
  // Four bytes of plain version, then the ten-byte record with the row count.
  ASSERT_GE(bytes.size(), 14u);
  EXPECT_EQ(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | bytes[3] << 24, 20130530);

  CDataTable read;
  KWSerializeDocument document;
  CRow* existing = Add(read, "GLOBAL", "knee", SignalTypes::P2D, true);
  existing->history.resize(1);
  existing->samples.assign(9, 0.0f);
  {
    CMemFile in(bytes);
    CArchive ar(&in, CArchive::load, &document);
    // The folder and type arguments do not choose the rows here: type 0 is passed, yet the P2D row
    // already in the table is the one filled.
    read.SerializeNormalData("", ar, 0);
  }
  EXPECT_EQ(document.m_FileVersion, 20130530);
  EXPECT_EQ(Rows(read).size(), 2u);
  EXPECT_EQ(existing->samples, table.FindSignal("GLOBAL", "knee", SignalTypes::P2D, true, "")->samples);
  // A normal database read replaces samples but adds no history step, unlike a read of a whole
  // table.
  EXPECT_EQ(existing->history.size(), 1u);
  // The folder text TRUE is kept as read (lookups take TRUE as the empty folder).
  bool hip = false;
  // Walks the rows because a lookup with TRUE would search the empty folder and miss this one.
  for (const CRow* row : Rows(read)) hip = hip || (row->signalName == "hip" && row->folder == "TRUE");
  EXPECT_TRUE(hip);

  // An empty folder writes the version and a count of 0; a mistyped version reads as 20100914.
  CMemFile none;
  {
    CArchive ar(&none, CArchive::store);
    table.SerializeNormalData("Nothing", ar, SignalTypes::P2D);
  }
  std::vector<uint8_t> mistyped = none.Bytes();
  EXPECT_EQ(mistyped.size(), 14u);
  const int32_t wrong = 200100914;
  std::memcpy(mistyped.data(), &wrong, 4);
  CMemFile in(mistyped);
  CArchive ar(&in, CArchive::load, &document);
  read.SerializeNormalData("", ar, 0);
  EXPECT_EQ(read.m_FileVersion, 20100914);
  EXPECT_EQ(Rows(read).size(), 2u);
}

// A marker is X, Y and Z: a TARGET row made with its residual and camera mask counted as components
// (as readers did, and workspaces saved then hold) has three, added alone or with others, and read
// back from either workspace flavour; its five stored floats a frame stay.
TEST_F(TablePersistence, AMarkersComponentsAreThreeHoweverItsRowComes) {
  const auto marker = [](const std::string& name) {
    auto row = std::make_unique<CRow>(kWalk, name, "", SignalTypes::TARGET, 0);
    // Five components make the ten samples two frames. The stored count must stay 5, or the frames
    // would be split wrongly, while the used count drops to 3.
    row->componentsStored = row->componentsUsed = 5;
    row->samples.assign(10, 1.0f);
    return row;
  };
  CDataTable table;
  auto alone = marker("ALONE");
  ASSERT_TRUE(table.AddSignal(alone.get()));
  // The table took the row in the add above, so the unique_ptr gives it up here instead of
  // deleting it a second time.
  EXPECT_EQ(alone.release()->componentsUsed, 3);
  std::vector<std::unique_ptr<CRow>> together;
  together.push_back(marker("A"));
  together.push_back(marker("B"));
  table.AddSignals(together);
  for (const char* name : {"A", "B"}) {
    const CRow* row = table.FindSignal(kWalk, name, SignalTypes::TARGET, false, "");
    ASSERT_NE(row, nullptr) << name;
    EXPECT_EQ(row->componentsUsed, 3) << name;
    EXPECT_EQ(row->componentsStored, 5) << name;
  }
  // A workspace written while the row said five.
  table.FindSignal(kWalk, "A", SignalTypes::TARGET, false, "")->componentsUsed = 5;
  CDataTable fromArchive, fromRaw;
  ReadArchive(fromArchive, WriteArchive(table));
  ReadRaw(fromRaw, WriteRaw(table));
  for (CDataTable* read : {&fromArchive, &fromRaw}) {
    const CRow* row = read->FindSignal(kWalk, "A", SignalTypes::TARGET, false, "");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->componentsUsed, 3);
    EXPECT_EQ(row->componentsStored, 5);
    EXPECT_EQ(row->samples.size(), 10u);
  }
}
