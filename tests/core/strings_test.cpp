/*
 * Checks the string helpers by comparing what they return with fixed texts or with a reference
 * worked out on the spot. The formatters are held to the C library's own output and to a limit of
 * 43008 characters that applies to FormatString but not to FormatStdString. The white space trims
 * are held to the classic locale, and the in-place trims to the view that removes the same
 * characters. Tables of cases carry the edges: null, empty, negative, overflowing and non-ASCII
 * input, and strings with NULs inside. Several tests reuse one string from call to call, so the
 * order of their lines matters.
 */
#include "core/strings.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cstdio>
#include <locale>
#include <string>
#include <vector>

namespace {

std::string Repeat(char c, size_t n) {
  return std::string(n, c);
}

TEST(FormatString, KeepsTextsUpToTheLimitAndCutsLongerOnes) {
  // The old content shows that a result replaces the text in out and is not appended to it.
  std::string out = "old";
  EXPECT_EQ(FormatString(out, "%d-%s", 42, "x"), "42-x");
  for (size_t n : {size_t{0}, size_t{2048}, size_t{2049}, size_t{3000}, size_t{43008}}) {
    const std::string text = Repeat('a', n);
    EXPECT_EQ(FormatString(out, "%s", text.c_str()), text) << n;
  }
  for (size_t n : {size_t{50000}, size_t{300000}}) {  // the second beyond the buffer a thread keeps
    const std::string longText = Repeat('b', n);
    FormatString(out, "%s", longText.c_str());
    EXPECT_EQ(out, Repeat('b', 43008)) << n;
  }
  // A short text after the cut ones must come out whole, with nothing left over from the long text
  // before it.
  EXPECT_EQ(FormatString(out, "%d-%s", 7, "y"), "7-y");
}

TEST(FormatString, ArgumentMayBeTheOutputItself) {
  std::string out = "abc";
  // Both arguments point into out itself, so the result has to be complete before out is
  // overwritten.
  EXPECT_EQ(FormatString(out, "%s/%s", out.c_str(), out.c_str()), "abc/abc");
  out = Repeat('z', 3000);
  // The result is two characters longer than out, so writing '<' straight into out would destroy
  // the first byte the argument still has to supply.
  FormatString(out, "<%s>", out.c_str());
  EXPECT_EQ(out, "<" + Repeat('z', 3000) + ">");
}

#if defined(__GNUC__) || defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
#endif
// Runs one format through snprintf and through both formatters. The expected text has to stay
// below 512 characters, since snprintf would cut a longer one and the comparison would then fail
// for the wrong reason.
template <typename... Args>
void ExpectAsTheCLibrary(const char* format, Args... args) {
  char expected[512];
  std::snprintf(expected, sizeof expected, format, args...);
  std::string out = "old";
  EXPECT_EQ(FormatString(out, format, args...), expected) << format;
  EXPECT_EQ(FormatStdString(format, args...), expected) << format;
}
#if defined(__GNUC__) || defined(__clang__)
#pragma GCC diagnostic pop
#endif

// Formats of literal text, "%%", "%s" and "%d" alone are put together without the C library's
// formatter; every other format goes to it. Both give its text.
TEST(FormatString, WritesWhatTheCLibraryWrites) {
  ExpectAsTheCLibrary("");
  ExpectAsTheCLibrary("plain");
  ExpectAsTheCLibrary("%%");
  // Gives "100% of it%s%5": the "%%s" in the middle is a percent sign and a plain s, and takes no
  // argument.
  ExpectAsTheCLibrary("100%% of %s%%s%%%d", "it", 5);
  ExpectAsTheCLibrary("%s::%s::%s::%s", "EMG", "", "Trial 1", "LTA");
  ExpectAsTheCLibrary("%s", "");
  // INT_MIN has no positive counterpart in an int, so a writer that simply negates the number
  // would overflow.
  ExpectAsTheCLibrary("%d|%d|%d", 0, INT_MIN, INT_MAX);
  ExpectAsTheCLibrary("\t%s %d  Frames", "Frame_Shift:", -25);
  // The C standard leaves a null "%s" undefined, so the expected text is whatever this platform's
  // library prints for it.
  ExpectAsTheCLibrary("<%s>", static_cast<const char*>(nullptr));
  ExpectAsTheCLibrary("%5s|%-3d|%.2s|%x|%c", "ab", 7, "xyz", 255, 'q');
  ExpectAsTheCLibrary("%s %f", "v", 1.5);
  // The seventeen values all differ, so an argument skipped or taken out of order shows up in the
  // digits.
  ExpectAsTheCLibrary("%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d", 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17);
  ExpectAsTheCLibrary("%s%s%s%s%s%s%s%s%s%s%s%s%s%s%s%s", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l",
                      "m", "n", "o", "p");
}

// Long strings are copied a stretch at a time; the whole line is still cut at the limit.
TEST(FormatString, JoinsLongStringsAndCutsTheLineAtTheLimit) {
  const size_t sizes[] = {0, 4095, 4096, 4097, 8192, 20000, 43008, 60000};
  std::string out;
  for (size_t a : sizes) {
    for (size_t b : sizes) {
      const std::string first = Repeat('a', a), second = Repeat('b', b);
      const std::string whole = "<" + first + "|" + second + ">";
      FormatString(out, "<%s|%s>", first.c_str(), second.c_str());
      // With a = 20000 and b = 43008 the line keeps '<', the 20000 a's, '|' and 23006 b's; the
      // closing '>' is lost. With 20000 and 20000 it has 40003 characters and stays whole.
      EXPECT_EQ(out, whole.substr(0, 43008)) << a << " " << b;
      EXPECT_EQ(FormatStdString("<%s|%s>", first.c_str(), second.c_str()), whole) << a << " " << b;
    }
  }
}

TEST(FormatString, FloatAndDoubleUseTheGivenFormat) {
  std::string out;
  EXPECT_EQ(FormatFloat(out, 1.5f, "%.2f"), "1.50");
  // Seventeen significant digits tell any two doubles apart, so a detour through float would show
  // here as the digits of the next line.
  EXPECT_EQ(FormatDouble(out, 0.1, "%.17g"), "0.10000000000000001");
  EXPECT_EQ(FormatFloat(out, 0.1f, "%.17g"), "0.10000000149011612");  // widened, not rounded
}

TEST(FormatStdString, HasNoLimitAndNullFormatGivesEmpty) {
  EXPECT_EQ(FormatStdString(nullptr), "");
  for (size_t n : {size_t{1023}, size_t{1024}, size_t{5000}, size_t{100000}}) {
    const std::string text = Repeat('q', n);
    EXPECT_EQ(FormatStdString("%s", text.c_str()), text) << n;
  }
  EXPECT_EQ(FormatStdString("a%cb", 0), "a");  // the text up to its first NUL
}

TEST(NumberedName, WritesWhatTheFormatWouldWrite) {
  for (int number : {0, 7, 42, 65535, -3, INT_MAX, INT_MIN}) {
    for (const char* base : {"", "P00", "LABELS", "knee_"})
      EXPECT_EQ(NumberedName(base, number), FormatStdString("%s%d", base, number)) << base << number;
  }
}

TEST(CompareNoCase, OrdersUpperCasedBytesUnsigned) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  };
  // Results are exactly -1, 0 or 1, not just a sign. Byte 0x80 sorts after 'Z' (0x5A) because it
  // counts as 128; as a signed char it would be -128 and sort first.
  const Case cases[] = {
      {"abc", "ABD", -1}, {"Ab", "aB", 0},   {"ab", "abc", -1}, {"abc", "ab", 1},
      {"_", "a", 1},  // 'A' (0x41) < '_' (0x5F)
      {"\x80", "z", 1},   {"z", "\xff", -1}, {"", "", 0},       {"", "a", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CompareNoCase(c.a, c.b), c.expected) << c.a << " vs " << c.b;
    EXPECT_EQ(CompareUpperCopies(c.a, c.b), c.expected);
  }
}

