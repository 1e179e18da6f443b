// A ReportSurface that records every drawing call with the state it was drawn in, for tests of
// the page, item and graph drawing in page units. Its text metrics are fixed so that layouts are
// exact: for a font of size s = |height| (100 when the height is 0) the cell height is s, the
// ascent 4s/5, the descent the rest, the external leading s/10 and the average character width
// the font's width or else s/2 (at least 1); a text is as wide as its characters times that width.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "reports/report_surface.h"

namespace kw::reports {

struct SurfaceOp {
  enum class Kind { kLine, kPolyline, kRectangle, kEllipse, kFillRect, kFillPolygon, kText, kDrawText, kImage };
  Kind kind = Kind::kLine;
  ReportPen pen;
  ReportBrush brush;  // the fill of areas: the selected brush, or the one given to a fill
  ReportFont font;
  ColorRef textColor = 0;
  uint32_t flags = 0;  // text alignment of kText, format of kDrawText
  std::vector<PagePoint> points;  // kLine: from and to; kPolyline, kFillPolygon: every point; kText: the anchor
  CRect rect;
  std::string text;
  int32_t imageWidth = 0;
  int32_t imageHeight = 0;
};

class RecordingSurface : public ReportSurface {
 public:
  explicit RecordingSurface(double unitsPerPixel = 1.0) : unitsPerPixel_(unitsPerPixel) {}

  void SetPen(const ReportPen& pen) override { pen_ = pen; }
  void SetBrush(const ReportBrush& brush) override { brush_ = brush; }
  bool SetFont(const ReportFont& font) override;
  void SetTextColor(ColorRef color) override { textColor_ = color; }
  void SetTextAlign(uint32_t align) override { align_ = align; }
  void SetBackgroundTransparent(bool transparent) override { transparent_ = transparent; }
  ReportPen Pen() const override { return pen_; }
  ReportBrush Brush() const override { return brush_; }
  ReportFont Font() const override { return font_; }
  uint32_t TextAlignment() const override { return align_; }
  ColorRef TextColor() const override { return textColor_; }

  void MoveTo(int32_t x, int32_t y) override { position_ = {x, y}; }
  void LineTo(int32_t x, int32_t y) override;
  void Polyline(const std::vector<PagePoint>& points) override;
  void Rectangle(const CRect& rect) override;
  void Ellipse(const CRect& rect) override;
  void FillRect(const CRect& rect, const ReportBrush& brush) override;
  void FillPolygon(const std::vector<PagePoint>& points, const ReportBrush& brush) override;

  void TextOut(int32_t x, int32_t y, const std::string& text) override;
  TextSize TextExtent(const std::string& text) const override;
  TextMetrics Metrics() const override;
  int32_t DrawText(const std::string& text, CRect& rect, uint32_t format) override;

  void DrawImage(const ReportImage& image, const CRect& dest) override;
  double UnitsPerPixel() const override { return unitsPerPixel_; }

  // Fonts of these faces cannot be created.
  std::set<std::string> failingFaces;
  std::vector<SurfaceOp> ops;

  // The recorded operations of one kind, in order.
  std::vector<SurfaceOp> Ops(SurfaceOp::Kind kind) const;
  // The texts of TextOut and DrawText calls, in order.
  std::vector<std::string> Texts() const;
  // The first TextOut or DrawText of the text; null when none.
  const SurfaceOp* FindText(const std::string& text) const;
  // The lines of text that DrawText lays out in a width (the words wrapped with kDtWordBreak).
  std::vector<std::string> WrapLines(const std::string& text, int32_t width, uint32_t format) const;

 private:
  SurfaceOp Make(SurfaceOp::Kind kind) const;

  double unitsPerPixel_;
  ReportPen pen_;
  ReportBrush brush_ = ReportBrush::White();
  ReportFont font_;
  ColorRef textColor_ = 0;
  uint32_t align_ = 0;
  bool transparent_ = false;
  PagePoint position_;
};

}  // namespace kw::reports
