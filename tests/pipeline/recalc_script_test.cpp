/*
 * Writes a pipeline's commands in two section formats and reads them back, one through CArchive
 * over a CMemFile and one through CRawStream. Both are driven by a version number passed with the
 * pipeline. The archive bytes are compared with bytes built by hand from Record, so a change of
 * layout shows up even if reading and writing still agree with each other. The last test feeds
 * sections with impossible counts, and one older than the section itself.
 */
#include <gtest/gtest.h>

#include "core/raw_stream.h"
#include "core/tagged_records.h"
#include "pipeline/recalc_script.h"
#include "pipeline_fixture.h"

namespace {

// The two texts differ in one point that matters here: kCommented starts with a remark line. The
// archive format drops that remark and the raw format keeps it, so the expected text after reading
// tells the formats apart.
const char kCompute[] = "Compute_Model_Based_Data\n/RESULT_NAME=LKNEE\n;";
const char kCommented[] = "! knee angles\n**__Add_a_Comment__**\n/COMMENT=x\n;";

// The inner block ends the archive's life before the file's bytes are taken, and Flush pushes out
// what the archive still buffers.
std::vector<std::uint8_t> ArchiveBytes(CPipeline& recalc) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    SerializeRecalcScript(ar, recalc, 20130530);
    ar.Flush();
  }
  return file.Bytes();
}

// Lays out a record head as six bytes, low byte first: four for the tag, two for the code. Tag
// 20050525 is 0x0131F25D, so it becomes 5D F2 31 01, and code 9 becomes 09 00.
std::vector<std::uint8_t> Record(std::int32_t tag, std::int16_t code) {
  std::vector<std::uint8_t> bytes;
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(tag) >> (8 * i)));
  bytes.push_back(static_cast<std::uint8_t>(code));
  bytes.push_back(static_cast<std::uint8_t>(code >> 8));
  return bytes;
}

}  // namespace

using RecalcScriptTest = PipelineTest;

TEST_F(RecalcScriptTest, ArchiveFlavourWritesTheCountAndTheTexts) {
  CPipeline recalc;
  // An empty pipeline still writes its head and a four-byte count of zero, ten bytes in all.
  EXPECT_EQ(ArchiveBytes(recalc), (std::vector<std::uint8_t>{0x5D, 0xF2, 0x31, 0x01, 9, 0, 0, 0, 0, 0}));

  recalc.LoadScriptText(std::string(kCompute) + "\n" + kCommented);
  const std::vector<std::uint8_t> bytes = ArchiveBytes(recalc);
  std::vector<std::uint8_t> expected = Record(20050525, 9);
  expected.insert(expected.end(), {2, 0, 0, 0});
  std::vector<std::uint8_t> text = Record(20050525, 7);
  expected.insert(expected.end(), text.begin(), text.end());
  // The text's length goes in a single byte, which is enough for the 45 characters of kCompute.
  expected.push_back(static_cast<std::uint8_t>(std::string(kCompute).size()));
  expected.insert(expected.end(), kCompute, kCompute + std::string(kCompute).size());
  // Just the part up to the first text is compared; the second command's record follows it. The
  // size check must stop the test first, or the range below could run past the end.
  ASSERT_GE(bytes.size(), expected.size());
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(expected.size())), expected);

  // Read back twice: the second read adds nothing; comments of other commands are not kept.
  CPipeline read;
  for (int pass = 0; pass < 2; ++pass) {
    CMemFile in(bytes);
    CArchive ar(&in, CArchive::load);
    SerializeRecalcScript(ar, read, 20130530);
  }
  ASSERT_EQ(read.Commands.size(), 2u);
  EXPECT_EQ(read.Commands[0]->GetScriptText(), kCompute);
  EXPECT_EQ(read.Commands[1]->GetScriptText(), "**__Add_a_Comment__**\n/COMMENT=x\n;");
}

TEST_F(RecalcScriptTest, RawFlavourKeepsCommentsAndSkipsForeignRecords) {
  CPipeline recalc;
  recalc.LoadScriptText(std::string(kCompute) + "\n" + kCommented);
  CRawStream out;
  out.OpenMemoryForWriting();
  out.WriteIntRecord(20000522, 7);  // a foreign record before the section
  SerializeRecalcScriptRaw(out, recalc, 20130530);
  CRawStream in;
  in.OpenMemory(out.WrittenBytes());
  CPipeline read;
  SerializeRecalcScriptRaw(in, read, 20130530);
  ASSERT_EQ(read.Commands.size(), 2u);
  // The remark line is still in front of the command, unlike after the archive format.
  EXPECT_EQ(read.Commands[1]->GetScriptText(), kCommented);
  EXPECT_FALSE(in.Failed());
}

TEST_F(RecalcScriptTest, DamagedOrOldSectionsEndCleanly) {
  // A count far beyond the records present stops at the end of the stream.
  CRawStream out;
  out.OpenMemoryForWriting();
  out.WriteIntRecord(20050525, 2000000000);
  out.WriteStringRecord(20050525, "**__Add_a_Comment__**\n;");
  CRawStream in;
  in.OpenMemory(out.WrittenBytes());
  CPipeline read;
  SerializeRecalcScriptRaw(in, read, 20130530);
  EXPECT_EQ(read.Commands.size(), 1u);

  std::vector<std::uint8_t> bytes = Record(20050525, 9);
  // The count bytes read as 0x70000000, about 1.9 billion, with nothing behind them. The archive
  // reports the end of its data by throwing, where the raw stream above just stops.
  bytes.insert(bytes.end(), {0x00, 0x00, 0x00, 0x70});
  CMemFile file(bytes);
  CArchive ar(&file, CArchive::load);
  CPipeline archived;
  EXPECT_THROW(SerializeRecalcScript(ar, archived, 20130530), CArchiveException);

  bool rebuilt = false;
  CPipeline old;
  CRawStream empty;
  empty.OpenMemory("");
  // Version 20040101 is lower than the section's tag 20050525 and the stream is empty, so the
  // commands come from the callback instead.
  SerializeRecalcScriptRaw(empty, old, 20040101, [&](CPipeline&) { rebuilt = true; });
  EXPECT_TRUE(rebuilt);
}
