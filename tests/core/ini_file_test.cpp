/*
 * Feeds small ini texts and scratch files to CIniFile and checks what it keeps, how it finds and
 * orders entries, and what it writes back. Text enters through ParseText, a file or the setters,
 * and comes out through the getters, ToText or Write; problems arrive in a caller's message list
 * or, for unreadable numbers, in NumberFaults. The sorted flag given at construction decides
 * between file order and name order. The last test works through a global pointer to a CIniFile,
 * which it must set and clear itself.
 */
#include "core/ini_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <optional>

#include "core/scratch_folder.h"

namespace {

// Callers that pass no message list have their messages dropped with the local one, so a test that
// cares about them must hand in its own.
CIniFile Parse(const std::string& text, bool sorted, std::vector<std::string>* messages = nullptr) {
  std::vector<std::string> local;
  CIniFile ini(sorted);
  ini.ParseText(text, messages ? *messages : local);
  return ini;
}

TEST(IniFile, ReadsKeysSectionsAndCommentsByTheLineRules) {
  const std::string text =
      "; leading comment\r\n"
      "  [ Segment Names ]  \r\n"
      "key = value\n"
      "tabbed\t=\tvalue2\n"
      "empty=\n"
      "eq=a=b\n"
      "note=value ; note\n"
      "#hash=1\n"
      "=no key\n"
      "no equals sign\n"
      "[Broken\n"
      "[Other] ; note\n"
      "after=broken headers";  // no line end on the last line
  // Unsorted, so key indexes follow the order of the lines.
  CIniFile ini = Parse(text, false);
  ASSERT_EQ(ini.GetSectionCount(), 1);
  EXPECT_EQ(ini.GetSectionName(0), "Segment Names");
  // Lower case on purpose: the lookups below must find the section without regard to case,
  // although GetSectionName gives the spelling of the file.
  const char* S = "segment names";
  EXPECT_EQ(ini.GetString(S, "key", "?"), "value");
  EXPECT_EQ(ini.GetString(S, "tabbed", "?"), "value2");
  EXPECT_EQ(ini.GetString(S, "empty", "?"), "");
  EXPECT_EQ(ini.GetString(S, "eq", "?"), "a=b");
  // Only a semicolon at the start of a line makes a comment; later in a value it is kept as text.
  EXPECT_EQ(ini.GetString(S, "note", "?"), "value ; note");
  EXPECT_EQ(ini.GetString(S, "#hash", "?"), "1");
  // Neither the unclosed header nor the one with text after its bracket opens a section, so this
  // key still lands in Segment Names.
  EXPECT_EQ(ini.GetString(S, "after", "?"), "broken headers");
  // The lines with no key name or no equals sign add nothing: key, tabbed, empty, eq, note, #hash
  // and after make seven.
  EXPECT_EQ(ini.GetKeyCount(S), 7);
  EXPECT_EQ(ini.GetKeyName(0, 6), "after");
  // Indexes one past the last key or section give an empty name instead of failing.
  EXPECT_EQ(ini.GetKeyName(0, 7), "");
  EXPECT_EQ(ini.GetKeyName(1, 0), "");
  EXPECT_EQ(ini.GetKeyCount("missing"), 0);
}

TEST(IniFile, DropsTabsAndFFBytesAndStopsLinesAtZeroBytes) {
  // The literal is split after \xFF because a hex escape would otherwise take the digit 2 as part
  // of itself.
  const char bytes[] =
      "[s]\na\tb=1\xFF"
      "2\nc=3\0d=4\n";
  // The explicit length carries the text past its embedded zero byte, where a plain C string would
  // end; minus one leaves out the literal's own terminator.
  CIniFile ini = Parse(std::string(bytes, sizeof bytes - 1), false);
  EXPECT_EQ(ini.GetString("s", "ab", ""), "12");
  EXPECT_EQ(ini.GetString("s", "c", ""), "3");
  // The text after the zero byte is read as a line of its own, so d is a key and not part of the
  // value of c.
  EXPECT_EQ(ini.GetString("s", "d", ""), "4");
}

TEST(IniFile, KeysBeforeAnySectionAreDroppedAndEmptyInputHasNoSections) {
  std::vector<std::string> messages;
  CIniFile ini = Parse("orphan=1\n", false, &messages);
  EXPECT_EQ(ini.GetSectionCount(), 0);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "There were no Sections in the Ini file");
}

