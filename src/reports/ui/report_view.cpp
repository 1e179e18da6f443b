/*
 * Shows the report model's current page in a scroll area: the model draws the page into an
 * off-screen image, and each paint copies that image to the viewport, shifted by the scroll bars
 * and stretched for zooms above 100 percent. Mouse positions go the other way, from pixels to page
 * units, and then to the range tester, the interaction object or the layout drag, depending on the
 * mode and on layoutEditing. Menu commands travel as numeric ids from the menu builder to one
 * switch, which exports, copies, resets or opens dialogs. The model calls back through the window
 * interface the view implements, so it is attached in the constructor and detached in the
 * destructor. Two free functions at the end install and remove the process-wide services for
 * images, printing and text measuring.
 */
#include "reports/ui/report_view.h"

#include "controls/save_file_prompt.h"
#include "reports/ui/report_options_dialogs.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QToolTip>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

#include "commands/reports/graph_pane_seam.h"
#include "commands/reports/make_line_graph.h"
#include "controls/object_names.h"
#include "core/processing_log.h"
#include "core/safe_write.h"
#include "reports/graphs/report_graph.h"
#include "core/settings.h"
#include "core/strings.h"
#include "core/text_catalogue.h"
#include "pipeline/command_dialogs.h"
#include "pipeline/output_paths.h"
#include "platform/user_interface.h"
#include "platform_qt/image_files.h"
#include "reports/graphs/page_svg.h"
#include "reports/graphs/graph2d.h"
#include "reports/report_image.h"
#include "reports/report_item.h"
#include "reports/svg_surface.h"
#include "reports/ui/page_export.h"
#include "reports/ui/report_printer.h"
#include "reports/ui/qt_report_surface.h"
#include "workspace/document/kestrova_doc.h"

