/*
 * Writes drawing calls as SVG elements appended to the caller's list of lines, while a second
 * surface answers questions about text size. Pen, brush, font and text settings are kept here for
 * the attributes and also passed to the measuring surface, so both must change together. Shapes
 * convert their page coordinates with X and Y as they are written. Text is wrapped and placed
 * using the measured metrics, and both text paths end in TextLine, which writes one element per
 * line.
 */
#include "reports/svg_surface.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/strings.h"
#include "core/xml_writer.h"
#include "reports/recording_surface.h"
#include "reports/report_image.h"

namespace kw::reports {

namespace {
// One device pixel of a 96-per-inch screen in page units (1440 per inch): the width of a
// zero-width pen and the unit of the styled pens' dash patterns, as the printer draws them.
constexpr int32_t kPixelUnits = 15;

// Holds the one factory shared by the whole program. A static inside a function is built on first
// use, so a factory can be installed even while other globals are still being initialised.
MeasuringSurfaceFactory& Factory() {
  static MeasuringSurfaceFactory factory;
  return factory;
}

std::string Colour(ColorRef color) { return FormatStdString("#%02x%02x%02x", RedOf(color), GreenOf(color), BlueOf(color)); }

// Lengths are whole multiples of the 15-unit pixel: 270 90 means 18 pixels drawn and 6 left out.
// Styles without a case, the solid one included, get no attribute and so an unbroken line.
const char* DashArray(int32_t style) {
  switch (style) {
    case kPenDash: return " stroke-dasharray=\"270 90\"";
    case kPenDot: return " stroke-dasharray=\"45 45\"";
    case kPenDashDot: return " stroke-dasharray=\"135 90 45 90\"";
    case kPenDashDotDot: return " stroke-dasharray=\"135 45 45 45 45 45\"";
    default: return "";
  }
}

const char* Anchor(uint32_t horizontal) {
  if (horizontal == kTaCenter) return "middle";
  if (horizontal == kTaRight) return "end";
  return "start";
}

// Tabs as the spaces to the next stop of eight characters.
std::string ExpandTabs(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c != '\t') {
      out += c;
      continue;
    }
    // After "ab" the length is 2, so 6 spaces are added and the next character starts at column 8.
    // A tab that already stands on a stop adds a full 8.
    out.append(8 - out.size() % 8, ' ');
  }
  return out;
}
}  // namespace

// Surfaces that already exist keep their measuring surface, since the factory is consulted only at
// construction. The returned factory lets a caller put the earlier one back.
MeasuringSurfaceFactory SetMeasuringSurfaceFactory(MeasuringSurfaceFactory factory) {
  MeasuringSurfaceFactory previous = std::move(Factory());
  Factory() = std::move(factory);
  return previous;
}

// The result is never null: with no factory, or one that returns null, the recording surface takes
// over. The methods of SvgSurface use measure_ without checking it and depend on this.
std::unique_ptr<ReportSurface> MakeMeasuringSurface() {
  std::unique_ptr<ReportSurface> surface = Factory() ? Factory()() : nullptr;
  if (!surface) surface = std::make_unique<RecordingSurface>(kPixelUnits);
  return surface;
}

// The surface keeps a reference to the lines, so the caller's vector must outlive it. Selecting
// the default font here gives the measuring surface the same font as font_ and sets emPerUnit_
// before any text is drawn.
SvgSurface::SvgSurface(std::vector<std::string>& lines, PagePoint origin)
    : lines_(lines), origin_(origin), measure_(MakeMeasuringSurface()) {
  SetFont(font_);
}

SvgSurface::~SvgSurface() = default;

void SvgSurface::SetPen(const ReportPen& pen) {
  pen_ = pen;
  measure_->SetPen(pen);
}

void SvgSurface::SetBrush(const ReportBrush& brush) {
  brush_ = brush;
  measure_->SetBrush(brush);
}

// A font refused by the measuring surface changes nothing here, so the attributes written later
// still describe the font that was accepted last.
bool SvgSurface::SetFont(const ReportFont& font) {
  if (!measure_->SetFont(font)) return false;
  font_ = font;
  // The document's font size is the em; a positive height is the cell, which the measuring
  // surface relates to the em.
  if (font.height < 0) {
    // The negative value is only a marker: FontAttributes then takes the height without its sign
    // as the font size.
    emPerUnit_ = -1.0;
    return true;
  }
  ReportFont probe = font;
  // A probe with an em of 1000 shows how tall the cell is for this face. If the cell is 1150, the
  // factor is 1000 / 1150, about 0.87, and a height of 240 becomes a font size of 209.
  probe.height = -1000;
  measure_->SetFont(probe);
  const int32_t cell = measure_->Metrics().height;
  // The probe replaced the real font on the measuring surface, so that font must be selected again
  // before anything is measured.
  measure_->SetFont(font);
  emPerUnit_ = cell > 0 ? 1000.0 / cell : 1.0;
  return true;
}

