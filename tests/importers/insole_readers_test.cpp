// The pressure-insole readers over texts of our writers: one recording written as one combined file
// and as two one-insole files reads to equal records, the sole definition's point order, and the
// files each reader refuses; and the plantar-pressure text reader.
#include "importers/insole_readers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "importers/parotec_reader.h"
#include "support/insole_texts.h"

namespace {

using kw::importers::InsolePressures;
using kw::importers::InsoleRecording;
using kw::importers::kInsoleMissing;

float LeftPressure(int32_t s, int32_t f) { return static_cast<float>(s) + 0.25f * static_cast<float>(f); }
float RightPressure(int32_t s, int32_t f) { return 1000.0f - static_cast<float>(s) - 0.5f * static_cast<float>(f); }

TEST(InsoleOutputReaders, CombinedAndSingleFilesOfOneRecordingReadAlike) {
  const std::string combined = kw::test::CombinedInsoleText(99, 99, 30, 50, LeftPressure, RightPressure);
  InsoleRecording fromCombined;
  std::string error;
  ASSERT_TRUE(kw::importers::ReadCombinedInsoleText(combined, fromCombined, error)) << error;
  EXPECT_EQ(fromCombined.rate, 50);
  EXPECT_EQ(fromCombined.left.sensors, 99);
  EXPECT_EQ(fromCombined.left.frames, 30);
  EXPECT_EQ(fromCombined.left.At(98, 29), LeftPressure(98, 29));
  EXPECT_EQ(fromCombined.right.At(0, 0), RightPressure(0, 0));

  InsoleRecording fromSingles;
  int32_t leftRate = 0, rightRate = 0;
  std::vector<std::string> warnings;
  ASSERT_TRUE(
      kw::importers::ReadSingleInsoleText(kw::test::SingleInsoleText("left", 99, 30, 50, LeftPressure),
                                          fromSingles.left, leftRate, warnings, error))
      << error;
  ASSERT_TRUE(
      kw::importers::ReadSingleInsoleText(kw::test::SingleInsoleText("right", 99, 30, 50, RightPressure),
                                          fromSingles.right, rightRate, warnings, error))
      << error;
  EXPECT_EQ(leftRate, 50);
  EXPECT_EQ(rightRate, 50);
  EXPECT_EQ(fromSingles.left, fromCombined.left);
  EXPECT_EQ(fromSingles.right, fromCombined.right);

  // CR LF line ends read the same.
  std::string crlf;
  for (char c : combined) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  InsoleRecording fromCrlf;
  ASSERT_TRUE(kw::importers::ReadCombinedInsoleText(crlf, fromCrlf, error)) << error;
  EXPECT_EQ(fromCrlf.left, fromCombined.left);
  EXPECT_EQ(fromCrlf.right, fromCombined.right);
}

TEST(InsoleOutputReaders, RowsTheFileDoesNotFillStayMissing) {
  // The rate rounds to the nearest integer; a row without its trailing tab loses its last value
  // with the next row's time, and a short last row leaves the rest missing.
  std::string text = kw::test::InsoleTotalTimesLine(0.0302, 1.0 / 99.6) + kw::test::InsoleHeaderLine("left", 2) +
                     kw::test::InsoleHeaderLine("right", 1) + "x\ntime[secs]\nunits\n";
  text += "0\t1\t2\t3\n0.01\t4\t5\t6\t\n0.02\t7\t\n";
  InsoleRecording recording;
  std::string error;
  ASSERT_TRUE(kw::importers::ReadCombinedInsoleText(text, recording, error)) << error;
  EXPECT_EQ(recording.rate, 100);
  ASSERT_EQ(recording.left.frames, 3);  // 0.0302 s over 0.01004 s, truncated
  EXPECT_EQ(recording.left.At(0, 0), 1.0f);
  EXPECT_EQ(recording.left.At(1, 0), 2.0f);
  EXPECT_EQ(recording.right.At(0, 0), kInsoleMissing);
  EXPECT_EQ(recording.left.At(0, 1), 4.0f);
  EXPECT_EQ(recording.right.At(0, 1), 6.0f);
  EXPECT_EQ(recording.left.At(0, 2), 7.0f);
  EXPECT_EQ(recording.left.At(1, 2), kInsoleMissing);
  EXPECT_EQ(recording.right.At(0, 2), kInsoleMissing);

  // A one-insole file passes over an empty field after a row's time (in a row of more fields than
  // its time and pressures) and blank lines; a row short of pressures lacks its last ones. The line
  // after the insole line is dropped even when it is the "total times" line.
  InsolePressures side;
  int32_t rate = 0;
  std::vector<std::string> warnings;
  const std::string single = kw::test::InsoleTotalTimesLine(0.025, 0.01) + kw::test::InsoleHeaderLine("right", 2) +
                             "dropped\ntime[secs]\n0\t\t5\t6\n\n\t\n0.01\t7\n";
  ASSERT_TRUE(kw::importers::ReadSingleInsoleText(single, side, rate, warnings, error)) << error;
  ASSERT_EQ(side.frames, 2);
  EXPECT_EQ(side.At(0, 0), 5.0f);
  EXPECT_EQ(side.At(1, 0), 6.0f);
  EXPECT_EQ(side.At(0, 1), 7.0f);
  EXPECT_EQ(side.At(1, 1), kInsoleMissing);
  const std::string late = kw::test::InsoleHeaderLine("right", 2) + kw::test::InsoleTotalTimesLine(0.02, 0.01) +
                           "time[secs]\n0\t1\t2\n0.01\t1\t2\n";
  EXPECT_FALSE(kw::importers::ReadSingleInsoleText(late, side, rate, warnings, error));
}

// A total time that is a whole number of sample intervals gives that many frames, though the binary
// quotient lies just below it (0.29 / 0.01 is 28.999999999999996); one between two gives the frames
// it holds whole.
TEST(InsoleOutputReaders, ATotalTimeOfWholeIntervalsGivesThatManyFrames) {
  const struct {
    double total, interval;
    int32_t frames;
  } cases[] = {{0.29, 0.01, 29}, {0.07, 0.01, 7}, {1.13, 0.01, 113}, {0.3, 0.1, 3}, {0.57, 0.01, 57},
               {0.295, 0.01, 29}, {0.0302, 1.0 / 99.6, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.total) + " s at " + std::to_string(c.interval) + " s");
    std::string rows;
    for (int32_t f = 0; f < c.frames + 2; ++f) rows += std::to_string(f) + "\t" + std::to_string(f + 1) + "\t7\t\n";
    const std::string combined = kw::test::InsoleTotalTimesLine(c.total, c.interval) + kw::test::InsoleHeaderLine("left", 1) +
                                 kw::test::InsoleHeaderLine("right", 1) + "x\ntime[secs]\nunits\n" + rows;
    InsoleRecording recording;
    std::string error;
    ASSERT_TRUE(kw::importers::ReadCombinedInsoleText(combined, recording, error)) << error;
    EXPECT_EQ(recording.left.frames, c.frames);
    EXPECT_EQ(recording.left.At(0, c.frames - 1), static_cast<float>(c.frames));  // the last frame's sample
    InsolePressures side;
    int32_t rate = 0;
    std::vector<std::string> warnings;
    const std::string single = kw::test::InsoleTotalTimesLine(c.total, c.interval) +
                               kw::test::InsoleHeaderLine("left", 1) + "dropped\ntime[secs]\n" + rows;
    ASSERT_TRUE(kw::importers::ReadSingleInsoleText(single, side, rate, warnings, error)) << error;
    EXPECT_EQ(side.frames, c.frames);
  }
}

