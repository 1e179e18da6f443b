/*
 * Checks the line reader and the field helpers for text files, the hex and clipboard helpers, and
 * the HTR record with its vector transform. ReadTextLine takes a line from a stream, trims it and
 * can turn commas or spaces into tabs; the other helpers split, count or rewrite a line already
 * read. The clipboard tests rely on a scripted user interface that exists while the helper runs,
 * since the helper is not handed one.
 */
#include "core/text_lines.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "core/htr_hierarchy.h"
#include "core/text_catalogue.h"
#include "platform/scripted_user_interface.h"

namespace {

// Collects lines until the stream fails. An empty line is kept only while the stream is still
// usable, so the empty answer of the read that hits the end is not counted as a line.
std::vector<std::string> AllLines(const std::string& bytes, bool commas = false, bool spaces = false) {
  std::istringstream in(bytes);
  std::vector<std::string> lines;
  while (in) {
    std::string line = ReadTextLine(in, commas, spaces);
    if (!line.empty() || in) lines.push_back(line);
  }
  return lines;
}

using Lines = std::vector<std::string>;

TEST(ReadTextLine, LineEndsAndEmptyLines) {
  // A run of carriage returns before the line feed is one line end, so no empty line appears
  // between a and b.
  EXPECT_EQ(AllLines("a\r\r\nb"), (Lines{"a", "b"}));
  EXPECT_EQ(AllLines("\n\n\nx"), (Lines{"x"}));
  EXPECT_EQ(AllLines("one\r\ntwo\nthree\rfour"), (Lines{"one", "two", "three", "four"}));
  EXPECT_EQ(AllLines("  last line  "), (Lines{"last line"}));
  std::istringstream in("only\n");
  EXPECT_EQ(ReadTextLine(in, false, false), "only");
  EXPECT_EQ(ReadTextLine(in, false, false), "");
  EXPECT_TRUE(in.eof());
}

TEST(ReadTextLine, KeepsBytesOfLatin1AndUtf8Text) {
  // The literal is split after \xB0 because a hex escape takes in all hex digits that follow, and
  // the C would become part of it. The same holds for \xE9 before b below.
  EXPECT_EQ(AllLines("Temp \xB0"
                     "C\tCaf\xC3\xA9\nnext"),
            (Lines{"Temp \xB0"
                   "C\tCaf\xC3\xA9",
                   "next"}));
  EXPECT_EQ(AllLines("a\xE9"
                     "b"),
            (Lines{"a\xE9"
                   "b"}));
}

TEST(ReadTextLine, KeepsZeroBytesInsideAndConvertsSeparatorsWhenAsked) {
  const char bytes[] = "a\0b\n";
  // The length is given because the text holds a zero byte; 4 covers a, zero, b and the line feed
  // but not the array's own terminator.
  EXPECT_EQ(AllLines(std::string(bytes, 4)), (Lines{std::string("a\0b", 3)}));
  EXPECT_EQ(AllLines(" 1,2,3 \n", true, false), (Lines{"1\t2\t3"}));
  EXPECT_EQ(AllLines("  x   y z  \n", false, true), (Lines{"x\ty\tz"}));
}

TEST(GetLineField, FieldsBySeparatorRules) {
  struct Case {
    const char* line;
    int n;
    bool tabsOnly;
    const char* field;
  } cases[] = {
      {"a  b", 1, false, "b"},   {"a  b", 0, false, "a"},  {"a\t\tb", 1, false, ""},
      {"a\t\tb", 2, false, "b"}, {"a b c", 1, true, ""},   {"a b c", 0, true, "a b c"},
      {"a\t b", 1, true, ""},    {"a\t b", 1, false, "b"}, {"a\tb\tc", 2, true, "c"},
      {" x\ty ", 1, true, "y"},  {"a\tb", 5, false, ""},   {"a\tb", -1, false, ""},
      {"", 0, false, ""},        {"\ta", 0, true, ""},     {"\ta", 1, true, "a"},
  };
  // With tabsOnly, spaces belong to the field; without it a run of spaces separates fields too.
  // Two tabs in a row enclose an empty field in either mode, and an index below zero or past the
  // last field gives empty text.
  for (const Case& c : cases) {
    EXPECT_EQ(GetLineField(c.line, c.n, c.tabsOnly), c.field) << '"' << c.line << "\" n=" << c.n;
  }
}

TEST(CountLineFields, CountsMarkedFieldsUpToTheFirstEmptyOne) {
  // The empty middle field is marked before counting and so counts, but an empty first field ends
  // the count at 0.
  EXPECT_EQ(CountLineFields(true, "a\t\tb"), 3);
  EXPECT_EQ(CountLineFields(true, "\ta\tb"), 0);
  EXPECT_EQ(CountLineFields(false, "1 2  3\t4"), 4);
  EXPECT_EQ(CountLineFields(true, "1 2  3\t4"), 2);
  EXPECT_EQ(CountLineFields(true, ""), 0);
  std::string wide;
  for (int i = 0; i < 5000; ++i) wide += "1\t";
  // The tab after the last 1 does not open another field.
  EXPECT_EQ(CountLineFields(true, wide), 5000);
}

TEST(LineConverters, MarkEmptyFieldsAndSeparatorRewrites) {
  std::string line = "a\t\t\tb\t ";
  MarkEmptyFields(line);
  EXPECT_EQ(line, "a\tNODATA\tNODATA\tb");
  line = "  x";
  MarkEmptyFields(line);
  EXPECT_EQ(line, "  x");

  line = " 1,2:3 ";
  // The converters rewrite the string in place, so the colon step works on the result of the comma
  // step.
  CommasToTabs(line);
  EXPECT_EQ(line, "1\t2:3");
  ColonsToTabs(line);
  EXPECT_EQ(line, "1\t2\t3");

  line = "   left  right   end";
  SpaceRunsToTabs(line);
  EXPECT_EQ(line, "left\tright\tend");
  line = "  Left  Knee Angle";
  SpaceRunsToUnderscores(line);
  EXPECT_EQ(line, "Left_Knee_Angle");
}

TEST(GetEqualsField, SplitsAtRunsOfEqualsSigns) {
  // A run of equals signs is one separator and the spaces around it are dropped.
  EXPECT_EQ(GetEqualsField("width == 12", 0), "width");
  EXPECT_EQ(GetEqualsField("width == 12", 1), "12");
  EXPECT_EQ(GetEqualsField("width == 12", 2), "");
  EXPECT_EQ(GetEqualsField("no separator", 0), "no separator");
  EXPECT_EQ(GetEqualsField("a=b=c", 2), "c");
  EXPECT_EQ(GetEqualsField("a=", 1), "");
}

TEST(HexStringToInt, ValuesOfHexTexts) {
  EXPECT_EQ(HexStringToInt("0x1f"), 31);
  EXPECT_EQ(HexStringToInt("1F"), 31);
  EXPECT_EQ(HexStringToInt(" 1f "), 31);
  EXPECT_EQ(HexStringToInt(""), 0);
  // The value wraps to 32 bits: eight F digits set every bit, which reads as -1. Of a longer text
  // the last eight digits remain.
  EXPECT_EQ(HexStringToInt("FFFFFFFF"), -1);
  EXPECT_EQ(HexStringToInt("1G"), 16);  // a non-digit counts as 0
  EXPECT_EQ(HexStringToInt("123456789ABCDEF"), static_cast<int32_t>(0x89ABCDEFu));
}

class FailingClipboard : public kw::platform::ScriptedUserInterface {
 public:
  bool SetClipboardText(const std::string&) override { return false; }
};

TEST(CopyTextToClipboard, WritesCrLfLineEnds) {
  kw::platform::ScriptedUserInterface ui;
  EXPECT_TRUE(CopyTextToClipboard("a\tb\nc\td"));
  EXPECT_EQ(ui.clipboard, "a\tb\r\nc\td");
  EXPECT_TRUE(ui.boxes.empty());
}

TEST(CopyTextToClipboard, RefusalShowsTheErrorAndAnswersFalse) {
  CTextCatalogue* previous = g_pTextCatalogue;
  CTextCatalogue catalogue;
  // The box text comes from the process-wide catalogue, so the pointer is set to a catalogue whose
  // entry the test can compare.
  g_pTextCatalogue = &catalogue;
  FailingClipboard ui;
  EXPECT_FALSE(CopyTextToClipboard("x"));
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, catalogue.GetText(21016));
  // The mask leaves the icon bits of the style, so the button choice doesn't affect the check.
  EXPECT_EQ(ui.boxes[0].style & 0xF0, kw::platform::MB_ICONERROR);
  g_pTextCatalogue = previous;
}

