// The ReportSurface over a QPainter: page units (y up) mapped to device pixels at a number of page
// units per inch (1000 on screen and in the page image, 1440 on the printer) with y flipped; text
// and pictures are drawn unmirrored at their anchors, dash patterns are fixed lengths in device
// pixels as the platform's styled pens draw them.
#pragma once

#include <QFont>
#include <QPainter>
#include <QPointF>

#include <memory>

#include "reports/report_surface.h"

namespace kw::reports::ui {

class QtReportSurface : public ReportSurface {
 public:
  // origin: the device point of page point (0, 0).
  QtReportSurface(QPainter& painter, double unitsPerInch, double dpiX, double dpiY, QPointF origin = {});

  void SetPen(const ReportPen& pen) override;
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

  void MoveTo(int32_t x, int32_t y) override { position_ = Map(x, y); }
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
  double UnitsPerPixel() const override { return 1.0 / scaleX_; }

  QPointF Map(int32_t x, int32_t y) const;
  QRectF MapRect(const CRect& rect) const;
  const QFont& CurrentQFont() const { return qfont_; }

 private:
  QPen MakePen(const ReportPen& pen) const;
  QBrush MakeBrush(const ReportBrush& brush) const;
  // Device pixels to page units on each axis.
  int32_t ToUnitsX(double pixels) const;
  int32_t ToUnitsY(double pixels) const;

  QPainter& painter_;
  double scaleX_;
  double scaleY_;
  double dpiX_;
  QPointF origin_;
  ReportPen pen_;
  ReportBrush brush_ = ReportBrush::White();
  ReportFont font_;
  QFont qfont_;
  ColorRef textColor_ = 0;
  uint32_t align_ = 0;
  bool transparent_ = false;
  QPointF position_;
};

// A colour of 0x00BBGGRR as Qt's.
QColor ToQColor(ColorRef color);

// A surface that measures texts as the printer does (1440 units per inch at the printer's high
// resolution); what is drawn on it is thrown away. The measuring surface of SVG documents.
std::unique_ptr<ReportSurface> MakePrinterMeasuringSurface();

}  // namespace kw::reports::ui