TEST(InsoleOutputReaders, RefusesFilesThatDoNotFit) {
  const std::string rows = "time[secs]\nunits\n0\t1\t2\t\n0.01\t1\t2\t\n";
  auto combined = [&](const std::string& times, int32_t left, int32_t right) {
    return "h\n" + times + kw::test::InsoleHeaderLine("left", left) + kw::test::InsoleHeaderLine("right", right) +
           "x\n" + rows;
  };
  const std::string good = kw::test::InsoleTotalTimesLine(0.02, 0.01);
  struct Case {
    const char* what;
    std::string text;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"the good file", combined(good, 1, 1), nullptr},
      {"short total-time field", combined("total times:0.02\tsample interval [secs]:0.01\n", 1, 1), "too short"},
      {"short interval field", combined("total times [secs]:0.02\tinterval:0.01\n", 1, 1), "too short"},
      {"interval 0", combined(kw::test::InsoleTotalTimesLine(0.02, 0), 1, 1), "not a time above 0"},
      {"negative interval", combined(kw::test::InsoleTotalTimesLine(0.02, -0.01), 1, 1), "not a time above 0"},
      {"interval of 3 s", combined(kw::test::InsoleTotalTimesLine(9, 3), 1, 1), "no sample rate"},
      {"0 left sensors", combined(good, 0, 1), "left insole has 0 sensors"},
      {"120 right sensors", combined(good, 1, 120), "right insole has 120 sensors"},
      {"more frames than lines", combined(kw::test::InsoleTotalTimesLine(10, 0.01), 1, 1), "data lines follow"},
      {"no frames", combined(kw::test::InsoleTotalTimesLine(0.001, 0.01), 1, 1), "gives no frames"},
      {"times after the insole lines",
       kw::test::InsoleHeaderLine("left", 1) + kw::test::InsoleHeaderLine("right", 1) + good + rows, "no \"total times\""},
      {"no right insole line", "h\n" + good + kw::test::InsoleHeaderLine("left", 1) + rows, "lacks"},
      {"empty file", "", "lacks"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InsoleRecording recording;
    std::string error;
    const bool read = kw::importers::ReadCombinedInsoleText(c.text, recording, error);
    EXPECT_EQ(read, c.reason == nullptr) << error;
    if (c.reason != nullptr) EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  InsolePressures side;
  int32_t rate = 0;
  std::vector<std::string> warnings;
  std::string error;
  EXPECT_FALSE(kw::importers::ReadSingleInsoleText("", side, rate, warnings, error));
  EXPECT_FALSE(kw::importers::ReadSingleInsoleText(
      kw::test::InsoleTotalTimesLine(0.02, 0.01) + kw::test::InsoleHeaderLine("left", 100) + "x\n" + rows,
      side, rate, warnings, error));
  EXPECT_NE(error.find("100 sensors"), std::string::npos) << error;
}

// How other programs and transfers leave an insole text: CR LF line ends, a last row without its
// line end, a last row cut by the end of the file inside a number, short of a field (then blanks).
// A cut last row is left out (its frame's samples missing) with a warning that quotes it; a whole
// one without its line end is kept, named in a warning; every other row reads as written.
struct CutVariant {
  const char* what;
  bool crlf;
  size_t cut;  // bytes taken from the number before the last one, the last one taken whole
  const char* after;
  bool whole = false;  // the last row only lacks its line end
};
const CutVariant kCutVariants[] = {
    {"LF", false, 0, nullptr},
    {"CR LF", true, 0, nullptr},
    {"a last row without its line end", false, 0, "", true},
    {"a number cut by the end of the file", false, 1, ""},
    {"CR LF and a number cut by the end of the file", true, 1, ""},
    {"blanks after a cut number", false, 1, "  "},
};

// The text in a variant: CR LF ends, then the end cut (without its last line end and, for a cut
// row, its last number and bytes of the one before).
std::string InVariant(const std::string& text, const CutVariant& v) {
  std::string out;
  for (char c : text) out += c == '\n' && v.crlf ? std::string("\r\n") : std::string(1, c);
  if (v.after == nullptr) return out;
  out.erase(out.find_last_not_of("\r\n\t") + 1);
  if (!v.whole) out.erase(out.find_last_of(" \t") - v.cut);
  return out + v.after;
}

// The warning for the last line of text, the row of what: left out, or kept when whole.
void ExpectCutWarning(const std::string& text, const std::vector<std::string>& warnings, const std::string& what,
                      bool whole) {
  ASSERT_EQ(warnings.size(), 1u);
  const size_t lf = text.rfind('\n');
  std::string row = text.substr(lf + 1);
  row.erase(row.find_last_not_of(" \t") + 1);
  for (char& c : row)
    if (c == '\t' || c == '\r') c = ' ';
  const std::string line = std::to_string(std::count(text.begin(), text.end(), '\n') + 1);
  const std::string start =
      "the file ends inside line " + line + " without a line end, in the row of " + what + " (\"" + row + "\"), which holds ";
  EXPECT_EQ(warnings[0].rfind(start, 0), 0u) << warnings[0];
  EXPECT_TRUE(warnings[0].ends_with(whole ? " and is kept" : " and is left out")) << warnings[0];
}

TEST(InsoleOutputReaders, HostileButValidVariantsKeepEveryWholeRow) {
  constexpr int32_t kFrames = 5;
  const std::string combined = kw::test::CombinedInsoleText(3, 2, kFrames, 50, LeftPressure, RightPressure);
  const std::string single = kw::test::SingleInsoleText("left", 3, kFrames, 50, LeftPressure);
  for (const CutVariant& v : kCutVariants) {
    SCOPED_TRACE(v.what);
    const bool unended = v.after != nullptr;
    const bool cut = unended && !v.whole;
    auto expectSide = [&](const InsolePressures& side, float (*pressure)(int32_t, int32_t)) {
      ASSERT_EQ(side.frames, kFrames);
      for (int32_t f = 0; f < kFrames; ++f)
        for (int32_t s = 0; s < side.sensors; ++s)
          EXPECT_EQ(side.At(s, f), cut && f == kFrames - 1 ? kInsoleMissing : pressure(s, f))
              << s << " " << f;
    };
    InsoleRecording recording;
    std::string error;
    const std::string both = InVariant(combined, v);
    ASSERT_TRUE(kw::importers::ReadCombinedInsoleText(both, recording, error)) << error;
    expectSide(recording.left, LeftPressure);
    expectSide(recording.right, RightPressure);
    if (unended)
      ExpectCutWarning(both, recording.warnings, "frame 5", v.whole);
    else
      EXPECT_TRUE(recording.warnings.empty());

    InsolePressures side;
    int32_t rate = 0;
    std::vector<std::string> warnings;
    const std::string one = InVariant(single, v);
    ASSERT_TRUE(kw::importers::ReadSingleInsoleText(one, side, rate, warnings, error)) << error;
    expectSide(side, LeftPressure);
    if (unended)
      ExpectCutWarning(one, warnings, "frame 5", v.whole);
    else
      EXPECT_TRUE(warnings.empty());
  }
}

TEST(SoleDefinitionReader, HostileButValidVariantsKeepEveryWholeSensor) {
  const std::vector<kw::test::InsoleOutlineSpec> sole = kw::test::GridSole(3);
  std::string tabs = kw::test::SoleDefinitionText(sole);
  std::replace(tabs.begin(), tabs.end(), ' ', '\t');
  for (const std::string& text : {kw::test::SoleDefinitionText(sole), tabs}) {
    for (const CutVariant& v : kCutVariants) {
      SCOPED_TRACE(v.what + std::string(text == tabs ? ", tabs between the numbers" : ""));
      const bool unended = v.after != nullptr;
      const bool cut = unended && !v.whole;
      const std::string file = InVariant(text, v);
      kw::importers::SoleDefinition definition;
      std::string error;
      ASSERT_TRUE(kw::importers::ReadSoleDefinitionText(file, 3, definition, error)) << error;
      EXPECT_EQ(definition.read, cut ? 2 : 3);
      for (size_t i = 0; i < sole.size(); ++i) {
        const bool kept = !cut || i < 2;
        EXPECT_EQ(definition.areas[i], kept ? sole[i].area : 0) << i;
        EXPECT_EQ(definition.sensors[i].CentreX(), kept ? sole[i].centre[0] : 0) << i;
        EXPECT_EQ(definition.sensors[i].CornerX(3), kept ? sole[i].corners[3][0] : 0) << i;
      }
      if (unended)
        ExpectCutWarning(file, definition.warnings, "sensor 3", v.whole);
      else
        EXPECT_TRUE(definition.warnings.empty());
    }
  }
}

TEST(SoleDefinitionReader, StoresThePointsInOutlineOrder) {
  std::vector<kw::test::InsoleOutlineSpec> sole = kw::test::GridSole(3);
  sole[1].corners[2][0] = -7;  // a corner the file gives as its fourth point
  kw::importers::SoleDefinition definition;
  std::string error;
  ASSERT_TRUE(kw::importers::ReadSoleDefinitionText(kw::test::SoleDefinitionText(sole), 3, definition, error)) << error;
  ASSERT_EQ(definition.read, 3);
  for (int32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const auto& spec = sole[static_cast<size_t>(i)];
    const auto& read = definition.sensors[static_cast<size_t>(i)];
    EXPECT_EQ(definition.areas[static_cast<size_t>(i)], spec.area);
    for (int c = 0; c < 4; ++c) {
      EXPECT_EQ(read.CornerX(c), spec.corners[c][0]);
      EXPECT_EQ(read.CornerY(c), spec.corners[c][1]);
    }
    EXPECT_EQ(read.CentreX(), spec.centre[0]);
    EXPECT_EQ(read.CentreY(), spec.centre[1]);
  }
  // The literal layout: y then x, points 3 and 4 swapped.
  ASSERT_TRUE(kw::importers::ReadSoleDefinitionText("42\n1 2 3 4 5 6 7 8 9 10\n", 1, definition, error));
  const std::array<int32_t, 10> stored = {2, 1, 4, 3, 8, 7, 6, 5, 10, 9};
  EXPECT_EQ(definition.sensors[0].values, stored);
  EXPECT_EQ(definition.areas[0], 42);

  // Fewer sensors in the file than asked: the rest stay empty; more: the rest are not read. An
  // empty line makes the next one a coordinate line.
  ASSERT_TRUE(kw::importers::ReadSoleDefinitionText(kw::test::SoleDefinitionText(sole), 5, definition, error));
  EXPECT_EQ(definition.read, 3);
  EXPECT_EQ(definition.areas[4], 0);
  ASSERT_TRUE(kw::importers::ReadSoleDefinitionText("a 5\n\n1 2 3 4 5 6 7 8 9 10\n", 1, definition, error));
  EXPECT_EQ(definition.areas[0], 5);

  EXPECT_FALSE(kw::importers::ReadSoleDefinitionText("42\n1 2 3 4 5 6 7 8 9\n", 1, definition, error));
  EXPECT_NE(error.find("holds 9 integers"), std::string::npos) << error;
  EXPECT_FALSE(kw::importers::ReadSoleDefinitionText("", 1, definition, error));
  EXPECT_NE(error.find("gives no sensor"), std::string::npos) << error;
  EXPECT_FALSE(kw::importers::ReadSoleDefinitionText("42\n1 2 3 4 5 6 7 8 9 10\n", 0, definition, error));
  // An area or a coordinate is a whole integer, not the leading number of a word.
  EXPECT_FALSE(kw::importers::ReadSoleDefinitionText("42abc\n1 2 3 4 5 6 7 8 9 10\n", 1, definition, error));
  EXPECT_NE(error.find("\"42abc\""), std::string::npos) << error;
  EXPECT_FALSE(kw::importers::ReadSoleDefinitionText("42\n1 2 3 4 5x 6 7 8 9 10\n", 1, definition, error));
  EXPECT_NE(error.find("holds 4 integers"), std::string::npos) << error;
  EXPECT_FALSE(kw::importers::ReadSoleDefinitionText("42\n1 2 3 4 5.5 6 7 8 9 10\n", 1, definition, error));
}

TEST(ParotecReader, ReadsEverySensorAtItsFrameNumbers) {
  kw::importers::ParotecRecording recording;
  std::string error;
  ASSERT_TRUE(kw::importers::IsParotecText(kw::test::ParotecText()));
  ASSERT_TRUE(kw::importers::ParseParotecText(kw::test::ParotecText(), recording, error)) << error;
  EXPECT_EQ(recording.rate, 50.0f);
  EXPECT_EQ(recording.frames, 3);
  std::vector<std::string> labels;
  for (const auto& channel : recording.channels) labels.push_back(channel.label);
  const std::vector<std::string> expected = {"PLstatic1", "PL1", "PLstatic2", "PL2", "PLstatic3", "PL3",
                                             "PRstatic1", "PR1", "PRstatic2", "PR2", "PRstatic3", "PR3"};
  EXPECT_EQ(labels, expected);
  EXPECT_EQ(recording.channels[0].samples, (std::vector<float>{5, -999999, -999999}));
  EXPECT_EQ(recording.channels[1].samples, (std::vector<float>{11, -999999, 31}));
  EXPECT_EQ(recording.channels[11].samples, (std::vector<float>{16, -999999, 36}));
  EXPECT_TRUE(recording.warnings.empty());

  ASSERT_TRUE(kw::importers::ParseParotecText(kw::test::ParotecText("Parotec", "99 "), recording, error)) << error;
  EXPECT_EQ(recording.warnings.size(), 1u);
  EXPECT_EQ(recording.channels[11].samples[2], 36.0f);

  EXPECT_FALSE(kw::importers::IsParotecText(kw::test::ParotecText("Pressure")));
  EXPECT_FALSE(kw::importers::ParseParotecText(kw::test::ParotecText("Pressure"), recording, error));
  std::string far = kw::test::ParotecText();
  far += "400\t9\t1 1 1 | 1 1 1 |\n";
  EXPECT_FALSE(kw::importers::ParseParotecText(far, recording, error));
  EXPECT_NE(error.find("far beyond"), std::string::npos) << error;
  std::string noRate = kw::test::ParotecText();
  noRate.replace(noRate.find(" 50\n"), 4, " 0\n");
  EXPECT_FALSE(kw::importers::ParseParotecText(noRate, recording, error));
}

// A data line is placed at its frame number: one before the first frame, or of a frame a line before
// it holds, is passed over in a warning naming it, and the frame keeps the first line's pressures.
TEST(ParotecReader, ALineOfNoFrameOrARepeatedFrameIsPassedOverAndSaid) {
  const struct {
    const char* line;
    const char* warning;
  } cases[] = {{"0\t0.02\t21 22 23 | 24 25 26 |", "line 27 (\"0 0.02 21 22 23 | 24 25 26 |\") gives the frame number 0, before the first frame"},
               {"1\t0.02\t21 22 23 | 24 25 26 |", "line 27 (\"1 0.02 21 22 23 | 24 25 26 |\") gives the frame number of a line before it"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::string text = kw::test::ParotecText();
    text += std::string(c.line) + "\n";
    kw::importers::ParotecRecording recording;
    std::string error;
    ASSERT_TRUE(kw::importers::ParseParotecText(text, recording, error)) << error;
    EXPECT_EQ(recording.channels[1].samples, (std::vector<float>{11, -999999, 31}));
    ASSERT_EQ(recording.warnings.size(), 1u);
    EXPECT_NE(recording.warnings[0].find(std::string("1 line could not be placed and was passed over (") + c.warning),
              std::string::npos)
        << recording.warnings[0];
  }
}

}  // namespace
