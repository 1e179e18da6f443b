#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <memory>

#include "reports/report_image.h"
#include "reports/ui/qt_report_surface.h"

using kw::reports::ReportFont;
using kw::reports::Rgb;
using kw::reports::ui::QtReportSurface;

namespace {

// A white 400 x 400 image and a surface at 1000 units per inch and 100 pixels per inch.
struct Canvas {
  Canvas() : image(400, 400, QImage::Format_RGB32) {
    image.fill(Qt::white);
    painter.begin(&image);
  }
  ~Canvas() {
    if (painter.isActive()) painter.end();
  }
  bool Coloured(int x, int y, QColor colour) const {
    return x >= 0 && y >= 0 && x < image.width() && y < image.height() && image.pixelColor(x, y) == colour;
  }
  // The bounding box of the pixels that are not white.
  QRect Ink() {
    painter.end();
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        if (image.pixelColor(x, y) != QColor(Qt::white)) box |= QRect(x, y, 1, 1);
      }
    }
    painter.begin(&image);
    return box;
  }
  QImage image;
  QPainter painter;
};

TEST(QtReportSurface, PageUnitsMapDownAndRight) {
  Canvas canvas;
  QtReportSurface surface(canvas.painter, 1000, 100, 100, QPointF(0, 0));
  EXPECT_EQ(surface.Map(1000, -2000), QPointF(100, 200));
  EXPECT_DOUBLE_EQ(surface.UnitsPerPixel(), 10.0);
  surface.FillRect(::CRect{500, -500, 1500, -1000}, kw::reports::ReportBrush::Solid(Rgb(255, 0, 0)));
  canvas.painter.end();
  EXPECT_TRUE(canvas.Coloured(60, 70, QColor(255, 0, 0)));
  EXPECT_FALSE(canvas.Coloured(60, 110, QColor(255, 0, 0)));
  // Colours keep red in the low byte.
  EXPECT_EQ(kw::reports::ui::ToQColor(Rgb(1, 2, 3)), QColor(1, 2, 3));
}

TEST(QtReportSurface, TextSitsUnmirroredAtItsAnchor) {
  Canvas canvas;
  QtReportSurface surface(canvas.painter, 1000, 100, 100);
  ReportFont font;
  font.height = -200;  // 20 pixels
  ASSERT_TRUE(surface.SetFont(font));
  surface.SetTextColor(Rgb(0, 0, 0));
  surface.SetTextAlign(kw::reports::kTaLeft | kw::reports::kTaTop);
  surface.TextOut(1000, -1000, "Hello");
  QRect ink = canvas.Ink();
  EXPECT_GE(ink.top(), 100);  // below the anchor
  EXPECT_GE(ink.left(), 100);
  EXPECT_LE(ink.bottom(), 125);
  const kw::reports::TextMetrics metrics = surface.Metrics();
  EXPECT_GE(metrics.height, 200);
  EXPECT_LE(metrics.height, 260);
  EXPECT_GT(surface.TextExtent("Hello").cx, 300);

  // Right and baseline: the text ends at the anchor and stands on it.
  Canvas second;
  QtReportSurface right(second.painter, 1000, 100, 100);
  right.SetFont(font);
  right.SetTextAlign(kw::reports::kTaRight | kw::reports::kTaBaseline);
  right.TextOut(3000, -2000, "Hello");
  ink = second.Ink();
  EXPECT_LE(ink.right(), 300);
  EXPECT_LE(ink.bottom(), 201);
  EXPECT_LT(ink.top(), 200);

  // Escapement -900: the text runs downwards from its anchor.
  Canvas third;
  QtReportSurface down(third.painter, 1000, 100, 100);
  font.escapement = -900;
  down.SetFont(font);
  down.TextOut(2000, -500, "Hello world");
  ink = third.Ink();
  EXPECT_GT(ink.height(), 3 * ink.width());
  EXPECT_GE(ink.top(), 49);
}

