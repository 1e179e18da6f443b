// What an item draws on the SVG surface becomes the elements of its group: page units with y down
// from the item's corner, texts at their baselines as the measuring surface measures them (fixed
// metrics here: a font of size s has ascent 4s/5 and characters s/2 wide), pictures as PNG.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reports/svg_surface.h"

using kw::reports::ReportBrush;
using kw::reports::Rgb;
using kw::reports::SvgSurface;

namespace {

std::string Join(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  return all;
}

TEST(SvgSurface, ShapesTextsAndPicturesRelativeToTheItemsCorner) {
  std::vector<std::string> lines;
  SvgSurface svg(lines, {1000, 2000});  // the item's top-left corner is page point (1000, -2000)
  svg.FillRect({1100, -2100, 1500, -2400}, ReportBrush::Solid(Rgb(255, 0, 0)));
  svg.SetPen({kw::reports::kPenDash, 0, Rgb(0, 0, 255)});
  svg.MoveTo(1000, -2000);
  svg.LineTo(2000, -3000);
  kw::reports::ReportFont font;
  font.height = -100;
  font.weight = 700;
  svg.SetFont(font);
  svg.SetTextColor(Rgb(0, 128, 0));
  svg.SetTextAlign(kw::reports::kTaCenter | kw::reports::kTaTop);
  svg.TextOut(1500, -2000, "A & B");
  CRect box{1000, -2000, 1000 + 5 * 50, -4000};  // five characters wide
  svg.SetTextAlign(0);
  EXPECT_EQ(svg.DrawText("one two three", box, kw::reports::kDtWordBreak), 3 * 110);
  svg.DrawImage({1, 1, {0xFF102030u}}, {1000, -2000, 1100, -2100});
  const std::string text = Join(lines);
  EXPECT_NE(text.find("<rect x=\"100\" y=\"100\" width=\"400\" height=\"300\" fill=\"#ff0000\" />"), std::string::npos)
      << text;
  EXPECT_NE(text.find("<line x1=\"0\" y1=\"0\" x2=\"1000\" y2=\"1000\" stroke=\"#0000ff\" stroke-width=\"15\" "
                      "stroke-dasharray=\"270 90\" />"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("<text x=\"500\" y=\"80\" text-anchor=\"middle\" xml:space=\"preserve\" font-family=\"Arial\" "
                      "font-size=\"100\" font-weight=\"bold\" fill=\"#008000\">A &amp; B</text>"),
            std::string::npos)
      << text;
  for (const char* line : {">one</text>", ">two</text>", ">three</text>"}) EXPECT_NE(text.find(line), std::string::npos);
  EXPECT_NE(text.find("y=\"190\" text-anchor=\"start\""), std::string::npos) << text;  // the second line's baseline
  EXPECT_NE(text.find("<image x=\"0\" y=\"0\" width=\"100\" height=\"100\" preserveAspectRatio=\"none\" "
                      "xlink:href=\"data:image/png;base64,iVBORw0KGgo"),
            std::string::npos);
}

}  // namespace
