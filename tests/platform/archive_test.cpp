/*
 * Pins down the bytes that CArchive writes and how it reads them back, then how CDiskFile gets
 * bytes to disk. The archive tests store into a CMemFile and compare with spelled-out hex, or load
 * hand-written bytes and check the value or the exception's cause. The later tests write through
 * CDiskFile, whose data may wait in a buffer, and compare the file on disk with a string built
 * alongside. A replaceable system write call lets the last test make writes short or refused.
 */
#include "platform/archive.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Blanks may stand between pairs but not inside one: in "FE FF" the pair at 0 is read, the blank
// at 2 skipped and the pair at 3 read.
Bytes Hex(const std::string& text) {
  Bytes bytes;
  for (std::size_t i = 0; i + 1 < text.size();) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    bytes.push_back(static_cast<std::uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
    i += 2;
  }
  return bytes;
}

Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The flush must come before the bytes are taken: the archive is still open at that point and may
// be holding values back.
template <typename Write>
Bytes Stored(Write write) {
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  write(ar);
  ar.Flush();
  return file.Bytes();
}

// The reader is a plain function pointer, so a lambda passed here can't capture anything. A result
// of none means the read finished; exceptions of another type pass through and fail the test.
CArchiveException::Cause CauseOfLoading(const Bytes& bytes, void (*read)(CArchive&)) {
  CMemFile file(bytes);
  CArchive ar(&file, CArchive::load);
  try {
    read(ar);
  } catch (const CArchiveException& e) {
    return e.m_cause;
  }
  return CArchiveException::none;
}

TEST(CArchive, WritesLittleEndianValuesAndReadsThemBack) {
  Bytes bytes = Stored([](CArchive& ar) {
    // Braced types fix the width of the integers, since the stream holds bare bytes with no type
    // marks. 1.5f is 3FC00000 in hex, stored low byte first as 0000C03F; a bool takes one byte.
    ar << std::int16_t{-2} << std::int32_t{0x01020304} << std::uint16_t{0xABCD} << 1.5f << -2.25 << true
       << false << std::int8_t{-1} << std::int64_t{-3};
  });
  EXPECT_EQ(bytes, Hex("FEFF 04030201 CDAB 0000C03F 00000000000002C0 01 00 FF FDFFFFFFFFFFFFFF"));

  CMemFile file(bytes);
  CArchive ar(&file, CArchive::load);
  std::int16_t s = 0;
  std::int32_t i = 0;
  std::uint16_t u = 0;
  float f = 0;
  double d = 0;
  bool yes = false, no = true;
  std::int8_t c = 0;
  std::int64_t l = 0;
  ar >> s >> i >> u >> f >> d >> yes >> no >> c >> l;
  EXPECT_EQ(s, -2);
  EXPECT_EQ(i, 0x01020304);
  EXPECT_EQ(u, 0xABCD);
  EXPECT_EQ(f, 1.5f);
  EXPECT_EQ(d, -2.25);
  EXPECT_TRUE(yes);
  EXPECT_FALSE(no);
  EXPECT_EQ(c, -1);
  EXPECT_EQ(l, -3);
  EXPECT_EQ(ar.BytesLeft(), 0u);
}

TEST(CArchive, StringLengthPrefixesFollowTheFrameworkForm) {
  struct Case {
    std::size_t length;
    std::string prefix;
  };
  // Up to 254 the length is one byte. FF announces a two-byte length, but FFFE there marks wide
  // text, so 65534 already needs FFFF and four bytes. 70000 is 11170 in hex, hence 70110100.
  const Case cases[] = {{0, "00"},
                        {1, "01"},
                        {254, "FE"},
                        {255, "FF FF00"},
                        {65533, "FF FDFF"},
                        {65534, "FF FFFF FEFF0000"},
                        {70000, "FF FFFF 70110100"}};
  for (const Case& c : cases) {
    std::string text(c.length, 'x');
    Bytes bytes = Stored([&](CArchive& ar) { ar.WriteString(text); });
    Bytes expected = Concat(Hex(c.prefix), Bytes(c.length, 'x'));
    EXPECT_EQ(bytes, expected) << c.length;
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    std::string back = "old";
    ar.ReadString(back);
    EXPECT_EQ(back, text) << c.length;
  }
}

