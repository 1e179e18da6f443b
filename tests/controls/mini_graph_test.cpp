/*
 * Checks how a signal is drawn as a small graph by recording the drawing calls in place of pixels.
 * AddRow fills the table with computed values, Show selects signal and frame range, and a draw
 * call then sends its strokes and texts to a RecordingCanvas, which the tests count or index.
 * Recorded calls pile up, so a test that draws more than once takes a fresh canvas for each
 * drawing. The last test goes through the QPainter canvas into a real image.
 */
#include "controls/mini_graph.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <memory>

#include "data/data_table.h"
#include "data/row.h"

namespace {

using kw::controls::MiniGraphCanvas;

struct Recorded {
  std::string kind;  // fill, line, dotted, gray-line, circle, text
  // The call's numbers in the order they were passed: x, y, width, height for a fill, two points
  // for a line, left, top, right, bottom for a circle. A text uses just the first two.
  int a = 0, b = 0, c = 0, d = 0;
  std::string text;
};

class RecordingCanvas : public MiniGraphCanvas {
 public:
  std::vector<Recorded> calls;
  void FillRect(int x, int y, int w, int h, kw::controls::MiniGraphColour) override { calls.push_back({"fill", x, y, w, h, ""}); }
  void Line(Pen pen, int x0, int y0, int x1, int y1) override {
    // Only the dotted pen is told apart; a line drawn with another pen is recorded as "line".
    calls.push_back({pen == Pen::Dotted ? "dotted" : "line", x0, y0, x1, y1, ""});
  }
  void Ellipse(Pen, int l, int t, int r, int b) override { calls.push_back({"circle", l, t, r, b, ""}); }
  void Text(int x, int y, const std::string& text, Align) override { calls.push_back({"text", x, y, 0, 0, text}); }
  int Count(const std::string& kind) const {
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const Recorded& r) { return r.kind == kind; }));
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const auto& r : calls)
      if (r.kind == "text") out.push_back(r.text);
    return out;
  }
  bool HasText(const std::string& t) const {
    const auto texts = Texts();
    return std::find(texts.begin(), texts.end(), t) != texts.end();
  }
};

const char* kFile = "C:\\data\\walk01.c3d";

class MiniGraphTest : public ::testing::Test {
 protected:
  // value gets the frame, counted from 1, and the component, counted from 0. It is a plain
  // function pointer, so the lambdas passed in cannot capture anything.
  CRow* AddRow(const std::string& name, SignalType type, int components, int frames, float (*value)(int, int)) {
    table.AddFileEntry(kFile);
    auto* row = new CRow(kFile, name, "", type, 0);
    // Target rows store five values per frame, whatever number is used, so value is also called
    // for components 3 and 4.
    row->componentsStored = type == SignalTypes::TARGET ? 5 : components;
    row->componentsUsed = components;
    row->rate = 120.0f;
    for (int f = 1; f <= frames; ++f)
      for (int j = 0; j < row->componentsStored; ++j) row->SetValue(f, j, value(f, j));
    EXPECT_TRUE(table.AddSignal(row));
    return row;
  }
  void Show(const std::string& name, SignalType type, int first, int last) {
    graphs.signalTable = &table;
    graphs.SetSignal(kFile, name, type, false, "", first, last);
  }
  CDataTable table;
  CMiniGraphs graphs;
  RecordingCanvas canvas;
};

TEST_F(MiniGraphTest, MissingSignalLeavesOnlyTheWhiteRectangle) {
  Show("NOPE", SignalTypes::ANALOG, 1, 10);
  graphs.DrawLines(canvas);
  // Stops the test here if nothing was drawn, since the lines below index the first call.
  ASSERT_EQ(canvas.calls.size(), 1u);
  EXPECT_EQ(canvas.calls[0].kind, "fill");
  EXPECT_EQ(canvas.calls[0].c, 238);  // 240 - 2 wide
  EXPECT_EQ(canvas.calls[0].d, 138);
  RecordingCanvas bars;
  graphs.DrawBars(bars);
  EXPECT_EQ(bars.calls.size(), 1u);
}

TEST_F(MiniGraphTest, TargetGetsFourPlotsAndOneComponentUsesTheTopThird) {
  AddRow("LANK", SignalTypes::TARGET, 3, 100, [](int f, int j) { return float(f + j); });
  Show("LANK", SignalTypes::TARGET, 1, 100);
  graphs.DrawLines(canvas);
  // There is one dotted line per plot, so four stand for X, Y, Z and R, and the single-component
  // signal below has one.
  EXPECT_EQ(canvas.Count("dotted"), 4);
  for (const char* name : {"X", "Y", "Z", "R"}) EXPECT_TRUE(canvas.HasText(name)) << name;
  EXPECT_EQ(canvas.Count("circle"), 0);  // 99 frame steps: no circles

  AddRow("EMG1", SignalTypes::ANALOG, 1, 100, [](int f, int) { return float(f); });
  RecordingCanvas one;
  Show("EMG1", SignalTypes::ANALOG, 1, 100);
  graphs.DrawLines(one);
  ASSERT_EQ(one.Count("dotted"), 1);
  // v = (140 - 30) / 3 = 36: the axis runs from top 5 to bottom 31.
  const auto& axis = one.calls[1];
  // The indexes rely on the drawing order: the white fill is call 0 and the axis strokes follow.
  // The first starts at the bottom, y 31, and the second ends at the top, y 5.
  EXPECT_EQ(axis.kind, "line");
  EXPECT_EQ(axis.b, 31);
  EXPECT_EQ(one.calls[2].d, 5);
  EXPECT_TRUE(one.HasText("walk01.c3d"));
  // HasText compares whole strings, so the two spaces after ORIGINAL matter. The title of the bar
  // plot has one there.
  EXPECT_TRUE(one.HasText("ANALOG :: ORIGINAL  :: EMG1 @ 120.0 Hz"));
}