namespace kw::reports::ui {

namespace {
// True between InstallReportServices and RemoveReportServices. It is shared by the whole process,
// and a view built while it is false installs the picture decoder itself.
bool g_servicesInstalled = false;
}  // namespace

// ============================== Construction ==============================

CView2d::CView2d(QWidget* parent) : QAbstractScrollArea(parent) {
  setObjectName("View2d");
  // Without tracking, Qt sends moves only while a button is down, and the hover cursor shapes and
  // tip updates in mouseMoveEvent would stop working.
  viewport()->setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  dropTarget_.Register(viewport());
  model_.InitializeAsGraphView();
  // From here on the model can reach the view for sizes, scroll extents, the page buffer and
  // repaints.
  model_.SetWindow(this);
  if (!g_servicesInstalled) kw::platform::InstallQtImageDecoder();
}

CView2d::~CView2d() {
  // This body runs before any member is destroyed, so the model has already let go of the window
  // when the view is taken apart.
  model_.SetWindow(nullptr);
}

// At least 1, because the unit conversions divide by it.
double CView2d::DpiX() const { return std::max(1, viewport()->logicalDpiX()); }
double CView2d::DpiY() const { return std::max(1, viewport()->logicalDpiY()); }

// ============================== The window ==============================

PagePoint CView2d::ClientSizeInUnits() const {
  // Pixels become units through the DPI: a viewport of 960 by 480 pixels at 96 DPI is 10000 by
  // 5000 units. Both values are positive here, unlike page positions, whose y runs negative
  // downwards.
  const QSize size = viewport()->size();
  return {static_cast<int32_t>(std::lround(size.width() * kScreenUnitsPerInch / DpiX())),
          static_cast<int32_t>(std::lround(size.height() * kScreenUnitsPerInch / DpiY()))};
}

PagePoint CView2d::ClientSizeInPixels() const { return {viewport()->width(), viewport()->height()}; }

// The lower right corner of the visible area as a page position. At 96 DPI an 800 by 600 viewport
// scrolled 160 right and 360 down gives (10000, -10000), since both sums are 960 pixels.
PagePoint CView2d::WindowCornerInUnits() const {
  const QSize size = viewport()->size();
  return {static_cast<int32_t>(std::lround((size.width() + horizontalScrollBar()->value()) * kScreenUnitsPerInch / DpiX())),
          -static_cast<int32_t>(
              std::lround((size.height() + verticalScrollBar()->value()) * kScreenUnitsPerInch / DpiY()))};
}

// Takes the extent in page units, both values positive. The device sizes are kept in scroll_, so
// that a later resize can set the bars again without asking the model.
void CView2d::SetScrollSizes(int32_t width, int32_t height) {
  scroll_ = ComputeLogScrollSizes(width, height, static_cast<int32_t>(DpiX()), static_cast<int32_t>(DpiY()));
  UpdateScrollBars();
  viewport()->update();
}

void CView2d::UpdateScrollBars() {
  const QSize size = viewport()->size();
  // The range is what does not fit: 1200 pixels of page in an 800 pixel viewport scroll from 0 to
  // 400. A page that fits gives the range 0 to 0, and Qt then pulls the bar's value back to 0 as
  // well.
  horizontalScrollBar()->setRange(0, std::max(0, scroll_.totalDevice.x - size.width()));
  verticalScrollBar()->setRange(0, std::max(0, scroll_.totalDevice.y - size.height()));
  horizontalScrollBar()->setPageStep(std::max(1, size.width()));
  verticalScrollBar()->setPageStep(std::max(1, size.height()));
  horizontalScrollBar()->setSingleStep(std::max(1, scroll_.lineDevice.x));
  verticalScrollBar()->setSingleStep(std::max(1, scroll_.lineDevice.y));
}

void CView2d::RecreatePageBuffer(int32_t width, int32_t height) {
  // At least one pixel each way, because an image without size is null, and RenderPage takes a
  // null image to mean that no buffer exists yet.
  const int pixelsWide = std::max(1, LogicalToPixels(width, static_cast<int32_t>(DpiX())));
  const int pixelsHigh = std::max(1, LogicalToPixels(height, static_cast<int32_t>(DpiY())));
  page_ = QImage(pixelsWide, pixelsHigh, QImage::Format_RGB32);
  // QImage counts dots per metre and an inch is 0.0254 m, so 96 DPI is stored as 3780.
  page_.setDotsPerMeterX(static_cast<int>(std::lround(DpiX() / 0.0254)));
  page_.setDotsPerMeterY(static_cast<int>(std::lround(DpiY() / 0.0254)));
  // A new QImage holds undefined pixels until it is filled.
  page_.fill(Qt::white);
}

// Queues a paint that Qt may merge with others; RedrawNow paints before it returns.
void CView2d::Invalidate() { viewport()->update(); }

void CView2d::RedrawNow() { viewport()->repaint(); }

// ============================== Drawing ==============================

const QImage& CView2d::RenderPage() {
  // The first paint may come before the model has asked for a buffer, so one is made from the
  // model's page size. The returned reference is to page_ itself, whose content changes with the
  // next render or new buffer.
  if (page_.isNull()) RecreatePageBuffer(model_.pageWidth, model_.pageHeight);
  QPainter painter(&page_);
  QtReportSurface surface(painter, kScreenUnitsPerInch, DpiX(), DpiY());
  model_.OnDraw(surface);
  return page_;
}

void CView2d::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  const int32_t mode = CInteractiveGraphView::Mode();
  // These modes show a sheet on a grey ground; other modes paint the ground white, like the page.
  const bool pages = mode == kModeReport || mode == kModeQuorvin || mode == kModeEventProcessing;
  painter.fillRect(viewport()->rect(), pages ? QColor(192, 192, 192) : QColor(Qt::white));
  // The page is drawn anew at each paint, so a change in the model needs no more than an update of
  // the viewport to be seen.
  RenderPage();
  // Scrolling right or down moves the page the opposite way, hence the minus signs.
  const QPointF at(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
  // Above 100 percent the finished image is stretched instead of being drawn larger: at 150 an 816
  // pixel wide page covers 1224 pixels. LogicalPoint undoes the same factor, so the two must
  // change together.
  if (model_.zoomAbove100 && model_.requestedZoom > 100) {
    const double factor = model_.requestedZoom / 100.0;
    painter.drawImage(QRectF(at, QSizeF(page_.width() * factor, page_.height() * factor)), page_);
  } else {
    painter.drawImage(at, page_);
  }
}

void CView2d::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBars();
  // In this mode the layout follows the window size, so the model lays the page out again and the
  // fitting below is skipped.
  if (CInteractiveGraphView::Mode() == kModeEventProcessing) {
    model_.RecalcPageLayout();  // the page is the window
    return;
  }
  // Comes before the scroll sizes are worked out, because fitting may change zoomPercent, which
  // they use.
  FitPage();
  const ReportPageRect rect =
      model_.modePageRects.size() > static_cast<size_t>(CInteractiveGraphView::Mode())
          ? model_.modePageRects[static_cast<size_t>(CInteractiveGraphView::Mode())]
          : ReportPageRect{};
  // The page's bottom is negative, so it is negated to give a height. A page with right 8500 and
  // bottom -11000 at 50 percent scrolls over 4250 by 5500 units. A mode without an entry in the
  // table has an empty rectangle and gives 0 by 0.
  SetScrollSizes(rect.right * model_.zoomPercent / 100, -rect.bottom * model_.zoomPercent / 100);
}

// paintEvent reads the bar positions itself, so a repaint is all that scrolling needs.
void CView2d::scrollContentsBy(int, int) { viewport()->update(); }

// ============================== The document's operations ==============================

void CView2d::SetPage(int32_t page) {
  // Pages count from 0; a negative number becomes the first page.
  model_.currentPage = std::max(page, 0);
  viewport()->update();
}

void CView2d::SetZoom(int32_t percent) {
  // Cleared before the zoom is applied, and no member sets it again, so from now on FitPage leaves
  // the chosen zoom alone.
  fitting_ = false;
  ShowPageAt(model_.currentPage, percent);
}