TEST(IniFile, RepeatedSectionHeaderContinuesTheEarlierSection) {
  CIniFile ini = Parse("[A]\nx=1\n[B]\ny=2\n[a]\nz=3\nx=4\n", false);
  ASSERT_EQ(ini.GetSectionCount(), 2);
  // Both x lines count: reading a file keeps a repeated key as a further entry, and lookups return
  // the first.
  EXPECT_EQ(ini.GetKeyCount("A"), 3);
  EXPECT_EQ(ini.GetString("A", "z", ""), "3");
  EXPECT_EQ(ini.GetString("A", "x", ""), "1");  // unsorted: the first repeat
  EXPECT_EQ(ini.FindKey(ini.FindSection("a"), "X"), 0);
  EXPECT_EQ(ini.FindKey(ini.FindSection("A"), "y"), -1);
  // Section indexes outside the list, here -1 and 2 with two sections, give -1, so the result of a
  // failed FindSection can be passed straight on.
  EXPECT_EQ(ini.FindKey(-1, "x"), -1);
  EXPECT_EQ(ini.FindKey(2, "x"), -1);
  EXPECT_EQ(ini.ToText(), "[A]\r\nx=1\r\nz=3\r\nx=4\r\n[B]\r\ny=2\r\n");
}

TEST(IniFile, SortedObjectsOrderSectionsAndKeysAndFindThemByBinarySearch) {
  CIniFile ini = Parse("[Zeta]\nb=2\na=1\n[alpha]\nk=v\n[Mid]\n", true);
  // The order ignores case: by plain byte values alpha would come after Zeta, since capitals sort
  // before small letters.
  EXPECT_EQ(ini.ToText(), "[alpha]\r\nk=v\r\n[Mid]\r\n[Zeta]\r\na=1\r\nb=2\r\n");
  for (const char* name : {"ALPHA", "mid", "zeta"}) EXPECT_GE(ini.FindSection(name), 0) << name;
  // One absent name falls between two entries and the next after the last, so the search must end
  // properly in both places; the empty object below is the third such case.
  EXPECT_EQ(ini.FindSection("beta"), -1);
  EXPECT_EQ(ini.FindSection("zz"), -1);
  EXPECT_EQ(CIniFile(true).FindSection("x"), -1);

  ini.SetString("Beta", "q", "1");  // a new section takes its place at once
  EXPECT_EQ(ini.GetSectionName(1), "Beta");
  EXPECT_EQ(ini.GetString("beta", "Q", ""), "1");
  // Setting a key that differs only in case replaces its value, so the count stays at two.
  ini.SetString("zeta", "A", "changed");
  EXPECT_EQ(ini.GetString("Zeta", "a", ""), "changed");
  EXPECT_EQ(ini.GetKeyCount("Zeta"), 2);
}

TEST(IniFile, BinarySearchFindsEveryEntryOfLongerLists) {
  CIniFile ini(true);
  // Names sort as text, so S10 belongs between S1 and S2: many of these insertions go into the
  // middle of the list, and the search relies on each landing in order.
  for (int i = 0; i < 37; ++i) ini.SetString("S" + std::to_string(i), "k", std::to_string(i));
  for (int i = 0; i < 37; ++i) EXPECT_EQ(ini.GetString("s" + std::to_string(i), "K", "?"), std::to_string(i));
}

// A number key is read whole by the number rule; a value that is no number keeps the default, and
// the file names the field and the text, where its leading digits once stood for the value.
TEST(IniFile, NumbersAreReadWholeAndAValueThatIsNoneKeepsTheDefaultAndSaysSo) {
  ScratchFolder folder;
  const struct {
    const char* text;
    // The two readings are separate: 1.5 is no whole number but a good float, and 99999999999 is
    // too large for an int yet within a float's range.
    std::optional<int> whole;      // GetInt's value; nothing: the default 5, named
    std::optional<float> number;   // GetFloat's; nothing: the default 1, named
  } cases[] = {{"3e2", 300, 300.0f},  {"+4", 4, 4.0f},   {" 7 ", 7, 7.0f},       {"2.5e1", 25, 25.0f},
               {"-7", -7, -7.0f},     {"1.5", {}, 1.5f},  {"1,5", {}, {}},   {"12abc", {}, {}},      {"2.5e1kg", {}, {}},
               {"nan", {}, {}},       {"inf", {}, {}},   {"", {}, {}},           {"1e", {}, {}},
               {"70000", 70000, 70000.0f}, {"99999999999", {}, 99999999999.0f}, {"1e39", {}, {}}};
  for (const auto& c : cases) {
    // The value first, among others and last in its section.
    for (int where = 0; where < 3; ++where) {
      SCOPED_TRACE(testing::Message() << '"' << c.text << "\" at " << where);
      std::string text = "[n]\r\n";
      if (where > 0) text += "a=1\r\n";
      text += std::string("v=") + c.text + "\r\n";
      if (where == 1) text += "z=2\r\n";
      {
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // the object below reads the file.
        std::ofstream(folder.File("numbers.ini"), std::ios::binary) << text;
      }
      std::vector<std::string> messages;
      CIniFile ini(folder.File("numbers.ini"), false, messages);
      EXPECT_EQ(ini.GetInt("n", "v", 5), c.whole.value_or(5));
      EXPECT_FLOAT_EQ(ini.GetFloat("n", "v", 1.0f), c.number.value_or(1.0f));
      // Built in the order of the two calls above, whole number first, because the faults are
      // compared as an ordered list.
      std::vector<std::string> faults;
      if (!c.whole)
        faults.push_back("Error! " + folder.File("numbers.ini") + ": [n] v holds \"" + std::string(c.text) +
                         "\", which is not a whole number; 5 is used");
      if (!c.number)
        faults.push_back("Error! " + folder.File("numbers.ini") + ": [n] v holds \"" + std::string(c.text) +
                         "\", which is not a number; 1.000000 is used");
      EXPECT_EQ(ini.NumberFaults(), faults);
    }
  }
  CIniFile ini = Parse("[n]\n", false);
  EXPECT_EQ(ini.GetInt("n", "missing", 5), 5);
  // The default comes back as if written with six decimals, so 0.1234567 returns as 0.123457.
  EXPECT_FLOAT_EQ(ini.GetFloat("n", "missing", 0.1234567f), 0.123457f);
  // A missing key takes the default silently; only a value that is present and unreadable is
  // recorded.
  EXPECT_TRUE(ini.NumberFaults().empty());
  ini.SetFloat("n", "w", 1.5f);
  EXPECT_EQ(ini.GetString("n", "w", ""), "1.500000");
}