TEST(StringMid, ClampsPositionsAndCounts) {
  struct Case {
    int first;
    int count;
    const char* expected;
  };
  // A negative start becomes 0 without shortening the count, so {-2, 3} still gives three
  // characters. In the last case start plus count overflows an int, so the end cannot be found by
  // plain addition.
  const Case cases[] = {{-2, 3, "abc"}, {4, 10, "ef"},    {6, 1, ""},   {7, 1, ""},
                        {2, -1, ""},    {0, 6, "abcdef"}, {1, 2, "bc"}, {0x7fffffff, 0x7fffffff, ""}};
  for (const Case& c : cases)
    EXPECT_EQ(StringMid("abcdef", c.first, c.count), c.expected) << c.first << "," << c.count;
  EXPECT_EQ(StringMidFrom("abcdef", 2), "cdef");
  EXPECT_EQ(StringMidFrom("abcdef", -3), "abcdef");
  EXPECT_EQ(StringMidFrom("abcdef", 9), "");
}

TEST(CaseConversion, TouchesOnlyAsciiLetters) {
  std::string s = "aZ_1\xe9\x80z";
  MakeUpper(s);
  EXPECT_EQ(s, "AZ_1\xe9\x80Z");
  MakeLower(s);
  EXPECT_EQ(s, "az_1\xe9\x80z");
  // This one follows the global locale: the expectation holds while no other test in the process
  // has changed it, since another locale may give 0xe9 an upper case.
  MakeUpperLocale(s);  // the default "C" global locale
  EXPECT_EQ(s, "AZ_1\xe9\x80Z");
}

