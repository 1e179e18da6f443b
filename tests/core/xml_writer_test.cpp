/*
 * Checks the text written from a tree, both as a string and as a file. Most inputs are parsed
 * first and then written, so the expected output reflects the parser's trimming and merging as
 * well as the writer's layout; other trees are built by hand to reach states that parsing doesn't
 * give. Escaping, the byte order mark and the declared encoding follow the process-wide encoding,
 * which EncodingGuard switches and puts back to UTF-8.
 */
#include "core/xml_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/xml_encoding.h"
#include "core/xml_node.h"
#include "core/xml_parser.h"
#include "xml_test_support.h"

namespace {

using kw::xmltest::Dump;
using kw::xmltest::EncodingGuard;
using kw::xmltest::TempFile;

// Parse results are dropped here: a document that fails to parse gives an empty node, which writes
// as an empty string and so fails the caller's comparison.
std::string Write(const char* document) {
  return XmlNode::ParseString(document).CreateXmlString();
}

// An element that holds just one text stays on one line; otherwise each piece of content gets a
// line of its own, one tab deeper. An attribute without a value stays bare, while an empty value
// is written as "", so the two remain distinct. In "t1<!--c-->t2" the comment is already gone
// after parsing and the texts are joined, so the writer sees the single text "t1t2".
TEST(XmlWriter, LayoutOfSmallDocuments) {
  EncodingGuard utf8;
  struct {
    const char* input;
    const char* output;
  } cases[] = {
      {"<a><b>t</b><c/></a>", "<a>\n\t<b>t</b>\n\t<c/>\n</a>\n"},
      {"<a x=1 y/>", "<a x=\"1\" y/>\n"},
      {"<a x=''/>", "<a x=\"\"/>\n"},
      {"<a>t1<b/>t2</a>", "<a>\n\tt1\n\t<b/>\n\tt2\n</a>\n"},
      {"<a>t1<!--c-->t2</a>", "<a>t1t2</a>\n"},
      {"<a><![CDATA[x<y]]></a>", "<a>\n\t<![CDATA[x<y]]>\n</a>\n"},
      {"<a><b><c>t</c><d k='v'>u</d></b></a>",
       "<a>\n\t<b>\n\t\t<c>t</c>\n\t\t<d k=\"v\">u</d>\n\t</b>\n</a>\n"},
      {"<?xml version=\"1.0\"?><a><b>t</b></a>", "<?xml version=\"1.0\"?>\n<a>\n\t<b>t</b>\n</a>\n"},
      {"<?xml version=\"1.0\"?>", "<?xml version=\"1.0\"?>\n"},
      {"<a><?pi x='1'?></a>", "<a>\n\t<?pi x=\"1\"?>\n</a>\n"},
      {"<!DOCTYPE html><html/>", "\t<!DOCTYPE html>\n<html/>\n"},
      {"<a/><b/>", "<a/>\n<b/>\n"},
      {"<a>x &lt; y &amp; &quot;z&quot; &apos;</a>", "<a>x &lt; y &amp; &quot;z&quot; &apos;</a>\n"},
      {"<a v='&lt;&amp;&gt;&quot;&apos;'/>", "<a v=\"&lt;&amp;&gt;&quot;&apos;\"/>\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(Write(c.input), c.output);
  }
}

// Text and attribute values are stored raw and escaped only when written. An attribute with an
// empty name is dropped, and one with a null value is written as a bare name.
TEST(XmlWriter, BuiltTreesAndLength) {
  XmlNode top = XmlNode::ParseString("<a/>");
  top.AddChild("b").AddText("x < y & \"z\"");
  XmlNode c = top.AddChild("c");
  c.AddAttribute("", "ignored");
  c.AddAttribute("k", nullptr);
  // A node without a name writes no tags and adds no indent, so its child d lines up with b and c.
  XmlNode unnamed = top.AddChild(nullptr);
  unnamed.AddChild("d");
  std::size_t length = 0;
  const std::string text = top.CreateXmlString(&length);
  EXPECT_EQ(text, "<a>\n\t<b>x &lt; y &amp; &quot;z&quot;</b>\n\t<c k/>\n\t<d/>\n</a>\n");
  EXPECT_EQ(length, text.size());
  // The length still holds the previous result here, so this shows that an empty node sets it to 0
  // and doesn't just leave it alone.
  XmlNode().CreateXmlString(&length);
  EXPECT_EQ(length, 0u);
}

TEST(XmlWriter, EscapingKeepsMultiByteCharacters) {
  EXPECT_EQ(ToXmlString("a<b>&'\""), "a&lt;b&gt;&amp;&apos;&quot;");
  // The length counts escaped bytes: 1 + 4 + 1 + 4 + 5 + 6 + 6 = 27.
  EXPECT_EQ(ToXmlStringLength("a<b>&'\""), 27u);
  // In UTF-8 a byte that starts no well-formed character is its Latin-1 letter, each byte of a
  // character cut short too, and a control character XML cannot hold is U+FFFD.
  EXPECT_EQ(ToXmlString("\x81&"), "\xC2\x81&amp;");
  EXPECT_EQ(ToXmlString("\xC3\xA9<"), "\xC3\xA9&lt;");
  // 0xE2 and 0x82 begin a three-byte character that never ends, so they become U+00E2 and U+0082,
  // two bytes each.
  EXPECT_EQ(ToXmlString("\xE2\x82"), "\xC3\xA2\xC2\x82");
  EXPECT_EQ(ToXmlString("a\x01\tb\n"), "a\xEF\xBF\xBD\tb\n");
  // This must come after the checks above, which need UTF-8. In Shift-JIS 0x81 takes the '&' as
  // its second byte, so that '&' stays unescaped and the length is 2 + 4 = 6.
  EncodingGuard shiftJis(XML_ENCODING_SHIFT_JIS);
  EXPECT_EQ(ToXmlString("\x81&<"), "\x81&&lt;");
  EXPECT_EQ(ToXmlStringLength("\x81&<"), 6u);
}

// The indentation added by the first write must vanish again in the second parse, so the dumps
// match; writing the second tree must then give the same bytes, which shows that repeated saves
// don't drift.
TEST(XmlWriter, RoundTripsKeepTheTree) {
  EncodingGuard utf8;
  const char* documents[] = {
      "<a><b>t</b><c/></a>",
      "<?xml version=\"1.0\" encoding=\"utf-8\"?><r x='1' y><s>one &amp; two</s><s/>text</r>",
      "<r><![CDATA[keep <this> & that]]><!-- note --><PRE>  pre </PRE></r>",
      "<r><a><b><c d='&quot;q&quot;'>\xC3\xA9</c></b></a>tail</r>",
      "<!DOCTYPE r [ <!ENTITY e 'v'> ]><r/>",
      "<r>x=\"1\" &gt; 2</r>",
  };
  for (const char* document : documents) {
    SCOPED_TRACE(document);
    XmlResults results;
    const XmlNode first = XmlNode::ParseString(document, nullptr, &results);
    // Warnings count as failures too. The assertion leaves the whole test, so later documents are
    // not tried after a bad one.
    ASSERT_EQ(results.error, XML_NO_ERROR);
    const std::string written = first.CreateXmlString();
    const XmlNode second = XmlNode::ParseString(written.c_str(), nullptr, &results);
    EXPECT_EQ(results.error, XML_NO_ERROR);
    EXPECT_EQ(Dump(second), Dump(first));
    EXPECT_EQ(second.CreateXmlString(), written);
  }
}

// In UTF-8 the file starts with a byte order mark, whether or not the tree brings its own
// declaration. The other two encodings get no mark, only a declaration with their label. The tree
// is plain ASCII, so it can be parsed in UTF-8 and written under each encoding with the same
// bytes.
TEST(XmlWriteToFile, DeclarationAndByteOrderMark) {
  EncodingGuard utf8;
  const std::string bom = "\xEF\xBB\xBF";
  TempFile file("write");
  XmlNode tree = XmlNode::ParseString("<a><b>t</b></a>");
  EXPECT_EQ(tree.WriteToFile(file.path()), XML_NO_ERROR);
  EXPECT_EQ(file.Read(), bom + "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<a>\n\t<b>t</b>\n</a>\n");

  // A tree read with its declaration gets no second one.
  TempFile source("source");
  source.Write("<?xml version=\"1.0\"?>\n<a/>");
  XmlNode declared = XmlNode::ParseFile(source.path());
  EXPECT_EQ(declared.WriteToFile(file.path()), XML_NO_ERROR);
  EXPECT_EQ(file.Read(), bom + "<?xml version=\"1.0\"?>\n<a/>\n");

  // The same for a document node whose first child is the declaration.
  XmlNode unnamed = XmlNode::ParseString("<!--c--><?xml version=\"1.0\"?>");
  EXPECT_EQ(unnamed.GetName(), nullptr);
  EXPECT_EQ(unnamed.WriteToFile(file.path()), XML_NO_ERROR);
  EXPECT_EQ(file.Read(), bom + "\t<!--c-->\n<?xml version=\"1.0\"?>\n");

  {
    EncodingGuard big5(XML_ENCODING_BIG5);
    EXPECT_EQ(tree.WriteToFile(file.path()), XML_NO_ERROR);
    EXPECT_EQ(file.Read(), "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<a>\n\t<b>t</b>\n</a>\n");
  }
  {
    EncodingGuard shiftJis(XML_ENCODING_SHIFT_JIS);
    EXPECT_EQ(tree.WriteToFile(file.path()), XML_NO_ERROR);
    EXPECT_EQ(file.Read(), "<?xml version=\"1.0\" encoding=\"SHIFT-JIS\"?>\n<a>\n\t<b>t</b>\n</a>\n");
  }
}

// Writing an empty node succeeds without creating a file. TempFile removes its path when it is
// made, so the file's absence is the writer's doing.
TEST(XmlWriteToFile, EmptyNodeAndFailures) {
  TempFile file("empty");
  EXPECT_EQ(XmlNode().WriteToFile(file.path()), XML_NO_ERROR);
  EXPECT_FALSE(std::filesystem::exists(file.path()));

  const XmlNode tree = XmlNode::ParseString("<a/>");
  EXPECT_EQ(tree.WriteToFile(file.path() + ".missing/x.xml"), XML_ERROR_CANNOT_OPEN_WRITE_FILE);
  // On Linux this device can be opened, but writes to it fail for lack of space, which separates
  // the write error from the open error above. Elsewhere the test is skipped, after the earlier
  // checks have run.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full to fail a write";
  EXPECT_EQ(tree.WriteToFile("/dev/full"), XML_ERROR_CANNOT_WRITE_FILE);
}

// An office document's part read to be written back: every text stays as written (blanks inside
// a paragraph are text there), references above one byte become UTF-8, and the compact layout
// adds nothing between nodes, so the part comes back byte for byte.
TEST(XmlCompactLayout, MixedContentRoundTripsUnchanged) {
  const std::string part =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:text><text:p>A <text:span>B</text:span> C"
      "<text:s/> D</text:p><text:p> </text:p><text:p>x&amp;y &lt; &quot;z&quot;</text:p></office:text>";
  XmlParseOptions options;
  options.keepWhitespace = true;
  // Without this option a reference above 255, such as &#8364;, is refused.
  options.utf8References = true;
  const XmlNode tree = XmlNode::ParseString(part, options);
  ASSERT_FALSE(tree.IsEmpty());
  EXPECT_EQ(tree.CreateXmlString(XmlLayout::compact), part);

  // The same part read the default way loses the blanks the paragraph shows.
  EXPECT_NE(XmlNode::ParseString(part).CreateXmlString(XmlLayout::compact), part);

  // One reference for each UTF-8 length of two, three and four bytes: U+00E9, U+20AC and U+1F600.
  const XmlNode references = XmlNode::ParseString("<p>&#xE9;&#8364;&#x1F600;</p>", options);
  EXPECT_STREQ(references.GetText(0), "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
  XmlResults results;
  // D800 is half of a surrogate pair and names no character. 110000 is one past the last code
  // point, and it reports the same code as values above 255 do by default.
  EXPECT_TRUE(XmlNode::ParseString("<p>&#xD800;</p>", options, &results).IsEmpty());
  EXPECT_EQ(results.error, XML_ERROR_UNKNOWN_CHARACTER_ENTITY);
  EXPECT_TRUE(XmlNode::ParseString("<p>&#x110000;</p>", options, &results).IsEmpty());
  EXPECT_EQ(results.error, XML_ERROR_CHAR_CODE_ABOVE_255);
}

// Compact output still escapes values. The last check pins indented as the layout used when none
// is given.
TEST(XmlCompactLayout, BuiltTreeHasNoAddedBlanks) {
  XmlNode root = XmlNode::ParseString("<a/>");
  XmlNode b = root.AddChild("b");
  b.AddAttribute("v", "1 < 2");
  b.AddText("t");
  root.AddChild("c");
  EXPECT_EQ(root.CreateXmlString(XmlLayout::compact), "<a><b v=\"1 &lt; 2\">t</b><c/></a>");
  EXPECT_EQ(root.CreateXmlString(XmlLayout::indented), root.CreateXmlString());
}

}  // namespace