void CView2d::ShowPageAt(int32_t page, int32_t percent) {
  model_.currentPage = std::max(page, 0);
  model_.SetZoomPercent(percent);
  // The layout gets the percent the model holds after SetZoomPercent, not the argument.
  model_.ApplyZoomToLayout(model_.zoomPercent);
  viewport()->update();
}

void CView2d::SetGraphMode(bool on) {
  model_.frameLineActive = on;
  viewport()->update();
}

void CView2d::RecomputeLayout() { model_.RecalcPageLayout(); }

void CView2d::LayoutPage(int32_t page) {
  model_.LayoutPage(page);
  RedrawNow();
}

// The mode passed in goes to the model, while FitPage goes by the static Mode().
void CView2d::OnModeSwitched(int32_t mode) {
  model_.OnModeSwitched(mode);
  FitPage();
  viewport()->update();
}

int32_t CView2d::FittingZoom() const {
  const ReportPageRect rect = model_.modePageRects.size() > static_cast<size_t>(kModeReport)
                                  ? model_.modePageRects[static_cast<size_t>(kModeReport)]
                                  : ReportPageRect{};
  // An empty or unset page rectangle would lead to a division by zero below, so it counts as 100
  // percent. A real page has a positive right and a negative bottom.
  if (rect.right <= 0 || rect.bottom >= 0) return 100;
  // A pixel each way for the rounding of the page's extent to pixels.
  const QSize room = maximumViewportSize() - QSize(2, 2);
  // The page's share of the room in each direction; the smaller one decides. With 816 by 528
  // pixels of room at 96 DPI (8500 by 5500 units) and a page of 8500 by 11000, wide is 1.0 and
  // high is 0.5, which gives 50 percent.
  const double wide = room.width() * kScreenUnitsPerInch / DpiX() / rect.right;
  const double high = room.height() * kScreenUnitsPerInch / DpiY() / -static_cast<double>(rect.bottom);
  // Rounded down, so that the page does not come out larger than the room. At the lower limit of
  // 30 percent a very small window may still need to scroll.
  return std::clamp(static_cast<int32_t>(std::floor(100.0 * std::min(wide, high))), 30, 100);
}

void CView2d::FitPage() {
  // Does nothing once a zoom was chosen, outside the report mode or while the view is hidden.
  if (!fitting_ || CInteractiveGraphView::Mode() != kModeReport || !isVisible()) return;
  const int32_t zoom = FittingZoom();
  // An equal percent alone does not mean the page shows at that size: while zoomAbove100 is set,
  // paintEvent may stretch it by requestedZoom, so the zoom is applied again.
  if (zoom == model_.zoomPercent && !model_.zoomAbove100) return;
  model_.SetZoomPercent(zoom);
  model_.ApplyZoomToLayout(model_.zoomPercent);
  viewport()->update();
  // Told last, when the model already has the new zoom. The callback may be unset.
  if (zoomFitted) zoomFitted(zoom);
}

// ============================== Mouse ==============================

PagePoint CView2d::LogicalPoint(const QPoint& position) const {
  // The scroll offset is added before the conversion and y is negated, as page y falls downwards.
  // At 96 DPI without scrolling, pixel (96, 48) is (1000, -500).
  double x = (position.x() + horizontalScrollBar()->value()) * kScreenUnitsPerInch / DpiX();
  double y = -(position.y() + verticalScrollBar()->value()) * kScreenUnitsPerInch / DpiY();
  // Takes back the stretching done in paintEvent: at 200 percent (1000, -500) becomes (500, -250).
  if (model_.zoomAbove100 && model_.requestedZoom > 0) {
    x = x * 100 / model_.requestedZoom;
    y = y * 100 / model_.requestedZoom;
  }
  return {static_cast<int32_t>(x), static_cast<int32_t>(y)};
}

void CView2d::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const PagePoint point = LogicalPoint(event->position().toPoint());
  // The tester's range has the mouse to itself in this mode, whatever layoutEditing says; move and
  // release check in the same order.
  if (CInteractiveGraphView::Mode() == kModeQuorvin) {
    tester_.Press(model_, point);
    return;
  }
  if (!layoutEditing) {
    // The press grabs the mouse implicitly until the release.
    interaction_.ButtonDown(point, Modifiers(event->modifiers()));
    return;
  }
  // A press that hits nothing must not leave an earlier item to be dragged.
  dragItem_ = nullptr;
  for (CInteractiveGraphViewItem* item : model_.AcceptedItems()) {
    // Items of other pages and free-floating ones cannot be picked up here.
    if (item->page != model_.currentPage || item->IsFreeFloating()) continue;
    const int32_t hit = item->HitTest(point.x, point.y);
    // A negative result is a miss. Zero and above names the part that was hit, which is kept in
    // dragHit_ for DragTo. The first item hit in the model's order wins.
    if (hit < 0) continue;
    dragItem_ = item;
    dragHit_ = hit;
    item->BeginDrag(point.x, point.y);
    break;
  }
}

