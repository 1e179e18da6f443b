/*
 * Draws report pages through a QPainter, turning page units into device pixels on the way in and
 * measured pixels back into units on the way out. Pen and brush are held in page terms and become
 * Qt objects when something is drawn, while the font is converted once in SetFont and then shared
 * by measuring and drawing. Positions go through Map, which flips y; lengths go back through
 * ToUnitsX and ToUnitsY. MoveTo, LineTo and Polyline share a current position kept in device
 * pixels. The painter is held by reference and must outlive the surface.
 */
#include "reports/ui/qt_report_surface.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPolygonF>
#include <QVector>

#include <algorithm>
#include <cmath>

namespace kw::reports::ui {

namespace {
// The styled pens' dash patterns in pixels of a 96-per-inch device.
QVector<qreal> DashPattern(int32_t style) {
  switch (style) {
    case kPenDash: return {18, 6};
    case kPenDot: return {3, 3};
    case kPenDashDot: return {9, 6, 3, 6};
    case kPenDashDotDot: return {9, 3, 3, 3, 3, 3};
    // An empty pattern means an unbroken line; MakePen tests for it and then picks round caps and
    // joins.
    default: return {};
  }
}

Qt::BrushStyle HatchPattern(int32_t hatch) {
  switch (hatch) {
    case kHatchHorizontal: return Qt::HorPattern;
    case kHatchVertical: return Qt::VerPattern;
    case kHatchForwardDiagonal: return Qt::FDiagPattern;
    case kHatchBackwardDiagonal: return Qt::BDiagPattern;
    case kHatchCross: return Qt::CrossPattern;
    case kHatchDiagonalCross: return Qt::DiagCrossPattern;
    default: return Qt::SolidPattern;
  }
}

QString ToQString(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Centre wins over right when both bits are set, and bottom wins over vertical centre. Vertical
// centring counts only together with the single-line bit, so a multi-line text that asks for it
// starts at the top.
int TextFlags(uint32_t format) {
  int flags = 0;
  if ((format & kDtCenter) != 0) {
    flags |= Qt::AlignHCenter;
  } else if ((format & kDtRight) != 0) {
    flags |= Qt::AlignRight;
  } else {
    flags |= Qt::AlignLeft;
  }
  if ((format & kDtBottom) != 0) {
    flags |= Qt::AlignBottom;
  } else if ((format & kDtVCenter) != 0 && (format & kDtSingleLine) != 0) {
    flags |= Qt::AlignVCenter;
  } else {
    flags |= Qt::AlignTop;
  }
  if ((format & kDtWordBreak) != 0) flags |= Qt::TextWordWrap;
  if ((format & kDtSingleLine) != 0) flags |= Qt::TextSingleLine;
  if ((format & kDtExpandTabs) != 0) flags |= Qt::TextExpandTabs;
  flags |= Qt::TextDontClip;
  return flags;
}
}  // namespace

QColor ToQColor(ColorRef color) { return QColor(RedOf(color), GreenOf(color), BlueOf(color)); }

QtReportSurface::QtReportSurface(QPainter& painter, double unitsPerInch, double dpiX, double dpiY, QPointF origin)
    : painter_(painter),
      scaleX_(dpiX / unitsPerInch),
      scaleY_(dpiY / unitsPerInch),
      dpiX_(dpiX),
      origin_(origin) {
  // Brings qfont_ in step with the default font_, so that text can be measured or drawn before a
  // caller sets a font.
  SetFont(font_);
}

// At 1440 units per inch, 1200 dpi and origin (0, 0) the scale is 0.8333, so page point (1440,
// -720) lands on device point (1200, 600).
QPointF QtReportSurface::Map(int32_t x, int32_t y) const {
  return {origin_.x() + x * scaleX_, origin_.y() - y * scaleY_};
}

QRectF QtReportSurface::MapRect(const CRect& rect) const {
  // The y flip decides which mapped corner is the upper one, so the rectangle is normalised to a
  // positive width and height whichever way round the page rectangle was given.
  return QRectF(Map(rect.left, rect.top), Map(rect.right, rect.bottom)).normalized();
}

// For lengths, not positions: the origin and the y flip play no part. At 96 dpi and 1000 units per
// inch, 12 pixels are 125 units.
int32_t QtReportSurface::ToUnitsX(double pixels) const { return static_cast<int32_t>(std::lround(pixels / scaleX_)); }
int32_t QtReportSurface::ToUnitsY(double pixels) const { return static_cast<int32_t>(std::lround(pixels / scaleY_)); }

QPen QtReportSurface::MakePen(const ReportPen& pen) const {
  if (pen.style == kPenNull) return QPen(Qt::NoPen);
  QPen qpen(ToQColor(pen.color));
  // A width of 0 is Qt's cosmetic pen, one pixel at any scale. A positive width is kept to at
  // least one pixel, so thin lines do not fade out at low resolution.
  const double width = pen.width <= 0 ? 0.0 : std::max(1.0, pen.width * scaleX_);
  qpen.setWidthF(width);
  const QVector<qreal> pattern = DashPattern(pen.style);
  if (!pattern.isEmpty()) {
    // Qt measures dashes in pen widths; the platform's are fixed lengths on the device.
    const double unit = dpiX_ / 96.0 / std::max(width, 1.0);
    QVector<qreal> scaled;
    // At 96 dpi and 1000 units per inch a 20-unit pen is 1.92 pixels wide, so a dash of 18 becomes
    // 9.375 pen widths, which is 18 pixels again. The flat cap set below matters as well: Qt's
    // default square cap would lengthen the dashes and eat into the gaps.
    for (qreal length : pattern) scaled.push_back(std::max(length * unit, 0.1));
    qpen.setDashPattern(scaled);
    qpen.setCapStyle(Qt::FlatCap);
  } else {
    qpen.setCapStyle(Qt::RoundCap);
    qpen.setJoinStyle(Qt::RoundJoin);
  }
  return qpen;
}

QBrush QtReportSurface::MakeBrush(const ReportBrush& brush) const {
  switch (brush.kind) {
    case ReportBrush::Kind::kSolid: return QBrush(ToQColor(brush.color));
    case ReportBrush::Kind::kHatch: return QBrush(ToQColor(brush.color), HatchPattern(brush.hatch));
    default: return QBrush(Qt::NoBrush);
  }
}

void QtReportSurface::SetPen(const ReportPen& pen) { pen_ = pen; }

// A negative height is the em size in page units, a positive one the full cell height, and zero
// gives 13 pixels. For a cell of 200 units at 0.096 pixels per unit, 19.2 pixels are wanted; if
// the 100-pixel probe measures 115, the em becomes 16.7 and is rounded to 17. The result stays at
// 1 or more because Qt refuses smaller pixel sizes.
bool QtReportSurface::SetFont(const ReportFont& font) {
  QFont qfont(ToQString(font.faceName.empty() ? std::string("Arial") : font.faceName));
  double pixels = 13.0;
  if (font.height < 0) {
    pixels = -font.height * scaleY_;
  } else if (font.height > 0) {
    // A cell height: scale the em so that ascent and descent together make it.
    QFont probe = qfont;
    probe.setPixelSize(100);
    const QFontMetricsF metrics(probe, painter_.device());
    const double cell = metrics.ascent() + metrics.descent();
    pixels = font.height * scaleY_ * (cell > 0.0 ? 100.0 / cell : 1.0);
  }
  qfont.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels))));
  qfont.setWeight(static_cast<QFont::Weight>(std::clamp(font.weight == 0 ? 400 : font.weight, 100, 900)));
  qfont.setItalic(font.italic);
  qfont.setUnderline(font.underline);
  qfont.setStrikeOut(font.strikeOut);
  qfont_ = qfont;
  font_ = font;
  return true;
}

