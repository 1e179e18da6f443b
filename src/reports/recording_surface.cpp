/*
 * Drawing calls append a SurfaceOp to ops instead of painting, each stamped by Make with the pen,
 * brush, font and text colour set at that moment. Setters therefore have to run before the call
 * they should affect, and later changes leave recorded operations alone. Measuring and wrapping
 * all rest on Metrics, which depends on the current font only. The query methods scan ops in
 * drawing order.
 */
#include "reports/recording_surface.h"

#include <algorithm>
#include <cstdlib>

namespace kw::reports {

bool RecordingSurface::SetFont(const ReportFont& font) {
  // A refused font leaves the previous one selected, so later text is measured and recorded with
  // that.
  if (failingFaces.count(font.faceName) != 0) return false;
  font_ = font;
  return true;
}

SurfaceOp RecordingSurface::Make(SurfaceOp::Kind kind) const {
  SurfaceOp op;
  op.kind = kind;
  op.pen = pen_;
  op.brush = brush_;
  op.font = font_;
  op.textColor = textColor_;
  return op;
}

void RecordingSurface::LineTo(int32_t x, int32_t y) {
  SurfaceOp op = Make(SurfaceOp::Kind::kLine);
  op.points = {position_, {x, y}};
  ops.push_back(std::move(op));
  // The end becomes the new position, so successive LineTo calls form a connected path from the
  // last MoveTo.
  position_ = {x, y};
}

void RecordingSurface::Polyline(const std::vector<PagePoint>& points) {
  // An empty list has no last point to take the position from, and records nothing.
  if (points.empty()) return;
  SurfaceOp op = Make(SurfaceOp::Kind::kPolyline);
  op.points = points;
  ops.push_back(std::move(op));
  position_ = points.back();
}

void RecordingSurface::Rectangle(const CRect& rect) {
  SurfaceOp op = Make(SurfaceOp::Kind::kRectangle);
  op.rect = rect;
  ops.push_back(std::move(op));
}

void RecordingSurface::Ellipse(const CRect& rect) {
  SurfaceOp op = Make(SurfaceOp::Kind::kEllipse);
  op.rect = rect;
  ops.push_back(std::move(op));
}

void RecordingSurface::FillRect(const CRect& rect, const ReportBrush& brush) {
  SurfaceOp op = Make(SurfaceOp::Kind::kFillRect);
  op.rect = rect;
  // The given brush replaces the selected one in this record only; brush_ stays as it was.
  op.brush = brush;
  ops.push_back(std::move(op));
}

void RecordingSurface::FillPolygon(const std::vector<PagePoint>& points, const ReportBrush& brush) {
  SurfaceOp op = Make(SurfaceOp::Kind::kFillPolygon);
  op.points = points;
  op.brush = brush;
  ops.push_back(std::move(op));
}

void RecordingSurface::TextOut(int32_t x, int32_t y, const std::string& text) {
  SurfaceOp op = Make(SurfaceOp::Kind::kText);
  op.points = {{x, y}};
  op.text = text;
  op.flags = align_;
  ops.push_back(std::move(op));
}

TextMetrics RecordingSurface::Metrics() const {
  // The sign of the height is ignored. A height of 12 or -12 with width 0 gives ascent 9, descent
  // 3, leading 1 and average width 6; taking the descent as the remainder keeps ascent plus
  // descent equal to the height despite integer division.
  const int32_t size = font_.height == 0 ? 100 : std::abs(font_.height);
  TextMetrics metrics;
  metrics.height = size;
  metrics.ascent = size * 4 / 5;
  metrics.descent = size - metrics.ascent;
  metrics.externalLeading = size / 10;
  metrics.averageCharWidth = font_.width != 0 ? std::abs(font_.width) : std::max(1, size / 2);
  return metrics;
}

TextSize RecordingSurface::TextExtent(const std::string& text) const {
  const TextMetrics metrics = Metrics();
  return {static_cast<int32_t>(text.size()) * metrics.averageCharWidth, metrics.height};
}

std::vector<std::string> RecordingSurface::WrapLines(const std::string& text, int32_t width, uint32_t format) const {
  const int32_t charWidth = Metrics().averageCharWidth;
  // The average width is at least 1, so the division is defined, and a line holds at least one
  // character however narrow the rectangle. A width of 100 with characters of 6 allows 16 per
  // line.
  const size_t perLine = static_cast<size_t>(std::max(1, std::abs(width) / charWidth));
  return WrapTextLines(text, format, [perLine](const std::string& line) { return line.size() <= perLine; });
}

int32_t RecordingSurface::DrawText(const std::string& text, CRect& rect, uint32_t format) {
  const std::vector<std::string> lines = WrapLines(text, rect.right - rect.left, format);
  const TextMetrics metrics = Metrics();
  const int32_t height = static_cast<int32_t>(lines.size()) * metrics.height;
  // With kDtCalcRect the call only measures: it resizes the rectangle and records nothing. The
  // bottom lies below the top by subtraction because y points up. Two lines, the longer of 5
  // characters, at height 12 and width 6 give right = left + 30 and bottom = top - 24.
  if ((format & kDtCalcRect) != 0) {
    size_t longest = 0;
    for (const std::string& line : lines) longest = std::max(longest, line.size());
    rect.right = rect.left + static_cast<int32_t>(longest) * metrics.averageCharWidth;
    rect.bottom = rect.top - height;
    return height;
  }
  SurfaceOp op = Make(SurfaceOp::Kind::kDrawText);
  op.rect = rect;
  // The text is kept whole, not as wrapped lines, so FindText matches the string the caller
  // passed.
  op.text = text;
  op.flags = format;
  ops.push_back(std::move(op));
  return height;
}

void RecordingSurface::DrawImage(const ReportImage& image, const CRect& dest) {
  SurfaceOp op = Make(SurfaceOp::Kind::kImage);
  op.rect = dest;
  // Only the image's dimensions are kept, not its pixels.
  op.imageWidth = image.width;
  op.imageHeight = image.height;
  ops.push_back(std::move(op));
}

std::vector<SurfaceOp> RecordingSurface::Ops(SurfaceOp::Kind kind) const {
  std::vector<SurfaceOp> found;
  for (const SurfaceOp& op : ops) {
    if (op.kind == kind) found.push_back(op);
  }
  return found;
}

std::vector<std::string> RecordingSurface::Texts() const {
  std::vector<std::string> texts;
  for (const SurfaceOp& op : ops) {
    if (op.kind == SurfaceOp::Kind::kText || op.kind == SurfaceOp::Kind::kDrawText) texts.push_back(op.text);
  }
  return texts;
}

// The pointer refers into ops, so a further drawing call may reallocate the vector and leave it
// dangling. Ops returns copies, which do not have this limit. The match is exact and the earliest
// one wins.
const SurfaceOp* RecordingSurface::FindText(const std::string& text) const {
  for (const SurfaceOp& op : ops) {
    if ((op.kind == SurfaceOp::Kind::kText || op.kind == SurfaceOp::Kind::kDrawText) && op.text == text) return &op;
  }
  return nullptr;
}

}  // namespace kw::reports