void CView2d::mouseMoveEvent(QMouseEvent* event) {
  const PagePoint point = LogicalPoint(event->position().toPoint());
  if (CInteractiveGraphView::Mode() == kModeQuorvin) {
    if (tester_.dragging) tester_.Move(model_, point);
    return;
  }
  if (!layoutEditing) {
    switch (interaction_.Move(point)) {
      case graphs::MoveResult::StartPageDrag:
        // The drag carries an image of the page. The interaction is told that it began only if the
        // drop target reports success.
        if (dropTarget_.DragDib(RenderPageToImage(model_, ScreenDpi()))) interaction_.PageDragStarted();
        break;
      case graphs::MoveResult::Redraw:
        viewport()->update();
        break;
      case graphs::MoveResult::RefreshTip:
        QToolTip::hideText();
        break;
      case graphs::MoveResult::None:
        break;
    }
    return;
  }
  const std::vector<CInteractiveGraphViewItem*> items = model_.AcceptedItems();
  if (dragItem_ != nullptr && (event->buttons() & Qt::LeftButton) != 0) {
    // The item may have left the model since the press, so the pointer is looked up among the
    // current items before it is used. If it is gone, the drag ends.
    if (std::find(items.begin(), items.end(), dragItem_) == items.end()) {
      dragItem_ = nullptr;
      return;
    }
    dragItem_->DragTo(dragHit_, point.x, point.y);
    viewport()->update();
    return;
  }
  // With no drag under way the cursor tells what a press would meet: the arrow stays unless an
  // event-processing graph of this page is hit.
  Qt::CursorShape shape = Qt::ArrowCursor;
  for (CInteractiveGraphViewItem* item : items) {
    if (item->page != model_.currentPage || dynamic_cast<Graph2D*>(item) == nullptr || item->kind != kModeEventProcessing)
      continue;
    const int32_t hit = item->HitTest(point.x, point.y);
    // Any part above 0 shows the move cursor, part 0 the cross. A miss goes on to the next item.
    if (hit > 0) {
      shape = Qt::SizeAllCursor;
      break;
    }
    if (hit == 0) {
      shape = Qt::CrossCursor;
      break;
    }
  }
  viewport()->setCursor(shape);
}

void CView2d::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  if (CInteractiveGraphView::Mode() == kModeQuorvin) {
    tester_.Release(model_, LogicalPoint(event->position().toPoint()));
    return;
  }
  if (!layoutEditing) {
    // The repaint depends on what ButtonUp returns, but the format dialog is refreshed after each
    // release, as a click may have changed the selection.
    if (interaction_.ButtonUp(LogicalPoint(event->position().toPoint()), Modifiers(event->modifiers()))) RedrawNow();
    SelectionChanged();
    return;
  }
  dragItem_ = nullptr;
  dragHit_ = -1;
}

void CView2d::SelectionChanged() {
  // The pointer is a QPointer, so it turns null by itself when the dialog is deleted.
  if (!formatDialog_.isNull()) formatDialog_->LoadFromSelection();
}

CInteractiveGraphFormatDialog* CView2d::FormatDialog() const { return formatDialog_.data(); }

std::function<void(CReportOptionsSheet&)>& CView2d::RunReportOptions() {
  // One function shared by all views, returned by reference so that a caller can replace it. It
  // must not be set empty, because the menu command calls it without a check.
  static std::function<void(CReportOptionsSheet&)> run = [](CReportOptionsSheet& sheet) { sheet.exec(); };
  return run;
}

void CView2d::keyPressEvent(QKeyEvent* event) {
  // The four arrows have values of their own; other keys reach the interaction as Other.
  graphs::CursorKey key = graphs::CursorKey::Other;
  switch (event->key()) {
    case Qt::Key_Left:
      key = graphs::CursorKey::Left;
      break;
    case Qt::Key_Right:
      key = graphs::CursorKey::Right;
      break;
    case Qt::Key_Up:
      key = graphs::CursorKey::Up;
      break;
    case Qt::Key_Down:
      key = graphs::CursorKey::Down;
      break;
    default:
      break;
  }
  if (!interaction_.Key(key)) return;
  RedrawNow();
  QAbstractScrollArea::keyPressEvent(event);
}

bool CView2d::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    // Qt sends tooltip events as QHelpEvent, which makes the static cast valid.
    auto* help = static_cast<QHelpEvent*>(event);
    const QString text = TooltipAt(help->pos());
    if (text.isEmpty()) {
      QToolTip::hideText();
    } else {
      QToolTip::showText(help->globalPos(), text, viewport());
    }
    // Cleared whether or not a text was found, since the request has been answered either way.
    interaction_.tipPending = false;
    return true;
  }
  return QAbstractScrollArea::viewportEvent(event);
}

