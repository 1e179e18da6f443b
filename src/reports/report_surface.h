// The one drawing interface of report pages, report items and graphs: page units with y growing
// upwards (a page is (0, 0, width, -height)), the pen styles, hatch brushes, fonts, text
// alignments and colours of the platform's 2D drawing, text wrapped in a rectangle with its
// measuring, text metrics and images.
//
// Two implementations: RecordingSurface (reports/recording_surface.h) records every call for
// tests with fixed text metrics; the QPainter one (reports/ui/qt_report_surface.h) maps page units
// to device pixels (1000 units per inch on screen and in the page image, 1440 on the printer),
// flips y and draws text and images unmirrored at their anchors.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/record_format.h"

namespace kw::reports {

// Colours are 0x00BBGGRR: red in the low byte.
using ColorRef = uint32_t;
constexpr ColorRef Rgb(int red, int green, int blue) {
  return static_cast<ColorRef>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}
constexpr int RedOf(ColorRef color) { return static_cast<int>(color & 0xFF); }
constexpr int GreenOf(ColorRef color) { return static_cast<int>((color >> 8) & 0xFF); }
constexpr int BlueOf(ColorRef color) { return static_cast<int>((color >> 16) & 0xFF); }

struct PagePoint {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const PagePoint&) const = default;
};

// Pen styles of curves and outlines.
enum PenStyle : int32_t { kPenSolid = 0, kPenDash = 1, kPenDot = 2, kPenDashDot = 3, kPenDashDotDot = 4, kPenNull = 5 };

struct ReportPen {
  int32_t style = kPenSolid;
  int32_t width = 0;  // page units; 0 is one device pixel
  ColorRef color = 0;
  bool operator==(const ReportPen&) const = default;
};

// Hatch styles: 0 horizontal, 1 vertical, 2 diagonal down, 3 diagonal up, 4 cross, 5 diagonal
// cross; 9 stands for a solid brush where a style code is stored.
enum HatchStyle : int32_t {
  kHatchHorizontal = 0,
  kHatchVertical = 1,
  kHatchForwardDiagonal = 2,
  kHatchBackwardDiagonal = 3,
  kHatchCross = 4,
  kHatchDiagonalCross = 5,
  kSolidFillCode = 9,
};

struct ReportBrush {
  enum class Kind { kNull, kSolid, kHatch };
  Kind kind = Kind::kNull;
  int32_t hatch = 0;
  ColorRef color = 0;
  bool operator==(const ReportBrush&) const = default;

  static ReportBrush Null() { return {}; }
  static ReportBrush Solid(ColorRef color) { return {Kind::kSolid, 0, color}; }
  static ReportBrush Hatch(int32_t style, ColorRef color) { return {Kind::kHatch, style, color}; }
  // The stock brushes.
  static ReportBrush White() { return Solid(Rgb(255, 255, 255)); }
  static ReportBrush LightGrey() { return Solid(Rgb(192, 192, 192)); }
  static ReportBrush Black() { return Solid(Rgb(0, 0, 0)); }
};

// A font as the platform creates it. height < 0 is the character (em) height, height > 0 the
// cell height, 0 a default size; escapement in tenths of a degree counter-clockwise (-900: the
// text runs downwards); weight 400 normal, 700 bold.
struct ReportFont {
  int32_t height = 0;
  int32_t width = 0;
  int32_t escapement = 0;
  int32_t orientation = 0;
  int32_t weight = 400;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  int32_t charSet = 0;
  int32_t pitchAndFamily = 0;
  std::string faceName = "Arial";
  bool operator==(const ReportFont&) const = default;
};

// The description of one kind of text of graphs and page texts, in the order the platform's font
// creation takes them; only the low byte of the last six integers is used.
struct GraphFont {
  int32_t height = 0;
  int32_t width = 0;
  int32_t escapement = 0;
  int32_t orientation = 0;
  int32_t weight = 400;
  uint8_t italic = 0;
  uint8_t underline = 0;
  int32_t strikeOut = 0;
  int32_t charSet = 0;
  int32_t outPrecision = 0;
  int32_t clipPrecision = 0;
  int32_t quality = 0;
  int32_t pitchAndFamily = 0;
  std::string faceName;
  bool operator==(const GraphFont&) const = default;

  // The font to create, with the height replaced.
  ReportFont WithHeight(int32_t newHeight) const;
};

// Metrics of the selected font in page units.
struct TextMetrics {
  int32_t height = 0;  // ascent + descent
  int32_t ascent = 0;
  int32_t descent = 0;
  int32_t externalLeading = 0;
  int32_t averageCharWidth = 0;
};

struct TextSize {
  int32_t cx = 0;
  int32_t cy = 0;
};

// Text alignment of TextOut (horizontal | vertical).
enum TextAlign : uint32_t {
  kTaLeft = 0,
  kTaRight = 2,
  kTaCenter = 6,
  kTaTop = 0,
  kTaBottom = 8,
  kTaBaseline = 24,
};
constexpr uint32_t kTaHorizontalMask = 6;
constexpr uint32_t kTaVerticalMask = 24;

