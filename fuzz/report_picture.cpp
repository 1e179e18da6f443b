// The pictures of report image items from arbitrary bytes: as the packed bitmap a workspace
// stores and as a bitmap file. A picture that is accepted holds exactly its pixels, and draws as
// an image item does in the window, through the Qt surface onto a small image (offscreen).
#include <QImage>
#include <QPainter>

#include <cstddef>
#include <cstdint>
#include <string>

#include "report_drawing_support.h"
#include "reports/image_item.h"
#include "reports/report_image.h"
#include "reports/ui/qt_report_surface.h"

namespace {

void Check(std::optional<kw::reports::ReportImage> image) {
  if (!image) return;
  if (image->width < 0 || image->height < 0) __builtin_trap();
  const uint64_t pixels = static_cast<uint64_t>(image->width) * static_cast<uint64_t>(image->height);
  if (pixels > kw::reports::kMaximumPicturePixels || image->pixels.size() != pixels) __builtin_trap();
  // A picture item of two inches by one and a half, drawn at 24 pixels an inch.
  CBitmapReportItem item;
  item.bitmap = std::move(image);
  item.rect = {0, 0, 2000, -1500};
  QImage canvas(48, 36, QImage::Format_RGB32);
  canvas.fill(Qt::white);
  QPainter painter(&canvas);
  kw::reports::ui::QtReportSurface surface(painter, 1000, 24, 24);
  item.Draw(surface, false, 100);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::StartOffscreenApplication();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  Check(kw::reports::DecodePackedDib(data, size));
  Check(kw::reports::DecodeBitmapFile(bytes));
  return 0;
}