TEST(QtReportSurface, WrappedTextFitsTheRectangleItWasMeasuredFor) {
  Canvas canvas;
  QtReportSurface surface(canvas.painter, 1000, 100, 100);
  ReportFont font;
  font.height = -150;
  surface.SetFont(font);
  ::CRect rect{0, 0, 2000, -3000};
  const int32_t height = surface.DrawText("a few words that wrap over lines", rect, kw::reports::kDtCalcRect |
                                                                                        kw::reports::kDtWordBreak);
  EXPECT_GT(height, 150 * 2);
  EXPECT_LE(rect.right, 2000);
  EXPECT_EQ(rect.top - rect.bottom, height);
  ::CRect place = rect;
  EXPECT_EQ(surface.DrawText("a few words that wrap over lines", place, kw::reports::kDtWordBreak), height);
}

TEST(QtReportSurface, DashedPensAndPictures) {
  Canvas canvas;
  QtReportSurface surface(canvas.painter, 1000, 96, 96);
  surface.SetPen({kw::reports::kPenDash, 0, Rgb(0, 0, 0)});
  surface.MoveTo(0, -1000);
  surface.LineTo(4000, -1000);
  kw::reports::ReportImage picture{2, 1, {0xFFFF0000u, 0xFF0000FFu}};
  surface.DrawImage(picture, ::CRect{2000, -2000, 4000, -3000});
  canvas.painter.end();
  int black = 0;
  for (int x = 0; x < 384; ++x) black += canvas.Coloured(x, 96, QColor(0, 0, 0));
  EXPECT_GT(black, 200);  // 18 on, 6 off
  EXPECT_LT(black, 384);
  EXPECT_TRUE(canvas.Coloured(200, 240, QColor(255, 0, 0)));  // the left pixel, unmirrored
  EXPECT_TRUE(canvas.Coloured(370, 240, QColor(0, 0, 255)));
}

}  // namespace

// The PNG that page SVGs embed for pictures reads back, pixel for pixel, through Qt's reader
// (libpng), also when its rows take more than one stored block.
TEST(ReportImagePng, QtReadsThePixelsBack) {
  kw::reports::ReportImage image;
  image.width = 200;
  image.height = 120;
  for (int32_t y = 0; y < image.height; ++y)
    for (int32_t x = 0; x < image.width; ++x)
      image.pixels.push_back(0xFF000000u | static_cast<uint32_t>(x << 16) | static_cast<uint32_t>(y << 8) |
                             static_cast<uint32_t>((x * y) & 0xFF));
  const std::string png = kw::reports::EncodePng(image);
  QImage read;
  ASSERT_TRUE(read.loadFromData(reinterpret_cast<const uchar*>(png.data()), static_cast<int>(png.size()), "PNG"));
  ASSERT_EQ(read.size(), QSize(200, 120));
  read = read.convertToFormat(QImage::Format_ARGB32);
  for (int32_t y = 0; y < image.height; y += 7)
    for (int32_t x = 0; x < image.width; x += 5) ASSERT_EQ(read.pixel(x, y), image.At(x, y)) << x << "," << y;
}

// The measuring surface of page SVGs measures as the printer draws: a text is as wide there as on
// a 1200-per-inch printer page.
TEST(PrinterMeasuringSurface, MeasuresAsThePrinterDraws) {
  std::unique_ptr<kw::reports::ReportSurface> measure = kw::reports::ui::MakePrinterMeasuringSurface();
  QImage page(1200, 1200, QImage::Format_RGB32);
  page.setDotsPerMeterX(47244);
  page.setDotsPerMeterY(47244);
  QPainter painter(&page);
  kw::reports::ui::QtReportSurface printer(painter, 1440, 1200, 1200);
  kw::reports::ReportFont font;
  font.height = -200;
  measure->SetFont(font);
  printer.SetFont(font);
  EXPECT_NEAR(measure->TextExtent("Dr. Ada Lovelace").cx, printer.TextExtent("Dr. Ada Lovelace").cx, 20);
  EXPECT_NEAR(measure->Metrics().ascent, printer.Metrics().ascent, 5);
}
