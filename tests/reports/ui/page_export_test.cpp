/*
 * Checks how report pages and selected graphs leave the program as image files, rendered images
 * and clipboard contents. The file test writes a small known picture and reads it back through Qt,
 * so format and pixels are judged independently of the writer. The view test lays out two graphs
 * on one page, renders the page and one graph, and uses those sizes as the measure for the
 * clipboard copies. Since each copy replaces the clipboard, its checks must come before the next
 * copy.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>

#include <memory>

#include "core/scratch_folder.h"
#include "reports/graphs/graph2d.h"
#include "reports/log_scroll.h"
#include "reports/report_fixture.h"
#include "reports/ui/page_export.h"

using kw::reports::ui::SaveImage;

namespace {

// Rows 16 to 23 fill exactly one row of 8-pixel JPEG blocks, so the band's edges fall on block
// borders and the white near the top stays free of compression traces.
QImage Sample() {
  QImage image(64, 40, QImage::Format_RGB32);
  image.fill(Qt::white);
  for (int y = 16; y < 24; ++y) {
    for (int x = 0; x < 64; ++x) image.setPixelColor(x, y, QColor(255, 0, 0));  // a band JPEG keeps
  }
  return image;
}

TEST(PageExport, ImageFilesByExtension) {
  ScratchFolder scratch;
  struct Case {
    const char* name;
    bool written;
    const char* format;  // as the reader sees the file
  } cases[] = {{"a.png", true, "png"},  {"a.PNG", true, "png"}, {"a.jpg", true, "jpeg"}, {"a.jpeg", true, "jpeg"},
               {"a.bmp", true, "bmp"},  {"a.gif", true, "gif"}, {"a.tif", false, ""},    {"noextension", false, ""},
               {"dir.png/a", false, ""}};
  for (const Case& c : cases) {
    const std::string path = scratch.File(c.name);
    EXPECT_EQ(static_cast<bool>(SaveImage(Sample(), path)), c.written) << c.name;
    if (!c.written) continue;
    QImageReader reader(QString::fromStdString(path));
    EXPECT_EQ(reader.format().toStdString(), c.format) << c.name;
    const QImage back = reader.read();
    ASSERT_EQ(back.size(), QSize(64, 40)) << c.name;
    // Row 20 lies inside the band. The limits leave room for JPEG loss, while the white pixel at
    // row 5 must come back exactly.
    const QColor line = back.pixelColor(10, 20);
    EXPECT_GT(line.red(), 200) << c.name;
    EXPECT_LT(line.green(), 60) << c.name;
    EXPECT_EQ(back.pixelColor(10, 5), QColor(Qt::white)) << c.name;
  }
  EXPECT_FALSE(SaveImage(Sample(), scratch.File("absent/a.png")));
  // GIF is tested separately because Qt reads that format but has no writer for it, so a failure
  // to open the file takes another route.
  EXPECT_FALSE(SaveImage(Sample(), scratch.File("absent/a.gif")));
  EXPECT_FALSE(SaveImage(QImage(), scratch.File("empty.png")));
}

class PageExportViewTest : public ReportTest {
 protected:
  PageExportViewTest() {
    view.InitializeAsGraphView();
    for (int32_t column : {0, 1}) {
      Graph2D& graph = Add<Graph2D>(1, column, 0);
      graph.kind = kModeReport;
      graph.title = column == 0 ? "left" : "right";
    }
    view.RecalcPageLayout();
    // A zoom other than 100 makes it visible if rendering changes the zoom and does not restore
    // it.
    view.zoomPercent = 50;
  }
  // Declared before the view, so the globals are set up first and outlive it.
  ReportGlobals globals{kModeReport};
  kw::reports::CInteractiveGraphView view;
};

TEST_F(PageExportViewTest, PageAndSelectionImagesAndTheClipboard) {
  const double dpi = 96.0;
  const QImage page = kw::reports::ui::RenderPageToImage(view, dpi);
  EXPECT_EQ(page.width(), kw::reports::LogicalToPixels(view.pageWidth, 96));
  EXPECT_EQ(page.height(), kw::reports::LogicalToPixels(view.pageHeight, 96));
  EXPECT_EQ(view.zoomPercent, 50);
  EXPECT_FALSE(view.renderingCopy);

  auto* right = dynamic_cast<Graph2D*>(g_pObjList->GetAt(1));
  ASSERT_NE(right, nullptr);
  view.selection = {right};
  CRect frame;
  const QPicture picture = kw::reports::ui::RenderSelectionToPicture(view, frame);
  // The frame is in the layout at zoom 100, while the view stands at 50, so the layout is prepared
  // at 100 before the rectangles are compared.
  view.PrepareLayoutAtZoom(100);
  EXPECT_EQ(frame.left, right->rect.left);
  EXPECT_EQ(frame.bottom, right->rect.bottom);
  // The frame rule: page units to pixels, truncated.
  const QImage selection = kw::reports::ui::PictureToImage(picture, frame, dpi);
  // For example, 2505 units at 96 dpi give 240.48, hence 240 pixels. Page y grows upwards, so the
  // height below is top minus bottom.
  EXPECT_EQ(selection.width(), static_cast<int>((frame.right - frame.left) * dpi / 1000.0));
  EXPECT_EQ(selection.height(), static_cast<int>((frame.top - frame.bottom) * dpi / 1000.0));
  int ink = 0;
  for (int y = 0; y < selection.height(); ++y) {
    for (int x = 0; x < selection.width(); ++x) ink += selection.pixelColor(x, y) != QColor(Qt::white);
  }
  EXPECT_GT(ink, 100);

  QClipboard* clipboard = QGuiApplication::clipboard();
  kw::reports::ui::CopySelectionAsSvg(view);
  EXPECT_EQ(clipboard->text().left(21), "<?xml version=\"1.0\"?>");
  EXPECT_TRUE(clipboard->text().contains(">right</text>"));
  kw::reports::ui::CopyPageAsBitmap(view);
  // The size equals that of the page rendered above at 96 dpi.
  EXPECT_EQ(clipboard->image().size(), page.size());
  kw::reports::ui::CopySelectionAsMetafile(view);
  EXPECT_EQ(clipboard->image().size(), selection.size());
  EXPECT_TRUE(clipboard->mimeData()->hasFormat("image/svg+xml"));
  kw::reports::ui::CopyPageAsMetafile(view);
  EXPECT_TRUE(clipboard->text().contains("<use xlink:href=\"#item_2-1\""));
  // Nothing selected that is a graph: nothing is put.
  clipboard->setText("kept");
  view.selection.clear();
  kw::reports::ui::CopySelectionAsSvg(view);
  kw::reports::ui::CopySelectionAsBitmap(view);
  EXPECT_EQ(clipboard->text(), "kept");
}

}  // namespace
