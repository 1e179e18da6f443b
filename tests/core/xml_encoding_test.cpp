/*
 * Checks how XML bytes are classified, converted and parsed under the process-wide character
 * encoding. A file's first bytes decide between UTF-16, which is converted to the process encoding
 * before parsing, and byte encodings, which are guessed from a byte-order mark, the declaration or
 * the bytes themselves. OpenMvnxXmlFile also makes the guess the process encoding, which later
 * writes follow. Because that setting is shared, the tests that depend on it or change it hold an
 * EncodingGuard.
 */
#include "core/xml_encoding.h"

#include <gtest/gtest.h>

#include <string>

#include "core/xml_node.h"
#include "core/xml_parser.h"
#include "platform/scripted_user_interface.h"
#include "xml_test_support.h"

namespace {

using kw::xmltest::Dump;
using kw::xmltest::EncodingGuard;
using kw::xmltest::TempFile;

// A table gives the byte length of a character from its first byte: 0 for the terminating zero, 2
// to 4 for lead bytes, and 1 for the rest, including bytes that can't start a character, such as
// 0xC1 in UTF-8.
TEST(XmlEncoding, LengthTables) {
  struct {
    int encoding;
    int byte;
    int length;
  } cases[] = {
      {1, 0x00, 0}, {1, 0x41, 1}, {1, 0x80, 1}, {1, 0xC1, 1}, {1, 0xC2, 2}, {1, 0xDF, 2}, {1, 0xE0, 3},
      {1, 0xEF, 3}, {1, 0xF0, 4}, {1, 0xF4, 4}, {1, 0xF5, 1}, {1, 0xFF, 1}, {2, 0x00, 0}, {2, 0x81, 1},
      {2, 0xFF, 1}, {3, 0x80, 1}, {3, 0x81, 2}, {3, 0x9F, 2}, {3, 0xA0, 1}, {3, 0xDF, 1}, {3, 0xE0, 2},
      {3, 0xEF, 2}, {3, 0xF0, 1}, {4, 0xA0, 1}, {4, 0xA1, 2}, {4, 0xF7, 2}, {4, 0xF8, 1}, {5, 0x80, 1},
      {5, 0x81, 2}, {5, 0xFE, 2}, {5, 0xFF, 1}, {6, 0x80, 1}, {6, 0x81, 2}, {6, 0xFF, 1}, {6, 0x00, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(XmlCharLengthTable(c.encoding)[c.byte], c.length) << c.encoding << " " << c.byte;
  EncodingGuard guard;
  // The valid numbers run from 1 to 6. A refused number leaves the current encoding as it was.
  EXPECT_FALSE(SetGlobalCharEncoding(0));
  EXPECT_FALSE(SetGlobalCharEncoding(7));
  EXPECT_EQ(GetGlobalCharEncoding(), XML_ENCODING_UTF8);
  EXPECT_TRUE(SetGlobalCharEncoding(XML_ENCODING_GB2312));
  // Without an argument the table is that of the current process encoding, here the GB2312 one
  // just set.
  EXPECT_EQ(XmlCharLengthTable()[0xA1], 2);
}

int Guess(const std::string& bytes) {
  return GuessCharEncoding(bytes.data(), bytes.size());
}

TEST(XmlEncoding, GuessFromFirstBytes) {
  const std::string pad = "<data>padding padding</data>";
  auto declared = [&](const std::string& name) {
    return "<?xml version=\"1.0\" encoding=\"" + name + "\"?>" + pad;
  };
  EXPECT_EQ(Guess(std::string(24, 'a')), 0);
  EXPECT_EQ(Guess(pad), 1);
  // The byte-order mark settles the answer, so the stray \xE9 after it is not held against UTF-8.
  EXPECT_EQ(Guess("\xEF\xBB\xBF" + pad + "\xE9 "), 1);
  // Without a declaration the bytes decide: \xE9 would need two continuation bytes, but a space
  // follows, so the single-byte encoding is the answer.
  EXPECT_EQ(Guess(pad + "caf\xE9 au lait"), 2);
  EXPECT_EQ(Guess(pad + "caf\xC3\xA9"), 1);
  EXPECT_EQ(Guess(pad + "end\xC3"), 1);  // a lead byte at the end of the bytes is not checked
  EXPECT_EQ(Guess(declared("UTF-8")), 1);
  EXPECT_EQ(Guess(declared("utf8")), 1);
  // The declaration and the bytes contradict each other here, which gives 0 instead of a choice
  // between them.
  EXPECT_EQ(Guess(declared("utf-8") + "caf\xE9 "), 0);
  // Letter case in a name doesn't matter, but its punctuation can: the underscore form gets the
  // same single-byte answer as ISO-8859-1, while the hyphen form gets 3.
  EXPECT_EQ(Guess(declared("Shift_JIS")), 2);
  EXPECT_EQ(Guess(declared("shift-jis")), 3);
  EXPECT_EQ(Guess(declared("ShiftJIS")), 3);
  EXPECT_EQ(Guess(declared("SJIS")), 3);
  EXPECT_EQ(Guess(declared("gb2312")), 4);
  EXPECT_EQ(Guess(declared("BIG5")), 5);
  EXPECT_EQ(Guess(declared("gbk")), 6);
  EXPECT_EQ(Guess(declared("ISO-8859-1")), 2);
  // Single quotes, spaces around the equals sign and a space before the name are accepted. The
  // equals sign and the quotes are required, as two of the cases below show.
  EXPECT_EQ(Guess("<?xml version='1.0' encoding = ' Big5'?>" + pad), 5);
  EXPECT_EQ(Guess("<?xml version='1.0' ENCODING='Big5'?>" + pad), 1);  // "encoding" with case
  EXPECT_EQ(Guess("<?xml version='1.0' encoding Big5?>" + pad), 1);
  EXPECT_EQ(Guess("<?xml version='1.0' encoding=Big5?>" + pad), 1);
  EXPECT_EQ(Guess(std::string(200, ' ') + "encoding='Big5'"), 1);  // beyond the first 200 bytes
  // The zeros of UTF-16-like data give 0. The length must be passed, or the string would end at
  // its first zero.
  EXPECT_EQ(Guess(std::string("<\0a\0b\0c\0d\0e\0f\0g\0h\0i\0j\0k\0l\0m\0", 28)), 0);
  EXPECT_EQ(GuessCharEncoding(nullptr, 100), 0);
}

TEST(XmlEncoding, Utf16Detection) {
  // A byte-order mark is enough by itself. Without one, the place of the zero bytes decides: after
  // the ASCII characters means little-endian, before them big-endian.
  EXPECT_TRUE(LooksLikeUtf16("\xFF\xFE", 2));
  bool big = false;
  EXPECT_TRUE(LooksLikeUtf16("\xFE\xFF\0<", 4, &big));
  EXPECT_TRUE(big);
  EXPECT_TRUE(LooksLikeUtf16("<\0a\0/\0>\0", 8, &big));
  EXPECT_FALSE(big);
  EXPECT_TRUE(LooksLikeUtf16("\0<\0a", 4, &big));
  EXPECT_TRUE(big);
  EXPECT_FALSE(LooksLikeUtf16("<a/>", 4));
  EXPECT_FALSE(LooksLikeUtf16("<", 1));
  EXPECT_FALSE(LooksLikeUtf16(nullptr, 10));
}

TEST(XmlEncoding, Utf16Conversion) {
  // "é€😀" little-endian: E9 00, AC 20, 3D D8 00 DE.
  const std::string le("\xE9\x00\xAC\x20\x3D\xD8\x00\xDE", 8);
  std::string out;
  {
    EncodingGuard utf8;
    ASSERT_TRUE(ConvertUtf16ToProcessEncoding(le.data(), le.size(), false, out));
    EXPECT_EQ(out, "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
  }
  {
    EncodingGuard ansi(XML_ENCODING_SINGLE_BYTE);
    ASSERT_TRUE(ConvertUtf16ToProcessEncoding(le.data(), le.size(), false, out));
    // In the single-byte encoding é stays \xE9 and the euro sign becomes \x80, as in Windows-1252.
    // The emoji has no such byte, and its surrogate pair becomes one question mark, not two.
    EXPECT_EQ(out, "\xE9\x80?");
  }
  // The pieces are split because A and B are hex digits and would be read into the \x00 before
  // them. The six bytes are A, a zero character and B.
  const std::string be(
      "\x00"
      "A\x00\x00\x00"
      "B",
      6);
  ASSERT_TRUE(ConvertUtf16ToProcessEncoding(be.data(), be.size(), true, out));
  EXPECT_EQ(out, "A");  // stops at the zero character
  ASSERT_TRUE(ConvertUtf16ToProcessEncoding("a\0b", 3, false, out));
  EXPECT_EQ(out, "ab");  // an odd last byte is a character of its own
  // A surrogate needs its partner: a low one alone, a high one before an ordinary letter and a
  // high one at the end all make the conversion fail.
  EXPECT_FALSE(ConvertUtf16ToProcessEncoding("\x00\xDC", 2, false, out));
  EXPECT_FALSE(
      ConvertUtf16ToProcessEncoding("\x00\xD8"
                                    "a\0",
                                    4, false, out));
  EXPECT_FALSE(ConvertUtf16ToProcessEncoding("\x00\xD8", 2, false, out));
}

// Putting a zero after the byte gives valid UTF-16 for ASCII input only.
std::string ToUtf16Le(const std::string& ascii) {
  std::string out;
  for (char c : ascii) {
    out += c;
    out += '\0';
  }
  return out;
}

TEST(XmlParseFile, EncodingsAndFailures) {
  EncodingGuard utf8;
  const std::string document = "<a x='1'><b>t</b></a>";
  XmlResults results;
  TempFile file("parse");
  // Dump writes attributes in square brackets, children in braces and texts in quotes, so one
  // string compares the whole tree.
  const char* expected = "a[x=1]{b{\"t\"}}";

  file.Write(document);
  EXPECT_EQ(Dump(XmlNode::ParseFile(file.path(), nullptr, &results)), expected);
  file.Write("\xEF\xBB\xBF" + document);
  EXPECT_EQ(Dump(XmlNode::ParseFile(file.path(), nullptr, &results)), expected);
  file.Write("\xFF\xFE" + ToUtf16Le(document));
  EXPECT_EQ(Dump(XmlNode::ParseFile(file.path(), nullptr, &results)), expected);
  file.Write(ToUtf16Le(document));
  EXPECT_EQ(Dump(XmlNode::ParseFile(file.path(), nullptr, &results)), expected);
  std::string be = "\xFE\xFF";
  for (char c : document) (be += '\0') += c;
  file.Write(be);
  // The tag argument selects the element to return: the result is b itself and not the enclosing
  // a.
  EXPECT_EQ(Dump(XmlNode::ParseFile(file.path(), "b", &results)), "b{\"t\"}");
  EXPECT_EQ(results.error, XML_NO_ERROR);

  // After the mark and "<" comes DC00, a low surrogate without a partner, so conversion fails
  // before any parsing.
  file.Write(std::string("\xFF\xFE<\0\x00\xDC", 6));
  EXPECT_TRUE(XmlNode::ParseFile(file.path(), nullptr, &results).IsEmpty());
  EXPECT_EQ(results.error, XML_ERROR_CHAR_CONVERSION);
  file.Write("");
  EXPECT_TRUE(XmlNode::ParseFile(file.path(), nullptr, &results).IsEmpty());
  EXPECT_EQ(results.error, XML_ERROR_NO_XML_DATA);
  EXPECT_TRUE(XmlNode::ParseFile(file.path() + ".missing", nullptr, &results).IsEmpty());
  EXPECT_EQ(results.error, XML_ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(results.line, 0);
}

TEST(XmlOpenMvnx, SetsTheEncodingAndReturnsTheTopNode) {
  EncodingGuard utf8;
  kw::platform::ScriptedUserInterface ui;
  TempFile file("mvnx");
  file.Write("<?xml version=\"1.0\" encoding=\"Big5\"?>\n<mvnx version=\"4\"><subject/></mvnx>");
  XmlResults results;
  const XmlNode top = OpenMvnxXmlFile(file.path(), &results);
  EXPECT_EQ(results.error, XML_NO_ERROR);
  EXPECT_STREQ(top.GetName(), "mvnx");
  EXPECT_EQ(top.ChildCount("subject"), 1);
  // The declared name became the process encoding, although the guard had started the test with
  // UTF-8.
  EXPECT_EQ(GetGlobalCharEncoding(), XML_ENCODING_BIG5);
  EXPECT_TRUE(ui.boxes.empty());

  // Later writes follow the guessed encoding: no byte-order mark, a single-byte declaration.
  TempFile out("mvnx_out");
  EXPECT_EQ(top.WriteToFile(out.path()), XML_NO_ERROR);
  EXPECT_EQ(out.Read(),
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<mvnx version=\"4\">\n\t<subject/>\n</mvnx>\n");
}

// A faulty file is reported and the caller gets the empty node; the process goes on.
TEST(XmlOpenMvnx, ReportsErrorsAndReturns) {
  EncodingGuard utf8;
  kw::platform::ScriptedUserInterface ui;
  TempFile file("bad");
  XmlResults results;

  // The file has not been written yet, so its path leads nowhere.
  EXPECT_TRUE(OpenMvnxXmlFile(file.path(), &results).IsEmpty());
  EXPECT_EQ(results.error, XML_ERROR_FILE_NOT_FOUND);
  // ASSERT ends the test here if no box was shown; the lines below index into the list.
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "XML Parsing error inside file '" + file.path() +
                                  "'.\nError: File not found\nAt line 0, column 0.\n");
  EXPECT_EQ(ui.boxes[0].caption, "XML Parsing error");
  EXPECT_EQ(ui.boxes[0].style, kw::platform::MB_OK | kw::platform::MB_ICONERROR);

  // This document is well formed. It is refused because its top element is not mvnx, and the box
  // names the expected tag.
  file.Write("<?xml version=\"1.0\"?>\n<other/>");
  EXPECT_TRUE(OpenMvnxXmlFile(file.path(), &results).IsEmpty());
  ASSERT_EQ(ui.boxes.size(), 2u);
  EXPECT_EQ(ui.boxes[1].text,
            "XML Parsing error inside file '" + file.path() +
                "'.\nError: First Tag not found\nAt line 0, column 0.\nFirst Tag should be 'mvnx'.\n");

  file.Write("<mvnx>\n<subject>\n</mvnx>");  // a warning is reported too
  EXPECT_TRUE(OpenMvnxXmlFile(file.path(), &results).IsEmpty());
  EXPECT_EQ(results.error, XML_WARNING_UNMATCHED_END_TAG);
  ASSERT_EQ(ui.boxes.size(), 3u);
  EXPECT_EQ(ui.boxes[2].text, "XML Parsing error inside file '" + file.path() +
                                  "'.\nWarning: Unmatched end tag\nAt line 3, column 8.\n");
}

}  // namespace