void SvgSurface::SetTextColor(ColorRef color) {
  textColor_ = color;
  measure_->SetTextColor(color);
}

void SvgSurface::SetTextAlign(uint32_t align) {
  align_ = align;
  measure_->SetTextAlign(align);
}

void SvgSurface::SetBackgroundTransparent(bool transparent) { measure_->SetBackgroundTransparent(transparent); }

std::string SvgSurface::Stroke() const {
  if (pen_.style == kPenNull) return " stroke=\"none\"";
  // No line is thinner than a pixel of the page shown at its size, where the printed page's
  // thinnest lines take one.
  return FormatStdString(" stroke=\"%s\" stroke-width=\"%d\"", Colour(pen_.color).c_str(),
                         std::max(pen_.width, kPixelUnits)) +
         DashArray(pen_.style);
}

std::string SvgSurface::Fill(const ReportBrush& brush) const {
  switch (brush.kind) {
    case ReportBrush::Kind::kSolid: return " fill=\"" + Colour(brush.color) + "\"";
    // A hatch's lines cover about a third of its area.
    case ReportBrush::Kind::kHatch: return " fill=\"" + Colour(brush.color) + "\" fill-opacity=\"0.35\"";
    default: return " fill=\"none\"";
  }
}

// position_ stays in page units and is converted only when written, so MoveTo and LineTo can be
// mixed freely. The origin is subtracted and y changes sign: with origin (200, 100) the page point
// (350, -160) is written as (150, 60).
void SvgSurface::LineTo(int32_t x, int32_t y) {
  lines_.push_back(FormatStdString("<line x1=\"%d\" y1=\"%d\" x2=\"%d\" y2=\"%d\"", X(position_.x), Y(position_.y), X(x),
                                   Y(y)) +
                   Stroke() + " />");
  position_ = {x, y};
}

void SvgSurface::Polyline(const std::vector<PagePoint>& points) {
  if (points.empty()) return;
  std::string text = "<polyline points=\"";
  for (const PagePoint& p : points) text += FormatStdString("%d,%d ", X(p.x), Y(p.y));
  // Each point adds a trailing space, and the last one is turned into the closing quote. This
  // needs at least one point, or the opening quote would be overwritten instead.
  text.back() = '"';
  lines_.push_back(text + " fill=\"none\"" + Stroke() + " />");
  position_ = points.back();
}

// SVG needs the upper left corner and sizes that are not negative, whichever way the page's y axis
// or the rectangle runs. With origin y 100, top -100 and bottom -300 become 0 and 200, so y is 0
// and the height 200.
void SvgSurface::Rectangle(const CRect& rect) {
  lines_.push_back(FormatStdString("<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\"", std::min(X(rect.left), X(rect.right)),
                                   std::min(Y(rect.top), Y(rect.bottom)), std::abs(rect.right - rect.left),
                                   std::abs(rect.bottom - rect.top)) +
                   Fill(brush_) + Stroke() + " />");
}

void SvgSurface::Ellipse(const CRect& rect) {
  lines_.push_back(FormatStdString("<ellipse cx=\"%d\" cy=\"%d\" rx=\"%d\" ry=\"%d\"", (X(rect.left) + X(rect.right)) / 2,
                                   (Y(rect.top) + Y(rect.bottom)) / 2, std::abs(rect.right - rect.left) / 2,
                                   std::abs(rect.bottom - rect.top) / 2) +
                   Fill(brush_) + Stroke() + " />");
}

// Writes no stroke, so the current pen has no effect here. A null brush adds no element at all,
// whereas Rectangle still draws its outline with such a brush.
void SvgSurface::FillRect(const CRect& rect, const ReportBrush& brush) {
  if (brush.kind == ReportBrush::Kind::kNull) return;
  lines_.push_back(FormatStdString("<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\"", std::min(X(rect.left), X(rect.right)),
                                   std::min(Y(rect.top), Y(rect.bottom)), std::abs(rect.right - rect.left),
                                   std::abs(rect.bottom - rect.top)) +
                   Fill(brush) + " />");
}

void SvgSurface::FillPolygon(const std::vector<PagePoint>& points, const ReportBrush& brush) {
  if (points.empty() || brush.kind == ReportBrush::Kind::kNull) return;
  std::string text = "<polygon points=\"";
  for (const PagePoint& p : points) text += FormatStdString("%d,%d ", X(p.x), Y(p.y));
  text.back() = '"';
  lines_.push_back(text + Fill(brush) + " />");
}

std::string SvgSurface::FontAttributes() const {
  // A height of zero lets the font choose its own size, so the measured cell height stands in for
  // it. The rounded result is kept at 1 or more.
  const double size = emPerUnit_ < 0 ? -font_.height : (font_.height > 0 ? font_.height : Metrics().height) * emPerUnit_;
  std::string text = FormatStdString(" font-family=\"%s\" font-size=\"%d\"",
                                     ToXmlString(font_.faceName.empty() ? "Arial" : font_.faceName).c_str(),
                                     std::max(1, static_cast<int32_t>(std::lround(size))));
  if (font_.weight >= 600) text += " font-weight=\"bold\"";
  if (font_.italic) text += " font-style=\"italic\"";
  if (font_.underline || font_.strikeOut)
    text += font_.underline ? " text-decoration=\"underline\"" : " text-decoration=\"line-through\"";
  return text + " fill=\"" + Colour(textColor_) + "\"";
}

