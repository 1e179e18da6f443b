// Small previews of one signal: stacked line plots (DrawLines) or bar plots (DrawBars), one per
// component, drawn into an abstract canvas so the layout is testable without a window.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <QWidget>

#include "data/signal_types.h"

class CDataTable;
class CRow;
class QPainter;

namespace kw::controls {

struct MiniGraphColour {
  int red = 0, green = 0, blue = 0;
  bool operator==(const MiniGraphColour&) const = default;
};

// What the mini graphs draw with. Coordinates are whole pixels of the drawing area.
class MiniGraphCanvas {
 public:
  enum class Pen { Black, Gray, Dotted };
  enum class Align { Left, Centre };
  virtual ~MiniGraphCanvas() = default;
  virtual void FillRect(int x, int y, int width, int height, MiniGraphColour colour) = 0;
  virtual void Line(Pen pen, int x0, int y0, int x1, int y1) = 0;
  // Ellipse inside the bounding box.
  virtual void Ellipse(Pen pen, int left, int top, int right, int bottom) = 0;
  // Black text whose top-left (Left) or top-centre (Centre) is at (x, y).
  virtual void Text(int x, int y, const std::string& text, Align align) = 0;
};

// A canvas over a QPainter: the pens and the 12-pixel font of the previews.
std::unique_ptr<MiniGraphCanvas> MakePainterCanvas(QPainter& painter);

}  // namespace kw::controls

class CMiniGraphs {
 public:
  CMiniGraphs() = default;
  virtual ~CMiniGraphs() = default;

  void SetSignal(const std::string& file, const std::string& signalName, SignalType type, bool processed,
                 const std::string& folder, int firstFrame, int lastFrame);
  void DrawLines(kw::controls::MiniGraphCanvas& canvas) const;
  void DrawBars(kw::controls::MiniGraphCanvas& canvas) const;
  // DrawBars for METRIC signals, DrawLines for every other type.
  void Draw(kw::controls::MiniGraphCanvas& canvas) const;

  int redrawPending = 0;
  std::string file;
  std::string signalName;
  SignalType signalType = 0;
  bool processed = false;
  std::string folder;
  int firstFrame = 0;
  int lastFrame = 0;
  int windowTop = 0;
  int windowLeft = 0;
  int height = 140;
  int width = 240;

  // The signal table searched; null means the process-wide one.
  CDataTable* signalTable = nullptr;
  // The Long Filenames view setting: the line plot's title shows the full path when set.
  bool longFileNames = false;

 private:
  struct Layout;
  const CRow* FindRow() const;
  Layout BeginDrawing(kw::controls::MiniGraphCanvas& canvas, const CRow*& row) const;
  std::string TitleSecondLine(const CRow& row, const char* format) const;
};

namespace kw::controls {

// A widget that shows one CMiniGraphs over its whole client area.
class MiniGraphWidget : public QWidget {
 public:
  explicit MiniGraphWidget(QWidget* parent = nullptr);
  CMiniGraphs graphs;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
};

}  // namespace kw::controls
