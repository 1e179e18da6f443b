// The report page view's engine half (CInteractiveGraphView): the state of the one report and
// graph view, the paper, orientation per application mode, margins, zoom and page grid, the item
// rectangles, and the drawing of a page (background, shadow, items, balloons, title and footer)
// and of a printed page onto a ReportSurface. It is the report (CReport) while it lives: g_pReport
// and g_pReportView name it. The window that shows it (reports/ui CView2d) implements
// IReportViewWindow; without one, the window answers with an empty client area.
//
// Items are the entries of the workspace object list (g_pObjList) that the view accepts: page
// items whose kind equals the current application mode. The list owns them; the selection and
// the pending item are plain pointers that an item's destructor removes (ForgetItem).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/record_format.h"
#include "reports/report_surface.h"
#include "workspace/document/report_section.h"

class CInteractiveGraphViewItem;
class KWObject;

namespace kw::reports {

// What the page model needs of the window that shows it.
class IReportViewWindow {
 public:
  virtual ~IReportViewWindow() = default;
  // The client area in logical units of the screen mapping: width and height, both positive.
  virtual PagePoint ClientSizeInUnits() const { return {}; }
  // The client area in device pixels.
  virtual PagePoint ClientSizeInPixels() const { return {}; }
  // The bottom-right corner of the window in logical units (y negative).
  virtual PagePoint WindowCornerInUnits() const { return {}; }
  virtual void SetScrollSizes(int32_t /*width*/, int32_t /*height*/) {}
  // The page buffer is made anew for a page of this many logical units.
  virtual void RecreatePageBuffer(int32_t /*width*/, int32_t /*height*/) {}
  virtual void Invalidate() {}
  // Invalidates and repaints at once.
  virtual void RedrawNow() {}
};

// Where a footer text goes: the point and its anchors (horizontal -1 left, 0 centre, 1 right;
// vertical 1 top, -1 baseline).
struct FooterText {
  PagePoint at;
  int32_t horizontal = -1;
  int32_t vertical = -1;
};
struct FooterPlacement {
  FooterText pageNumber;
  FooterText tagLine;
};

// The lines at the top of a report page: the page title, and under it the laboratory line when
// the laboratory information is set and the page holds no laboratory item. Tops in page units
// (y up), metrics of each line's font; height is what the lines take from the page.
struct PageHeaderLine {
  std::string text;
  ReportFont font;
  int32_t top = 0;
  TextMetrics metrics;
};
struct PageHeader {
  PageHeaderLine title;
  PageHeaderLine laboratory;  // empty text: no line
  int32_t height = 0;
};

// What a print job takes from the view.
struct PrintJobSettings {
  int32_t lastPage = 0;      // highest page of the accepted items
  int32_t previewPages = 1;  // pages side by side in the preview
  bool landscape = true;
  int32_t paperKind = 0;     // 0 Letter, 1 Legal, 2 A4
  bool showPrintDialog = true;
};

// The printable page size (width, height) of a paper in landscape or portrait: the paper less
// half an inch each way, in 1/1440 inch. A paper outside 0..2 is Letter.
PagePoint PaperPageSize(int32_t paperKind, bool landscape);

class CInteractiveGraphView : public CReport {
 public:
  CInteractiveGraphView();
  ~CInteractiveGraphView() override;
  CInteractiveGraphView(const CInteractiveGraphView&) = delete;
  CInteractiveGraphView& operator=(const CInteractiveGraphView&) = delete;

  // The 2D graph view's own construction: page 1, zoom 100, page 1 laid out for three panes.
  void InitializeAsGraphView();
  void SetWindow(IReportViewWindow* window) { window_ = window; }
  IReportViewWindow& Window() const;

  // --- Items ---
  // The current application mode.
  static int32_t Mode();
  // A page item whose kind equals the current mode.
  bool AcceptsItem(const KWObject* object) const;
  // The accepted items in list order.
  std::vector<CInteractiveGraphViewItem*> AcceptedItems() const;
  int32_t CountAcceptedItems() const;
  // Accepted items on the page that take a grid cell.
  int32_t CountPageItems(int32_t page) const;
  // The largest column + column span and row + row span of the page's grid items; -1, -1 for none.
  void GetPageGridSize(int32_t page, int32_t& maxColumn, int32_t& maxRow) const;
  // The highest page of the items of kind 3 (0 when none).
  int32_t GetHighestReportPage() const;
  // Drops an item that is about to be deleted from the selection, the pending item and the cursor.
  void ForgetItem(const CInteractiveGraphViewItem* item);