// The x is still a page coordinate, while the baseline and pivotY are already in document
// coordinates and must not be converted again.
void SvgSurface::TextLine(int32_t x, int32_t baseline, uint32_t horizontal, const std::string& text, int32_t pivotY) {
  if (text.empty()) return;
  std::string rotate;
  // Escapement counts tenths of a degree counterclockwise, while SVG turns clockwise for positive
  // angles, hence the minus sign: 900 becomes rotate(-90).
  if (font_.escapement != 0)
    rotate = FormatStdString(" transform=\"rotate(%g %d %d)\"", -font_.escapement / 10.0, X(x), pivotY);
  lines_.push_back(FormatStdString("<text x=\"%d\" y=\"%d\" text-anchor=\"%s\" xml:space=\"preserve\"", X(x), baseline,
                                   Anchor(horizontal)) +
                   FontAttributes() + rotate + ">" + ToXmlString(text) + "</text>");
}

void SvgSurface::TextOut(int32_t x, int32_t y, const std::string& text) {
  // The baseline below the anchor; a turned text turns about its anchor.
  const TextMetrics metrics = Metrics();
  int32_t baseline = Y(y);
  const uint32_t vertical = align_ & kTaVerticalMask;
  // SVG places text by its baseline. An anchor at the top therefore moves down by the ascent and
  // one at the bottom moves up by the descent; otherwise y already is the baseline.
  if (vertical == kTaTop) baseline += metrics.ascent;
  if (vertical == kTaBottom) baseline -= metrics.descent;
  TextLine(x, baseline, align_ & kTaHorizontalMask, text, Y(y));
}

TextSize SvgSurface::TextExtent(const std::string& text) const { return measure_->TextExtent(text); }

TextMetrics SvgSurface::Metrics() const { return measure_->Metrics(); }

int32_t SvgSurface::DrawText(const std::string& text, CRect& rect, uint32_t format) {
  // A request to calculate writes no element; the measuring surface adjusts the rectangle and
  // returns the height.
  if ((format & kDtCalcRect) != 0) return measure_->DrawText(text, rect, format);
  const std::string shown = (format & kDtExpandTabs) != 0 ? ExpandTabs(text) : text;
  const int32_t width = std::abs(rect.right - rect.left);
  // A line exactly as wide as the rectangle counts as fitting. DrawTextInRect draws into a
  // rectangle of the measured width, so a strict comparison would break its longest line a second
  // time.
  const std::vector<std::string> textLines =
      WrapTextLines(shown, format, [this, width](const std::string& line) { return measure_->TextExtent(line).cx <= width; });
  const TextMetrics metrics = Metrics();
  const int32_t lineHeight = metrics.height + metrics.externalLeading;
  const int32_t height = static_cast<int32_t>(textLines.size()) * lineHeight;
  int32_t top = Y(rect.top);
  // Bottom placement works for several lines, while vertical centring applies only together with
  // the single-line flag. Three lines of 250 units start 750 above the bottom.
  if ((format & kDtBottom) != 0) {
    top = Y(rect.bottom) - height;
  } else if ((format & kDtVCenter) != 0 && (format & kDtSingleLine) != 0) {
    top = (Y(rect.top) + Y(rect.bottom) - height) / 2;
  }
  uint32_t horizontal = kTaLeft;
  int32_t x = rect.left;
  if ((format & kDtCenter) != 0) {
    horizontal = kTaCenter;
    x = (rect.left + rect.right) / 2;
  } else if ((format & kDtRight) != 0) {
    horizontal = kTaRight;
    x = rect.right;
  }
  for (size_t i = 0; i < textLines.size(); ++i)
    TextLine(x, top + static_cast<int32_t>(i) * lineHeight + metrics.ascent, horizontal, textLines[i], top);
  return height;
}

// The picture is embedded as PNG data, so the document needs no separate image file, and it is
// stretched to the rectangle without keeping its proportions. The surrounding document has to
// declare the xlink prefix.
void SvgSurface::DrawImage(const ReportImage& image, const CRect& dest) {
  if (image.Empty()) return;
  lines_.push_back(FormatStdString("<image x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" preserveAspectRatio=\"none\" "
                                   "xlink:href=\"data:image/png;base64,",
                                   std::min(X(dest.left), X(dest.right)), std::min(Y(dest.top), Y(dest.bottom)),
                                   std::abs(dest.right - dest.left), std::abs(dest.bottom - dest.top)) +
                   Base64Encode(EncodePng(image)) + "\" />");
}

double SvgSurface::UnitsPerPixel() const { return measure_->UnitsPerPixel(); }

}  // namespace kw::reports