TEST(Trim, WhitespaceTrimsEmptyAStringOfSpacesButSetTrimsDoNot) {
  std::string s = " \t\r\n\v\f x y \n";
  EXPECT_EQ(TrimLeftWhitespace(s), "x y \n");
  EXPECT_EQ(TrimRightWhitespace(s), "x y");
  s = "   ";
  EXPECT_EQ(TrimLeftWhitespace(s), "");
  s = "   ";
  EXPECT_EQ(TrimRightWhitespace(s), "");
  // The view trims what the two in-place trims remove.
  for (std::string text : {" \t\r\n\v\f x y \n", "   ", "", "x", " a b"}) {
    // The view points into text, which the trims on the next line change, so it is copied first.
    const std::string viewed(TrimmedWhitespaceView(text));
    EXPECT_EQ(viewed, TrimRightWhitespace(TrimLeftWhitespace(text)));
  }
  // A string made up entirely of the set's characters is left whole, where the white space trims
  // above empty it.
  s = "xxx";
  EXPECT_EQ(TrimLeftChars(s, "x"), "xxx");
  EXPECT_EQ(TrimRightChars(s, "x"), "xxx");
  s = "xxabxx";
  EXPECT_EQ(TrimLeftChars(s, "x"), "abxx");
  EXPECT_EQ(TrimRightChars(s, "x"), "ab");
}

// The trims classify white space as the classic locale's ctype does (space or blank), byte for byte.
TEST(Trim, WhitespaceIsTheClassicLocalesSpaceOrBlankForEveryByte) {
  using namespace std::string_literals;
  const auto& ctype = std::use_facet<std::ctype<char>>(std::locale::classic());
  const auto reference = [&](std::string_view v) {
    const auto isSpace = [&](char c) { return ctype.is(std::ctype_base::space | std::ctype_base::blank, c); };
    while (!v.empty() && isSpace(v.front())) v.remove_prefix(1);
    while (!v.empty() && isSpace(v.back())) v.remove_suffix(1);
    return std::string(v);
  };
  // The s suffix keeps the NULs inside the literals. A NUL, 0xa0 and 0x85 are not white space in
  // the classic locale, so they stop a trim: " \0 " becomes a lone NUL.
  std::vector<std::string> texts = {""s, " "s, " \t\n\v\f\r "s, "\xa0x\xa0"s, "\x85 x \x85"s,
                                    "\xc2\xa0 \xe3\x80\x80"s, "\0 x \0"s, " \0 "s, "a b"s};
  for (int b = 0; b < 256; ++b) texts.push_back(std::string{static_cast<char>(b), 'x', static_cast<char>(b)});
  for (const std::string& text : texts) {
    const std::string expected = reference(text);
    EXPECT_EQ(std::string(TrimmedWhitespaceView(text)), expected) << testing::PrintToString(text);
    std::string left = text;
    TrimLeftWhitespace(left);
    std::string both = left;
    EXPECT_EQ(TrimRightWhitespace(both), expected) << testing::PrintToString(text);
    // After the left trim alone, trailing white space may remain, so the text only has to begin
    // with the expected one.
    EXPECT_EQ(left.size() >= expected.size() && left.compare(0, expected.size(), expected) == 0, true);
  }
}