void QtReportSurface::LineTo(int32_t x, int32_t y) {
  const QPointF to = Map(x, y);
  painter_.setPen(MakePen(pen_));
  painter_.drawLine(position_, to);
  position_ = to;
}

void QtReportSurface::Polyline(const std::vector<PagePoint>& points) {
  // Without points there is no last point to take as the new current position, so it stays where
  // it was.
  if (points.empty()) return;
  QPolygonF polygon;
  polygon.reserve(static_cast<qsizetype>(points.size()));
  for (const PagePoint& p : points) polygon.push_back(Map(p.x, p.y));
  painter_.setPen(MakePen(pen_));
  painter_.drawPolyline(polygon);
  position_ = polygon.back();
}

void QtReportSurface::Rectangle(const CRect& rect) {
  painter_.setPen(MakePen(pen_));
  painter_.setBrush(MakeBrush(brush_));
  painter_.drawRect(MapRect(rect));
}

void QtReportSurface::Ellipse(const CRect& rect) {
  painter_.setPen(MakePen(pen_));
  painter_.setBrush(MakeBrush(brush_));
  painter_.drawEllipse(MapRect(rect));
}

// Uses the brush passed in and draws no outline, leaving the current pen and brush alone, unlike
// Rectangle.
void QtReportSurface::FillRect(const CRect& rect, const ReportBrush& brush) {
  painter_.fillRect(MapRect(rect), MakeBrush(brush));
}

void QtReportSurface::FillPolygon(const std::vector<PagePoint>& points, const ReportBrush& brush) {
  QPolygonF polygon;
  for (const PagePoint& p : points) polygon.push_back(Map(p.x, p.y));
  // Switches off the painter's pen but not pen_; the outlining methods set the painter's pen from
  // pen_ again before they draw, so nothing has to be restored.
  painter_.setPen(Qt::NoPen);
  painter_.setBrush(MakeBrush(brush));
  painter_.drawPolygon(polygon);
}

TextMetrics QtReportSurface::Metrics() const {
  const QFontMetricsF metrics(qfont_, painter_.device());
  TextMetrics result;
  result.ascent = ToUnitsY(metrics.ascent());
  result.descent = ToUnitsY(metrics.descent());
  // Summed from the rounded parts so that height equals ascent plus descent exactly. TextExtent
  // rounds the sum instead and can differ by a unit: parts of 10.4 and 5.4 units give 15 here and
  // 16 there.
  result.height = result.ascent + result.descent;
  result.externalLeading = ToUnitsY(std::max(0.0, metrics.leading()));
  result.averageCharWidth = ToUnitsX(metrics.averageCharWidth());
  return result;
}

