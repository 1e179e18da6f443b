// A ReportSurface that writes what is drawn on it as SVG elements: the body of a report item in
// a page's SVG document, drawn by the item's own Draw, so that the document shows what the page
// prints. Points are page units; the document's y runs downwards from the given origin (|left|,
// |top| of the item's rectangle, where the page document places the item's group). Texts are
// measured, wrapped and aligned by a measuring surface: the platform's (installed by the program,
// so that texts break as they print), else one with fixed metrics.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "reports/report_surface.h"

namespace kw::reports {

// The surface that measures texts for SVG documents: set up at 1440 units per inch.
using MeasuringSurfaceFactory = std::function<std::unique_ptr<ReportSurface>()>;
// Installs the factory (an empty one removes it); returns the previous one.
MeasuringSurfaceFactory SetMeasuringSurfaceFactory(MeasuringSurfaceFactory factory);
std::unique_ptr<ReportSurface> MakeMeasuringSurface();

class SvgSurface : public ReportSurface {
 public:
  SvgSurface(std::vector<std::string>& lines, PagePoint origin);
  ~SvgSurface() override;

  void SetPen(const ReportPen& pen) override;
  void SetBrush(const ReportBrush& brush) override;
  bool SetFont(const ReportFont& font) override;
  void SetTextColor(ColorRef color) override;
  void SetTextAlign(uint32_t align) override;
  void SetBackgroundTransparent(bool transparent) override;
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
  double UnitsPerPixel() const override;

 private:
  int32_t X(int32_t x) const { return x - origin_.x; }
  int32_t Y(int32_t y) const { return -y - origin_.y; }
  std::string Stroke() const;
  std::string Fill(const ReportBrush& brush) const;
  std::string FontAttributes() const;
  // One line of text at page x and document baseline; a turned font turns it about (x, pivotY).
  void TextLine(int32_t x, int32_t baseline, uint32_t horizontal, const std::string& text, int32_t pivotY);

  std::vector<std::string>& lines_;
  PagePoint origin_;
  std::unique_ptr<ReportSurface> measure_;
  ReportPen pen_;
  ReportBrush brush_ = ReportBrush::White();
  ReportFont font_;
  ColorRef textColor_ = 0;
  uint32_t align_ = 0;
  PagePoint position_;
  double emPerUnit_ = 1.0;  // the SVG font size per unit of the selected font's height
};

}  // namespace kw::reports
