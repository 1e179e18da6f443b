/*
 * Checks the tagged records of CRawStream in memory: a four-byte tag, a two-byte type code, then a
 * value whose length depends on the code. The write test compares every byte with written-out hex,
 * and the read tests build their input with Rec and the number helpers, so a mistake shared by
 * writer and reader cannot cancel itself out. A read call takes a file version and the tag sought
 * and scans forward from the current position, so successive calls must ask in file order. A live
 * ScriptedUserInterface collects the messages shown.
 */
#include <gtest/gtest.h>

#include "core/raw_stream.h"
#include "core/test_bytes.h"
#include "platform/scripted_user_interface.h"

using kw::test::Hex;
using kw::test::I16;
using kw::test::I32;
using kw::test::Rec;

namespace {

using kw::test::kOther;
using kw::test::kTag;

// Numbers are little-endian: tag 20000522 is 0x01312F0A and is stored as 0A 2F 31 01. Strings and
// rectangles share code 7; a rectangle puts the byte 52 before its four integers.
TEST(CRawStreamRecords, WritersLayOutTagCodeAndValue) {
  CRawStream s;
  s.OpenMemoryForWriting();
  EXPECT_TRUE(s.WriteBoolRecord(20000711, true));
  EXPECT_TRUE(s.WriteIntRecord(20000522, -1));
  EXPECT_TRUE(s.WriteLongRecord(20000522, 7));
  EXPECT_TRUE(s.WriteShortRecord(20000522, -2));
  EXPECT_TRUE(s.WriteFloatRecord(20000522, 1.5f));
  EXPECT_TRUE(s.WriteCharRecord(20000522, 'x'));
  // The explicit length keeps the zero byte in the text. WriteStringRecord stores all three bytes
  // (03 73 61 00 62), while WriteCStringRecord stops at the zero and stores one (01 73 61).
  EXPECT_TRUE(s.WriteStringRecord(20021125, std::string("a\0b", 3)));
  EXPECT_TRUE(s.WriteCStringRecord(20021125, std::string("a\0b", 3)));
  EXPECT_TRUE(s.WriteRectRecord(20000522, 1, 2, -3, 4));
  const char bytes[] = {9, 8};
  // No tag is passed here: the writer supplies its own, then code 10 and a four-byte count. A null
  // pointer is accepted with a count of zero, which leaves just the count.
  EXPECT_TRUE(s.WriteBytesRecord(2, bytes));
  EXPECT_TRUE(s.WriteBytesRecord(0, nullptr));
  EXPECT_EQ(s.WrittenBytes(), Hex("C72F3101 0100 01000000"
                                  "0A2F3101 0900 FFFFFFFF"
                                  "0A2F3101 0300 07000000"
                                  "0A2F3101 0200 FEFF"
                                  "0A2F3101 0400 0000C03F"
                                  "0A2F3101 0600 78"
                                  "857F3101 0700 03 73 610062"
                                  "857F3101 0700 01 73 61"
                                  "0A2F3101 0700 52 01000000 02000000 FDFFFFFF 04000000"
                                  "30183201 0A00 02000000 0908"
                                  "30183201 0A00 00000000"));
}

TEST(CRawStreamRecords, ReadsARecordOnlyWhenTheVersionReachesItsTag) {
  kw::platform::ScriptedUserInterface ui;
  const std::string file = Rec(kTag, 9, I32(5));
  struct Case {
    std::int32_t version;
    std::int32_t tag;
    bool found;
  };
  // The last pair shows that a version equal to the tag is not enough for tag 99991231. The file
  // has no such tag, so a scan would have run off its end and shown a box.
  const Case cases[] = {
      {kTag, kTag, true}, {kTag + 1, kTag, true}, {kTag - 1, kTag, false}, {99991231, 99991231, false}};
  for (const Case& c : cases) {
    CRawStream in;
    in.OpenMemory(file);
    std::int32_t value = -1;
    EXPECT_EQ(in.ReadIntRecord(c.version, c.tag, value), c.found);
    EXPECT_EQ(value, c.found ? 5 : -1);
    EXPECT_EQ(in.GetPosition(), c.found ? 10 : 0);  // nothing read when not looked for
  }
  // The bool reader of an older file reads nothing, silently, like every other reader.
  CRawStream in;
  // The stored value is 1, so a record read by mistake would turn the flag true.
  in.OpenMemory(Rec(kTag, 1, I32(1)));
  bool flag = false;
  EXPECT_FALSE(in.ReadBoolRecord(kTag - 1, kTag, flag));
  EXPECT_FALSE(flag);
  EXPECT_EQ(in.GetPosition(), 0);
  EXPECT_TRUE(ui.boxes.empty());
}

TEST(CRawStreamRecords, BoolAndIntReadersAcceptEachOthersCodes) {
  CRawStream in;
  // Codes 9 and 1 both carry a four-byte integer. The 2 stored as an int reads as true, since a
  // bool is true for a value other than zero.
  in.OpenMemory(Rec(kTag, 9, I32(2)) + Rec(kTag, 1, I32(1)) + Rec(kTag, 1, I32(0)));
  bool flag = false;
  std::int32_t value = 0;
  EXPECT_TRUE(in.ReadBoolRecord(kTag, kTag, flag));
  EXPECT_TRUE(flag);
  EXPECT_TRUE(in.ReadIntRecord(kTag, kTag, value));
  EXPECT_EQ(value, 1);
  EXPECT_TRUE(in.ReadBoolRecord(kTag, kTag, flag));
  EXPECT_FALSE(flag);
}

TEST(CRawStreamRecords, SkipsRecordsOfOtherFieldsByEveryCode) {
  // A wrong length for one value would put the next tag in the wrong place. The hard pair opens
  // with 52 73: as a string that is 2 + 82 = 84 bytes, as a rectangle 1 + 4 * 4 = 17, so the first
  // two bytes cannot tell them apart. The run of 's' repeats the marker byte 73, so the end of a
  // string has to come from its length.
  const std::pair<std::int16_t, std::string> values[] = {
      {1, I32(1)},
      {2, I16(7)},
      {3, I32(3)},
      {4, Hex("0000803F")},
      {5, Hex("000000000000F03F")},
      {6, "c"},
      {7, Hex("5B 01 73") + std::string(91, 's')},
      {7, Hex("52 73") + std::string(82, 'R')},            // an 82-byte string that opens like a rectangle
      {7, Hex("52 73000000 01000000 02000000 03000000")},  // a rectangle whose left edge ends in 's'
      {7, Hex("52 10000000 20000000 30000000 40000000")},
      {8, Hex("52 01000000 02000000 03000000 04000000")},
      {9, I32(9)},
      {10, I32(3) + "abc"},
  };
  for (const auto& [code, value] : values) {
    kw::platform::ScriptedUserInterface ui;
    CRawStream in;
    in.OpenMemory(Rec(kOther, code, value) + Rec(kTag, 4, Hex("0000C03F")) + Rec(kTag, 9, I32(4)));
    float f = 0;
    std::int32_t next = 0;
    EXPECT_TRUE(in.ReadFloatRecord(kTag, kTag, f)) << code;
    EXPECT_EQ(f, 1.5f) << code;
    // The second read starts where the first stopped, so it also proves that the float record was
    // consumed exactly.
    EXPECT_TRUE(in.ReadIntRecord(kTag, kTag, next)) << code;
    EXPECT_EQ(next, 4);
    EXPECT_TRUE(ui.boxes.empty()) << code;
  }
}

// A type mismatch is not a stream failure: the call returns false and leaves the value alone, but
// the stream has moved past the string record, and the next call finds the record after it.
TEST(CRawStreamRecords, TheSoughtTagWithAnotherCodeIsSkippedAndEndsTheScan) {
  CRawStream in;
  in.OpenMemory(Rec(kTag, 7, Hex("02 73 6869")) + Rec(kOther, 9, I32(8)));
  std::int32_t value = -1, other = 0;
  EXPECT_FALSE(in.ReadIntRecord(kTag, kTag, value));
  EXPECT_EQ(value, -1);
  EXPECT_TRUE(in.ReadIntRecord(kTag, kOther, other));
  EXPECT_EQ(other, 8);
}

TEST(CRawStreamRecords, ReadsEveryValueType) {
  CRawStream in;
  in.OpenMemory(Rec(kTag, 3, I32(11)) + Rec(kTag, 2, I16(-3)) + Rec(kTag, 5, Hex("00000000000002C0")) + Rec(kTag, 6, "q") +
                Rec(kTag, 7, Hex("03 73") + "abc") +
                Rec(kTag, 7, Hex("52 01000000 02000000 03000000 04000000")) +
                Rec(kTag, 7, Hex("01 73") + "z") + Rec(kOther, 9, I32(6)));
  std::int16_t s = 0;
  double d = 0;
  char c = 0;
  std::string text;
  // The nines are a sentinel that shows whether a failed rectangle read writes to its target.
  CRect rect, untouched{9, 9, 9, 9};
  std::int32_t last = 0, longValue = 0;
  // These calls follow the order of the records above; swapping two of them would skip a record
  // that a later call needs.
  EXPECT_TRUE(in.ReadLongRecord(kTag, kTag, longValue));
  EXPECT_TRUE(in.ReadShortRecord(kTag, kTag, s));
  EXPECT_TRUE(in.ReadDoubleRecord(kTag, kTag, d));
  EXPECT_TRUE(in.ReadCharRecord(kTag, kTag, c));
  EXPECT_TRUE(in.ReadStringRecord(kTag, kTag, text));
  EXPECT_TRUE(in.ReadRectRecord(kTag, kTag, rect));
  EXPECT_FALSE(in.ReadRectRecord(kTag, kTag, untouched));  // a string under the tag: skipped whole
  EXPECT_TRUE(in.ReadIntRecord(kTag, kOther, last));
  EXPECT_EQ(longValue, 11);
  EXPECT_EQ(s, -3);
  EXPECT_EQ(d, -2.25);
  EXPECT_EQ(c, 'q');
  EXPECT_EQ(text, "abc");
  EXPECT_EQ(rect, (CRect{1, 2, 3, 4}));
  EXPECT_EQ(untouched, (CRect{9, 9, 9, 9}));
  EXPECT_EQ(last, 6);
  EXPECT_FALSE(in.Failed());
}

// Unlike a type mismatch, damage found during the scan fails the stream for good, even where a
// good kTag record follows.
TEST(CRawStreamRecords, ABadFileStopsTheScanWithOneMessage) {
  struct Case {
    std::string bytes;
    std::string message;
  };
  // Codes 11 and 12 have no known length, so the scan cannot step over them and stops at the
  // first. The last case announces 5 * 90 + 32 = 482 bytes of text with only one ten-byte record
  // behind it.
  const Case cases[] = {
      {Rec(kOther, 11, I32(0)) + Rec(kOther, 12, "") + Rec(kTag, 9, I32(1)),
       "Fatal Read Error - Unknown Data Type"},
      {Rec(kOther, 9, I32(1)) + Rec(kOther, 9, I32(2)),
       "ERROR - Attempting to read past EOF."},  // tag absent
      {Rec(kOther, 10, I32(0x7FFFFFFF)) + Rec(kTag, 9, I32(1)), "ERROR - Attempting to read past EOF."},
      // A negative byte count is named, not taken for the end of the file.
      {Rec(kOther, 10, I32(-4)) + Rec(kTag, 9, I32(1)), "the count of values of a stored array, -4, is negative"},
      {Rec(kOther, 7, Hex("5B5B5B5B5B 20 73")) + Rec(kTag, 9, I32(1)),
       "ERROR - Attempting to read past EOF."},
  };
  for (const Case& c : cases) {
    kw::platform::ScriptedUserInterface ui;
    CRawStream in;
    in.OpenMemory(c.bytes);
    std::int32_t value = -1;
    bool flag = false;
    EXPECT_FALSE(in.ReadIntRecord(kTag, kTag, value));
    EXPECT_FALSE(in.ReadBoolRecord(kTag, kTag, flag));  // the stream stays failed
    EXPECT_EQ(value, -1);
    EXPECT_TRUE(in.Failed());
    // The size is asserted first because the next line indexes the box; it also proves that the
    // second failed read added no message.
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, c.message);
  }
}

}  // namespace
