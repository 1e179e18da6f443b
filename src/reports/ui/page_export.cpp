/*
 * Draws a report page or its selected graphs into images, PDF files and clipboard data.
 * CopyRendering puts the view into a plain state at zoom 100 while a drawing is made and restores
 * it afterwards. A page is drawn straight onto its target, whereas a selection is first recorded
 * as a QPicture with its enclosing frame and then played onto an image or a PDF. Failures to write
 * a file come back as a SafeWriteResult, and the clipboard functions return nothing.
 */
#include "reports/ui/page_export.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImageWriter>
#include <QMimeData>
#include <QPainter>
#include <QPdfWriter>
#include <QScreen>

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

#include "core/safe_write.h"
#include "platform_qt/image_files.h"
#include "reports/graphs/graph2d.h"
#include "reports/graphs/page_svg.h"
#include "reports/log_scroll.h"
#include "reports/report_item.h"
#include "reports/ui/qt_report_surface.h"

namespace kw::reports::ui {

namespace {

constexpr double kPdfDpi = 300.0;
// Page sizes are divided by this to get inches: a width of 12240 is 8.5 inches, or 612 points in
// the PDF.
constexpr double kPdfUnitsPerInch = 1440.0;

// Draws at zoom 100 without the page's shadow, outline and selection marks for its lifetime.
class CopyRendering {
 public:
  // The old zoom and flags are saved in the initialisers, before the body changes the view. With
  // copyFlag false, renderingCopy keeps the value it had.
  explicit CopyRendering(CInteractiveGraphView& view, bool copyFlag = true)
      : view_(view), zoom_(view.zoomPercent), above_(view.zoomAbove100), copy_(view.renderingCopy) {
    view.PrepareLayoutAtZoom(100);
    view.zoomAbove100 = false;
    if (copyFlag) view.renderingCopy = true;
  }
  ~CopyRendering() {
    // Both flags are back in place before the layout is prepared again at the old zoom. Being in
    // the destructor, this also covers early returns.
    view_.renderingCopy = copy_;
    view_.zoomAbove100 = above_;
    view_.PrepareLayoutAtZoom(zoom_);
  }
  // A copy would restore the view a second time, possibly in the middle of another drawing.
  CopyRendering(const CopyRendering&) = delete;
  CopyRendering& operator=(const CopyRendering&) = delete;

