// The report fonts' colour names and size codes, both directions, and the alignment words.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "reports/items/font_colour_names.h"
#include "reports/report_surface.h"

namespace {

using kw::reports::Rgb;
using namespace kw::reports::items;

// Runs tables of texts and values through the colour, size and alignment converters of the report
// fonts, in both directions where there are two. Reading a colour falls back to black for a text
// it can't use, while the command check refuses such a text. The size and alignment readers return
// false on bad text and leave the caller's variable as it was, which the tests show with start
// values of 99 and 7.
TEST(FontColourNames, NamesAndHexTextsBothWays) {
  struct Case {
    const char* text;
    kw::reports::ColorRef colour;
  };
  // Pairs of hex digits are read one by one: in "#1G2233" the first pair stops at G and gives 1,
  // and the other two still count.
  const Case read[] = {
      {"BLACK", Rgb(0, 0, 0)},          {"black", Rgb(0, 0, 0)},          {"light gray", Rgb(192, 192, 192)},
      {"Yellow", Rgb(128, 128, 0)},     {"LIGHT CYAN", Rgb(0, 255, 255)}, {"#FF8000", Rgb(255, 128, 0)},
      {"#0564c8", Rgb(5, 100, 200)},    {"#F", Rgb(0, 0, 0)},             {"Orange", Rgb(0, 0, 0)},
      {"#1G2233", Rgb(1, 0x22, 0x33)},  {"", Rgb(0, 0, 0)},
  };
  for (const Case& c : read) EXPECT_EQ(FontColorFromName(c.text), c.colour) << c.text;
  // A colour with a name is written as that name, the others as upper-case hex, so "#0564c8" comes
  // back as "#0564C8".
  const Case written[] = {
      {"#FF8000", Rgb(255, 128, 0)}, {"#0564C8", Rgb(5, 100, 200)}, {"Gray", Rgb(128, 128, 128)},
      {"Light Purple", Rgb(255, 0, 255)}, {"#000001", Rgb(0, 0, 1)}};
  for (const Case& c : written) {
    EXPECT_EQ(FontColorToName(c.colour), c.text);
    EXPECT_EQ(FontColorFromName(FontColorToName(c.colour)), c.colour) << c.text;
  }
  EXPECT_EQ(FontColorNames().size(), 16u);
  EXPECT_EQ(FontColorNames().front(), "Red");
  // The commands' check takes the names and six hex digits only.
  for (const char* text : {"dark red", "#0564c8", "#FF8000"}) EXPECT_TRUE(IsFontColorText(text)) << text;
  for (const char* text : {"Orange", "#F", "#1G2233", "#FF80001", ""}) EXPECT_FALSE(IsFontColorText(text)) << text;
}

TEST(FontColourNames, OneSizeRuleAndTheAlignments) {
  struct Case {
    const char* text;
    bool accepted;
    int32_t size;
  };
  // Trailing text is accepted after a positive number ("12pt" gives 12) but not after a negative
  // code ("-4x").
  const Case sizes[] = {{"small", true, -1}, {"NORMAL", true, -2}, {"Large", true, -3}, {"huge", true, -4},
                        {"-4", true, -4},    {"12", true, 12},     {"12pt", true, 12},  {"0", false, 99},
                        {"-5", false, 99},   {"-4x", false, 99},   {"big", false, 99},  {"", false, 99}};
  for (const Case& c : sizes) {
    int32_t size = 99;
    EXPECT_EQ(FontSizeFromText(c.text, size), c.accepted) << c.text;
    EXPECT_EQ(size, c.size) << c.text;
  }
  // -4 is written as a number, not as "huge", and still has to read back.
  for (int32_t size : {-1, -2, -3, -4, 12}) {
    int32_t back = 0;
    ASSERT_TRUE(FontSizeFromText(FontSizeParameterText(size), back)) << size;
    EXPECT_EQ(back, size);
  }
  EXPECT_EQ(FontSizeParameterText(-4), "-4");
  EXPECT_EQ(FontSizeParameterText(-2), "NORMAL");

  const std::pair<const char*, int32_t> alignments[] = {{"left", 0}, {"CENTER", 1}, {"Right", 2},
                                                        {"0", 0},    {"1", 1},      {"2", 2}};
  for (const auto& [text, expected] : alignments) {
    int32_t alignment = -1;
    EXPECT_TRUE(FontAlignmentFromText(text, alignment)) << text;
    EXPECT_EQ(alignment, expected) << text;
  }
  int32_t alignment = 7;
  EXPECT_FALSE(FontAlignmentFromText("middle", alignment));
  EXPECT_FALSE(FontAlignmentFromText("3", alignment));
  EXPECT_EQ(alignment, 7);
}

}  // namespace
