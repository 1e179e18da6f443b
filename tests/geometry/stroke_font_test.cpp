/*
 * Checks that glyph records turn into strokes and widths and that strings are drawn from them. The
 * small record text gives exact expected numbers, while the last test reads an installed font and
 * is skipped without it. Glyph codes come from a record's position, not from its shape, so code 34
 * draws an A here. The recording sink keeps the call order and the transformed vertices.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "geometry/stroke_font.h"
#include "support/recording_draw_sink.h"

namespace {

// Records follow the codes from 32 on: the space, '!' (split over two lines as long records are),
// then the shape of 'A' as code 34.
const char kGlyphs[] =
    "  699  1JZ\n"
    "  714  9MWRFRT RRYQZR\n"
    "[SZRY\n"
    "  501  9I[RFJ[ RRFZ[ RMTWT\n";

TEST(StrokeFont, RecordsBecomeGlyphsScaledToACapitalHeightOf100) {
  const CRomanFont font(kGlyphs);
  ASSERT_TRUE(font.HasGlyphs());
  EXPECT_FLOAT_EQ(font.glyphs[32].advanceWidth, CRomanFont::kSpaceAdvance);
  const CRomanCharacter& bang = font.glyphs['!'];
  ASSERT_EQ(bang.strokes.size(), 2u);
  // The second stroke runs on over the record's line break; five points mean the two lines were
  // joined.
  EXPECT_EQ(bang.strokes[1].size(), 5u);
  const CRomanCharacter& a = font.glyphs[34];
  ASSERT_EQ(a.strokes.size(), 3u);
  EXPECT_NEAR(a.strokes[0][0].second, 100.0, 1e-9);  // the apex
  EXPECT_NEAR(a.strokes[0][1].second, 0.0, 1e-9);    // on the baseline
  // The A is 21 units high and 18 wide, so its advance is 18 x 100 / 21, about 85.71.
  EXPECT_NEAR(a.advanceWidth, 18 * 100.0 / 21.0, 1e-4);
  EXPECT_TRUE(font.glyphs[35].strokes.empty());
}

TEST(StrokeFont, StringsAdvanceByWidthPlusFiveAndSkipHighBytes) {
  const CRomanFont font(kGlyphs);
  const float white[3] = {1, 1, 1};
  RecordingDrawSink sink;
  font.DrawString(sink, std::string(" \x01\xC8!"), 1.0f, false, false, white);
  // Space 104.762 + 5, code 1 advances 5, byte 200 is skipped, '!' draws two strips.
  EXPECT_EQ(sink.Count("translate"), 3);
  EXPECT_TRUE(sink.Has("translate 109.762 0 0"));
  // A code without a glyph has width 0 and moves on by the gap of 5 alone.
  EXPECT_TRUE(sink.Has("translate 5 0 0"));
  EXPECT_EQ(sink.Count("begin"), 2);
  EXPECT_EQ(sink.calls.front(), "lighting off");
  EXPECT_EQ(sink.calls[1], "depth off");
  EXPECT_EQ(sink.calls.back(), "depth on");
  EXPECT_NEAR(font.TextWidth(" \x01!"), 104.762 + 5 + 5 + font.glyphs['!'].advanceWidth + 5, 1e-3);

  RecordingDrawSink empty;
  font.DrawString(empty, "", 0.01f, true, true, white);
  // Nothing is drawn, but the state calls are still made in their order.
  EXPECT_EQ(empty.Count("begin"), 0);
  EXPECT_EQ(empty.calls.front(), "lighting off");
  EXPECT_EQ(empty.calls.back(), "depth on");
  EXPECT_EQ(empty.depth(), 0);
}

TEST(StrokeFont, FacingTextLiesInTheScreenPlane) {
  const CRomanFont font(kGlyphs);
  const float white[3] = {1, 1, 1};
  RecordingDrawSink sink;
  sink.Rotate(60, 0, 1, 0);
  sink.Rotate(30, 1, 0, 0);
  sink.Translate(0.5f, 0, -3);
  const std::array<float, 3> origin = sink.Where(0, 0, 0);
  font.DrawString(sink, "\"", 0.01f, true, true, white);
  // Without vertices the loop below would pass without checking anything.
  ASSERT_FALSE(sink.vertices.empty());
  for (const auto& v : sink.vertices) EXPECT_NEAR(v[2], origin[2], 1e-5);
}

TEST(StrokeFont, TheInstalledRomanSimplexGlyphsAreRead) {
  if (!std::filesystem::exists(CRomanFont::kInstalledGlyphs)) GTEST_SKIP() << "hershey-fonts-data is not installed";
  const CRomanFont font;
  ASSERT_TRUE(font.HasGlyphs());
  int strokes = 0;
  for (int code = 33; code < 127; ++code) {
    EXPECT_FALSE(font.glyphs[static_cast<size_t>(code)].strokes.empty()) << code;
    strokes += static_cast<int>(font.glyphs[static_cast<size_t>(code)].strokes.size());
  }
  EXPECT_GT(strokes, 150);
  const CRomanCharacter& i = font.glyphs['I'];
  ASSERT_EQ(i.strokes.size(), 1u);
  EXPECT_NEAR(i.strokes[0][0].second, 100.0, 1e-9);
  EXPECT_NEAR(i.strokes[0][1].second, 0.0, 1e-9);
  double low = 0;
  for (const auto& stroke : font.glyphs['g'].strokes)
    for (const auto& p : stroke) low = std::min(low, p.second);
  // Seven units below the baseline at 100 / 21 per unit make -33.3333.
  EXPECT_NEAR(low, -33.3333, 1e-3);  // the descender
}

}  // namespace
