// The recalc pipeline's section of the workspace file in both flavours.
#include "workspace/document/recalc_script.h"

#include <gtest/gtest.h>

#include "core/raw_stream.h"
#include "core/record_io.h"
#include "document_fixture.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/pipeline.h"
#include "pipeline/scripted_interaction.h"
#include "platform/archive.h"

namespace {

// A version for which the section is written and read; the same reader given 20040101 below looks
// for none.
constexpr int32_t kVersion = 20130530;
const char kCompute[] = "Compute_Model_Based_Data\n/RESULT_NAME=LKNEE\n;";
const char kComment[] = "**__Add_a_Comment__**\n/COMMENT=x\n;";
// The same command as kComment with a comment line ahead of it, so comparing with one or the other
// tells whether that line survived.
const char kCommented[] = "! knee angles\n**__Add_a_Comment__**\n/COMMENT=x\n;";

// The helpers cover the archive flavour, chosen by a last argument of true; the raw tests pass
// false and set up their streams themselves.
struct RecalcScriptTest : ::testing::Test {
  RecalcScriptTest() {
    if (g_pCommandCatalogue->Prototypes.empty()) RegisterAllCommands(*g_pCommandCatalogue);
  }
  static std::vector<uint8_t> ArchiveBytes(CPipeline& pipeline) {
    CMemFile file;
    {
      CArchive ar(&file, CArchive::store);
      ArchiveRecordIo io(ar);
      SerializeRecalcScriptRecords(io, pipeline, kVersion, true);
      // The archive buffers what it is given, so it is flushed, and then closed by the end of the
      // block, before the bytes are taken from the file.
      ar.Flush();
    }
    return file.Bytes();
  }
  static void ReadArchive(const std::vector<uint8_t>& bytes, CPipeline& pipeline) {
    // Each call starts a new archive at the first byte, so calling it twice with one pipeline
    // really reads the section twice.
    CMemFile in(bytes);
    CArchive ar(&in, CArchive::load);
    ArchiveRecordIo io(ar);
    SerializeRecalcScriptRecords(io, pipeline, kVersion, true);
  }
  // Builds a record header by hand, independent of the writer under test: four tag bytes and two
  // code bytes, lowest first. The script tag with code 9 gives 5D F2 31 01 09 00.
  static std::vector<uint8_t> Record(int32_t tag, int16_t code) {
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(tag) >> (8 * i)));
    bytes.push_back(static_cast<uint8_t>(code));
    bytes.push_back(static_cast<uint8_t>(code >> 8));
    return bytes;
  }
  DocumentFixture f;
};

TEST_F(RecalcScriptTest, ArchiveFlavourWritesTheCountAndTheTextsAndReadsEachOnce) {
  CPipeline empty;
  // An empty pipeline still writes its section: the six header bytes and a four-byte count of
  // zero, ten bytes in all.
  EXPECT_EQ(ArchiveBytes(empty), (std::vector<uint8_t>{0x5D, 0xF2, 0x31, 0x01, 9, 0, 0, 0, 0, 0}));

  CPipeline pipeline;
  pipeline.LoadScriptText(std::string(kCompute) + "\n" + kCommented);
  const std::vector<uint8_t> bytes = ArchiveBytes(pipeline);
  std::vector<uint8_t> expected = Record(kRecalcScriptTag, 9);
  expected.insert(expected.end(), {2, 0, 0, 0});
  // The count stands in a record of code 9, a script text in one of code 7.
  const std::vector<uint8_t> text = Record(kRecalcScriptTag, 7);
  expected.insert(expected.end(), text.begin(), text.end());
  // One length byte is enough, as kCompute has 45 characters; they follow without a terminating
  // zero.
  expected.push_back(static_cast<uint8_t>(std::string(kCompute).size()));
  expected.insert(expected.end(), kCompute, kCompute + std::string(kCompute).size());
  // Must hold before the prefix is cut out below, or the range would run past the end of bytes.
  // The second text is checked by reading it back, not byte by byte.
  ASSERT_GE(bytes.size(), expected.size());
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(expected.size())),
            expected);

  // A second read of the same section adds nothing; the comment lines of a command other than
  // Compute_Model_Based_Data are not kept.
  CPipeline read;
  ReadArchive(bytes, read);
  ReadArchive(bytes, read);
  ASSERT_EQ(read.Commands.size(), 2u);
  EXPECT_EQ(read.Commands[0]->GetScriptText(), kCompute);
  EXPECT_EQ(read.Commands[1]->GetScriptText(), kComment);
}