TEST(CArchive, WideStringsAreReadAsSingleByteText) {
  struct Case {
    std::string bytes;
    std::string text;
  };
  // After FF FEFF comes the length, then two-byte units, low byte first. In the first row 03
  // covers 0041, 00E9 and 20AC, and the last becomes the single byte 80.
  const Case cases[] = {
      {"FF FEFF 03 4100 E900 AC20", "A\xE9\x80"},  // Latin-1 and the euro sign of the code page
      {"FF FEFF 02 2D4E 3DD8", "??"},              // no single-byte form; a lone surrogate
      {"FF FEFF 01 3DD8 00DE", "?"},               // a surrogate pair is one character
      {"FF FEFF FF 0300 6100 6200 6300", "abc"},   // the long prefix after the wide mark
      {"FF FEFF 00", ""},
  };
  for (const Case& c : cases) {
    CMemFile file(Hex(c.bytes));
    CArchive ar(&file, CArchive::load);
    std::string text;
    ar.ReadString(text);
    EXPECT_EQ(text, c.text) << c.bytes;
  }
}

TEST(CArchive, StringLengthsBeyondTheDataRaiseEndOfFileWithoutReading) {
  auto read = [](CArchive& ar) {
    std::string text = "kept";
    ar.ReadString(text);
  };
  // The length claims 7FFFFFFF bytes with one byte following. It has to be checked against the
  // data left before the text is sized, or the read would ask for about 2 GB.
  EXPECT_EQ(CauseOfLoading(Hex("FF FFFF FFFFFF7F 41"), read), CArchiveException::endOfFile);
  EXPECT_EQ(CauseOfLoading(Hex("FF FEFF FF FFFF FFFFFFFF"), read), CArchiveException::endOfFile);
  EXPECT_EQ(CauseOfLoading(Hex("05 41424344"), read), CArchiveException::endOfFile);
  EXPECT_EQ(CauseOfLoading(Hex("FF FF"), read), CArchiveException::endOfFile);  // the prefix itself ends
  EXPECT_EQ(CauseOfLoading(Hex("FF FEFF FF FEFF"), read), CArchiveException::generic);  // a second wide mark
  EXPECT_EQ(CauseOfLoading(Hex("03 414243"), read), CArchiveException::none);
}

TEST(CArchive, ShortReadsAndWrongDirectionsRaiseTheirCauses) {
  EXPECT_EQ(CauseOfLoading(Hex("010203"),
                           [](CArchive& ar) {
                             std::int32_t value = 0;
                             ar >> value;
                           }),
            CArchiveException::endOfFile);
  EXPECT_EQ(CauseOfLoading(Hex("01"), [](CArchive& ar) { ar << std::int32_t{1}; }),
            CArchiveException::readOnly);
  EXPECT_EQ(CauseOfLoading(Hex("0102"), [](CArchive& ar) { ar.Skip(3); }), CArchiveException::endOfFile);

  CMemFile file;
  CArchive storing(&file, CArchive::store);
  std::int32_t value = 0;
  try {
    storing >> value;
    FAIL() << "read from a storing archive";
  } catch (const CArchiveException& e) {
    EXPECT_EQ(e.m_cause, CArchiveException::writeOnly);
  }
  storing.Close();
  EXPECT_THROW(storing << value, CArchiveException);
}

TEST(CArchive, ReadReturnsWhatIsLeftAndSkipMovesThePlace) {
  CMemFile file(Hex("01020304 05"));
  CArchive ar(&file, CArchive::load);
  ar.Skip(1);
  std::uint8_t buffer[8] = {};
  // Read gives back a short count, here the four bytes after the skipped one, and then zero; the
  // extraction operators and Skip throw instead when bytes run out.
  EXPECT_EQ(ar.Read(buffer, 8), 4u);
  EXPECT_EQ(buffer[0], 2);
  EXPECT_EQ(buffer[3], 5);
  EXPECT_EQ(ar.Read(buffer, 8), 0u);
}

TEST(CArchive, KeepsItsDocumentAndDirection) {
  CDocument document;
  CMemFile file;
  CArchive ar(&file, CArchive::load, &document);
  EXPECT_EQ(ar.m_pDocument, &document);
  EXPECT_TRUE(ar.IsLoading());
  EXPECT_FALSE(ar.IsStoring());
  EXPECT_EQ(ar.GetFile(), &file);
  EXPECT_TRUE(document.IsKindOf(RUNTIME_CLASS(CObject)));
}

