/*
 * Checks the archive's tagged records, each a four-byte tag, a two-byte type code and a value, by
 * comparing stored bytes with spelled-out ones and by loading hand-built records. Writers run
 * through Stored, which hands back the bytes of a memory file; readers run on a Loading, or
 * through CauseOf when the exception they raise is what counts. A reader goes forward from where
 * the last one stopped, passing over records with other tags, so the order of the calls in a test
 * has to match the order of its records.
 */
#include "core/tagged_records.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/test_bytes.h"
#include "platform/scripted_user_interface.h"

using kw::test::Hex;
using kw::test::I16;
using kw::test::I32;
using kw::test::Rec;

namespace {

using kw::test::kOther;
using kw::test::kTag;

// An archive loading the given bytes.
struct Loading {
  // The file is declared before the archive because members are built in that order and the
  // archive is given the file's address.
  explicit Loading(const std::string& bytes) : file(bytes.data(), bytes.size()), ar(&file, CArchive::load) {}
  CMemFile file;
  CArchive ar;
};

// Takes a plain function pointer, so the lambdas passed in cannot capture anything.
std::string Stored(void (*write)(CArchive&)) {
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  write(ar);
  // The archive buffers what it stores; without the flush the file could still lack the last bytes
  // when they are copied.
  ar.Flush();
  return std::string(file.Bytes().begin(), file.Bytes().end());
}

// Returns none when the read ends without an exception. Exceptions of other types are not caught
// and fail the test.
CArchiveException::Cause CauseOf(const std::string& bytes, void (*read)(CArchive&)) {
  Loading in(bytes);
  try {
    read(in.ar);
  } catch (const CArchiveException& e) {
    return e.m_cause;
  }
  return CArchiveException::none;
}

// The C3D file's header and parameter bytes are stored a record a byte in one write: the same
// bytes as a record written for each byte in turn, every byte value and no bytes at all included.
TEST(ArchiveRecords, CharRecordsOfManyBytesAreTheRecordsOfEachByte) {
  for (const size_t count : {size_t{0}, size_t{1}, size_t{256}}) {
    // Static so that the lambdas below can use it without a capture, which their conversion to a
    // function pointer rules out.
    static std::vector<uint8_t> bytes;
    bytes.resize(count);
    for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(255 - i);
    const std::string together = Stored([](CArchive& ar) { ArchiveWriteCharRecords(ar, bytes, 20000522); });
    const std::string oneByOne = Stored([](CArchive& ar) {
      for (const uint8_t b : bytes) ArchiveWriteCharRecord(ar, static_cast<char>(b), 20000522);
    });
    EXPECT_EQ(together, oneByOne) << count << " bytes";
    // Seven bytes a record: four of tag, two of code and one of value.
    EXPECT_EQ(together.size(), 7 * count);
  }
}

TEST(ArchiveRecords, WritersTakeTheValueBeforeTheTag) {
  std::string bytes = Stored([](CArchive& ar) {
    ArchiveWriteBoolRecord(ar, true, 20000711);
    ArchiveWriteShortRecord(ar, -2, 20000522);
    ArchiveWriteLongRecord(ar, 7, 20000522);
    ArchiveWriteIntRecord(ar, -1, 20000522);
    ArchiveWriteFloatRecord(ar, 1.5f, 20000522);
    ArchiveWriteDoubleRecord(ar, -2.25, 20000522);
    ArchiveWriteCharRecord(ar, 'x', 20000522);
    ArchiveWriteStringRecord(ar, std::string("ab\0c", 4), 20021125);
    ArchiveWriteRectRecord(ar, CRect{1, 2, -3, 4}, 20000522);
    const char data[] = {9, 8, 7};
    ArchiveWriteBytesRecord(ar, data, 3);
    // Null data with a count of zero still writes a record, holding the tag, the code and a zero
    // count.
    ArchiveWriteBytesRecord(ar, nullptr, 0);
  });
  // Numbers are little-endian: 0A2F3101 is 0x01312F0A, or 20000522. A bool takes four bytes, the
  // string ends before its NUL with length 2, and strings and rectangles share code 7. The bytes
  // records carry a tag although the caller passes none.
  EXPECT_EQ(bytes, Hex("C72F3101 0100 01000000"
                       "0A2F3101 0200 FEFF"
                       "0A2F3101 0300 07000000"
                       "0A2F3101 0900 FFFFFFFF"
                       "0A2F3101 0400 0000C03F"
                       "0A2F3101 0500 00000000000002C0"
                       "0A2F3101 0600 78"
                       "857F3101 0700 02 6162"
                       "0A2F3101 0700 01000000 02000000 FDFFFFFF 04000000"
                       "30183201 0A00 03000000 090807"
                       "30183201 0A00 00000000"));
}

TEST(ArchiveRecords, StringRecordUsesTheFrameworkFormUpToTheFirstNul) {
  std::string long_text(300, 'k');
  std::string bytes =
      Stored([](CArchive& ar) { ArchiveWriteStringRecord(ar, std::string(300, 'k'), 20021204); });
  // A length of 255 or more does not fit the single length byte, so FF announces a 16-bit one:
  // 2C01 is 0x012C, or 300.
  EXPECT_EQ(bytes, Hex("D47F3101 0700 FF 2C01") + long_text);
  Loading in(bytes);
  std::string text;
  EXPECT_TRUE(ArchiveReadStringRecord(20130530, in.ar, 20021204, text));
  EXPECT_EQ(text, long_text);
}

TEST(ArchiveRecords, ReadsOnlyWhenTheVersionReachesTheTag) {
  const std::string file = Rec(kTag, 9, I32(5));
  struct Case {
    std::int32_t version;
    std::int32_t tag;
    bool found;
  };
  // In the last case the version equals the tag and still nothing is read, so 99991231 is an
  // exception to the rule.
  const Case cases[] = {{kTag, kTag, true}, {kTag - 1, kTag, false}, {99991231, 99991231, false}};
  for (const Case& c : cases) {
    Loading in(file);
    std::int32_t value = -1;
    bool flag = false;
    EXPECT_EQ(ArchiveReadIntRecord(c.version, in.ar, c.tag, value), c.found);
    EXPECT_EQ(value, c.found ? 5 : -1);
    // A record found takes 4 + 2 + 4 = 10 bytes. One refused by its version takes none, which
    // leaves the archive in place for the next reader.
    EXPECT_EQ(in.file.GetPosition(), c.found ? 10u : 0u);
    if (!c.found) {
      EXPECT_FALSE(ArchiveReadBoolRecord(c.version, in.ar, c.tag, flag));
    }
  }
}

TEST(ArchiveRecords, AcceptedCodesPerReader) {
  // One record for each read below, in order. The bool reader takes an int record (code 9), any
  // nonzero value being true, and the int reader takes a bool record (code 1).
  Loading in(Rec(kTag, 9, I32(2)) + Rec(kTag, 1, I32(3)) + Rec(kTag, 3, I32(4)) + Rec(kTag, 3, I32(5)) +
             Rec(kOther, 9, I32(6)));
  bool flag = false;
  std::int32_t value = 0, sentinel = -1;
  EXPECT_TRUE(ArchiveReadBoolRecord(kTag, in.ar, kTag, flag));
  EXPECT_TRUE(flag);
  EXPECT_TRUE(ArchiveReadIntRecord(kTag, in.ar, kTag, value));
  EXPECT_EQ(value, 3);
  EXPECT_TRUE(ArchiveReadLongRecord(kTag, in.ar, kTag, value));
  EXPECT_EQ(value, 4);
  EXPECT_FALSE(ArchiveReadIntRecord(kTag, in.ar, kTag, sentinel));  // code 3 only for the long reader
  EXPECT_EQ(sentinel, -1);
  EXPECT_TRUE(ArchiveReadIntRecord(kTag, in.ar, kOther, value));  // the scan ended after the code-3 record
  EXPECT_EQ(value, 6);
}

TEST(ArchiveRecords, SkipsRecordsOfOtherFieldsByEveryCode) {
  // One value for each code from 1 to 10, in the size that code implies. Code 7 is skipped as a
  // string, here with the 16-bit length 0x0100, or 256, and code 10 by its own count of 3.
  const std::pair<std::int16_t, std::string> values[] = {
      {1, I32(1)},
      {2, I16(7)},
      {3, I32(3)},
      {4, Hex("0000803F")},
      {5, Hex("000000000000F03F")},
      {6, "c"},
      {7, Hex("FF 0001") + std::string(256, 'x')},
      {8, std::string(16, '\x01')},
      {9, I32(9)},
      {10, I32(3) + "abc"},
  };
  for (const auto& [code, value] : values) {
    Loading in(Rec(kOther, code, value) + Rec(kTag, 4, Hex("0000C03F")));
    float f = 0;
    EXPECT_TRUE(ArchiveReadFloatRecord(kTag, in.ar, kTag, f)) << code;
    EXPECT_EQ(f, 1.5f) << code;
    // Nothing left over means the skip was exact; a byte too many or too few would have put the
    // reader in the middle of the next tag.
    EXPECT_EQ(in.ar.BytesLeft(), 0u);
  }
}

TEST(ArchiveRecords, ReadsEveryValueType) {
  // The last two records both have code 7, so the reader that is called, not the record, decides
  // whether the bytes are a string or a rectangle.
  Loading in(Rec(kTag, 2, I16(-3)) + Rec(kTag, 5, Hex("00000000000002C0")) + Rec(kTag, 6, "q") +
             Rec(kTag, 7, Hex("03") + "abc") + Rec(kTag, 7, Hex("01000000 02000000 03000000 04000000")));
  std::int16_t s = 0;
  double d = 0;
  char c = 0;
  std::string text;
  CRect rect;
  EXPECT_TRUE(ArchiveReadShortRecord(kTag, in.ar, kTag, s));
  EXPECT_TRUE(ArchiveReadDoubleRecord(kTag, in.ar, kTag, d));
  EXPECT_TRUE(ArchiveReadCharRecord(kTag, in.ar, kTag, c));
  EXPECT_TRUE(ArchiveReadStringRecord(kTag, in.ar, kTag, text));
  EXPECT_TRUE(ArchiveReadRectRecord(kTag, in.ar, kTag, rect));
  EXPECT_EQ(s, -3);
  EXPECT_EQ(d, -2.25);
  EXPECT_EQ(c, 'q');
  EXPECT_EQ(text, "abc");
  EXPECT_EQ(rect, (CRect{1, 2, 3, 4}));
}

TEST(ArchiveRecords, CharacterArrayRecordsFillTheBufferByIndex) {
  const std::string bytes = Rec(kOther, 6, "a") + Rec(kOther, 9, I32(0)) + Rec(kOther, 6, "c");
  char buffer[3] = {'-', '-', '-'};
  Loading in(bytes);
  ArchiveReadCharArrayRecords(20130530, in.ar, buffer, 2);
  EXPECT_EQ(std::string(buffer, 3), "a--");  // the second record has another code: left unset
  // Reading goes on at the third record, so the one with the wrong code was consumed although it
  // filled no element.
  ArchiveReadCharArrayRecords(20130530, in.ar, buffer + 2, 1);
  EXPECT_EQ(buffer[2], 'c');

  Loading old(bytes);
  char untouched = '-';
  // A version one below 20000522 reads nothing: the buffer and the file position stay as they
  // were.
  ArchiveReadCharArrayRecords(20000521, old.ar, &untouched, 1);
  EXPECT_EQ(untouched, '-');
  EXPECT_EQ(old.file.GetPosition(), 0u);
}

TEST(ArchiveRecords, DamagedDataRaisesTheArchiveException) {
  // Collects the message boxes, so the test can tell the damage that only throws from the unknown
  // code that also shows a message.
  kw::platform::ScriptedUserInterface ui;
  auto readInt = [](CArchive& ar) {
    std::int32_t value = 0;
    ArchiveReadIntRecord(kTag, ar, kTag, value);
  };
  EXPECT_EQ(CauseOf(Rec(kOther, 9, I32(1)), readInt), CArchiveException::endOfFile);  // tag absent
  // The count claims far more bytes than are left, which ends as end of file; the negative count
  // after it is reported as generic instead.
  EXPECT_EQ(CauseOf(Rec(kOther, 10, I32(0x7FFFFFFF)) + Rec(kTag, 9, I32(1)), readInt),
            CArchiveException::endOfFile);
  EXPECT_EQ(CauseOf(Rec(kOther, 10, I32(-1)) + Rec(kTag, 9, I32(1)), readInt), CArchiveException::generic);
  // The length is escaped twice, FF and then FFFF, before the 32-bit value 0x80000000, which is
  // again more than the archive holds.
  EXPECT_EQ(CauseOf(Rec(kOther, 7, Hex("FF FFFF 00000080")) + Rec(kTag, 9, I32(1)), readInt),
            CArchiveException::endOfFile);
  EXPECT_EQ(CauseOf(Rec(kTag, 9, "\x01\x02"), readInt), CArchiveException::endOfFile);
  EXPECT_EQ(CauseOf(Rec(kTag, 7, std::string(15, '\0')),
                    [](CArchive& ar) {
                      CRect rect;
                      ArchiveReadRectRecord(kTag, ar, kTag, rect);
                    }),
            CArchiveException::endOfFile);
  EXPECT_TRUE(ui.boxes.empty());

  // Code 11 stops the read at once: the record with code 0 behind it is not reached, so there is
  // one box and not two.
  EXPECT_EQ(CauseOf(Rec(kOther, 11, I32(0)) + Rec(kOther, 0, "") + Rec(kTag, 9, I32(1)), readInt),
            CArchiveException::badSchema);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "Fatal Read Error - Unknown Data Type");
}

TEST(ArchiveRecords, CountsAreBoundedByTheBytesLeft) {
  // Two items of 4 bytes need exactly the 8 that follow, so the count passes; three would need 12
  // and are refused below.
  EXPECT_EQ(
      CauseOf(I32(2) + std::string(8, '\0'), [](CArchive& ar) { EXPECT_EQ(ArchiveReadCount(ar, 4), 2); }),
      CArchiveException::none);
  EXPECT_EQ(CauseOf(I32(3) + std::string(8, '\0'), [](CArchive& ar) { ArchiveReadCount(ar, 4); }),
            CArchiveException::endOfFile);
  // With an item size of 0 the bytes left set no bound, so the negative count has to be refused by
  // its sign.
  EXPECT_EQ(CauseOf(I32(-2), [](CArchive& ar) { ArchiveReadCount(ar, 0); }), CArchiveException::generic);
}

}  // namespace