TEST(HtrHierarchy, RecordDefaultsAndTransform) {
  CHtrHierarchyRecord record;
  EXPECT_EQ(record.matrix[0][0], 1.0f);
  EXPECT_EQ(record.matrix[0][1], 0.0f);
  EXPECT_EQ(record.matrix[2][2], 1.0f);
  EXPECT_EQ(record.vectors[2][1], 0.0f);
  record.names[1] = "RFE";
  CHtrHierarchyRecord copy;
  // Assigning to an existing record tests the assignment operator, which an initialiser would not
  // call.
  copy = record;
  EXPECT_EQ(copy.names[1], "RFE");

  // A: 90 degrees about Z; B: 90 degrees about X (B transposed turns back).
  HtrMatrix a{{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}};
  HtrMatrix b{{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}};
  HtrVector v{1, 2, 3};                                               // transpose(B) * v = (1, 3, -2)
  HtrVector result = HtrTransform(v, a, b, {10, 20, 30}, {1, 1, 1});  // + (9, 19, 29) = (10, 22, 27)
  // The added (9, 19, 29) is the first offset minus the second. Matrix a then turns (x, y, z) into
  // (-y, x, z), so (10, 22, 27) ends as (-22, 10, 27).
  EXPECT_EQ(result, (HtrVector{-22, 10, 27}));
}

}  // namespace