QString CView2d::TooltipAt(const QPoint& position) {
  // Outside the viewport there is no page point to ask about, and the empty text makes the caller
  // hide the tip.
  if (!viewport()->rect().contains(position)) return {};
  return QString::fromStdString(interaction_.TooltipText(LogicalPoint(position)));
}

// ============================== The right-button menu ==============================

namespace {
// The ids tie the menu to its commands: BuildContextMenu stores the number in the action and
// RunMenuCommand switches on it. A new entry needs a unique number, an action and a case.
enum MenuCommand : int {
  kXAxisControl = 32788,
  kYAxisControl = 32787,
  kAutoRange = 32792,
  kRecalculate = 32970,
  kFormatGraph = 32782,
  kSelectAll = 32789,
  kResetSelected = 32783,
  kResetAll = 32784,
  kExportPageImage = 32793,
  kExportPageEmf = 33236,
  kExportPageSvgThick = 32980,
  kExportPageSvgThin = 32981,
  kExportSelectionImage = 33066,
  kExportSelectionEmf = 33062,
  kExportSelectionSvg = 32962,
  kCopyPageBitmap = 32809,
  kCopyPageMetafile = 33067,
  kCopySelectionBitmap = 33064,
  kCopySelectionMetafile = 33059,
  kCopySelectionSvg = 33068,
  kReportOptions = 32804,
  kRemoveAllGraphs = 32791,
  kRemoveGraph = 32808,
  kAddModifyGraph = 33310,
};

// Holds the chooser shared by all views, made at first use with the save prompt as the default.
// SetSaveFileChooser replaces it in place.
CView2d::SaveFileChooser& Chooser() {
  static CView2d::SaveFileChooser chooser = [](const QString& title, const QString& filter, const QString& suffix,
                                                const CView2d::Writes& writes) {
    kw::controls::SaveFilePrompt prompt = kw::controls::PromptOf(kw::controls::SaveDialog::reportExport);
    prompt.title = title;
    prompt.filter = filter;
    prompt.defaultSuffix = suffix;
    prompt.writes = writes;
    return kw::controls::PromptSaveFile(nullptr, prompt);
  };
  return chooser;
}

void ShowBoxText(const std::string& text, unsigned style) {
  kw::platform::MessageBoxRequest box;
  box.text = text;
  box.caption = "Kestrova";
  box.style = style;
  kw::platform::UserInterface().ShowMessageBox(box);
}

void ShowWarningText(const std::string& text) { ShowBoxText(text, kw::platform::MB_ICONEXCLAMATION); }

void ShowErrorText(const std::string& text) { ShowBoxText(text, kw::platform::MB_ICONERROR); }

const QString kImageFilter =
    "Portable Network Graphic File (*.png);;BMP Files (*.bmp);;JPEG File (*.jpg);;GIF File (*.gif);;All Files (*)";
const QString kPdfFilter = "PDF File (*.pdf);;All Files (*)";
const QString kSvgFilter = "SVG Files (*.svg)";
const QString kSelectionSvgFilter = "Scalable Vector Graphic (*.svg)";
}  // namespace

graphs::PointerModifiers CView2d::Modifiers(Qt::KeyboardModifiers modifiers) {
  // The order is alt, shift, control and has to match the fields of PointerModifiers, which are
  // filled by position.
  return {(modifiers & Qt::AltModifier) != 0, (modifiers & Qt::ShiftModifier) != 0,
          (modifiers & Qt::ControlModifier) != 0};
}

CView2d::SaveFileChooser CView2d::SetSaveFileChooser(SaveFileChooser chooser) {
  // The old chooser is handed back so that the caller can restore it. After an empty one is set,
  // exports behave as if the user had cancelled.
  SaveFileChooser previous = std::move(Chooser());
  Chooser() = std::move(chooser);
  return previous;
}

