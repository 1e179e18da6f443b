/*
 * Checks how text becomes an XML tree or an error code with a position. A table pairs inputs with
 * the code, line, column and dumped tree they must give, and one loop runs it. The tests after it
 * cover what a row can't express: a missing input, a string view, a buffer overwritten after the
 * parse, extreme depth, error texts and bare entity decoding. The character encoding is
 * process-wide state that the parser depends on, so tests that change it do so through
 * EncodingGuard, whose end puts UTF-8 back for whatever runs next.
 */
#include "core/xml_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/xml_node.h"
#include "xml_test_support.h"

namespace {

using kw::xmltest::Dump;
using kw::xmltest::EncodingGuard;

// One row of the table: the first two fields go into ParseString, the other four are what must
// come out of it.
struct ParseCase {
  // A C string, so the parser sees it only up to its first zero byte; the row with "\xE2\0<b/>"
  // relies on that to end the data in the middle of a character.
  const char* input;
  // Null asks for the whole document. Otherwise the first element of that name becomes the top, at
  // whatever depth it stands and without regard to case: "A" finds <a>.
  const char* firstTag;
  int code;
  // Line and column start at 1. Both are 0 when the parse succeeds, and also when the first tag is
  // not found, since that failure belongs to no place in the text.
  int line;
  int column;
  const char* tree;  // Dump of the result
};

// A lone top element is returned itself, while several come back under an unnamed "#doc" node.
// Missing end tags are reported one past the last character: "<a><b></a>" has 10 characters, so
// column 11. A stray end tag stops the parse just behind itself: in "<a/></b><c/>" that is column
// 9, and c never enters the tree. Bad entities and unclosed sections are reported where they begin
// instead, as in "<a>x &#12</a>", column 6.
const ParseCase kParseCases[] = {
    // Warnings keep the tree.
    {" \t\r\n ", nullptr, XML_WARNING_NO_XML_TAG, 2, 2, "#doc"},
    {"", nullptr, XML_WARNING_NO_XML_TAG, 1, 1, "#doc"},
    {"</a>", nullptr, XML_WARNING_NO_XML_TAG, 1, 5, "#doc"},
    {"<a><b></a>", nullptr, XML_WARNING_UNMATCHED_END_TAG, 1, 11, "a{b}"},
    {"<a><b><c></a>", nullptr, XML_WARNING_UNMATCHED_END_TAG, 1, 14, "a{b{c}}"},
    {"<a x=1 y>", nullptr, XML_WARNING_UNMATCHED_END_TAG, 1, 10, "a[x=1,y]"},
    {"<a/></b><c/>", nullptr, XML_WARNING_UNMATCHED_END_TAG, 1, 9, "a"},
    // Plain documents.
    {"<a/>", nullptr, 0, 0, 0, "a"},
    {"<a x='1' Y = \"two words\" z/>", nullptr, 0, 0, 0, "a[x=1,Y=two words,z]"},
    {"<a>1 &lt; 2</a>", nullptr, 0, 0, 0, "a{\"1 < 2\"}"},
    {"<a>&AMP;&Quot;&apos;&gt;&#65;&#x42;&#X63;</a>", nullptr, 0, 0, 0, "a{\"&\"'>ABc\"}"},
    {"<a b='&#x41;&lt;'/>", nullptr, 0, 0, 0, "a[b=A<]"},
    {"<a>  t1 <b/>\n t2\t</A>", nullptr, 0, 0, 0, "a{\"t1\",b,\"t2\"}"},
    {"<a>x=\"y\" > z /> w</a>", nullptr, 0, 0, 0, "a{\"x=\"y\" > z /> w\"}"},
    {"<a>x<!--c-->y</a>", nullptr, 0, 0, 0, "a{\"xy\"}"},
    {"<a><!--c--></a>", nullptr, 0, 0, 0, "a{<!--c-->}"},
    {"<a>x<![CDATA[c]]>y</a>", nullptr, 0, 0, 0, "a{\"x\",<![CDATA[c]]>,\"y\"}"},
    {"<a><![CDATA[x<y&z]]></a>", nullptr, 0, 0, 0, "a{<![CDATA[x<y&z]]>}"},
    {"<a><![CDATA[]]></a>", nullptr, 0, 0, 0, "a{<![CDATA[]]>}"},
    {"<a><PRE> <b> </PRE></a>", nullptr, 0, 0, 0, "a{<PRE> <b> </PRE>}"},
    {"<!DOCTYPE d [ <!ENTITY e \"v\"> ]>", nullptr, XML_WARNING_NO_XML_TAG, 1, 33,
     "#doc{<!DOCTYPE d [ <!ENTITY e \"v\"> ]>}"},
    {"<!DOCTYPE html><html/>", nullptr, 0, 0, 0, "#doc{<!DOCTYPE html>,html}"},
    {"<a/><b/>", nullptr, 0, 0, 0, "#doc{a,b}"},
    // Declarations: a top one holds what follows; a nested one closes itself.
    {"<?xml version=\"1.0\"?><mvnx/>", "mvnx", 0, 0, 0, "mvnx"},
    {"<?xml version=\"1.0\"?><a/><b>t</b>", nullptr, 0, 0, 0, "?xml[version=1.0]{a,b{\"t\"}}"},
    {"<?xml version=1.0?><a/>", nullptr, 0, 0, 0, "?xml[version=1.0]{a}"},
    {"<?xml version=\"1.0\" standalone?><a/>", nullptr, 0, 0, 0, "?xml[version=1.0,standalone]{a}"},
    {"<a><?pi x=\"1\"?><b/></a>", nullptr, 0, 0, 0, "a{?pi[x=1],b}"},
    // First tag.
    {"<a><b/><c>t</c></a>", "A", 0, 0, 0, "a{b,c{\"t\"}}"},
    {"<r><x/><mvnx v='1'/></r>", "mvnx", 0, 0, 0, "mvnx[v=1]"},
    {"<a/>", "b", XML_ERROR_FIRST_TAG_NOT_FOUND, 0, 0, "(empty)"},
    {"<a><b/></a><c/>", "b", XML_ERROR_FIRST_TAG_NOT_FOUND, 0, 0, "(empty)"},
    // Errors give the empty node.
    {"<a></b>", nullptr, XML_ERROR_UNMATCHED_END_TAG, 1, 8, "(empty)"},
    {"<", nullptr, XML_ERROR_MISSING_START_TAG_NAME, 1, 2, "(empty)"},
    {"<a><>", nullptr, XML_ERROR_MISSING_START_TAG_NAME, 1, 5, "(empty)"},
    {"<a></>", nullptr, XML_ERROR_MISSING_END_TAG_NAME, 1, 6, "(empty)"},
    {"<a></a b>", nullptr, XML_ERROR_MISSING_END_TAG_NAME, 1, 8, "(empty)"},
    {"<a></a", nullptr, XML_ERROR_MISSING_END_TAG_NAME, 1, 7, "(empty)"},
    {"<a><!-- x</a>", nullptr, XML_ERROR_UNMATCHED_CLEAR_TAG_END, 1, 4, "(empty)"},
    {"<a><![CDATA[x]]</a>", nullptr, XML_ERROR_UNMATCHED_CLEAR_TAG_END, 1, 4, "(empty)"},
    {"<!DOCTYPE d [ <!ENTITY e 'v'> >", nullptr, XML_ERROR_UNMATCHED_CLEAR_TAG_END, 1, 1, "(empty)"},
    {"<a =1/>", nullptr, XML_ERROR_UNEXPECTED_TOKEN, 1, 4, "(empty)"},
    {"<a x=>", nullptr, XML_ERROR_UNEXPECTED_TOKEN, 1, 6, "(empty)"},
    {"<a x='1' <b/>", nullptr, XML_ERROR_UNEXPECTED_TOKEN, 1, 10, "(empty)"},
    {"<a x=", nullptr, XML_ERROR_UNEXPECTED_TOKEN, 1, 6, "(empty)"},
    {"<a x", nullptr, XML_ERROR_UNEXPECTED_TOKEN, 1, 5, "(empty)"},
    {"<a", nullptr, XML_ERROR_UNEXPECTED_TOKEN, 1, 3, "(empty)"},
    {"<a>&foo;</a>", nullptr, XML_ERROR_UNKNOWN_CHARACTER_ENTITY, 1, 4, "(empty)"},
    {"<a>&amp</a>", nullptr, XML_ERROR_UNKNOWN_CHARACTER_ENTITY, 1, 4, "(empty)"},
    {"<a>x &#12</a>", nullptr, XML_ERROR_UNKNOWN_CHARACTER_ENTITY, 1, 6, "(empty)"},
    {"<a>&#1a;</a>", nullptr, XML_ERROR_UNKNOWN_CHARACTER_ENTITY, 1, 4, "(empty)"},
    {"<a x='&bad;'/>", nullptr, XML_ERROR_UNKNOWN_CHARACTER_ENTITY, 1, 7, "(empty)"},
    {"<a>&#300;</a>", nullptr, XML_ERROR_CHAR_CODE_ABOVE_255, 1, 4, "(empty)"},
    {"<a>&#x100;</a>", nullptr, XML_ERROR_CHAR_CODE_ABOVE_255, 1, 4, "(empty)"},
    {"<a>&#99999999999999999999;</a>", nullptr, XML_ERROR_CHAR_CODE_ABOVE_255, 1, 4, "(empty)"},
    // Line and column.
    {"<a>\n\n<b x=>", nullptr, XML_ERROR_UNEXPECTED_TOKEN, 3, 6, "(empty)"},
    {"<a>\xC3\xA9\xC3\xA9</b></c>", nullptr, XML_ERROR_UNMATCHED_END_TAG, 1, 10, "(empty)"},
    // Truncated characters never read past the data.
    {"<a>b\xF0\x9F", nullptr, XML_ERROR_TRUNCATED_CHARACTER, 1, 5, "(empty)"},
    {"<a\xE2\x82", nullptr, XML_ERROR_TRUNCATED_CHARACTER, 1, 3, "(empty)"},
    {"<a x=\xC3", nullptr, XML_ERROR_TRUNCATED_CHARACTER, 1, 6, "(empty)"},
    {"<a><!--\xE2", nullptr, XML_ERROR_TRUNCATED_CHARACTER, 1, 4, "(empty)"},
    {"<a>\xE2\0<b/>", nullptr, XML_ERROR_TRUNCATED_CHARACTER, 1, 4, "(empty)"},
};

// The guard comes first because the rows with bytes above 0x7F hold only in UTF-8. There
// "<a>\xC3\xA9\xC3\xA9</b>" is 3 + 2 + 4 = 9 characters, which puts the error at column 10;
// counted in bytes it would be 12.
TEST(XmlParseString, TableOfDocuments) {
  EncodingGuard utf8;
  for (const ParseCase& c : kParseCases) {
    SCOPED_TRACE(c.input);
    XmlResults results;
    // No row expects -1, so a parse that forgets to fill in the results fails even on the rows
    // that expect 0.
    results.error = -1;
    const XmlNode top = XmlNode::ParseString(c.input, c.firstTag, &results);
    EXPECT_EQ(results.error, c.code) << XmlErrorText(results.error);
    EXPECT_EQ(results.line, c.line);
    EXPECT_EQ(results.column, c.column);
    EXPECT_EQ(Dump(top), c.tree);
  }
}

// A null text is an error with an empty node, unlike the table's "" row, which is a warning with
// an empty document. The last check leaves out both optional arguments: the results may be missing
// and the tree still comes back.
TEST(XmlParseString, NullTextAndMissingResults) {
  XmlResults results;
  EXPECT_TRUE(XmlNode::ParseString(static_cast<const char*>(nullptr), nullptr, &results).IsEmpty());
  EXPECT_EQ(results.error, XML_ERROR_NO_ELEMENTS);
  EXPECT_EQ(results.line, 0);
  EXPECT_EQ(Dump(XmlNode::ParseString("<a><b/></a>")), "a{b}");
}

TEST(XmlParseString, StopsAtZeroByteAndAtTheViewEnd) {
  // The explicit length of 9 keeps the zero byte and the "<b/>" behind it in the string. A parser
  // that trusted the view's length alone would give "#doc{a,b}".
  const std::string withZero("<a/>\0<b/>", 9);
  EXPECT_EQ(Dump(XmlNode::ParseString(std::string_view(withZero))), "a");
  // A view that ends inside a tag is an unterminated tag, read no further.
  const std::string text = "<a><b x='1'/></a>";
  XmlResults results;
  // Seven characters leave "<a><b x", while the memory behind the view goes on with "='1'/>".
  // Reading past the end would therefore find a well-formed tag and report no error.
  XmlNode::ParseString(std::string_view(text).substr(0, 7), nullptr, &results);
  EXPECT_EQ(results.error, XML_ERROR_UNEXPECTED_TOKEN);
}

// Asking for "mvnx" takes that element out from under the declaration that would otherwise be the
// top, so its parent must be empty while its own child still points back to it. Overwriting the
// text before any name is read shows that the nodes hold copies and not pointers into the caller's
// buffer.
TEST(XmlParseString, TopNodeIsDetachedAndTextIsNotKept) {
  std::string text = "<?xml version=\"1.0\"?><mvnx><subject/></mvnx>";
  XmlNode top = XmlNode::ParseString(text.c_str(), "mvnx");
  text.assign(text.size(), 'z');
  EXPECT_TRUE(top.GetParentNode().IsEmpty());
  EXPECT_STREQ(top.GetName(), "mvnx");
  EXPECT_STREQ(top.GetChildNode(0).GetName(), "subject");
  EXPECT_STREQ(top.GetChildNode(0).GetParentNode().GetName(), "mvnx");
}

// The limit is inclusive: kXmlMaxDepth nested elements parse, one more gives the empty node.
TEST(XmlParseString, NestingDepthIsLimited) {
  auto nested = [](int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += "<a>";
    for (int i = 0; i < depth; ++i) s += "</a>";
    return s;
  };
  XmlResults results;
  XmlNode top = XmlNode::ParseString(nested(kXmlMaxDepth).c_str(), nullptr, &results);
  EXPECT_EQ(results.error, XML_NO_ERROR);
  int depth = 0;
  // The child of a leaf is an empty node, which ends the walk, so the count is the number of
  // levels really built.
  for (XmlNode n = top; !n.IsEmpty(); n = n.GetChildNode(0)) ++depth;
  EXPECT_EQ(depth, kXmlMaxDepth);

  top = XmlNode::ParseString(nested(kXmlMaxDepth + 1).c_str(), nullptr, &results);
  EXPECT_TRUE(top.IsEmpty());
  EXPECT_EQ(results.error, XML_ERROR_NESTING_TOO_DEEP);
  // Each "<a>" takes three columns, so this is the '<' of the first element beyond the limit. With
  // a limit of 2 it would be column 7.
  EXPECT_EQ(results.column, 3 * kXmlMaxDepth + 1);

  // Far beyond the limit: an error, not a stack overflow.
  XmlNode::ParseString(std::string(200000, '<').append("a>").c_str(), nullptr, &results);
  // The second '<' stands where a tag name is due, so this input fails before a single level
  // opens. The run of "<a>" below is the one that reaches the depth limit.
  EXPECT_EQ(results.error, XML_ERROR_MISSING_START_TAG_NAME);
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "<a>";
  EXPECT_TRUE(XmlNode::ParseString(deep.c_str(), nullptr, &results).IsEmpty());
  EXPECT_EQ(results.error, XML_ERROR_NESTING_TOO_DEEP);
  EXPECT_STREQ(XmlErrorText(XML_ERROR_NESTING_TOO_DEEP), "Error: Elements nested too deeply");
}

// A trail byte may have the value of a markup character, so the parser has to step over whole
// characters of the current encoding before it looks for '&' or a quote.
TEST(XmlParseString, MultiByteCharactersHideMarkupBytes) {
  {
    EncodingGuard shiftJis(XML_ENCODING_SHIFT_JIS);
    // 0x81 starts a two-byte character, so the '&' after it is not an entity.
    EXPECT_EQ(Dump(XmlNode::ParseString("<a>\x81&</a>")), "a{\"\x81&\"}");
    // The first quote after 0x81 is the second half of that character; only the next one closes
    // the value.
    EXPECT_EQ(Dump(XmlNode::ParseString("<a v='\x81''/>")), "a[v=\x81']");
  }
  // The inner guard has ended, so UTF-8 is in force again. There 0x81 leads no character, and the
  // same bytes now hold a broken entity.
  XmlResults results;
  XmlNode::ParseString("<a>\x81&</a>", nullptr, &results);
  EXPECT_EQ(results.error, XML_ERROR_UNKNOWN_CHARACTER_ENTITY);
  // A column counts characters, not bytes.
  {
    EncodingGuard big5(XML_ENCODING_BIG5);
    // Two Big5 characters of two bytes each: 3 + 2 + 4 characters come before the error, hence
    // column 10.
    XmlNode::ParseString("<a>\xA4\x40\xA4\x40</b></c>", nullptr, &results);
    EXPECT_EQ(results.error, XML_ERROR_UNMATCHED_END_TAG);
    EXPECT_EQ(results.column, 10);
  }
}

// The codes are written as numbers on purpose of the check: a code inserted in the middle of the
// enumeration would shift the texts and fail here. Numbers on either side of the known range, 23
// and -1, give "Unknown".
TEST(XmlErrorTexts, CodesAndUnknown) {
  EXPECT_STREQ(XmlErrorText(0), "No error");
  EXPECT_STREQ(XmlErrorText(1), "Warning: Unmatched end tag");
  EXPECT_STREQ(XmlErrorText(13), "Error: Character code above 255 is forbidden in MultiByte char mode.");
  EXPECT_STREQ(XmlErrorText(14), "Error: unable to convert between WideChar and MultiByte chars");
  EXPECT_STREQ(XmlErrorText(20), "Error: Base64 decode output buffer is too small");
  EXPECT_STREQ(XmlErrorText(22), "Error: Truncated multi-byte character");
  EXPECT_STREQ(XmlErrorText(23), "Unknown");
  EXPECT_STREQ(XmlErrorText(-1), "Unknown");
}

// Each call replaces what out held before. On failure the offset is the byte where the offending
// entity or character starts, not where decoding gave up.
TEST(XmlFromXmlString, EntitiesAndOffsets) {
  std::string out;
  std::size_t offset = 99;
  EXPECT_EQ(FromXmlString("a&lt;b&#;c", out), XML_NO_ERROR);
  // A reference without digits decodes to a zero byte and is no error. The length is spelled out
  // because a plain C string would end at that byte.
  EXPECT_EQ(out, std::string("a<b\0c", 5));
  EXPECT_EQ(FromXmlString("ab&#x;", out), XML_NO_ERROR);
  EXPECT_EQ(out, std::string("ab\0", 3));
  EXPECT_EQ(FromXmlString("abc&", out, &offset), XML_ERROR_UNKNOWN_CHARACTER_ENTITY);
  EXPECT_EQ(offset, 3u);
  EXPECT_EQ(FromXmlString("a&#255;&#256;", out, &offset), XML_ERROR_CHAR_CODE_ABOVE_255);
  // 'a' and "&#255;" take 1 + 6 bytes, so the refused reference starts at 7. It also shows that
  // 255 itself is still allowed.
  EXPECT_EQ(offset, 7u);
  EXPECT_EQ(FromXmlString("ok\xE2\x82", out, &offset), XML_ERROR_TRUNCATED_CHARACTER);
  EXPECT_EQ(offset, 2u);
}

}  // namespace
