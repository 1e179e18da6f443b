/*
 * Checks the plain values of CRawStream, without record tags: numbers, strings, counts and float
 * arrays, written to and read from both memory and files. Most tests fix the exact bytes or the
 * position after each step, because later reads depend on both. They also pin down how failure
 * behaves: a failed read leaves its target and the position unchanged, shows one message, and
 * makes later reads fail silently until the stream is opened again. Tests that expect messages
 * keep a ScriptedUserInterface alive around the calls and compare its boxes.
 */
#include "core/raw_stream.h"

#include <gtest/gtest.h>

#include "core/test_bytes.h"
#include "platform/scripted_user_interface.h"

using kw::test::Hex;
using kw::test::TempFile;

namespace {

// The parameter is a plain function pointer, so only a lambda without captures can be passed.
std::string Written(void (*write)(CRawStream&)) {
  CRawStream stream;
  stream.OpenMemoryForWriting();
  write(stream);
  return stream.WrittenBytes();
}

// Comparing the whole list checks the number of messages and their text in one expectation.
std::vector<std::string> BoxTexts(const kw::platform::ScriptedUserInterface& ui) {
  std::vector<std::string> texts;
  for (const auto& box : ui.boxes) texts.push_back(box.text);
  return texts;
}

// The sizes are 1 + 2 + 4 + 4 + 8 = 19 bytes with no padding between them, which is the position
// expected after the last write.
TEST(CRawStream, WritesRawLittleEndianValues) {
  std::string bytes = Written([](CRawStream& s) {
    EXPECT_TRUE(s.WriteChar('A'));
    EXPECT_TRUE(s.WriteShort(-2));
    EXPECT_TRUE(s.WriteInt(0x01020304));
    EXPECT_TRUE(s.WriteFloat(1.5f));
    EXPECT_TRUE(s.WriteDouble(-2.25));
    EXPECT_EQ(s.GetPosition(), 19);
  });
  EXPECT_EQ(bytes, Hex("41 FEFF 04030201 0000C03F 00000000000002C0"));

  CRawStream in;
  in.OpenMemory(bytes);
  char c = 0;
  std::int16_t s = 0;
  std::int32_t i = 0;
  float f = 0;
  double d = 0;
  EXPECT_TRUE(in.ReadChar(c) && in.ReadShort(s) && in.ReadInt(i) && in.ReadFloat(f) && in.ReadDouble(d));
  EXPECT_EQ(c, 'A');
  EXPECT_EQ(s, -2);
  EXPECT_EQ(i, 0x01020304);
  EXPECT_EQ(f, 1.5f);
  EXPECT_EQ(d, -2.25);
  EXPECT_EQ(in.GetPosition(), 19);
  EXPECT_EQ(in.GetSize(), 19);
}

TEST(CRawStream, StringEncodingRunsOfNinetyThenRemainderThenMarker) {
  struct Case {
    std::size_t length;
    std::string prefix;
  };
  // A byte 5B stands for 90 characters with more to come, and a smaller byte closes the length. So
  // 90 is 5A alone, 91 is 5B 01, and 200 is 90 + 90 + 20, written 5B 5B 14. The marker 73 follows,
  // then the text.
  const Case cases[] = {{0, "00 73"},      {1, "01 73"},         {90, "5A 73"},       {91, "5B 01 73"},
                        {180, "5B 5A 73"}, {181, "5B 5B 01 73"}, {200, "5B 5B 14 73"}};
  kw::platform::ScriptedUserInterface ui;
  for (const Case& c : cases) {
    std::string text;
    // The text repeats 5B, 73 and a zero byte, so a reader that searched for the marker or stopped
    // at a zero would return the wrong text.
    for (std::size_t i = 0; i < c.length; ++i) text.push_back("[s\0x"[i % 4]);  // marker bytes in the text
    CRawStream out;
    out.OpenMemoryForWriting();
    ASSERT_TRUE(out.WriteString(text));
    EXPECT_EQ(out.WrittenBytes(), Hex(c.prefix) + text) << c.length;

    CRawStream in;
    in.OpenMemory(out.WrittenBytes());
    // The old content must be replaced, which matters most for length 0, where the result has to
    // become empty.
    std::string back = "old";
    EXPECT_TRUE(in.ReadString(back));
    EXPECT_EQ(back, text) << c.length;
    EXPECT_EQ(in.GetPosition(), in.GetSize());
  }
  EXPECT_TRUE(ui.boxes.empty());
}

TEST(CRawStream, FileRoundTripNamesTheFileAfterTheLastBackslash) {
  TempFile file("kestrova_raw_stream_test.kwz");
  CRawStream out;
  out.Open(file.Path(), CRawStream::modeWrite);
  EXPECT_TRUE(out.IsStoring());
  EXPECT_EQ(out.GetSize(), 0);
  EXPECT_TRUE(out.WriteInt(42) && out.WriteString("abc"));
  EXPECT_TRUE(out.Flush());
  // Four bytes for the int, two for the length and marker, three for the text.
  EXPECT_EQ(out.GetPosition(), 9);
  out.Close();
  EXPECT_EQ(file.Read(), Hex("2A000000 03 73") + "abc");
  // Closing resets both the mode and the path, so a caller that needs the path must take it before
  // Close.
  EXPECT_EQ(out.GetMode(), CRawStream::modeClosed);
  EXPECT_EQ(out.GetPath(), "");

  CRawStream in;
  in.Open(file.Path(), CRawStream::modeRead);
  EXPECT_EQ(in.GetSize(), 9);
  EXPECT_EQ(in.GetFileName(), file.Path());  // no backslash: the whole path
  std::int32_t value = 0;
  std::string text;
  EXPECT_TRUE(in.ReadInt(value) && in.ReadString(text));
  EXPECT_EQ(value, 42);
  EXPECT_EQ(text, "abc");

  kw::platform::ScriptedUserInterface ui;
  CRawStream named;
  // The file does not exist, yet the stream keeps the path it was given, so its name can still be
  // asked for after the failed open.
  named.Open("C:\\data\\missing\\session.kwz", CRawStream::modeRead);
  EXPECT_EQ(named.GetFileName(), "session.kwz");
  EXPECT_EQ(named.GetPath(), "C:\\data\\missing\\session.kwz");
}

TEST(CRawStream, IsStoringByMode) {
  TempFile file("kestrova_raw_stream_modes.bin");
  file.Write("x");
  CRawStream stream;
  const std::pair<std::int32_t, bool> cases[] = {{0, false}, {1, true}, {2, true}};
  // One stream is reused for all modes; after each Close it must stop storing, whatever mode it
  // had.
  for (auto [mode, storing] : cases) {
    stream.Open(file.Path(), mode);
    EXPECT_EQ(stream.IsStoring(), storing) << mode;
    stream.Close();
    EXPECT_FALSE(stream.IsStoring());
  }
}

TEST(CRawStream, ReadingUpToTheEndSucceedsAndTheNextReadFailsOnce) {
  kw::platform::ScriptedUserInterface ui;
  CRawStream in;
  in.OpenMemory(Hex("01000000"));
  std::int32_t value = 0;
  EXPECT_TRUE(in.ReadInt(value));
  // Standing exactly at the end is not a failure; only asking for a byte beyond it is.
  EXPECT_EQ(in.GetPosition(), in.GetSize());
  EXPECT_FALSE(in.Failed());

  value = 7;
  EXPECT_FALSE(in.ReadInt(value));
  EXPECT_EQ(value, 7);
  EXPECT_EQ(in.GetPosition(), 4);
  EXPECT_TRUE(in.Failed());
  // Later reads do nothing and show nothing more.
  char c = 'k';
  std::string text = "kept";
  EXPECT_FALSE(in.ReadChar(c));
  EXPECT_FALSE(in.ReadString(text));
  EXPECT_EQ(c, 'k');
  EXPECT_EQ(text, "kept");
  // Three reads failed, but only the first one showed a message.
  EXPECT_EQ(BoxTexts(ui), std::vector<std::string>{"ERROR - Attempting to read past EOF."});

  in.OpenMemory(Hex("0200"));  // opening again clears the failure
  std::int16_t s = 0;
  EXPECT_FALSE(in.Failed());
  EXPECT_TRUE(in.ReadShort(s));
  EXPECT_EQ(s, 2);
}

// The bytes left are checked against the full size of the value: with two of four present, nothing
// is consumed and the position stays at 0.
TEST(CRawStream, AValueThatTheFileEndsInsideIsNotRead) {
  kw::platform::ScriptedUserInterface ui;
  CRawStream in;
  in.OpenMemory(Hex("0102"));
  std::int32_t value = 5;
  EXPECT_FALSE(in.ReadInt(value));
  EXPECT_EQ(value, 5);
  EXPECT_EQ(in.GetPosition(), 0);
  EXPECT_EQ(ui.boxes.size(), 1u);
}

TEST(CRawStream, AMissingFileShowsOneMessage) {
  kw::platform::ScriptedUserInterface ui;
  CRawStream in;
  in.Open("/nonexistent/kestrova/none.kwz", CRawStream::modeRead);
  // These are the values callers get for a file that could not be opened: a size of -1 and a
  // position of -17, not zero.
  EXPECT_EQ(in.GetSize(), -1);
  EXPECT_EQ(in.GetPosition(), -17);
  EXPECT_TRUE(in.Failed());
  std::int32_t value = 3;
  EXPECT_FALSE(in.ReadInt(value));
  EXPECT_EQ(value, 3);
  // The one box covers both the failed open and the read after it.
  EXPECT_EQ(BoxTexts(ui), std::vector<std::string>{"ERROR - Attempting to read past EOF."});
}

TEST(CRawStream, CorruptStringsFailWithOneMessageAndLeaveTheTarget) {
  struct Case {
    std::string bytes;
    std::string message;
  };
  // The first byte counts as signed, so 7F announces 127 characters and runs past the end, while
  // 80 is -128 and gets the same message as a wrong marker.
  const Case cases[] = {
      {"5B5B5B5B 05 73 414243", "ERROR - Attempting to read past EOF."},  // 365 bytes announced, 3 there
      {"7F 73 41", "ERROR - Attempting to read past EOF."},
      {"5B5B5B", "ERROR - Attempting to read past EOF."},  // ends inside the '[' run
      {"03", "ERROR - Attempting to read past EOF."},      // ends before the marker
      {"03 74 414243", "Read Error l300KWAr."},            // wrong marker
      {"80 73", "Read Error l300KWAr."},                   // negative length
  };
  for (const Case& c : cases) {
    kw::platform::ScriptedUserInterface ui;
    CRawStream in;
    in.OpenMemory(Hex(c.bytes));
    std::string text = "kept";
    EXPECT_FALSE(in.ReadString(text)) << c.bytes;
    EXPECT_EQ(text, "kept");
    EXPECT_TRUE(in.Failed());
    EXPECT_EQ(BoxTexts(ui), std::vector<std::string>{c.message}) << c.bytes;
  }
}

TEST(CRawStream, CountsAreBoundedByTheBytesLeft) {
  kw::platform::ScriptedUserInterface ui;
  struct Case {
    std::string bytes;
    std::size_t elementSize;
    bool ok;
  };
  // The bound is count times element size against the bytes after the count: 2 * 4 = 8 fits in 8,
  // 3 * 4 = 12 does not. With element size 0 any product is 0, so a negative count needs a check
  // of its own.
  const Case cases[] = {{"02000000 0000803F 00000040", 4, true},
                        {"03000000 0000803F 00000040", 4, false},
                        {"FFFFFF7F", 1, false},
                        {"FFFFFFFF", 0, false},  // negative
                        {"00000000", 4, true}};
  for (const Case& c : cases) {
    CRawStream in;
    in.OpenMemory(Hex(c.bytes));
    std::int32_t count = -5;
    EXPECT_EQ(in.ReadCount(count, c.elementSize), c.ok) << c.bytes;
    if (!c.ok) {
      // A refused count must not reach the caller, who might size a buffer with it.
      EXPECT_EQ(count, -5);
    }
  }
}

// The order of the calls matters: the position is still 0 after the refused int and becomes -1
// only with the float.
TEST(CRawStream, WritesOnAReadingStreamFail) {
  CRawStream in;
  in.OpenMemory(Hex("00"));
  EXPECT_FALSE(in.WriteInt(1));
  EXPECT_EQ(in.GetPosition(), 0);
  EXPECT_FALSE(in.WriteFloat(1.0f));
  EXPECT_EQ(in.GetPosition(), -1);  // the float writer takes the failed stream's position
  EXPECT_FALSE(in.WriteString("a"));
}

// More bytes than one read block, so the values, the strings and the sample arrays cross block
// edges; the file and the memory streams must read what the one-value writers wrote.
TEST(CRawStream, ReadsAcrossBlockEdgesFromFileAndMemory) {
  std::vector<float> samples(100003);
  // Quarter steps up to 24993.5 are exact in a float, so every sample is distinct and a lost or
  // shifted block shows up in the comparison.
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<float>(i) * 0.25f - 7.0f;
  const std::string text(300, 'q');
  // The flag changes only how the samples are written, in one call or one at a time. The count
  // goes out as a four-byte integer in both forms, which is what ReadCount expects later.
  auto write = [&](CRawStream& out, bool arrays) {
    for (int round = 0; round < 3; ++round) {
      out.WriteChar('x');  // the arrays start at every byte alignment
      out.WriteString(text);
      out.WriteInt(static_cast<std::int32_t>(samples.size()));
      if (arrays) {
        out.WriteFloats(samples.data(), samples.size());
      } else {
        for (float v : samples) out.WriteFloat(v);
      }
      out.WriteDouble(1.0 / 3.0);
    }
  };
  // The stream written value by value is the reference for the array writer and, later, the input
  // of the memory reader.
  CRawStream oneByOne;
  oneByOne.OpenMemoryForWriting();
  write(oneByOne, false);
  const std::string expected = oneByOne.WrittenBytes();

  TempFile file("kestrova_raw_stream_blocks.kwz");
  CRawStream out;
  out.Open(file.Path(), CRawStream::modeWrite);
  write(out, true);
  EXPECT_EQ(out.GetPosition(), static_cast<std::int32_t>(expected.size()));
  out.Close();
  // An assertion, since the reads below would only repeat the same mismatch in a less readable
  // form.
  ASSERT_EQ(file.Read(), expected);

  for (bool fromFile : {true, false}) {
    kw::platform::ScriptedUserInterface ui;
    CRawStream in;
    fromFile ? in.Open(file.Path(), CRawStream::modeRead) : in.OpenMemory(expected);
    for (int round = 0; round < 3; ++round) {
      char c = 0;
      std::string back;
      std::int32_t count = 0;
      std::vector<float> values;
      double d = 0;
      // The && chain keeps the reads in file order and stops at the first failure. ReadCount
      // checks the samples against the bytes left before ReadFloats sizes its vector.
      ASSERT_TRUE(in.ReadChar(c) && in.ReadString(back) && in.ReadCount(count, sizeof(float)));
      ASSERT_TRUE(in.ReadFloats(values, static_cast<std::size_t>(count)));
      ASSERT_TRUE(in.ReadDouble(d));
      EXPECT_EQ(back, text);
      EXPECT_EQ(values, samples) << fromFile << round;
      EXPECT_EQ(d, 1.0 / 3.0);
    }
    // Each reader must end exactly at the last byte, without having tried to go beyond it.
    EXPECT_EQ(in.BytesLeft(), 0);
    EXPECT_TRUE(ui.boxes.empty());
  }
}

TEST(CRawStream, ArraysAreBoundedByTheBytesLeft) {
  kw::platform::ScriptedUserInterface ui;
  CRawStream in;
  in.OpenMemory(Hex("0000803F 00000040 0000"));
  std::vector<float> values{9.0f};
  // Three floats need 12 bytes and only 10 are there. The read is refused whole: the two floats
  // that would fit are not delivered, and the vector keeps its old content.
  EXPECT_FALSE(in.ReadFloats(values, 3));
  EXPECT_EQ(values, std::vector<float>{9.0f});
  EXPECT_EQ(in.GetPosition(), 0);
  EXPECT_FALSE(in.ReadFloats(values, 1));  // nothing more is read
  EXPECT_EQ(BoxTexts(ui), std::vector<std::string>{"ERROR - Attempting to read past EOF."});

  in.OpenMemory(Hex("0000803F 00000040"));
  EXPECT_TRUE(in.ReadFloats(values, 2));
  EXPECT_EQ(values, (std::vector<float>{1.0f, 2.0f}));
  // A count of zero succeeds even at the end of the data and empties the vector.
  EXPECT_TRUE(in.ReadFloats(values, 0));
  EXPECT_TRUE(values.empty());
}

TEST(CRawStream, SeekStaysInsideTheFile) {
  TempFile file("kestrova_raw_stream_seek.kwz");
  file.Write(Hex("01000000 02000000 03000000"));
  struct Case {
    std::int32_t offset;
    bool ok;
  };
  // The file is 12 bytes long. Offset 12, just behind the last byte, is a valid position; 13 and
  // -1 are not.
  const Case cases[] = {{8, true}, {0, true}, {12, true}, {13, false}, {-1, false}};
  for (const Case& c : cases) {
    kw::platform::ScriptedUserInterface ui;
    CRawStream in;
    in.Open(file.Path(), CRawStream::modeRead);
    std::int32_t value = 0;
    ASSERT_TRUE(in.ReadInt(value));  // the block holds the start of the file
    EXPECT_EQ(in.Seek(c.offset), c.ok) << c.offset;
    if (c.ok) {
      EXPECT_EQ(in.GetPosition(), c.offset);
      // At offset 12 no value is left, and a read there would fail and show a box.
      if (c.offset < 12) {
        EXPECT_TRUE(in.ReadInt(value));
        // The file holds 1, 2, 3 as four-byte integers, so offset 8 must give 8 / 4 + 1 = 3. A
        // reader that kept using bytes from before the seek would give 2.
        EXPECT_EQ(value, c.offset / 4 + 1);
      }
      EXPECT_TRUE(ui.boxes.empty());
    } else {
      EXPECT_TRUE(in.Failed());
      // A refused seek fails the stream but leaves it where the first int ended.
      EXPECT_EQ(in.GetPosition(), 4);
      EXPECT_EQ(BoxTexts(ui), std::vector<std::string>{"ERROR - Attempting to read past EOF."});
    }
  }
  CRawStream out;
  out.OpenMemoryForWriting();
  kw::platform::ScriptedUserInterface ui;
  EXPECT_FALSE(out.Seek(0));  // only a reading stream moves
}

TEST(CRawStream, APathSetAfterOpeningNamesTheStream) {
  TempFile file("kestrova_raw_stream_named.kwz");
  CRawStream out;
  out.Open(file.Path(), CRawStream::modeWrite);
  // SetPath changes only what the stream calls itself; the open file stays the one passed to Open.
  out.SetPath("D:\\work\\walk.kwz");
  EXPECT_EQ(out.GetPath(), "D:\\work\\walk.kwz");
  EXPECT_EQ(out.GetFileName(), "walk.kwz");
  // The file is read back while the stream is still open, so the bytes must be flushed first.
  EXPECT_TRUE(out.WriteInt(5) && out.Flush());
  EXPECT_EQ(file.Read(), Hex("05000000"));  // the bytes still go to the file opened
}

}  // namespace