std::unique_ptr<QMenu> CView2d::BuildContextMenu() {
  const int32_t mode = CInteractiveGraphView::Mode();
  if (mode == kModeQuorvin) return nullptr;
  // The view is the menu's parent and the caller owns it through the pointer. Deleting it takes it
  // off the parent, so it is not deleted twice.
  auto menu = std::make_unique<QMenu>(QStringLiteral("Report"), this);
  menu->setObjectName(QStringLiteral("140"));
  // Taken once while building, so the menu shows the selection as it was then; commands on
  // selected graphs are greyed when it is empty.
  const bool none = model_.selection.empty();
  // Writes the id twice: as objectName, by which an action can be found, and as data, which
  // contextMenuEvent reads back.
  auto add = [](QMenu* into, int id, const char* text) {
    QAction* action = into->addAction(QString::fromUtf8(text));
    action->setObjectName(QString::number(id));
    action->setData(id);
    return action;
  };
  // The two axis entries work as a pair: the one in force is checked and disabled, so the other is
  // the one that can be chosen. That is why both may run the same toggle.
  QAction* x = add(menu.get(), kXAxisControl, "&X-Axis Contol");
  x->setCheckable(true);
  x->setChecked(model_.xAxisControl);
  x->setEnabled(!model_.xAxisControl);
  QAction* y = add(menu.get(), kYAxisControl, "&Y-Axis Control");
  y->setCheckable(true);
  y->setChecked(!model_.xAxisControl);
  y->setEnabled(model_.xAxisControl);
  menu->addSeparator();
  QAction* autoRange = add(menu.get(), kAutoRange, "Auto-Ra&nge");
  autoRange->setCheckable(true);
  autoRange->setChecked(model_.autoRange);
  add(menu.get(), kRecalculate, "Recalc&ulate");
  menu->addSeparator();
  add(menu.get(), kFormatGraph, "&Format Graph...");
  menu->addSeparator();
  add(menu.get(), kSelectAll, "Select &All");
  menu->addSeparator();
  add(menu.get(), kResetSelected, "&Reset Selected")->setEnabled(!none);
  add(menu.get(), kResetAll, "Rese&t All");
  menu->addSeparator();
  QMenu* exports = menu->addMenu(QStringLiteral("&Export"));
  add(exports, kExportPageImage, "Page as &Image (.jpg, .png, .gif, .bmp)...");
  add(exports, kExportPageEmf, "Page as Enhanced Metafile (EMF)...");
  add(exports, kExportPageSvgThick, "Page as SVG (thic&k lines)...");
  add(exports, kExportPageSvgThin, "Page as SVG (thi&n lines)...");
  exports->addSeparator();
  add(exports, kExportSelectionImage, "Selected Graphs as I&mage (.jpg, .png, .gif, .bmp)...")->setEnabled(!none);
  add(exports, kExportSelectionEmf, "Selected Graphs as En&hanced Metafile (EMF)...")->setEnabled(!none);
  add(exports, kExportSelectionSvg, "Selected Graphs as &Scalable Vector Graphics (SVG)...")->setEnabled(!none);
  QMenu* copies = menu->addMenu(QStringLiteral("&Copy"));
  add(copies, kCopyPageBitmap, "Page as &Bitmap (BMP)");
  add(copies, kCopyPageMetafile, "Page as &Enhanced Metafile (EMF)");
  copies->addSeparator();
  add(copies, kCopySelectionBitmap, "Selected Graphs as Bit&map (BMP)")->setEnabled(!none);
  add(copies, kCopySelectionMetafile, "Selected Graphs as En&hanced Metafile (EMF)")->setEnabled(!none);
  add(copies, kCopySelectionSvg, "Selected Graphs as &Scalable Vector Graphics (SVG)")->setEnabled(!none);
  if (mode == kModeReport) {
    menu->addSeparator();
    add(menu.get(), kAddModifyGraph, "Add / Modify &Graph...");
    add(menu.get(), kReportOptions, "Report Options");
  } else if (mode == kModeEventProcessing) {
    // The data tree's graphs; greyed while there are none.
    const kw::commands::reports::IGraphPaneSignals* panes = kw::commands::reports::GraphPaneSignals();
    const bool graphed = panes != nullptr && panes->PaneCount() > 0;
    menu->addSeparator();
    add(menu.get(), kRemoveAllGraphs, "Re&move All Graphs")->setEnabled(graphed);
    add(menu.get(), kRemoveGraph, "Remo&ve a Graph...")->setEnabled(graphed);
  }
  return menu;
}

void CView2d::contextMenuEvent(QContextMenuEvent* event) {
  // Kept before the menu opens, because the Add / Modify Graph command looks for the graph under
  // this point, not under the entry clicked later.
  menuPoint_ = event->pos();
  std::unique_ptr<QMenu> menu = BuildContextMenu();
  if (!menu) return;
  QAction* chosen = menu->exec(event->globalPos());
  // not the number rule: a Qt role's value, the command id the menu was built with
  if (chosen != nullptr && chosen->data().isValid()) RunMenuCommand(chosen->data().toInt());
}