TEST(Trim, RightCharsRemovesOnlyTrailingNulsFirst) {
  using namespace std::string_literals;
  struct Case {
    std::string in;
    std::string expected;
  };
  // Trailing NULs go first, once, and then the set's characters. In "ab\0 " the space is last, so
  // no NUL is removed at first, and the one uncovered by trimming the space stays.
  const Case cases[] = {{"ab\0\0"s, "ab"}, {"ab \0"s, "ab"}, {"ab\0 "s, "ab\0"s}, {"\0\0"s, ""}};
  for (Case c : cases) {
    TrimRightChars(c.in, " ");
    EXPECT_EQ(c.in, c.expected);
  }
}

TEST(Trim, BlanksTrimsBothEndsAfterTrailingNulsAndEmptiesABlankString) {
  using namespace std::string_literals;
  struct Case {
    std::string in;
    std::string expected;
  };
  const Case cases[] = {{" \t\r\n\v\f a b \f\v\n"s, "a b"},
                        {"ab \0\0"s, "ab"},
                        {"ab\0 "s, "ab\0"s},
                        {" \0\t"s, "\0"s},
                        {" \t\0"s, ""},
                        {""s, ""}};
  for (Case c : cases) {
    // The first call must leave c.in as it was: had it turned "ab\0 " into "ab\0", the second
    // would drop the NUL and give "ab".
    EXPECT_EQ(TrimmedBlanks(c.in), c.expected);
    EXPECT_EQ(TrimBlanks(c.in), c.expected);
  }
}

TEST(ReplaceAll, ReplacesWithoutRescanningInsertedText) {
  struct Case {
    const char* in;
    const char* search;
    const char* with;
    const char* out;
    int count;
  };
  // A null or empty search changes nothing, and a null replacement deletes the matches. Matches do
  // not overlap: "aaaa" holds "aa" at 0 and at 2, and the one at 1 is not counted.
  const Case cases[] = {
      {"aaa", "a", "aa", "aaaaaa", 3},
      {"aaa", "", "b", "aaa", 0},
      {"aaa", nullptr, "b", "aaa", 0},
      {"aaa", "a", nullptr, "", 3},
      {"", "a", "b", "", 0},
      {"abcabc", "bc", "X", "aXaX", 2},
      {"%1 and %1", "%1", "%1%1", "%1%1 and %1%1", 2},
      {"aaaa", "aa", "b", "bb", 2},
  };
  for (const Case& c : cases) {
    std::string s = c.in;
    EXPECT_EQ(ReplaceAll(s, c.search, c.with), c.count) << c.in;
    EXPECT_EQ(s, c.out) << c.in;
  }
}

TEST(ReplaceAllRescan, SearchesFromTheStartAfterEachReplacement) {
  std::string s = "%%11 %1";
  EXPECT_EQ(ReplaceAllRescan("%1", "%s", s), 2);
  EXPECT_EQ(s, "%%s1 %s");
  s = "aab";
  // A single pass, as ReplaceAll makes, would find one match here and stop at "ab".
  EXPECT_EQ(ReplaceAllRescan("ab", "b", s), 2);  // "aab" -> "ab" -> "b"
  EXPECT_EQ(s, "b");
}

TEST(ReplaceAllRescan, RefusesReplacementsThatWouldNeverEnd) {
  std::string s = "a%1b";
  // The replacement contains the search text, so every round would create a new match; the call
  // returns 0 and leaves the string alone. An empty search would likewise match for ever.
  EXPECT_EQ(ReplaceAllRescan("%1", "x%1", s), 0);
  EXPECT_EQ(ReplaceAllRescan("", "x", s), 0);
  EXPECT_EQ(s, "a%1b");
}

}  // namespace

