/*
 * Compares the SVG text that a graph writes with exact coordinates, colours and font sizes. The
 * fixture stores a five-sample curve and fixes both axes, so positions can be worked out by hand.
 * Templates add a mean curve with its spread band, and the body writes the band first, then the
 * mean path after it. Many checks search for a fragment in the whole body, so whatever else the
 * graph holds must not contain the same fragment.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "graph_fixture.h"
#include "reports/graphs/page_svg.h"

namespace {

class SvgTest : public GraphTest {
 protected:
  SvgTest() {
    File("walk", 5);
    Time("walk", 5, 100.0f);
    Row("walk", "KNEE", SignalTypes::DERIVED, 1, {1, 3, 2, 8, 4}, 100.0f);
    Curve("walk", "KNEE", SignalTypes::DERIVED, 5);
    graph.SetXAxisScale(2, 0.04f, 0.0f);
    graph.SetYAxisScale(2, 10.0f, 0.0f);
    // Colours keep red in the lowest byte, so this value is written as #ff0000.
    graph.traces[0].lineColor = 0x000000FF;
  }
  // Joins the lines with line breaks, so a check can also span two neighbouring elements.
  std::string Body() {
    std::vector<std::string> lines;
    graph.WriteSvg(lines);
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
  }
  static std::shared_ptr<CRow> MeanRow(std::vector<float> values) {
    auto row = std::make_shared<CRow>("", "MEAN", "", SignalTypes::DERIVED, 0);
    // One component per frame makes each value a frame of its own.
    row->componentsStored = row->componentsUsed = 1;
    row->samples = std::move(values);
    return row;
  }
  // A template with a mean of three samples and its spread.
  GraphTrace& MeanTemplate(int32_t fillStyle) {
    GraphTrace entry;
    // The template names the same signals as the fixture's curve.
    entry.x = graph.traces[0].x;
    entry.y = graph.traces[0].y;
    entry.graphMean = entry.graphStdDev = true;
    entry.meanStdDevLineColor = 0x00FF0000;  // blue
    entry.stdDevFillStyle = fillStyle;
    entry.meanX = MeanRow({0.0f, 0.02f, 0.04f});
    // No spread in X keeps the band's edges straight above and below the mean points.
    entry.stdDevX = MeanRow({0.0f, 0.0f, 0.0f});
    entry.meanY = MeanRow({2.0f, 5.0f, 4.0f});
    // The last spread is larger than the axis: 4 - 20 and 4 + 20 both leave 0..10, which exercises
    // the clamping.
    entry.stdDevY = MeanRow({1.0f, 1.0f, 20.0f});
    graph.templates.push_back(entry);
    // The reference points into the vector and becomes invalid when another template makes it
    // grow.
    return graph.templates.back();
  }
  static bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
};

// The whole body of a one-curve graph: axes, ticks, titles (escaped), labels and the curve path.
TEST_F(SvgTest, BodyOfOneCurve) {
  graph.title = "Knee <&> \"flexion\"";
  graph.xLabel = "Time";
  graph.yLabel = "Angle";
  // X runs from 1828 to 9372, so samples are 7544 / 4 = 1886 apart. Y runs from 4872 up to 1056,
  // so the first value, 1 of 10, lands at 4872 - 381.6, rounded to 4490. The entities such as
  // &axis; are used here without a declaration, so the document around this body has to declare
  // them.
  EXPECT_EQ(Body(), R"svg(<line id="x-axis" x1="1828" y1="4872" x2="9372" y2="4872" style="&axis;" />
<line id="x-axis-tic0" x1="1828" y1="4872" x2="1828" y2="4982" style="&axis;" />
<line id="x-axis-tic1" x1="3714" y1="4872" x2="3714" y2="4982" style="&axis;" />
<line id="x-axis-tic2" x1="5600" y1="4872" x2="5600" y2="4982" style="&axis;" />
<line id="x-axis-tic3" x1="7486" y1="4872" x2="7486" y2="4982" style="&axis;" />
<line id="x-axis-tic4" x1="9372" y1="4872" x2="9372" y2="4982" style="&axis;" />
<line id="y-axis" x1="1828" y1="1056" x2="1828" y2="4872" style="&axis;" />
<line id="y-axis-tic0" x1="1828" y1="4872" x2="1718" y2="4872" style="&axis;" />
<line id="y-axis-tic1" x1="1828" y1="3918" x2="1718" y2="3918" style="&axis;" />
<line id="y-axis-tic2" x1="1828" y1="2964" x2="1718" y2="2964" style="&axis;" />
<line id="y-axis-tic3" x1="1828" y1="2010" x2="1718" y2="2010" style="&axis;" />
<line id="y-axis-tic4" x1="1828" y1="1056" x2="1718" y2="1056" style="&axis;" />
<text x="5600" y="5645" font-size="304" text-anchor="middle">Time</text>
<text x="859" y="3065" font-size="304" text-anchor="middle" transform="rotate(-90,859,3065)">Angle</text>
<text x="5600" y="600" font-size="304" text-anchor="middle">Knee &lt;&amp;&gt; &quot;flexion&quot;</text>
<text x="1828" y="5341" font-size="304" text-anchor="middle">0.00</text>
<text x="9372" y="5341" font-size="304" text-anchor="middle">0.04</text>
<text x="5600" y="5341" font-size="182" baseline-shift="super" text-anchor="middle">0.02</text>
<text x="1663" y="4982" font-size="182" text-anchor="end">0.0</text>
<text x="1663" y="1166" font-size="182" text-anchor="end">10.0</text>
<text x="1663" y="3116" font-size="146" baseline-shift="super" text-anchor="end">5.0</text>
<path id="Line" stroke="#ff0000" style="&lines;"   fill="none" d="M 1828 4490 L 3714 3727 L 5600 4109 L 7486 1819 L 9372 3346 " />
)svg");
}

// Band (pattern, tint, polygons, clamped rows), mean path and markers, in the body's order.
TEST_F(SvgTest, BandMeanAndMarkers) {
  MeanTemplate(0);
  graph.templates[0].showPoints = true;
  graph.traces[0].lineStyle = 5;  // the curve itself draws no path
  std::vector<std::string> lines;
  graph.WriteSvg(lines);
  // Stops the test before the fixed indices below, up to 8, could read past the end.
  ASSERT_GE(lines.size(), 9u);
  // The band uses a lighter tint of the blue line: the empty channels rise from 00 to bf and the
  // full one stays ff.
  EXPECT_EQ(lines[0],
            "<pattern id=\"Horizontal\"  x=\"0\" y=\"0\" width=\"115\" height=\"100\" patternUnits=\"userSpaceOnUse\">"
            "<line x1=\"0\" y1=\"0\" x2=\"115\" y2=\"0\" stroke=\"#bfbfff\" stroke-width=\"8\" /></pattern>");
  EXPECT_EQ(lines[1], "<g fill=\"URL(#Horizontal)\" stroke-width=\"0\" >");
  // Samples 1 -> 2 and 2 -> 3; the spread of sample 3 is clamped to the plot.
  EXPECT_EQ(lines[2], "<polygon  points=\"5600 3346 5600 3346 5600 2582 5600 2582\"/>");
  // The corners follow the lower edge forwards and the upper edge back. At the first sample 2 - 1
  // = 1 gives 4490 and 2 + 1 = 3 gives 3727; at the second, 4 and 6 give 3346 and 2582.
  EXPECT_EQ(lines[3], "<polygon points=\"1828 4490 5600 3346 5600 2582 1828 3727\"/>");
  EXPECT_EQ(lines[4], "<polygon points=\"1828 4490 5600 3346 5600 2582 1828 3727\"/>");
  // The limited spread reaches exactly from the bottom of the plot, 4872, to its top, 1056.
  EXPECT_EQ(lines[5], "<polygon  points=\"9372 4872 9372 4872 9372 1056 9372 1056\"/>");
  EXPECT_EQ(lines[8], "</g>");
  const std::string& mean = lines.back();
  // The path and its markers share one line of output. Each marker is a 50-unit square centred on
  // its point, so the first starts at 1828 - 25 = 1803 and 4109 - 25 = 4084.
  EXPECT_EQ(mean,
            "<path id=\"Mean\" stroke=\"#0000ff\" style=\"&lines;\"   fill=\"none\" d=\"M 1828 4109 L 5600 2964 L 9372 3346 \" />"
            "<rect x=\"1803\" y=\"4084\" height=\"50\" width=\"50\" style=\"&lines;\" fill=\"none\" stroke=\"#0000ff\" />"
            "<rect x=\"5575\" y=\"2939\" height=\"50\" width=\"50\" style=\"&lines;\" fill=\"none\" stroke=\"#0000ff\" />"
            "<rect x=\"9347\" y=\"3321\" height=\"50\" width=\"50\" style=\"&lines;\" fill=\"none\" stroke=\"#0000ff\" />");
  for (const std::string& line : lines) EXPECT_FALSE(Has(line, "id=\"Line\""));
}

TEST_F(SvgTest, FillStylesAndDashes) {
  struct Case {
    int32_t fill;
    const char* text;
  } cases[] = {{9, "<g fill=\"#bfbfff\" opacity=\"0.7\"  stroke-width=\"0\" >"},
               {1, "fill=\"URL(#Vertical)\""},
               {7, "fill=\"URL(#Vertical)\""},
               {2, "patternTransform=\"rotate(-15)\""},
               {3, "<pattern id=\"Diagonal-Down\""},
               {4, "<pattern id=\"Vertical-CrossHatch\""},
               {5, "fill=\"URL(#Diagonal-CrossHatch)\""}};
  for (const Case& c : cases) {
    // An earlier template would leave its pattern in the body and could satisfy the search for the
    // next style.
    graph.templates.clear();
    MeanTemplate(c.fill);
    EXPECT_TRUE(Has(Body(), c.text)) << c.fill;
  }
  // The mean path contains the same solid-line fragment as the first dash case, so the template
  // must go or that check could match the mean instead of the curve.
  graph.templates.clear();
  // A solid line has nothing between its style and fill attributes, and the three spaces are part
  // of the match.
  const char* dashes[] = {"style=\"&lines;\"   fill", "stroke-dasharray=\"70 60\"", "stroke-dasharray=\"30 30\"",
                          "stroke-dasharray=\"70 30 30 30\"", "stroke-dasharray=\"70 30 30 30 30 30\""};
  for (int32_t style = 0; style < 5; ++style) {
    graph.traces[0].lineStyle = style;
    EXPECT_TRUE(Has(Body(), dashes[style])) << style;
  }
  graph.traces[0].lineBold = true;
  EXPECT_TRUE(Has(Body(), "style=\"&bold-lines;\""));
}

TEST_F(SvgTest, GapsMakeSubPaths) {
  // The axis now ends at the third sample, so the three visible samples spread to 1828, 5600 and
  // 9372.
  graph.SetXAxisScale(2, 0.02f, 0.0f);  // samples 4 and 5 lie beyond
  // A second copy of the curve shows that the next curve opens its own path element after the cut.
  graph.traces.push_back(graph.traces[0]);
  const std::string body = Body();
  EXPECT_TRUE(Has(body, "d=\"M 1828 4490 L 5600 3727 L 9372 4109 \" />\n<path id=\"Line\""));
  auto* row = g_pDataTable->FindSignal("walk", "KNEE", SignalTypes::DERIVED, 0, "");
  ASSERT_NE(row, nullptr);
  // The row is changed in the table itself. The next body reads the samples again and treats this
  // one as a gap, so the two remaining points each start with their own M.
  row->samples[1] = -999999.0f;
  EXPECT_TRUE(Has(Body(), "d=\"M 1828 4490 M 9372 4109 \""));
}

TEST_F(SvgTest, LabelSizesByLength) {
  struct Case {
    size_t x, y;
    int32_t xSize, ySize;
  } cases[] = {{60, 30, 304, 304}, {61, 31, 182, 213}, {10, 51, 304, 122}};
  // The sizes test both sides of the limits: an X title shrinks from 304 to 182 at 61 characters,
  // a Y title to 213 at 31 and to 122 at 51. The text after the font size tells the two titles
  // apart.
  for (const Case& c : cases) {
    graph.xLabel = std::string(c.x, 'x');
    graph.yLabel = std::string(c.y, 'y');
    const std::string body = Body();
    EXPECT_TRUE(Has(body, "font-size=\"" + std::to_string(c.xSize) + "\" text-anchor=\"middle\">x")) << c.x;
    EXPECT_TRUE(Has(body, "font-size=\"" + std::to_string(c.ySize) + "\" text-anchor=\"middle\" transform")) << c.y;
  }
}

TEST_F(SvgTest, ScientificLabelsBaselineAndNoData) {
  graph.yScientific = true;
  graph.SetYAxisScale(2, 2500.0f, 0.0f);
  std::string body = Body();
  // 2500 splits into 2.5 and the exponent 3, which goes into a raised, smaller span.
  EXPECT_TRUE(Has(body, ">2.5x10<tspan baseline-shift=\"super\" font-size=\"146\">3</tspan></text>"));
  EXPECT_TRUE(Has(body, "text-anchor=\"end\">0.0</text>"));
  // The middle 1250 has the mantissa 1.25, a binary half: printf rounds it to even.
  EXPECT_TRUE(Has(body, ">1.2x10<tspan baseline-shift=\"super\" font-size=\"116\">3</tspan></text>"));
  // A lower limit of 0 puts zero on the X axis itself, so no separate line is drawn.
  EXPECT_FALSE(Has(body, "base-line"));
  graph.yScientific = false;
  graph.SetYAxisScale(2, 10.0f, -1.0f);
  // Zero lies 1/11 of the way up the range -1..10: 4872 - 3816 / 11 is about 4525.
  EXPECT_TRUE(Has(Body(), "<line id=\"base-line\" x1=\"1828\" y1=\"4525\" x2=\"9372\" y2=\"4525\" style=\"&axis;\"/>"));
  // A whole mantissa is printed without decimals.
  EXPECT_EQ(graph.MakeMantissaFormat(2.5f), "%.1f");
  EXPECT_EQ(graph.MakeMantissaFormat(2.0f), "%.0f");

  Graph2D empty;
  empty.rect = {0, 0, 10000, -6000};
  std::vector<std::string> lines;
  empty.WriteSvg(lines);
  // With neither curves nor templates, the message is the last line written.
  EXPECT_TRUE(Has(lines.back(), ">NO DATA</text>"));
}

TEST_F(SvgTest, EmptyRangeGivesNoDivisionByZero) {
  graph.SetYAxisScale(2, 5.0f, 5.0f);
  graph.SetXAxisScale(2, 0.0f, 0.0f);
  const std::string body = Body();
  // A division by an empty range would show up as one of these words among the coordinates.
  EXPECT_FALSE(Has(body, "nan"));
  EXPECT_FALSE(Has(body, "inf"));
  EXPECT_EQ(graph.yMax, 5.0f);  // the widened limits do not stay
}

}  // namespace