void CView2d::RunMenuCommand(int id) {
  const int32_t mode = CInteractiveGraphView::Mode();
  const QString pageTitle = mode == kModeReport || mode == kModeQuorvin ? QStringLiteral("Export Copy of Current Page As")
                                                                        : QStringLiteral("Export Copy of Page As");
  auto choose = [](const QString& title, const QString& filter, const QString& suffix,
                   const Writes& writes = {}) {
    // An empty path stands for a cancelled choice, and the cases below then write nothing.
    return Chooser() ? Chooser()(title, filter, suffix, writes).toStdString() : std::string();
  };
  QtReportImageExporter exporter;
  std::string path;
  // An export never replaces a file the workspace has open; a refusal says which, other failures
  // give the message of their kind.
  const kw::pipeline::ScopedOpenFileGuard keepOpenFiles;
  // Silent on success. The path is captured by reference, so the message names the file chosen in
  // the case that calls this.
  auto failed = [&path](const kw::core::SafeWriteResult& result, int32_t message) {
    if (result) return;
    // A refusal, or a failure with a reason of its own (a name that is no image), says it; the
    // system's failures (a full disk) give the message of their kind with the system's reason.
    if (result.stage == kw::core::SafeWriteStage::refused || !result.reason.empty())
      ShowErrorText("Error! " + result.Describe(path) + "; it was not written.");
    else
      ShowErrorText(GetMessageText(message) + "\n\n" + result.Describe(path));
  };
  switch (id) {
    case kXAxisControl:
    case kYAxisControl:
      // Toggling is enough for both ids, since the menu enables just the axis that is not in
      // control.
      interaction_.ToggleAxisControl();
      break;
    case kAutoRange:
      model_.autoRange = !model_.autoRange;
      // The choice is written to the profile at once, as 1 or 0.
      WriteProfileIntStd("GUI_Properties", "2DAutoRange", model_.autoRange ? 1 : 0);
      break;
    case kRecalculate:
      break;
    case kRemoveAllGraphs:
      if (auto* panes = kw::commands::reports::GraphPaneSignals()) panes->RemoveAllPanes();
      break;
    case kRemoveGraph:
      if (auto* panes = kw::commands::reports::GraphPaneSignals()) panes->RemoveChosenPane();
      break;
    case kAddModifyGraph: {
      // The graph under the click comes first, then the first selected item if it is a report
      // graph. If neither is there, null opens the dialog for a new graph.
      ReportGraph2D* graph = ReportGraphAt(menuPoint_);
      if (graph == nullptr && !model_.selection.empty()) graph = dynamic_cast<ReportGraph2D*>(model_.selection.front());
      OpenGraphDialog(graph);
      break;
    }
    case kFormatGraph:
      // Created once and then shown again for as long as it exists; when it has been deleted, the
      // next call makes a new one. The view is its parent.
      if (formatDialog_.isNull()) formatDialog_ = new CInteractiveGraphFormatDialog(model_, this);
      formatDialog_->show();
      formatDialog_->raise();
      formatDialog_->activateWindow();
      break;
    case kReportOptions: {
      CReportOptionsSheet sheet(model_, this);
      RunReportOptions()(sheet);
      RedrawNow();
      break;
    }
    case kSelectAll:
      interaction_.SelectAll();
      // Selecting or resetting from the menu bypasses the mouse release, so the open format dialog
      // has to be refreshed here.
      SelectionChanged();
      RedrawNow();
      break;
    case kResetSelected:
      interaction_.ResetSelected();
      SelectionChanged();
      RedrawNow();
      break;
    case kResetAll:
      interaction_.ResetAll();
      SelectionChanged();
      RedrawNow();
      break;
    case kExportPageImage:
      path = choose(pageTitle, kImageFilter, QString());
      if (!path.empty()) failed(exporter.ExportPageImage(model_, path), 21006);
      break;
    case kExportPageEmf:
      // This command writes a PDF: filter, suffix and exporter all agree on it. The selection's
      // counterpart below does the same.
      path = choose(pageTitle, kPdfFilter, QStringLiteral("pdf"));
      if (!path.empty()) failed(exporter.ExportPagePdf(model_, path), 21008);
      break;
    case kExportPageSvgThick:
    case kExportPageSvgThin:
      path = choose(QString(), kSvgFilter, QStringLiteral("svg"));
      // Both SVG commands share this case, and the id alone decides between thin and thick lines.
      if (!path.empty()) failed(ExportPageAsSvg(model_, path, id == kExportPageSvgThin), 21010);
      break;
    case kExportSelectionImage:
      path = choose(QString(), kImageFilter, QString());
      if (!path.empty()) failed(exporter.ExportSelectionImage(model_, path), 21006);
      break;
    case kExportSelectionEmf:
      path = choose(QString(), kPdfFilter, QStringLiteral("pdf"));
      if (!path.empty()) failed(exporter.ExportSelectionPdf(model_, path), 21008);
      break;
    case kExportSelectionSvg:
      // The question names the files written: the numbered graphs, the chosen one where a graph
      // stands first.
      path = choose(QString(), kSelectionSvgFilter, QStringLiteral("svg"), [this](const std::string& chosen) {
        return kw::reports::SelectionSvgPlannedFiles(model_.selection, chosen);
      });
      if (path.empty()) break;
      // A failure is reported and ends the case. After a success the stale files are looked for,
      // and an empty warning text shows no box.
      if (const kw::core::SafeWriteResult result = ExportSelectionAsSvg(model_, path); !result) {
        failed(result, 21010);
      } else if (const std::string stale = kw::reports::StaleSelectionSvgWarning(
                     kw::reports::StaleSelectionSvgFiles(model_.selection, path),
                     kw::reports::SelectionSvgFiles(model_.selection, path));
                 !stale.empty()) {
        ShowWarningText(stale);
      }
      break;
    case kCopyPageBitmap:
      CopyPageAsBitmap(model_);
      break;
    case kCopyPageMetafile:
      CopyPageAsMetafile(model_);
      break;
    case kCopySelectionBitmap:
      CopySelectionAsBitmap(model_);
      break;
    case kCopySelectionMetafile:
      CopySelectionAsMetafile(model_);
      break;
    case kCopySelectionSvg:
      CopySelectionAsSvg(model_);
      break;
    default:
      break;
  }
}

