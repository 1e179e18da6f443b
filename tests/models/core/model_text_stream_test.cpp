/*
 * Tests the text form of a model file: reading statements from a stream, looking up their items,
 * writing statements that can be read back, and turning keywords and target names into numbers. A
 * statement is a head followed by /NAME=value items and a closing semicolon. ReadStatement loads
 * one into the stream object, and the lookups then answer from that statement until the next read
 * or clear. Writing runs the other way: clear, append the head and items, then EndStatement checks
 * the result and sends it to the output.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "data/motionfile/motion_file.h"
#include "models/core/model_text_stream.h"

namespace {

// Reads to the end of the input and keeps the statements that hold something. Whatever follows the
// last semicolon, such as a comment or nothing at all, can give an empty statement, which is
// dropped here.
std::vector<std::string> Statements(const std::string& text) {
  std::istringstream input(text);
  ModelTextStream stream(input);
  std::vector<std::string> out;
  while (!stream.EndOfInput()) {
    stream.ReadStatement();
    if (!stream.Statement().empty()) out.push_back(stream.Statement());
  }
  return out;
}

TEST(ModelTextStream, ReadsStatementsWithoutBlanksCommentsAndLineEnds) {
  struct Case {
    std::string text;
    std::vector<std::string> statements;
  } cases[] = {
      {"SEGMENT /NAME = rth /MASS=1.5;\nNEXT /A_B=2 ;", {"SEGMENT/NAME=rth/MASS=1.5;", "NEXT/A_B=2;"}},
      {"! a comment; with a stop\nHEAD /ITEM=1;", {"HEAD/ITEM=1;"}},
      {"HEAD /ITEM=1 ! the rest of the line\n /MORE=2;", {"HEAD/ITEM=1", "/MORE=2;"}},
      {"HEAD /NAME=\"a  b\" /X=1;", {"HEAD/NAME=a  b/X=1;"}},
      {"HEAD\n/SPLIT\n=3;", {"HEAD/SPLIT=3;"}},
      {"HEAD /NO_END=1", {"HEAD/NO_END=1"}},
      {std::string("HEAD /A=1;\0NEVER/READ=1;", 24), {"HEAD/A=1;"}},
      {std::string("HEAD /A=1 ! note\0/B=2;\nX;", 25), {"HEAD/A=1"}},  // a NUL in a comment ends the input
      {"HEAD /NA\xC3\xA9ME=\"x\x80y\";", {"HEAD/NAME=xy;"}},
  };
  // Blanks go except inside quotes, and the quotes themselves go too. Line ends join a statement,
  // but a comment after its start closes it without a semicolon, so /MORE=2; becomes a statement
  // of its own. Bytes outside ASCII are dropped. The texts with a NUL pass their length (24 and
  // 25) because a plain literal would be cut at the NUL.
  for (const Case& c : cases) {
    EXPECT_EQ(Statements(c.text), c.statements) << c.text;
  }
}

TEST(ModelTextStream, CutsAStatementAtItsLimit) {
  std::string text = "HEAD /ITEM=" + std::string(3000, 'X') + ";NEXT;";
  std::istringstream input(text);
  ModelTextStream stream(input);
  // The blank after HEAD counts towards the limit but is not stored, which is why the length is
  // one short of it.
  EXPECT_EQ(stream.ReadStatement(), ModelTextStream::kStatementLimit - 1);  // blank skipped
  // The cut leaves the remaining X characters in the input, so the stream has more to read.
  EXPECT_FALSE(stream.EndOfInput());
}

// A copy of a statement (as a parsed file keeps them) answers for its head as the stream did,
// and for the new head once it is rebuilt or reads again.
TEST(ModelTextStream, CopiesAnswerForTheHeadTheyHoldNow) {
  ModelTextStream stream(std::string_view("HYBRID_SEGMENT /NAME=rth;MARKER;"));
  stream.ReadStatement();
  ModelTextStream copy = stream.StatementCopy();
  // The sought word may stand inside the head, so HYBRID_SEGMENT answers to SEGMENT.
  EXPECT_TRUE(copy.StatementIs("SEGMENT"));
  EXPECT_FALSE(copy.StatementIs("MARKER"));
  // The stream moves on to MARKER while the copy keeps its own text, so the two must not share
  // what they remember about the head.
  stream.ReadStatement();
  EXPECT_TRUE(stream.StatementIs("MARKER"));
  EXPECT_TRUE(stream.StatementCopy().StatementIs("MARKER"));  // no item: the head runs to the ";"
  copy.ClearStatement();
  copy.Append("TARGET;");
  EXPECT_TRUE(copy.StatementIs("TARGET"));
  EXPECT_FALSE(copy.StatementIs("SEGMENT"));
  copy.ClearStatement();
  copy.Append("LANDMARK");
  EXPECT_FALSE(copy.StatementIs("LANDMARK"));  // no end to the head yet
  copy.AppendValue("NAME", "A");
  EXPECT_FALSE(copy.StatementIs("LANDMARK"));  // the writer's blank before the item ends the head
  ModelTextStream rebuilt = copy;
  rebuilt.ClearStatement();
  // The head is worked out afresh after a clear: LANDMARK, held when the copy was made, must not
  // answer for SCALE.
  rebuilt.Append("SCALE/NAME=A;");
  EXPECT_TRUE(rebuilt.StatementIs("SCALE"));
  EXPECT_EQ(rebuilt.ReadStatement(), 0);  // a copy reads nothing more
  // The read that returned 0 also emptied the statement, so the old head is gone.
  EXPECT_FALSE(rebuilt.StatementIs("SCALE"));
}

TEST(ModelTextStream, FindsValuesByNameAndHead) {
  std::istringstream input("HYBRID_SEGMENT /NAME=rth /MAS=1.5 /GEOMETRY=cone /EMPTY=/LINK_NO=7 /WEIGHT=abc;");
  ModelTextStream stream(input);
  stream.ReadStatement();
  EXPECT_TRUE(stream.StatementIs("SEGMENT"));
  EXPECT_TRUE(stream.StatementIs("hybrid_segment"));
  EXPECT_FALSE(stream.StatementIs("SEG"));  // fewer than four characters
  EXPECT_FALSE(stream.StatementIs("LANDMARK"));
  std::string value;
  EXPECT_TRUE(stream.FindValue("NAME", value));
  // Values come back in upper case; the text says rth.
  EXPECT_EQ(value, "RTH");
  // The stored name may be a prefix of three or more characters of the one sought.
  EXPECT_TRUE(stream.FindValue("MASS", value));
  EXPECT_EQ(value, "1.5");
  // The shortening works one way only: a stored MAS answers for MASS, but not for the shorter MA.
  EXPECT_FALSE(stream.FindValue("MA", value));
  EXPECT_FALSE(stream.FindValue("DEPTH", value));
  EXPECT_TRUE(stream.FindValue("EMPTY", value));
  EXPECT_EQ(value, "");
  float number = -1.0f;
  // The item exists, yet abc is no number, so the result is false and the caller's -1 stays, just
  // as for the absent RADIUS below.
  EXPECT_FALSE(stream.GetFloat("WEIGHT", number));  // no number stands there
  EXPECT_EQ(number, -1.0f);
  EXPECT_FALSE(stream.GetFloat("RADIUS", number));
  EXPECT_EQ(number, -1.0f);
  int32_t link = 0;
  EXPECT_TRUE(stream.GetLinkNo(link));
  EXPECT_EQ(link, 7);
  std::string text;
  EXPECT_TRUE(stream.GetString("GEOMETRY", text));
  // GetString hands the value over with a closing NUL inside the string, so CONE has size 5.
  // FindValue returns it without one.
  EXPECT_EQ(text, std::string("CONE\0", 5));
}

// A number item is read whole, wherever it stands in the statement: a plain decimal number a float
// holds is that number ("3e2" is 300, never 3), any other text is none and leaves the value as it was
// ("12abc" is not 12, "1,5" not 1, "" and "nan" not 0). LINK_NO takes whole numbers only.
TEST(ModelTextStream, ReadsANumberWholeOrNotAtAll) {
  const struct {
    const char* text;
    bool number;
    float value;
  } values[] = {
      {"3e2", true, 300.0f},  {"\" 7 \"", true, 7.0f}, {"+4", true, 4.0f},    {"-0", true, -0.0f},
      {".5", true, 0.5f},     {"70000", true, 70000.0f}, {"1,5", false, 0},     {"12abc", false, 0},
      {"nan", false, 0},      {"inf", false, 0},         {"", false, 0},        {"1e", false, 0},
      {"0x10", false, 0},     {"1e39", false, 0},        {"\"\"", false, 0},    {"--1", false, 0},
  };
  // The layouts put MASS first, in the middle and last before the semicolon, so a number is tested
  // against different neighbours.
  const char* const layouts[] = {"SEGMENT /MASS=@ /SEG_NAME=RTH /LINK_NO=@;", "SEGMENT /SEG_NAME=RTH /MASS=@ /LINK_NO=@ /DEPTH=1;",
                                 "SEGMENT /SEG_NAME=RTH /DEPTH=1 /LINK_NO=@ /MASS=@;"};
  for (const char* layout : layouts) {
    for (const auto& v : values) {
      std::string text = layout;
      // Replaces both placeholders with the same text. The loop ends because none of the values
      // contains an @ itself.
      for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@')) text.replace(at, 1, v.text);
      SCOPED_TRACE(text);
      // The braces matter: with round brackets this line would declare a function instead of a
      // stream.
      ModelTextStream stream{std::string_view(text)};
      stream.ReadStatement();
      float mass = -1.0f;
      EXPECT_EQ(stream.GetFloat("MASS", mass), v.number);
      EXPECT_EQ(mass, v.number ? v.value : -1.0f);
      // -0 and 0 compare equal, so the sign bit is checked separately. If the read fails, the sign
      // of the untouched -1 is expected.
      EXPECT_EQ(std::signbit(mass), std::signbit(v.number ? v.value : -1.0f));
      // LINK_NO accepts a number only if it survives the trip through int32_t: 300 and 70000 do,
      // 0.5 becomes 0 and is refused. Testing v.number first keeps the zeros of the refused texts
      // from counting as whole.
      const bool whole = v.number && v.value == static_cast<float>(static_cast<int32_t>(v.value));
      int32_t link = -1;
      EXPECT_EQ(stream.GetLinkNo(link), whole);
      EXPECT_EQ(link, whole ? static_cast<int32_t>(v.value) : -1);
    }
  }
  ModelTextStream stream{std::string_view("SEGMENT /LINK_NO=1e1 /MASS=2.5;")};
  stream.ReadStatement();
  int32_t link = 0;
  EXPECT_TRUE(stream.GetLinkNo(link));
  EXPECT_EQ(link, 10);
}

TEST(ModelTextStream, LookupEdges) {
  struct Case {
    const char* text;
    const char* item;
    bool found;
    const char* value;
  } cases[] = {
      {"Segment /Name=\"Right Foot\" /Mass=1.5; ! remark", "NAME", true, "RIGHT FOOT"},
      {"HEAD /MA=2 /MASS=3;", "MASS", false, ""},  // a shorter item first stops the lookup
      {"HEAD /MASS=3 /MA=2;", "MASS", true, "3"},
      {"HEAD /A_B=1 /LAST=2", "LAST", false, ""},  // no terminator at the end of the input
      {"HEAD /A_B=1 /LAST=2", "A_B", true, "1"},
      {"HEAD /MASSIVE=1 /MASS=2;", "MASS", true, "2"},  // a longer item is not the one sought
      {"HEAD /mass=abc;", "MASS", true, "ABC"},
      {"HEAD /MAS=1 /MASS=2;", "MASS", true, "1"},      // the first item the name begins with
      {"HEAD /AB=1 /MASS=2;", "MASS", true, "2"},       // a short item that is no beginning of it
      {"HEAD /=1 /MASS=2;", "MASS", false, ""},         // an empty item name stops the lookup
      {"HEAD /NAME=A=B;", "NAME", true, "A=B"},
      {"HEAD /X=1 /MASS;", "MASS", false, ""},          // no "=" after the name
      {"HEAD /MASS=2", "MASS", false, ""},
  };
  // The walk goes item by item and takes the first stored name of three or more characters that
  // begins the sought one, so MAS wins over a later MASS. A shorter beginning such as MA ends the
  // walk without a result, while AB, which is no beginning of MASS, is passed over. A value counts
  // only once a slash or semicolon closes it.
  for (const Case& c : cases) {
    std::istringstream input(c.text);
    ModelTextStream stream(input);
    stream.ReadStatement();
    std::string value;
    EXPECT_EQ(stream.FindValue(c.item, value), c.found) << c.text;
    if (c.found) EXPECT_EQ(value, c.value) << c.text;
    // The head must be recognised whether or not the item lookup succeeded.
    EXPECT_TRUE(stream.StatementIs("HEAD") || stream.StatementIs("SEGMENT")) << c.text;
  }
  std::istringstream input("Segment /Name=\"Right Foot\";");
  ModelTextStream stream(input);
  stream.ReadStatement();
  std::string text;
  ASSERT_TRUE(stream.GetString("NAME", text));
  // Ten characters of RIGHT FOOT plus the closing NUL.
  EXPECT_EQ(text.size(), 11u);
}

TEST(ModelTextStream, WritesWhatItCanReadBack) {
  std::ostringstream output;
  ModelTextStream writer(output);
  writer.ClearStatement();
  writer.Append("HYBRID_SEGMENT");
  writer.AppendValue("NAME", "RTH");
  writer.AppendFloat("MASS", 7.25f);
  writer.AppendQuoted("FILE", "MY FILE.OBJ");
  writer.AppendLinkNo(3);
  ASSERT_TRUE(writer.EndStatement());
  // A remark goes out as it stands, so its semicolon is allowed here, unlike inside a statement.
  EXPECT_TRUE(writer.WriteLine("! a remark; kept"));
  writer.ClearStatement();
  // An empty statement is no error and writes a bare semicolon on a line.
  EXPECT_TRUE(writer.EndStatement());
  // Command text keeps its own line breaks; only the closing semicolon and line end are added.
  EXPECT_TRUE(writer.WriteCommandText("Set_Model_Metric\n/METRIC_NAME=Mass\n/METRIC_VALUE=70"));
  EXPECT_EQ(output.str(),
            "HYBRID_SEGMENT /NAME=RTH /MASS=7.250000 /FILE=\"MY FILE.OBJ\" /link_no=3;\n! a remark; kept\n;\n"
            "Set_Model_Metric\n/METRIC_NAME=Mass\n/METRIC_VALUE=70;\n");
  std::istringstream input(output.str());
  ModelTextStream reader(input);
  reader.ReadStatement();
  std::string value;
  ASSERT_TRUE(reader.FindValue("FILE", value));
  // The quotes written by AppendQuoted preserve the blank, which the reader would otherwise
  // remove.
  EXPECT_EQ(value, "MY FILE.OBJ");
  float mass = 0.0f;
  ASSERT_TRUE(reader.GetFloat("MASS", mass));
  // Exact comparison works because 7.25 is exact in binary and fits the six decimals written.
  EXPECT_EQ(mass, 7.25f);
  EXPECT_FALSE(writer.Failed());
}

TEST(ModelTextStream, RefusesStatementsItCouldNotReadBack) {
  struct Case {
    const char* what;
    // A plain function pointer is enough, since none of the lambdas captures anything.
    void (*build)(ModelTextStream&);
  } cases[] = {
      {"a value with a slash", [](ModelTextStream& s) { s.AppendValue("NAME", "A/B"); }},
      {"a value with a stop", [](ModelTextStream& s) { s.AppendValue("NAME", "A;B"); }},
      {"a value with a blank", [](ModelTextStream& s) { s.AppendValue("NAME", "A B"); }},
      {"a quoted value with a quote", [](ModelTextStream& s) { s.AppendQuoted("NAME", "A\"B"); }},
      {"a short item name", [](ModelTextStream& s) { s.AppendValue("NM", "A"); }},
      {"an item name with =", [](ModelTextStream& s) { s.AppendValue("NA=ME", "A"); }},
      {"a number that is not finite", [](ModelTextStream& s) { s.AppendFloat("MASS", std::numeric_limits<float>::infinity()); }},
      {"a line end", [](ModelTextStream& s) { s.Append("\nNEXT"); }},
      {"a comment inside", [](ModelTextStream& s) { s.Append(" ! remark"); }},
      {"a carriage return", [](ModelTextStream& s) { s.Append(" A\rB"); }},
      {"a NUL", [](ModelTextStream& s) { s.Append(std::string(" A\0B", 4)); }},
      {"a stop inside", [](ModelTextStream& s) { s.Append(" A;B"); }},
      {"an open quote", [](ModelTextStream& s) { s.Append(" /NAME=\"A"); }},
      {"too long", [](ModelTextStream& s) { s.AppendValue("NAME", std::string(2600, 'A')); }},
  };
  for (const Case& c : cases) {
    std::ostringstream output;
    ModelTextStream writer(output);
    writer.ClearStatement();
    // The head is valid by itself, so a refusal comes from what build appends. NM, for one, is
    // shorter than the three characters a lookup needs.
    writer.Append("HEAD");
    c.build(writer);
    EXPECT_FALSE(writer.EndStatement()) << c.what;
    EXPECT_TRUE(writer.Failed()) << c.what;
    // A refused statement leaves nothing behind, not even its head, so the output never holds half
    // a statement.
    EXPECT_EQ(output.str(), "") << c.what;
  }
  std::ostringstream output;
  ModelTextStream writer(output);
  EXPECT_FALSE(writer.WriteCommandText(std::string("A\0B", 3)));
}

TEST(ModelTextStream, ParsesShapeAndTargetKeywords) {
  struct Case {
    const char* text;
    int32_t shape, target;
  } cases[] = {
      {"CONE", 1, 0},           {"cylinder", 2, 0},  {"SPHE", 3, 0},     {"ELLIPSE", 4, 0},
      {"CUSTOM_SEGMENT", 5, 0}, {"CON", 0, 0},       {"TRACKING", 0, 1}, {"lat_distal", 0, 2},
      {"MED_D", 0, 3},          {"LAT_PROX", 0, 4},  {"MED_PROXIMAL", 0, 5}, {"KAD", 0, 6},
      {"KADX", 0, 0},           {"TRAC", 0, 0},      {"", 0, 0},
  };
  // Each word goes through both parsers, and 0 means not recognised, so a shape must not pass for
  // a target type or the reverse. Case is ignored and longer words may be shortened: SPHE is
  // enough for a shape but CON is not, MED_D is enough for a target but TRAC is not. KAD must
  // match whole, as KADX gives 0.
  for (const Case& c : cases) {
    EXPECT_EQ(ParseSegmentGeometry(c.text), c.shape) << c.text;
    EXPECT_EQ(ParseTargetType(c.text), c.target) << c.text;
  }
}

TEST(ModelTextStream, ResolvesTargetNumbersWithinTheFile) {
  ZIdCapDataFile file;
  // Index 0 is not a target, so real labels start at 1. With three points in use, UNUSED at index
  // 4 is out of reach by name and by number.
  file.m_PointLabels = {"ORIGIN", "RASI", "LASI  ", "SACR", "UNUSED"};
  file.m_PointsUsed = 3;
  ZIdCapDataFile labelled;
  labelled.m_PointLabels = {"ORIGIN", "A", "B", "1"};
  labelled.m_PointsUsed = 3;
  // The label "1" stands at index 3, so the name gives 3, not 1.
  EXPECT_EQ(ResolveTargetNumber(labelled, "1"), 3);  // the label wins over the number
  EXPECT_EQ(ResolveTargetNumber(labelled, "2"), 2);
  struct Case {
    const char* name;
    int32_t number;
  } cases[] = {
      {"RASI", 1}, {"lasi", 2}, {"SACR  ", 3}, {"2", 2}, {"3", 3}, {"0", -999999}, {"4", -999999},
      {"UNUSED", -999999}, {"-1", -999999}, {"", -999999}, {"ORIGIN", -999999}, {"99999999999", -999999},
      // A label the file lacks names a target only when it is a whole number, read whole.
      {"2abc", -999999}, {"1,5", -999999}, {"2.5", -999999}, {"2e0", 2}, {"+3", 3},
  };
  // -999999 is the answer for no target. Labels match without regard to case or trailing blanks,
  // so lasi finds "LASI  ". A number must lie within 1 to 3, which rules out 0, 4 and -1, and
  // 99999999999, too large for 32 bits, is refused as well.
  for (const Case& c : cases) EXPECT_EQ(ResolveTargetNumber(file, c.name), c.number) << c.name;
}

}  // namespace
