// The drawn exports of the report view: the current page rendered at 100 % (no shadow, outline or
// selection marks) into an image, the selected items recorded into a picture and played into an
// image of their frame, image files by extension (GIF through giflib), PDF files, and the
// clipboard copies. QtReportImageExporter is the exporter the report commands use.
#pragma once

#include <QImage>
#include <QPdfWriter>
#include <QPicture>

#include <functional>
#include <string>

#include "reports/page_view.h"
#include "reports/report_export.h"

namespace kw::reports::ui {

// The pixels per inch the page images are drawn at: the screen's, 96 without one.
double ScreenDpi();

// The current page at zoom 100 into an image of the page's size at 1000 units per inch.
QImage RenderPageToImage(CInteractiveGraphView& view, double dpi);
// The selected report graphs in selection order, drawn at their page places with their selection
// marks cleared, recorded into a picture at its own resolution (playing it scales to the
// target's); frame receives the units they cover. Empty when the selection holds no graph.
QPicture RenderSelectionToPicture(CInteractiveGraphView& view, CRect& frame);
// A recorded selection played onto white in an image of the frame's size at dpi: units × dpi /
// 1000, truncated.
QImage PictureToImage(const QPicture& picture, const CRect& frame, double dpi);

// The image format of a path by its extension (lower case, without the dot): "bmp", "png",
// "jpg", "jpeg", "gif" and what the platform's writers know; empty for none.
std::string ImageFormatForPath(const std::string& path);
// Writes an image by the path's extension; a failure for an unknown extension or a failed write.
kw::core::SafeWriteResult SaveImage(const QImage& image, const std::string& path);
// Writes an image as GIF (a palette of at most 256 colours).
kw::core::SafeWriteResult SaveGif(const QImage& image, const std::string& path);

// A PDF file drawn by draw onto a writer of the file (false: it could not be drawn), made in memory
// and then written whole by the safe write, or not at all.
kw::core::SafeWriteResult WritePdfFile(const std::string& path, const std::function<bool(QPdfWriter& writer)>& draw);

class QtReportImageExporter : public IReportImageExporter {
 public:
  kw::core::SafeWriteResult ExportPageImage(CInteractiveGraphView& view, const std::string& path) override;
  kw::core::SafeWriteResult ExportPagePdf(CInteractiveGraphView& view, const std::string& path) override;
  kw::core::SafeWriteResult ExportSelectionImage(CInteractiveGraphView& view, const std::string& path) override;
  kw::core::SafeWriteResult ExportSelectionPdf(CInteractiveGraphView& view, const std::string& path) override;
};

// The clipboard copies of the view's menu: the page or the selection as bitmap, the page and the
// selection as "metafile" (the SVG document as text and the bitmap), the selection's SVG text.
void CopyPageAsBitmap(CInteractiveGraphView& view);
void CopyPageAsMetafile(CInteractiveGraphView& view);
void CopySelectionAsBitmap(CInteractiveGraphView& view);
void CopySelectionAsMetafile(CInteractiveGraphView& view);
void CopySelectionAsSvg(CInteractiveGraphView& view);

}  // namespace kw::reports::ui