TEST(CArchive, DiskFilePositionAfterFlushIsTheArchivePlace) {
  std::string path = (std::filesystem::temp_directory_path() / "kestrova_archive_test.bin").string();
  {
    CDiskFile file;
    ASSERT_TRUE(file.Open(path, CDiskFile::modeCreate));
    CArchive ar(&file, CArchive::store);
    ar << std::int32_t{7};
    ar.WriteString("abc");
    ar.Flush();
    // Four bytes of integer, one of length and three of text make 8. The 2.5f written next has no
    // flush of its own; the archive is destroyed before the file, since it was declared later, and
    // the value still reaches disk, giving 12 bytes.
    EXPECT_EQ(file.GetPosition(), 8u);
    ar << 2.5f;
  }
  {
    CDiskFile file;
    ASSERT_TRUE(file.Open(path, CDiskFile::modeRead));
    EXPECT_EQ(file.GetLength(), 12u);
    EXPECT_EQ(file.GetFilePath(), path);
    ASSERT_TRUE(file.Seek(8));
    CArchive ar(&file, CArchive::load);
    float f = 0;
    ar >> f;
    EXPECT_EQ(f, 2.5f);
    ASSERT_TRUE(file.Seek(0));
    std::int32_t i = 0;
    std::string s;
    ar >> i;
    ar.ReadString(s);
    EXPECT_EQ(i, 7);
    EXPECT_EQ(s, "abc");
    try {
      ar >> i;
      ar >> i;
      FAIL();
    } catch (const CArchiveException& e) {
      EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
      EXPECT_EQ(e.m_strFileName, path);
    }
  }
  std::remove(path.c_str());
  CDiskFile missing;
  EXPECT_FALSE(missing.Open(path, CDiskFile::modeRead));
}

// A written file's bytes on disk, whatever mix of small values, blocks larger than the file's
// buffer and seeks back over bytes not yet handed to the system wrote them.
TEST(CArchive, DiskFileWritesEveryMixOfValuesBlocksAndSeeks) {
  const std::string path = (std::filesystem::temp_directory_path() / "kestrova_archive_mix.bin").string();
  constexpr std::size_t kMegabyte = std::size_t{1} << 20;
  struct Step {
    std::size_t size;  // bytes written, each the step's letter; 0: a seek to back bytes from the end
    std::size_t back;
  };
  // In the first row aaaabbbb is written, the seek goes to 8 - 6 = 2 and cc replaces two bytes,
  // giving aaccbbbb.
  const std::vector<std::vector<Step>> cases = {
      {{4, 0}, {4, 0}, {0, 6}, {2, 0}},                   // a seek inside the buffered bytes
      {{kMegabyte - 3, 0}, {8, 0}, {0, 12}, {4, 0}},      // a value across the buffer's end, then back
      {{5, 0}, {3 * kMegabyte + 7, 0}, {0, 9}, {9, 0}},   // a block larger than the buffer
      {{kMegabyte, 0}, {kMegabyte, 0}, {1, 0}, {0, kMegabyte + 1}, {3, 0}},
  };
  for (std::size_t c = 0; c < cases.size(); ++c) {
    SCOPED_TRACE(c);
    std::string expected;
    {
      CDiskFile file;
      ASSERT_TRUE(file.Open(path, CDiskFile::modeCreate));
      std::size_t at = 0;
      char letter = 'a';
      for (const Step& step : cases[c]) {
        if (step.size == 0) {
          at = expected.size() - step.back;
          ASSERT_TRUE(file.Seek(at));
          continue;
        }
        const std::string bytes(step.size, letter++);
        ASSERT_TRUE(file.Write(bytes.data(), bytes.size()));
        // The model overwrites what is already there and appends the rest: min limits the replaced
        // stretch to the bytes between at and the end, which is none for a plain append.
        expected.replace(at, std::min(bytes.size(), expected.size() - at), bytes);
        at += bytes.size();
        EXPECT_EQ(file.GetPosition(), at);
        EXPECT_EQ(file.GetLength(), expected.size());
      }
      ASSERT_TRUE(file.Flush());
      EXPECT_EQ(file.LastError(), 0);
    }
    std::string written;
    {
      std::FILE* in = std::fopen(path.c_str(), "rb");
      ASSERT_NE(in, nullptr);
      char buffer[65536];
      for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) written.append(buffer, n);
      std::fclose(in);
    }
    EXPECT_TRUE(written == expected) << written.size() << " bytes against " << expected.size();
  }
  std::remove(path.c_str());

  // Bytes the system refuses fail the flush (or the write that hands them over) with its reason.
  CDiskFile full;
  ASSERT_TRUE(full.Open("/dev/full", CDiskFile::modeCreate));
  const std::string bytes(100, 'x');
  // A hundred bytes fit in the buffer, so the refusal only appears at the flush. It then sticks:
  // the next write fails although it would fit too.
  EXPECT_TRUE(full.Write(bytes.data(), bytes.size()));
  EXPECT_FALSE(full.Flush());
  EXPECT_EQ(full.LastError(), ENOSPC);
  EXPECT_FALSE(full.Write(bytes.data(), bytes.size()));
  const std::string block(2 << 20, 'y');
  CDiskFile again;
  ASSERT_TRUE(again.Open("/dev/full", CDiskFile::modeCreate));
  EXPECT_FALSE(again.Write(block.data(), block.size()));
  EXPECT_EQ(again.LastError(), ENOSPC);
}