  // --- Geometry ---
  void SetZoomPercent(int32_t percent);
  void ApplyZoomToLayout(int32_t percent);
  void PrepareLayoutAtZoom(int32_t percent);
  // The cell rule; false when no grid fits (outputs unchanged).
  virtual bool ComputeCellSize(int32_t count, int32_t width, int32_t height, int32_t& cellWidth, int32_t& cellHeight,
                               int32_t& rows, int32_t verticalMargins, int32_t horizontalMargins, int32_t maxColumn,
                               int32_t maxRow) const;
  void LayoutPage(int32_t page);
  // The zoomed rectangle of an item for a page laid out for count items; the item's own
  // rectangle when no grid fits.
  CRect GetItemRect(const CInteractiveGraphViewItem& item, int32_t count) const;
  void RecalcPageLayout();
  void SetLandscape(bool landscape);
  void SetPortrait(bool portrait);
  bool IsLandscape() const;
  bool IsPortrait() const;
  // The orientation flags of one mode (the others' stay).
  void SetModePortrait(int32_t mode, bool portrait);
  bool IsModePortrait(int32_t mode) const;
  // The report mode's page from the paper and its orientation: its page rectangle, and the view's
  // page size while the report mode is current.
  void ApplyReportPaper();
  // The view's page size and the current mode's page rectangle.
  void SetPageSize(int32_t width, int32_t height);
  // The page image made anew for the page size, the pages laid out at the zoom and redrawn.
  void RebuildPageImage();
  // The page rectangle of a mode scaled by zoom / 100 (left and top 0).
  CRect GetScaledPageRect(int32_t mode, int32_t zoomPercent) const;
  // Deletes a report page: its items leave the workspace, the later pages move up by one, and the
  // report (the view while it lives) drops its title and count; page 0 does nothing.
  static void DeletePage(int32_t page);
  // The application mode changed: the frame line follows the mode; the pages are laid out again.
  void OnModeSwitched(int32_t mode);

  // --- Drawing ---
  void OnDraw(ReportSurface& surface);
  virtual void DrawPageTitle(ReportSurface& surface, int32_t page, int32_t flag);
  // The header of the page measured on the surface (which keeps its font).
  PageHeader MeasurePageHeader(ReportSurface& surface, int32_t page) const;
  virtual void DrawPageFooter(ReportSurface& surface, int32_t flag, int32_t page);
  std::string FormatPageNumber(int32_t page) const;
  std::string FormatPageTagLine() const;
  FooterPlacement GetFooterPlacement() const;
  PrintJobSettings OnPreparePrinting() const;
  // Prints the job page (reversed with printReverse between the first and the last page).
  void OnPrint(ReportSurface& surface, int32_t jobPage, int32_t firstPage, int32_t lastPage);
  // After a playback step: the frame is marked and the view redrawn when the frame line shows.
  static void InvalidateIfFrameChanged(int32_t frame);

  // --- State ---
  int32_t currentPage = 1;
  int32_t zoomPercent = 50;
  int32_t requestedZoom = 100;
  bool zoomAbove100 = false;
  int32_t paperKind = 0;
  int32_t pageWidth = 15120;
  int32_t pageHeight = 11520;
  struct Margins {
    int32_t top = 0;
    int32_t bottom = 0;
    int32_t left = 0;
    int32_t right = 0;
  } pageMargins;
  // The margins a page mode's layout pass gives the pages: 360 each until the report options or
  // Set_Report_Options choose others.
  Margins reportMargins{360, 360, 360, 360};
  struct ScaledMargins {
    int32_t right = 0;
    int32_t left = 0;
    int32_t top = 0;
    int32_t bottom = 0;
    int32_t width = 0;
    int32_t height = 0;
  } scaledMargins;
  int32_t titleLineHeight = 0;
  int32_t footerLineHeight = 0;
  CRect pageRect;
  CRect marginRect;
  std::vector<CInteractiveGraphViewItem*> selection;
  CInteractiveGraphViewItem* pendingItem = nullptr;
  bool selectionStale = true;
  bool showFrameLine = false;
  bool frameLineActive = true;
  int32_t markedFrame = 0;
  bool autoRange = true;
  bool xAxisControl = true;
  bool cursorOn = false;
  float cursorX = 0.0f;
  int32_t cursorCurve = 0;
  int32_t cursorSample = 0;
  bool renderingCopy = false;
  bool showPageTitles = true;
  bool printReverse = false;
  // "3-Ring Binder Pips" of the report options: kept for the printing page (nothing draws it).
  bool binderPips = false;
  bool showPrintDialog = true;
  std::array<bool, 8> graphFormatFlags{false, false, false, false, false, true, true, true};
  GraphFont titleFont;
  GraphFont footerFont;
  std::string laboratoryName;
  bool drawingSuspended = false;

 private:
  void InitDefaultFonts();
  void DrawPageItems(ReportSurface& surface, int32_t page, bool printing);
  void PrepareItem(CInteractiveGraphViewItem& item, bool printing);
  void DrawOneItem(ReportSurface& surface, CInteractiveGraphViewItem& item);
  void DrawFooterText(ReportSurface& surface, const FooterText& place, const std::string& text);

  IReportViewWindow* window_ = nullptr;
  CReport* previousReport_ = nullptr;
  CInteractiveGraphView* previousView_ = nullptr;
};

// The first report page item (kind 3) of the workspace object list on the page whose cell range
// overlaps the given one (column and row from 0, extents = span - 1, both ends included); null
// when none.
CInteractiveGraphViewItem* FindReportItemAt(int32_t page, int32_t column, int32_t row, int32_t columnExtent,
                                            int32_t rowExtent);

}  // namespace kw::reports

// The one report view while it lives; null otherwise.
extern kw::reports::CInteractiveGraphView* g_pReportView;