TextSize QtReportSurface::TextExtent(const std::string& text) const {
  const QFontMetricsF metrics(qfont_, painter_.device());
  return {ToUnitsX(metrics.horizontalAdvance(ToQString(text))), ToUnitsY(metrics.ascent() + metrics.descent())};
}

// The anchor is made the painter's origin before the rotation, so the text turns about the anchor,
// and dx and dy then shift it along its own axes. Without a bottom or baseline flag the anchor is
// the top, with the baseline one ascent below it. The escapement is in tenths of a degree
// counter-clockwise while Qt turns clockwise, so 900 becomes rotate(-90).
void QtReportSurface::TextOut(int32_t x, int32_t y, const std::string& text) {
  const QString qtext = ToQString(text);
  const QFontMetricsF metrics(qfont_, painter_.device());
  const double width = metrics.horizontalAdvance(qtext);
  double dx = 0.0;
  const uint32_t horizontal = align_ & kTaHorizontalMask;
  if (horizontal == kTaCenter) dx = -width / 2.0;
  if (horizontal == kTaRight) dx = -width;
  double dy = metrics.ascent();
  const uint32_t vertical = align_ & kTaVerticalMask;
  if (vertical == kTaBottom) dy = -metrics.descent();
  if (vertical == kTaBaseline) dy = 0.0;
  painter_.save();
  painter_.translate(Map(x, y));
  if (font_.escapement != 0) painter_.rotate(-font_.escapement / 10.0);
  painter_.setFont(qfont_);
  painter_.setPen(ToQColor(textColor_));
  painter_.drawText(QPointF(dx, dy), qtext);
  painter_.restore();
}

int32_t QtReportSurface::DrawText(const std::string& text, CRect& rect, uint32_t format) {
  const QString qtext = ToQString(text);
  const QFontMetricsF metrics(qfont_, painter_.device());
  const QRectF box = MapRect(rect);
  const int flags = TextFlags(format);
  // Measuring draws nothing: it keeps left and top and moves right and bottom to fit. With word
  // break the given width limits the lines; otherwise the width is practically unlimited. As y
  // points up, bottom is top minus the height. Bounds of 50.2 by 14.6 pixels at 0.096 pixels per
  // unit become 51 by 15 pixels, or 531 by 156 units.
  if ((format & kDtCalcRect) != 0) {
    const double width = (format & kDtWordBreak) != 0 ? std::max(box.width(), 1.0) : 1e7;
    const QRectF bounds = metrics.boundingRect(QRectF(0, 0, width, 1e7), flags, qtext);
    rect.right = rect.left + ToUnitsX(std::ceil(bounds.width()));
    rect.bottom = rect.top - ToUnitsY(std::ceil(bounds.height()));
    return ToUnitsY(std::ceil(bounds.height()));
  }
  painter_.save();
  painter_.setFont(qfont_);
  painter_.setPen(ToQColor(textColor_));
  QRectF drawn;
  // A pixel of room so that a text measured into this width wraps as it was measured.
  painter_.drawText(box.adjusted(0, 0, 1, 0), flags, qtext, &drawn);
  painter_.restore();
  return ToUnitsY(std::ceil(drawn.height()));
}

void QtReportSurface::DrawImage(const ReportImage& image, const CRect& dest) {
  if (image.Empty()) return;
  // Wraps the caller's pixels without copying them, so they must stay in place during the draw.
  // Rows are taken as tightly packed, four bytes a pixel.
  const QImage view(reinterpret_cast<const uchar*>(image.pixels.data()), image.width, image.height, image.width * 4,
                    QImage::Format_ARGB32);
  painter_.drawImage(MapRect(dest), view);
}

namespace {
constexpr int kPrinterDotsPerInch = 1200;  // the high resolution of Qt's printers

// Being a base class listed before QtReportSurface, this is built first, so the painter is already
// active on the image when the surface's constructor sets its font. The painter is declared after
// the image and so is destroyed before it.
struct MeasuringDevice {
  MeasuringDevice() : image(1, 1, QImage::Format_RGB32) {
    // Qt takes the resolution per metre: 1200 / 0.0254 rounds to 47244.
    image.setDotsPerMeterX(static_cast<int>(std::lround(kPrinterDotsPerInch / 0.0254)));
    image.setDotsPerMeterY(static_cast<int>(std::lround(kPrinterDotsPerInch / 0.0254)));
    painter.begin(&image);
  }
  QImage image;
  QPainter painter;
};

class PrinterMeasuringSurface : private MeasuringDevice, public QtReportSurface {
 public:
  PrinterMeasuringSurface() : QtReportSurface(painter, 1440, kPrinterDotsPerInch, kPrinterDotsPerInch) {}
};
}  // namespace

std::unique_ptr<ReportSurface> MakePrinterMeasuringSurface() { return std::make_unique<PrinterMeasuringSurface>(); }

}  // namespace kw::reports::ui