// A system that takes fewer bytes than offered has the rest offered again, whichever thread hands
// them over (a file of several buffers has its full ones written while the next is filled); one
// that refuses them or takes nothing fails the file's flush with its reason, never a success.
std::atomic<long> g_takenBeforeRefusal{0};
std::atomic<int> g_refusal{0};
long TakeAFewBytes(int fd, const void* bytes, std::size_t count) {
  // A non-empty offer has between 1 and 4093 bytes taken: 1048576 leaves 768 when divided by 4093,
  // so 769 go through.
  const long take = static_cast<long>(std::min<std::size_t>(count, 1 + count % 4093));
  // fetch_sub gives the allowance before this call, and a call that would exceed it is refused
  // whole. The allowance is lowered even then and turns negative, 10 less 769 being -759, so later
  // calls are refused too.
  if (g_refusal != 0 && g_takenBeforeRefusal.fetch_sub(take) < take) {
    if (g_refusal < 0) return 0;
    errno = g_refusal;
    return -1;
  }
  return static_cast<long>(::write(fd, bytes, static_cast<std::size_t>(take)));
}

TEST(CArchive, DiskFileContinuesShortWritesAndReportsRefusedOnes) {
  const std::string path = (std::filesystem::temp_directory_path() / "kestrova_archive_short.bin").string();
  struct Case {
    int refusal;  // 0: every byte is taken, a few at a time; errno; -1: a call takes nothing
    long takenBefore;
    int error;
  };
  // The values before the block come to about 1.96 million bytes and the block ends near 5.1
  // million, so the limits of 2.5 and 4 million fall inside it and 1.5 million among the values. A
  // call that takes nothing sets no errno, so EIO is expected.
  const Case cases[] = {{0, 0, 0}, {ENOSPC, 10, ENOSPC}, {ENOSPC, 2'500'000, ENOSPC}, {EIO, 4'000'000, EIO}, {-1, 1'500'000, EIO}};
  CDiskFile::SetSystemWriteForTests(TakeAFewBytes);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.takenBefore);
    g_refusal = c.refusal;
    g_takenBeforeRefusal = c.takenBefore;
    std::string expected;
    bool written = true;
    {
      CDiskFile file;
      ASSERT_TRUE(file.Open(path, CDiskFile::modeCreate));
      // Values of a few bytes across several buffers, a block larger than the buffer, more values.
      for (int i = 0; i < 700'000; ++i) {
        const std::string value = std::to_string(i * 7919LL % 100000);
        // Write stands before written so that it is still called after a failure; the other way
        // round the && would skip it.
        written = file.Write(value.data(), value.size()) && written;
        expected += value;
        if (i == 400'000) {
          const std::string block(3 << 20, static_cast<char>('a' + i % 26));
          written = file.Write(block.data(), block.size()) && written;
          expected += block;
        }
      }
      written = file.Flush() && written;
      EXPECT_EQ(written, c.error == 0);
      EXPECT_EQ(file.LastError(), c.error);
      // Closing must not clear the error seen at the flush.
      file.Close();
      EXPECT_EQ(file.LastError(), c.error);
    }
    if (c.error != 0) continue;
    std::string onDisk;
    std::FILE* in = std::fopen(path.c_str(), "rb");
    ASSERT_NE(in, nullptr);
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) onDisk.append(buffer, n);
    std::fclose(in);
    EXPECT_TRUE(onDisk == expected) << onDisk.size() << " bytes against " << expected.size();
  }
  // The hook is static and would otherwise act on files of later tests.
  CDiskFile::SetSystemWriteForTests(nullptr);
  g_refusal = 0;
  std::remove(path.c_str());
}

}  // namespace