// A double-click on a report line graph opens the graph dialog on it.
void CView2d::mouseDoubleClickEvent(QMouseEvent* event) {
  // Other buttons and modes are ignored, and a double-click beside a graph opens nothing.
  if (CInteractiveGraphView::Mode() != kModeReport || event->button() != Qt::LeftButton) return;
  if (ReportGraph2D* graph = ReportGraphAt(event->position().toPoint())) OpenGraphDialog(graph);
}

ReportGraph2D* CView2d::ReportGraphAt(const QPoint& position) const {
  const PagePoint point = LogicalPoint(position);
  for (CInteractiveGraphViewItem* item : model_.AcceptedItems()) {
    auto* graph = dynamic_cast<ReportGraph2D*>(item);
    // The cast drops items that are not report line graphs. Of overlapping graphs the first in the
    // model's order is returned.
    if (graph == nullptr || item->page != model_.currentPage) continue;
    const CRect& r = item->rect;
    // The corners are put in order first, because with y falling downwards top is usually the
    // larger number: for top -500 and bottom -3000, a point at -1000 lies inside. The edges count
    // as inside.
    if (point.x >= std::min(r.left, r.right) && point.x <= std::max(r.left, r.right) &&
        point.y >= std::min(r.top, r.bottom) && point.y <= std::max(r.top, r.bottom)) {
      return graph;
    }
  }
  return nullptr;
}

void CView2d::OpenGraphDialog(ReportGraph2D* graph) {
  CProcessingLog log;
  // False means the report was not changed. Each log entry then gets its own box, and an empty log
  // shows nothing.
  if (!kw::commands::reports::EditGraphInDialog(graph, model_.currentPage, log)) {
    for (const CProcessingLogEntry& entry : log.entries) ShowErrorText(TrimmedBlanks(entry.text));
    return;
  }
  // The layout comes first, so that the repaint shows the graph in its new place.
  model_.RecalcPageLayout();
  RedrawNow();
}

// ============================== Printing ==============================

void CView2d::PrintPreview() {
  const PrintJobSettings job = model_.OnPreparePrinting();
  // A job whose last page is below 1 has nothing to show, so no printer is made.
  if (job.lastPage < 1) return;
  ReportPrintChoice choice;
  choice.lastPage = job.lastPage;
  choice.landscape = job.landscape;
  choice.paperKind = job.paperKind;
  // Declared before the preview, which uses it by pointer, so that it is destroyed after the
  // preview.
  std::unique_ptr<QPrinter> printer = MakePrinter();
  ApplyPrintChoice(*printer, choice);
  QPrintPreviewDialog preview(printer.get(), this);
  // The choice is captured by reference. That holds because exec blocks until the preview closes,
  // and both are locals of this call. The handler may run more than once, as the preview asks for
  // its pages again when its settings change.
  connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this, &choice](QPrinter* target) {
    std::string error;
    PrintOnto(*target, model_, choice.firstPage, choice.lastPage, error);
  });
  // Cleared before exec, because the preview's handler draws from the same model as the screen.
  model_.zoomAbove100 = false;
  preview.exec();
}

void InstallReportServices() {
  // A second call changes nothing, so callers need not keep count; one removal undoes any number
  // of installs.
  if (g_servicesInstalled) return;
  g_servicesInstalled = true;
  kw::platform::InstallQtImageDecoder();
  // Static, because a pointer to it is handed out that has to stay valid after this function
  // returns.
  static QtReportImageExporter exporter;
  SetReportImageExporter(&exporter);
  InstallReportPrinting(PrintingMode::kInteractive);
  SetMeasuringSurfaceFactory(MakePrinterMeasuringSurface);
  kw::pipeline::SetCommandDialog<ReportPrintChoice>(
      [](ReportPrintChoice& choice) { return EditReportPrintChoice(choice, QApplication::activeWindow()); });
}

void RemoveReportServices() {
  // Without an earlier install nothing is touched, so a decoder set by a view alone stays in
  // place.
  if (!g_servicesInstalled) return;
  g_servicesInstalled = false;
  // Takes out in turn what InstallReportServices put in; a service added there needs its removal
  // here. Views built afterwards install the decoder again, as the flag is false.
  kw::platform::SetImageDecoder(nullptr);
  SetReportImageExporter(nullptr);
  RemoveReportPrinting();
  SetMeasuringSurfaceFactory(nullptr);
  kw::pipeline::SetCommandDialog<ReportPrintChoice>(nullptr);
}

}  // namespace kw::reports::ui