// Formats of DrawText.
enum TextFormat : uint32_t {
  kDtLeft = 0,
  kDtTop = 0,
  kDtCenter = 1,
  kDtRight = 2,
  kDtVCenter = 4,
  kDtBottom = 8,
  kDtWordBreak = 0x10,
  kDtSingleLine = 0x20,
  kDtExpandTabs = 0x40,
  kDtNoClip = 0x100,
  kDtCalcRect = 0x400,
};

// A picture: 32-bit pixels 0xAARRGGBB, rows from the top.
struct ReportImage {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;
  bool Empty() const { return width <= 0 || height <= 0 || pixels.size() < static_cast<size_t>(width) * height; }
  uint32_t At(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

class ReportSurface {
 public:
  virtual ~ReportSurface() = default;

  // --- State: the selected pen, brush, font, text colour, alignment and background mode ---
  virtual void SetPen(const ReportPen& pen) = 0;
  virtual void SetBrush(const ReportBrush& brush) = 0;
  // Creates and selects the font; false when it cannot be created (the current font stays).
  virtual bool SetFont(const ReportFont& font) = 0;
  virtual void SetTextColor(ColorRef color) = 0;
  virtual void SetTextAlign(uint32_t align) = 0;
  virtual void SetBackgroundTransparent(bool transparent) = 0;
  virtual ReportPen Pen() const = 0;
  virtual ReportBrush Brush() const = 0;
  virtual ReportFont Font() const = 0;
  virtual uint32_t TextAlignment() const = 0;
  virtual ColorRef TextColor() const = 0;

  // --- Lines and areas ---
  virtual void MoveTo(int32_t x, int32_t y) = 0;
  virtual void LineTo(int32_t x, int32_t y) = 0;
  // Joined lines through the points with the current pen; the current position ends at the last.
  virtual void Polyline(const std::vector<PagePoint>& points) = 0;
  // Outline with the pen, interior with the brush.
  virtual void Rectangle(const CRect& rect) = 0;
  virtual void Ellipse(const CRect& rect) = 0;
  // The area alone, with the given brush (no outline).
  virtual void FillRect(const CRect& rect, const ReportBrush& brush) = 0;
  virtual void FillPolygon(const std::vector<PagePoint>& points, const ReportBrush& brush) = 0;

  // --- Text ---
  // At the point with the current alignment, font and text colour.
  virtual void TextOut(int32_t x, int32_t y, const std::string& text) = 0;
  virtual TextSize TextExtent(const std::string& text) const = 0;
  virtual TextMetrics Metrics() const = 0;
  // Text in a rectangle (top above bottom) with a TextFormat; returns the height of the text.
  // With kDtCalcRect nothing is drawn: the right edge and the bottom become the extent of the
  // text (word-wrapped at the rectangle's width with kDtWordBreak).
  virtual int32_t DrawText(const std::string& text, CRect& rect, uint32_t format) = 0;

  // --- Pictures ---
  // The whole picture stretched into the rectangle (top above bottom), unmirrored.
  virtual void DrawImage(const ReportImage& image, const CRect& dest) = 0;

  // Page units per device pixel.
  virtual double UnitsPerPixel() const = 0;
};

// Selects a pen, brush, font, alignment and text colour for a scope and selects the previous
// ones again when it ends.
class SurfaceStateGuard {
 public:
  explicit SurfaceStateGuard(ReportSurface& surface);
  ~SurfaceStateGuard();
  SurfaceStateGuard(const SurfaceStateGuard&) = delete;
  SurfaceStateGuard& operator=(const SurfaceStateGuard&) = delete;

 private:
  ReportSurface& surface_;
  ReportPen pen_;
  ReportBrush brush_;
  ReportFont font_;
  uint32_t align_;
  ColorRef textColor_;
};

// Problems met while drawing. Drawing never shows a modal box: each distinct text is reported
// once per process through the installed reporter (the program shows it in its status line);
// the texts reported so far are kept for tests.
void ReportDrawingProblem(const std::string& text);
using DrawingProblemReporter = std::function<void(const std::string& text)>;
DrawingProblemReporter SetDrawingProblemReporter(DrawingProblemReporter reporter);
const std::vector<std::string>& DrawingProblems();
void ClearDrawingProblems();

// Selects the font; on failure reports "Error: Font Not Created Properly" (or the given text)
// once and keeps the current font. Returns whether the font was created.
bool SelectFontOrReport(ReportSurface& surface, const ReportFont& font,
                        const char* failureText = "Error: Font Not Created Properly");

// The lines DrawText lays out: the text's paragraphs (the whole text with kDtSingleLine), each
// broken at blanks with kDtWordBreak where a longer line would not fit (a word that alone does not
// fit keeps a line of its own).
std::vector<std::string> WrapTextLines(const std::string& text, uint32_t format,
                                       const std::function<bool(const std::string& line)>& fits);

// Drops the fraction (toward zero), saturating at the int32 range; 0 for not-a-number.
int32_t Truncate(double value);

}  // namespace kw::reports
