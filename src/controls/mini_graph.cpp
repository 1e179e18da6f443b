/*
 * Draws the components of one signal as small graphs stacked in a column, as bars for a metric and
 * as lines for other types. SetSignal only stores the choice; the row is looked up again at each
 * Draw, so a signal that is not found leaves just the white background. Both drawing paths begin
 * with BeginDrawing, which clears the area and computes the layout they share. They draw through
 * the canvas interface, which PainterCanvas carries out with a QPainter. The widget must have
 * passed on its size before painting, as the layout is derived from it.
 */
#include "controls/mini_graph.h"

#include <QFont>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "data/data_table.h"
#include "data/row.h"

using kw::controls::MiniGraphCanvas;
using kw::controls::MiniGraphColour;

namespace {

constexpr int kAxisX = 55;
constexpr int kLabelX = 10;
constexpr int kNameX = 31;

// NaN needs its own test because it compares unequal to everything, the missing marker included.
bool IsValid(float value) { return value != kw::data::kMissing && !std::isnan(value); }

// Sample of component j at frame f; missing outside the samples.
float Sample(const CRow& row, int frame, int component) {
  // Frames count from 1 and the components of a frame lie side by side: with a stride of 4, frame
  // 3 and component 1 give index 2 * 4 + 1 = 9. The component must be below the stride, or the
  // index runs into the next frame. The product is formed in long long so that it cannot overflow
  // an int.
  const int stride = row.componentsStored;
  if (stride <= 0 || frame < 1) return kw::data::kMissing;
  const long long index = static_cast<long long>(frame - 1) * stride + component;
  if (index < 0 || index >= static_cast<long long>(row.samples.size())) return kw::data::kMissing;
  return row.samples[static_cast<size_t>(index)];
}

std::string FormatValue(float value) {
  char text[64];
  std::snprintf(text, sizeof text, "%5.2f", static_cast<double>(value));
  return text;
}

std::string FileNameOnly(const std::string& path) {
  // Both separators are accepted, so paths written on either kind of system are cut. A text
  // without one is returned whole.
  const auto slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

int Truncate(double value) { return static_cast<int>(value); }

// The time axis along the slot's bottom, the value axis, and the value range beside it.
void DrawAxes(MiniGraphCanvas& canvas, int width, int top, int bottom, float minimum, float maximum) {
  canvas.Line(MiniGraphCanvas::Pen::Black, width, bottom, kAxisX, bottom);
  canvas.Line(MiniGraphCanvas::Pen::Black, kAxisX, bottom, kAxisX, top);
  canvas.Text(kLabelX, top, FormatValue(maximum), MiniGraphCanvas::Align::Left);
  // Text takes the upper edge of the line, so the minimum is raised by 12 pixels, the font's pixel
  // size, to stand above the axis instead of below it.
  canvas.Text(kLabelX, bottom - 12, FormatValue(minimum), MiniGraphCanvas::Align::Left);
}

}  // namespace

// Vertical division of the drawing area into one slot per component. With a slot height of 100,
// slot 0 runs from 5 to 95 and slot 1 from 105 to 195, which leaves 10 pixels between neighbours.
struct CMiniGraphs::Layout {
  int components = 0;  // 0 when the signal was not found
  int slotHeight = 0;
  int titleHeight = 0;
  int Top(int j) const { return slotHeight * j + 5; }
  int Bottom(int j) const { return slotHeight * (j + 1) - 5; }
};

void CMiniGraphs::SetSignal(const std::string& fileName, const std::string& name, SignalType type,
                            bool processedFlag, const std::string& folderText, int first, int last) {
  file = fileName;
  signalName = name;
  signalType = type;
  processed = processedFlag;
  folder = folderText;
  firstFrame = first;
  lastFrame = last;
}

const CRow* CMiniGraphs::FindRow() const {
  // A table set on the object takes precedence over the global one; with neither, nothing is
  // found.
  CDataTable* table = signalTable ? signalTable : g_pDataTable;
  if (!table) return nullptr;
  return table->FindSignal(file, signalName, signalType, processed, folder);
}

CMiniGraphs::Layout CMiniGraphs::BeginDrawing(MiniGraphCanvas& canvas, const CRow*& row) const {
  canvas.FillRect(1, 1, width - 2, height - 2, MiniGraphColour{255, 255, 255});
  Layout layout;
  layout.titleHeight = signalType != 0 ? 30 : 0;
  row = FindRow();
  if (!row) return layout;
  layout.components = row->type == SignalTypes::TARGET ? 4 : std::clamp(row->componentsUsed, 0, 3);
  // Dividing by at least 3 keeps one or two components from being stretched over the whole area
  // and rules out a division by zero. A height of 330 with a title gives slots of 100 for up to
  // three components and 75 for four.
  layout.slotHeight = (height - layout.titleHeight) / std::max(layout.components, 3);
  return layout;
}

std::string CMiniGraphs::TitleSecondLine(const CRow& row, const char* format) const {
  const std::string folderName = !processed ? "ORIGINAL" : folder.empty() ? "PROCESSED" : folder;
  const std::string typeName = SignalTypeName(signalType);
  // The first call only measures. The format must take three strings and a double in this order,
  // as both calls pass the same arguments. A failed measurement returns a negative size, which
  // becomes an empty text.
  const int size = std::snprintf(nullptr, 0, format, typeName.c_str(), folderName.c_str(), signalName.c_str(),
                                 static_cast<double>(row.rate));
  std::string text(static_cast<size_t>(std::max(size, 0)), '\0');
  std::snprintf(text.data(), text.size() + 1, format, typeName.c_str(), folderName.c_str(), signalName.c_str(),
                static_cast<double>(row.rate));
  return text;
}

void CMiniGraphs::Draw(MiniGraphCanvas& canvas) const {
  if (signalType == SignalTypes::METRIC)
    DrawBars(canvas);
  else
    DrawLines(canvas);
}

void CMiniGraphs::DrawLines(MiniGraphCanvas& canvas) const {
  using Pen = MiniGraphCanvas::Pen;
  const CRow* row = nullptr;
  const Layout layout = BeginDrawing(canvas, row);
  if (!row) return;
  // A single frame has no horizontal extent: its point sits on the axis.
  const double xscale = static_cast<double>(width - kAxisX) / std::max(lastFrame - firstFrame, 1);
  // Sample points are circled only when the range is short, with the last frame less than 50 after
  // the first.
  const bool circles = lastFrame - firstFrame < 50;
  for (int j = 0; j < layout.components; ++j) {
    const int top = layout.Top(j);
    const int bottom = layout.Bottom(j);
    float minimum = 0.0f, maximum = 0.0f;
    // The first valid value sets both limits, so the initial zeros do not widen the range. Without
    // a valid value both stay 0.
    bool any = false;
    for (int f = firstFrame; f <= lastFrame; ++f) {
      const float value = Sample(*row, f, j);
      if (!IsValid(value)) continue;
      if (!any || value < minimum) minimum = value;
      if (!any || value > maximum) maximum = value;
      any = true;
    }
    // A constant signal would make the scale divide by zero. A constant 5 gets the range 4 to 6
    // and runs through the middle of its slot.
    if (minimum == maximum) {
      minimum -= 1.0f;
      maximum += 1.0f;
    }
    DrawAxes(canvas, width, top, bottom, minimum, maximum);
    const double yscale = static_cast<double>(bottom - top) / (static_cast<double>(maximum) - minimum);
    const int middle = (firstFrame + lastFrame) / 2;
    const int xMiddle = Truncate((middle - firstFrame) * xscale + kAxisX);
    canvas.Line(Pen::Dotted, xMiddle, bottom, xMiddle, top);
    canvas.Text(kNameX, bottom - (layout.slotHeight + 2) / 2, row->GetComponentName(j),
                MiniGraphCanvas::Align::Centre);
    bool penDown = false;
    int lastX = 0, lastY = 0;
    for (int f = firstFrame; f <= lastFrame; ++f) {
      const float value = Sample(*row, f, j);
      if (!IsValid(value)) {
        // A missing sample lifts the pen, so no line bridges the gap; the next valid sample only
        // sets a new starting point.
        penDown = false;
        continue;
      }
      const int x = Truncate((f - firstFrame) * xscale + kAxisX);
      // Pixel rows grow downwards, so the value is subtracted from the bottom. With a slot from 5
      // to 95 and the range 4 to 6, the scale is 45 and the value 5 lands at 95 - 45 = 50.
      const int y = Truncate(bottom - (value - minimum) * yscale);
      if (penDown) {
        canvas.Line(Pen::Black, lastX, lastY, x, y);
        if (circles) canvas.Ellipse(Pen::Gray, x - 2, y - 2, x + 2, y + 2);
      }
      penDown = true;
      lastX = x;
      lastY = y;
    }
  }
  if (signalType == 0) return;
  const int y0 = layout.Bottom(layout.components - 1) + 7;
  canvas.Text(kLabelX, y0, longFileNames ? file : FileNameOnly(file), MiniGraphCanvas::Align::Left);
  canvas.Text(kLabelX, y0 + 15, TitleSecondLine(*row, "%s :: %s  :: %s @ %.1f Hz"), MiniGraphCanvas::Align::Left);
}

void CMiniGraphs::DrawBars(MiniGraphCanvas& canvas) const {
  using Pen = MiniGraphCanvas::Pen;
  const CRow* row = nullptr;
  const Layout layout = BeginDrawing(canvas, row);
  if (!row) return;
  if (signalType != 0) {
    const int y0 = height - layout.titleHeight + 2;
    canvas.Text(kLabelX, y0, file, MiniGraphCanvas::Align::Left);
    canvas.Text(kLabelX, y0 + 15, TitleSecondLine(*row, "%s :: %s :: %s @ %.1f Hz"), MiniGraphCanvas::Align::Left);
  }
  // Here a frame fills a column instead of marking a point, hence the + 1. Frames 1 to 4 in a
  // width of 255 get (255 - 55) / 4 = 50 pixels each.
  const double xscale = static_cast<double>(width - kAxisX) / std::max(lastFrame - firstFrame + 1, 1);
  static const char* const kLabels[] = {"X", "Y", "Z", "Residual"};
  for (int j = 0; j < layout.components; ++j) {
    const int top = layout.Top(j);
    const int bottom = layout.Bottom(j);
    float minimum = row->GetComponentMinimum(j);
    float maximum = row->GetComponentMaximum(j);
    // Bars start at zero, so the range is extended to contain it: 2 to 8 becomes 0 to 8, and -6 to
    // -1 becomes -6 to 0.
    if (minimum > 0.0f)
      minimum = 0.0f;
    else if (maximum < 0.0f)
      maximum = 0.0f;
    // After that step equal limits mean that both are 0; the small margin keeps the scale finite.
    if (minimum == maximum) {
      minimum -= 0.01f;
      maximum += 0.01f;
    }
    DrawAxes(canvas, width, top, bottom, minimum, maximum);
    canvas.Text(kNameX, bottom - (layout.slotHeight + 2) / 2, kLabels[j],
                j == 3 ? MiniGraphCanvas::Align::Centre : MiniGraphCanvas::Align::Left);
    const double yscale = static_cast<double>(bottom - top) / (static_cast<double>(maximum) - minimum);
    // Pixel row of the value zero, from which bars rise or hang.
    const int z = Truncate(bottom - (0.0 - minimum) * yscale);
    for (int f = firstFrame; f <= lastFrame; ++f) {
      const float value = Sample(*row, f, j);
      if (!IsValid(value)) continue;
      const int p = f - firstFrame;
      const int x0 = Truncate(p * xscale + kAxisX);
      // The column ends one pixel before the next begins. With 50 pixels per frame the first spans
      // 55 to 104, its bar has sides at 59 and 100, and the grey fill covers 60 to 99 between
      // them.
      const int x1 = Truncate((p + 1) * xscale + kAxisX) - 1;
      const int y = Truncate(bottom - (value - minimum) * yscale);
      canvas.Line(Pen::Black, x0 + 4, z, x0 + 4, y);
      canvas.Line(Pen::Black, x0 + 4, y, x1 - 4, y);
      canvas.Line(Pen::Black, x1 - 4, y, x1 - 4, z);
      canvas.FillRect(x0 + 5, y + 1, x1 - x0 - 9, z - y - 1, MiniGraphColour{172, 172, 172});
    }
  }
}

namespace kw::controls {
namespace {

// Carries out the canvas calls with a QPainter. It holds only a reference, so the painter must
// outlive it, and it changes the painter's font, pen and brush without restoring them.
class PainterCanvas : public MiniGraphCanvas {
 public:
  explicit PainterCanvas(QPainter& painter) : painter_(painter) {
    QFont font("Letter Gothic MT");
    font.setPixelSize(12);
    font.setWeight(QFont::Normal);
    painter_.setFont(font);
  }
  void FillRect(int x, int y, int w, int h, MiniGraphColour c) override {
    // A bar below zero can arrive with a negative height, because its value edge lies under the
    // zero row; normalized() turns it into a proper rectangle.
    painter_.fillRect(QRect(x, y, w, h).normalized(), QColor(c.red, c.green, c.blue));
  }
  void Line(Pen pen, int x0, int y0, int x1, int y1) override {
    painter_.setPen(MakePen(pen));
    painter_.drawLine(x0, y0, x1, y1);
  }
  void Ellipse(Pen pen, int left, int top, int right, int bottom) override {
    painter_.setPen(MakePen(pen));
    painter_.setBrush(Qt::NoBrush);
    // A QRect built from two points includes both corners, so a circle from x - 2 to x + 2 is
    // given a box 5 pixels wide.
    painter_.drawEllipse(QRect(QPoint(left, top), QPoint(right, bottom)));
  }
  void Text(int x, int y, const std::string& text, Align align) override {
    painter_.setPen(Qt::black);
    const QString s = QString::fromStdString(text);
    const int textWidth = painter_.fontMetrics().horizontalAdvance(s);
    // Centring is horizontal only; y is the upper edge of the text for either alignment.
    const int left = align == Align::Centre ? x - textWidth / 2 : x;
    painter_.drawText(QRect(left, y, textWidth + 1, painter_.fontMetrics().height()), Qt::AlignLeft | Qt::AlignTop, s);
  }

 private:
  static QPen MakePen(Pen pen) {
    switch (pen) {
      case Pen::Gray: return QPen(QColor(80, 80, 80), 1, Qt::SolidLine);
      case Pen::Dotted: return QPen(Qt::black, 1, Qt::DotLine);
      case Pen::Black: break;
    }
    return QPen(Qt::black, 1, Qt::SolidLine);
  }
  QPainter& painter_;
};

}  // namespace

std::unique_ptr<MiniGraphCanvas> MakePainterCanvas(QPainter& painter) {
  return std::make_unique<PainterCanvas>(painter);
}

MiniGraphWidget::MiniGraphWidget(QWidget* parent) : QWidget(parent) {
  setObjectName("CMiniGraphs");
  setMinimumSize(120, 80);
}

void MiniGraphWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Declared after the painter, the canvas is destroyed before it, as its reference requires.
  auto canvas = MakePainterCanvas(painter);
  graphs.Draw(*canvas);
}

// Draw works with the sizes stored in graphs, not with the widget's own, so they must be copied
// here for the next paint to fit.
void MiniGraphWidget::resizeEvent(QResizeEvent* event) {
  graphs.width = width();
  graphs.height = height();
  QWidget::resizeEvent(event);
}

}  // namespace kw::controls