// The raw flavour keeps the comment lines.
TEST_F(RecalcScriptTest, RawFlavourSkipsForeignRecordsBeforeTheSection) {
  CPipeline pipeline;
  pipeline.LoadScriptText(std::string(kCompute) + "\n" + kCommented);
  CRawStream out;
  out.OpenMemoryForWriting();
  // A record with another tag ahead of the section, which the reader has to pass over without
  // reporting a failure.
  out.WriteIntRecord(20000522, 7);
  {
    RawRecordIo io(out);
    SerializeRecalcScriptRecords(io, pipeline, kVersion, false);
  }
  CRawStream in;
  in.OpenMemory(out.WrittenBytes());
  RawRecordIo io(in);
  CPipeline read;
  SerializeRecalcScriptRecords(io, read, kVersion, false);
  EXPECT_FALSE(in.Failed());
  ASSERT_EQ(read.Commands.size(), 2u);
  EXPECT_EQ(read.Commands[1]->GetScriptText(), kCommented);
}

TEST_F(RecalcScriptTest, DamagedOrOldSectionsAddNothing) {
  // A count beyond what the bytes left could hold fails the read before any text is taken.
  CRawStream out;
  out.OpenMemoryForWriting();
  // Announces two billion texts while a single short one follows.
  out.WriteIntRecord(kRecalcScriptTag, 2000000000);
  out.WriteStringRecord(kRecalcScriptTag, "**__Add_a_Comment__**\n;");
  CRawStream in;
  in.OpenMemory(out.WrittenBytes());
  RawRecordIo io(in);
  CPipeline read;
  SerializeRecalcScriptRecords(io, read, kVersion, false);
  // The raw flavour reports the damage through the failed state of io, whereas the archive flavour
  // below throws.
  EXPECT_TRUE(io.Failed());
  EXPECT_TRUE(read.Commands.empty());

  std::vector<uint8_t> bytes = Record(kRecalcScriptTag, 9);
  // Lowest byte first this is 0x70000000, or 1879048192 texts, with no byte left after it.
  bytes.insert(bytes.end(), {0x00, 0x00, 0x00, 0x70});
  CPipeline archived;
  EXPECT_THROW(ReadArchive(bytes, archived), CArchiveException);
  EXPECT_TRUE(archived.Commands.empty());

  // A file from before the section has none to read.
  CRawStream old;
  old.OpenMemory(out.WrittenBytes());
  RawRecordIo oldIo(old);
  CPipeline none;
  // These are the damaged bytes from above. That the read neither fails nor adds a command shows
  // that the version is checked before the section is touched.
  SerializeRecalcScriptRecords(oldIo, none, 20040101, false);
  EXPECT_TRUE(none.Commands.empty());
  EXPECT_FALSE(oldIo.Failed());
}

// A workspace file can carry Call_EXE in its recalc section: once read, running it asks before
// the program starts, and a refusal starts nothing. A workspace read for the library carries
// that origin instead.
TEST_F(RecalcScriptTest, CallExeReadFromAWorkspaceAsksBeforeStarting) {
  g_pRecalcPipeline->LoadScriptText("Call_EXE\n/EXE_FILE_NAME=/usr/bin/prog --all\n;\n");
  const std::string path = f.temp.Path("recalc.kwo");
  ASSERT_TRUE(f.document->SaveWorkspaceFile(path));
  // Empties the pipeline, so that the single command found after the open can have come just from
  // the file.
  f.document->ClearWorkspace();
  ASSERT_TRUE(f.document->OnOpenDocument(path)) << (f.ui.boxes.empty() ? "" : f.ui.boxes.back().text);
  ASSERT_EQ(g_pRecalcPipeline->Commands.size(), 1u);
  EXPECT_EQ(g_pRecalcPipeline->Commands[0]->Origin, kw::pipeline::PipelineOrigin::WorkspaceFile);

  // Neither this object nor the runner is passed to Run: they take effect by being constructed, so
  // both must exist before the pipeline runs and stay alive until it is done.
  kw::pipeline::ScriptedPipelineInteraction interaction;
  kw::pipeline::ScriptedProcessRunner runner;
  // One scripted answer, a refusal, for the one question expected.
  interaction.confirmAnswers = {false};
  CProcessingLog log;
  g_pRecalcPipeline->Run(nullptr, log, false, false);
  // The question shows the program with its arguments, so the user sees the entire command line
  // before deciding.
  EXPECT_EQ(interaction.confirmations, std::vector<std::string>{"/usr/bin/prog --all"});
  EXPECT_TRUE(runner.runs.empty());

  f.document->ClearWorkspace();
  {
    // The origin applies while this object lives, so it needs a name and a block around the open;
    // an unnamed temporary would be gone before the file is read. The commands keep the origin
    // after the block ends.
    const kw::document::RecalcReadOrigin library(kw::pipeline::PipelineOrigin::Library);
    ASSERT_TRUE(f.document->OnOpenDocument(path));
  }
  ASSERT_EQ(g_pRecalcPipeline->Commands.size(), 1u);
  EXPECT_EQ(g_pRecalcPipeline->Commands[0]->Origin, kw::pipeline::PipelineOrigin::Library);
}

}  // namespace