TEST(IniFile, WritesHeaderSectionsAndKeysWithCrLfAndReadsThemBack) {
  ScratchFolder folder;
  std::vector<std::string> messages;
  CIniFile ini(false);
  // Header lines are written ahead of the first section; being a comment, this one is gone after
  // the file is read back below.
  ini.headerLines.push_back("; Mass is measured in kg");
  ini.SetString("Jigs", "Jig1", "a b");
  ini.SetString("Empty", "k", "");
  ASSERT_TRUE(ini.Write(folder.File("out.ini"), messages));
  EXPECT_EQ(folder.ReadBytes("out.ini"),
            "; Mass is measured in kg\r\n[Jigs]\r\nJig1=a b\r\n[Empty]\r\nk=\r\n");

  CIniFile back(folder.File("out.ini"), false, messages);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(back.ToText(), "[Jigs]\r\nJig1=a b\r\n[Empty]\r\nk=\r\n");
}

TEST(IniFile, UnopenableFilesGiveTheMessageAndLeaveTheObjectAlone) {
  ScratchFolder folder;
  std::vector<std::string> messages;
  // The constructor reports a failed open only through the message list and leaves an object
  // without sections that can still be filled.
  CIniFile ini(folder.File("absent.ini"), false, messages);
  EXPECT_EQ(ini.GetSectionCount(), 0);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Error! Unable to open the ini file ; " + folder.File("absent.ini"));

  ini.SetString("s", "k", "v");
  messages.clear();
  EXPECT_FALSE(ini.Write(folder.File("no/such/dir.ini"), messages));
  EXPECT_EQ(messages.at(0), "Error! Unable to open the ini file ; " + folder.File("no/such/dir.ini") +
                                " (No such file or directory)");
  EXPECT_EQ(ini.GetString("s", "k", ""), "v");

  // Where this device does not exist the block is skipped. The text is short enough to sit in a
  // buffer, so the failure may show only on flushing or closing, and Write must still return
  // false.
  if (std::ifstream("/dev/full")) {  // opens, but every write fails
    messages.clear();
    EXPECT_FALSE(ini.Write("/dev/full", messages));
    EXPECT_EQ(messages.at(0), "Error! Unable to write the ini file ; /dev/full (No space left on device)");
  }

  folder.Write("empty.ini", "");
  messages.clear();
  // An empty file counts as read: the result is true and the message only notes that it held no
  // sections.
  EXPECT_TRUE(ini.Read(folder.File("empty.ini"), messages));
  EXPECT_EQ(messages.at(0), "There were no Sections in the Ini file");
  EXPECT_EQ(ini.GetSectionCount(), 1);  // Read adds to what the object holds
}

TEST(IniFile, SegmentNamesKeyNeedsExactlyOneMatchingValue) {
  CIniFile ini = Parse("[Segment Names]\nRFE=Right Foot\nLFE=Left Foot\nHED=Head\nTRX=head\n", true);
  EXPECT_EQ(GetSegmentNamesKey("Segment Names", "right foot", "none"), "none");  // no object yet
  // The lookup runs from value to key through this global, which must point to a live object; with
  // a null pointer the default is returned, as checked above.
  g_pSegmentNamesIni = &ini;
  EXPECT_EQ(GetSegmentNamesKey("Segment Names", "right foot", "none"), "RFE");
  // Head and head are equal when case is ignored, so two keys match and the default is given
  // rather than either of them.
  EXPECT_EQ(GetSegmentNamesKey("Segment Names", "Head", "none"), "none");  // HED and TRX
  EXPECT_EQ(GetSegmentNamesKey("Segment Names", "Arm", "none"), "none");
  EXPECT_EQ(GetSegmentNamesKey("Missing", "Left Foot", "none"), "none");
  // The object is local to this test, so the global must be cleared before it goes out of scope
  // and would be left dangling.
  g_pSegmentNamesIni = nullptr;
}

}  // namespace