 private:
  CInteractiveGraphView& view_;
  int32_t zoom_;
  bool above_;
  bool copy_;
};

std::vector<Graph2D*> SelectedGraphs(CInteractiveGraphView& view) {
  std::vector<Graph2D*> graphs;
  for (CInteractiveGraphViewItem* item : view.selection) {
    // Selected items of other kinds are skipped. The pointers still belong to the view.
    if (auto* graph = dynamic_cast<Graph2D*>(item)) graphs.push_back(graph);
  }
  return graphs;
}

}  // namespace

double ScreenDpi() {
  if (QGuiApplication::instance() != nullptr) {
    // The lower limit of 1 keeps the sizes and scales computed from this value above zero. Without
    // an application or a screen, 96 is used.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) return std::max(1.0, screen->logicalDotsPerInchX());
  }
  return 96.0;
}

QImage RenderPageToImage(CInteractiveGraphView& view, double dpi) {
  CopyRendering copy(view);
  const int32_t ppi = static_cast<int32_t>(dpi);
  // At least one pixel each way, because a QImage of zero size is null and can't be painted on.
  QImage image(std::max(1, LogicalToPixels(view.pageWidth, ppi)), std::max(1, LogicalToPixels(view.pageHeight, ppi)),
               QImage::Format_RGB32);
  // Converts dots per inch to dots per metre, rounded: 96 / 0.0254 is 3779.5, stored as 3780.
  image.setDotsPerMeterX(static_cast<int>(dpi / 0.0254 + 0.5));
  image.setDotsPerMeterY(static_cast<int>(dpi / 0.0254 + 0.5));
  // A new QImage has undefined pixels, so the background must be filled before drawing.
  image.fill(Qt::white);
  QPainter painter(&image);
  QtReportSurface surface(painter, kScreenUnitsPerInch, dpi, dpi);
  view.OnDraw(surface);
  painter.end();
  return image;
}

QPicture RenderSelectionToPicture(CInteractiveGraphView& view, CRect& frame) {
  CopyRendering copy(view, false);
  QPicture picture;
  // Recorded at the picture's own resolution; playing it scales to the target's.
  const double dpi = std::max(1, picture.logicalDpiX());
  const std::vector<Graph2D*> graphs = SelectedGraphs(view);
  // With no graph selected the frame stays all zero, and callers recognise the empty selection by
  // its lack of size.
  frame = {};
  if (graphs.empty()) return picture;
  frame = graphs.front()->rect;
  // Grows the frame to enclose all the selected graphs. The y axis points up, so top takes the
  // larger value and bottom the smaller.
  for (const Graph2D* graph : graphs) {
    frame.left = std::min(frame.left, graph->rect.left);
    frame.top = std::max(frame.top, graph->rect.top);
    frame.right = std::max(frame.right, graph->rect.right);
    frame.bottom = std::min(frame.bottom, graph->rect.bottom);
  }
  const double scale = dpi / kScreenUnitsPerInch;
  QPainter painter(&picture);
  // The offset moves the frame's top left corner to the picture's origin. The signs differ because
  // y grows upwards in the report and downwards in the painter.
  QtReportSurface surface(painter, kScreenUnitsPerInch, dpi, dpi, QPointF(-frame.left * scale, frame.top * scale));
  for (Graph2D* graph : graphs) {
    const bool wasSelected = graph->selected;
    // The selection is switched off while the graph is drawn, so its marks stay out of the
    // picture, and is then restored with the same mode and parameters.
    graph->SetSelectionState(false, graph->selectionMode, graph->selectionParam1, graph->selectionParam2);
    graph->DrawItem(surface, false, view.zoomPercent, 0);
    graph->SetSelectionState(wasSelected, graph->selectionMode, graph->selectionParam1, graph->selectionParam2);
  }
  painter.end();
  return picture;
}

QImage PictureToImage(const QPicture& picture, const CRect& frame, double dpi) {
  const int w = static_cast<int>(static_cast<double>(frame.right - frame.left) * dpi / kScreenUnitsPerInch);
  const int h = static_cast<int>(static_cast<double>(frame.top - frame.bottom) * dpi / kScreenUnitsPerInch);
  // An empty frame gives a null image, which the clipboard functions test for. The height is top
  // minus bottom, as y points up.
  if (w <= 0 || h <= 0) return {};
  QImage image(w, h, QImage::Format_RGB32);
  // The resolution must be set before the picture is played, since playing scales to the target's
  // dots per inch.
  image.setDotsPerMeterX(static_cast<int>(dpi / 0.0254 + 0.5));
  image.setDotsPerMeterY(static_cast<int>(dpi / 0.0254 + 0.5));
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.drawPicture(0, 0, picture);
  painter.end();
  return image;
}

std::string ImageFormatForPath(const std::string& path) { return kw::platform::ImageFormatForPath(path); }

kw::core::SafeWriteResult SaveGif(const QImage& image, const std::string& path) {
  return kw::platform::SaveGifFile(image, path);
}

kw::core::SafeWriteResult SaveImage(const QImage& image, const std::string& path) {
  return kw::platform::SaveImageFile(image, path);
}

kw::core::SafeWriteResult WritePdfFile(const std::string& path, const std::function<bool(QPdfWriter& writer)>& draw) {
  // The PDF writer does not report a write the system cuts short: the file is made in memory and
  // written by the safe write, which does.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  bool drawn = false;
  {
    // The inner scope destroys the writer while the buffer is still open, so its last output also
    // reaches bytes.
    QPdfWriter writer(&buffer);
    drawn = draw(writer);
  }
  buffer.close();
  // A failed drawing returns before the safe write, so nothing is written to path.
  if (!drawn) {
    kw::core::SafeWriteResult result;
    result.stage = kw::core::SafeWriteStage::write;
    result.reason = "the pages could not be drawn";
    return result;
  }
  return kw::core::SafeWriteBytes(path, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

kw::core::SafeWriteResult QtReportImageExporter::ExportPageImage(CInteractiveGraphView& view, const std::string& path) {
  return SaveImage(RenderPageToImage(view, ScreenDpi()), path);
}

kw::core::SafeWriteResult QtReportImageExporter::ExportSelectionImage(CInteractiveGraphView& view,
                                                                      const std::string& path) {
  CRect frame;
  const double dpi = ScreenDpi();
  const QPicture picture = RenderSelectionToPicture(view, frame);
  return SaveImage(PictureToImage(picture, frame, dpi), path);
}

namespace {

// A PDF of one page of the given size in units of unitsPerInch, drawn by draw.
template <class Draw>
kw::core::SafeWriteResult WritePdf(const std::string& path, double width, double height, double unitsPerInch, Draw draw) {
  return WritePdfFile(path, [&](QPdfWriter& writer) {
    // One painter unit becomes 1/300 inch. Resolution, page size and margins are set before the
    // painter begins, as they apply to the page it starts.
    writer.setResolution(static_cast<int>(kPdfDpi));
    writer.setPageSize(QPageSize(QSizeF(width / unitsPerInch * 72.0, height / unitsPerInch * 72.0), QPageSize::Point));
    // Without margins the painter's origin is the corner of the sheet, so the drawing fills the
    // page exactly.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter;
    if (!painter.begin(&writer)) return false;
    draw(painter);
    return painter.end();
  });
}

}  // namespace

kw::core::SafeWriteResult QtReportImageExporter::ExportPagePdf(CInteractiveGraphView& view, const std::string& path) {
  // The drawing lambda runs inside WritePdf, so the guard must live until that call returns.
  CopyRendering copy(view);
  return WritePdf(path, view.pageWidth, view.pageHeight, kPdfUnitsPerInch, [&](QPainter& painter) {
    QtReportSurface surface(painter, kPdfUnitsPerInch, kPdfDpi, kPdfDpi);
    view.OnDraw(surface);
  });
}

kw::core::SafeWriteResult QtReportImageExporter::ExportSelectionPdf(CInteractiveGraphView& view,
                                                                    const std::string& path) {
  CRect frame;
  const QPicture picture = RenderSelectionToPicture(view, frame);
  // An empty selection is refused here, before a PDF page without width or height is set up.
  if (frame.right <= frame.left || frame.top <= frame.bottom) {
    kw::core::SafeWriteResult result;
    result.stage = kw::core::SafeWriteStage::write;
    result.reason = "the selection holds no graph to draw";
    return result;
  }
  // The frame is measured in screen units, hence the other divisor than for a whole page.
  return WritePdf(path, frame.right - frame.left, frame.top - frame.bottom, kScreenUnitsPerInch,
                  [&](QPainter& painter) { painter.drawPicture(0, 0, picture); });
}

// ============================== Clipboard ==============================

namespace {

// Takes ownership of data: the clipboard keeps it, and without an application it is deleted here.
void PutOnClipboard(QMimeData* data) {
  if (QGuiApplication::instance() == nullptr) {
    delete data;
    return;
  }
  QGuiApplication::clipboard()->setMimeData(data);
}

QImage SelectionImage(CInteractiveGraphView& view) {
  CRect frame;
  const double dpi = ScreenDpi();
  const QPicture picture = RenderSelectionToPicture(view, frame);
  return PictureToImage(picture, frame, dpi);
}

// Offers the forms side by side, so the receiving program can pick one; the SVG is there as plain
// text as well. An empty form is left out. The caller owns the returned object.
QMimeData* ImageAndSvg(const QImage& image, const std::string& svg) {
  auto* data = new QMimeData;
  if (!image.isNull()) data->setImageData(image);
  if (!svg.empty()) {
    data->setData("image/svg+xml", QByteArray::fromStdString(svg));
    data->setText(QString::fromStdString(svg));
  }
  return data;
}

std::string Joined(const std::vector<std::string>& texts) {
  std::string all;
  for (const std::string& text : texts) all += text;
  return all;
}

}  // namespace

void CopyPageAsBitmap(CInteractiveGraphView& view) {
  const QImage image = RenderPageToImage(view, ScreenDpi());
  // A null image leaves the present clipboard contents alone.
  if (!image.isNull()) PutOnClipboard(ImageAndSvg(image, {}));
}

void CopyPageAsMetafile(CInteractiveGraphView& view) {
  const QImage image = RenderPageToImage(view, ScreenDpi());
  PutOnClipboard(ImageAndSvg(image, Joined(BuildPageSvg(view, false))));
}

void CopySelectionAsBitmap(CInteractiveGraphView& view) {
  const QImage image = SelectionImage(view);
  if (!image.isNull()) PutOnClipboard(ImageAndSvg(image, {}));
}

void CopySelectionAsMetafile(CInteractiveGraphView& view) {
  const QImage image = SelectionImage(view);
  // No image means that no graph with a size was selected, and the clipboard is then not touched.
  if (image.isNull()) return;
  PutOnClipboard(ImageAndSvg(image, SelectionSvgText(view)));
}

void CopySelectionAsSvg(CInteractiveGraphView& view) {
  const std::string svg = SelectionSvgText(view);
  if (svg.empty()) return;
  auto* data = new QMimeData;
  data->setText(QString::fromStdString(svg));
  data->setData("image/svg+xml", QByteArray::fromStdString(svg));
  PutOnClipboard(data);
}

}  // namespace kw::reports::ui