TEST_F(MiniGraphTest, CirclesOnlyBelowFiftyFrameSteps) {
  AddRow("A", SignalTypes::ANALOG, 1, 200, [](int f, int) { return std::sin(f * 0.1f); });
  struct Case { int last; int circles; };
  // One circle is drawn per frame step while there are fewer than 50 steps. Frames 1 to 50 make 49
  // steps and 49 circles, frames 1 to 51 make 50 steps and none.
  for (const Case c : {Case{50, 49}, Case{51, 0}, Case{10, 9}}) {
    RecordingCanvas rec;
    Show("A", SignalTypes::ANALOG, 1, c.last);
    graphs.DrawLines(rec);
    EXPECT_EQ(rec.Count("circle"), c.circles) << c.last;
  }
}

TEST_F(MiniGraphTest, AllMissingComponentDrawsRangeMinusOneToOneAndNoCurve) {
  // With every value missing there is no minimum or maximum to scale by, so the axis falls back to
  // -1 to 1.
  AddRow("GAP", SignalTypes::ANALOG, 1, 20, [](int, int) { return kw::data::kMissing; });
  Show("GAP", SignalTypes::ANALOG, 1, 20);
  graphs.DrawLines(canvas);
  // The leading space is part of the label and makes it as wide as "-1.00".
  EXPECT_TRUE(canvas.HasText(" 1.00"));
  EXPECT_TRUE(canvas.HasText("-1.00"));
  EXPECT_EQ(canvas.Count("line"), 2);  // the two axis strokes only
}

TEST_F(MiniGraphTest, LongFileNamesShowTheFullPathInTheLinePlot) {
  AddRow("A", SignalTypes::ANALOG, 1, 20, [](int f, int) { return float(f); });
  Show("A", SignalTypes::ANALOG, 1, 20);
  // The flag is off unless set: the target test gets "walk01.c3d" for the same path.
  graphs.longFileNames = true;
  graphs.DrawLines(canvas);
  EXPECT_TRUE(canvas.HasText(kFile));
}

TEST_F(MiniGraphTest, PositiveMetricBarsStartAtTheZeroLineAndShowTheFullPath) {
  AddRow("STEP", SignalTypes::METRIC, 1, 3, [](int f, int) { return float(f); });
  Show("STEP", SignalTypes::METRIC, 1, 3);
  // Draw chooses the kind of plot itself, and a metric signal gets bars. Their heading has the
  // full path even though longFileNames is not set here.
  graphs.Draw(canvas);
  EXPECT_TRUE(canvas.HasText(kFile));
  EXPECT_TRUE(canvas.HasText("METRIC :: ORIGINAL :: STEP @ 120.0 Hz"));
  EXPECT_TRUE(canvas.HasText(" 0.00"));
  EXPECT_TRUE(canvas.HasText("X"));
  // Every bar's outline starts on the zero line, the plot's bottom (31).
  int bars = 0;
  for (size_t i = 0; i < canvas.calls.size(); ++i) {
    const auto& r = canvas.calls[i];
    // Counts upright strokes that start at y 31 and end higher up, which means a smaller y. The
    // vertical axis at x 55 is left out. The values 1, 2 and 3 give one such stroke each.
    if (r.kind == "line" && r.a == r.c && r.a != 55 && r.b == 31 && r.d < 31) ++bars;
  }
  EXPECT_EQ(bars, 3);
}

TEST_F(MiniGraphTest, OneFrameLinePlotDrawsWithoutDividingByZero) {
  // First and last frame are the same and so are the smallest and largest value, so neither span
  // can serve as a divisor. The value range is widened by 1 on both sides: 2.5 gives 1.50 and
  // 3.50.
  AddRow("ONE", SignalTypes::ANALOG, 1, 1, [](int, int) { return 2.5f; });
  Show("ONE", SignalTypes::ANALOG, 1, 1);
  graphs.DrawLines(canvas);
  EXPECT_TRUE(canvas.HasText(" 3.50"));
  EXPECT_TRUE(canvas.HasText(" 1.50"));
  for (const auto& r : canvas.calls) {
    if (r.kind == "dotted") {
      // With no frame span to spread over, the dotted line stays at the left edge of the plot.
      EXPECT_EQ(r.a, 55);
    }
  }
  RecordingCanvas bars;
  // The last frame lies before the first, so there is nothing to plot, yet drawing must still get
  // through and make at least one call.
  graphs.SetSignal(kFile, "ONE", SignalTypes::ANALOG, false, "", 2, 1);  // empty range
  graphs.DrawBars(bars);
  EXPECT_GE(bars.calls.size(), 1u);
}

TEST_F(MiniGraphTest, PaintsIntoAnImage) {
  AddRow("A", SignalTypes::TARGET, 3, 30, [](int f, int j) { return float(f * (j + 1)); });
  Show("A", SignalTypes::TARGET, 1, 30);
  QImage image(240, 140, QImage::Format_RGB32);
  image.fill(Qt::blue);
  {
    // The inner block ends the painter before the pixels are read below.
    QPainter painter(&image);
    auto qtCanvas = kw::controls::MakePainterCanvas(painter);
    graphs.DrawLines(*qtCanvas);
  }
  // The image starts out blue, so white here shows that the background was filled.
  EXPECT_EQ(image.pixelColor(120, 2), QColor(Qt::white));
  EXPECT_EQ(image.pixelColor(55, 20), QColor(Qt::black));  // the vertical axis
}

}  // namespace
