/*
 * Arranges the report items of the current application mode in a grid of cells on each page and
 * draws or prints them with a title and footer. Items stay in the global object list; the view
 * keeps page sizes, margins, item counts per page and the selection. RecalcPageLayout refreshes
 * sizes and counts and places the items at full scale. Drawing first scales the page with
 * ApplyZoomToLayout, then draws title and footer, whose heights the item rectangles depend on, and
 * then the items. The y axis points up, so a page runs from 0 down to a negative bottom.
 */
#include "reports/page_view.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "core/settings.h"
#include "core/strings.h"
#include "numerics/interpolation.h"
#include "reports/laboratory_information.h"
#include "reports/report_item.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/object_list.h"

// The view that the page deletion and the frame marking act on. Constructing a view puts it here,
// and destroying it brings back the one it displaced.
kw::reports::CInteractiveGraphView* g_pReportView = nullptr;

namespace kw::reports {

namespace {
constexpr int32_t kModeCount = 11;
constexpr int32_t kLandscapeWidth = 15120;
constexpr int32_t kLandscapeHeight = 11520;
constexpr const char* kFontFailureMessage = "Kestrova could not create a font. There may not be enough available memory. "
                                     "Try closing other unnecessary programs first.";

bool IsPageMode(int32_t mode) { return mode == kModeReport || mode == kModeQuorvin; }

// Brings a mode outside 0 .. 10 to the nearest valid slot of the per-mode tables: -1 uses slot 0
// and 14 uses slot 10.
size_t ModeIndex(int32_t mode) { return static_cast<size_t>(std::clamp(mode, 0, kModeCount - 1)); }

std::string Trimmed(std::string text) {
  TrimLeftWhitespace(text);
  TrimRightWhitespace(text);
  return text;
}

// Columns and rows of a page grid chosen by its item count alone; false above 15.
bool GridForCount(int32_t count, int32_t& columns, int32_t& rows) {
  // The grid may have more cells than items: 5 items get 3 columns by 2 rows, 7 get 2 by 4 and 13
  // get 3 by 5. On failure the outputs stay untouched.
  if (count <= 0 || count > 15) return false;
  if (count <= 2) {
    columns = 1;
    rows = count;
  } else if (count == 3) {
    columns = 3;
    rows = 1;
  } else if (count == 4) {
    columns = 2;
    rows = 2;
  } else if (count <= 6) {
    columns = 3;
    rows = 2;
  } else if (count <= 8) {
    columns = 2;
    rows = 4;
  } else if (count == 9) {
    columns = 3;
    rows = 3;
  } else if (count <= 12) {
    columns = 3;
    rows = 4;
  } else {
    columns = 3;
    rows = 5;
  }
  return true;
}

CInteractiveGraphViewItem* AsItem(KWObject* object) { return dynamic_cast<CInteractiveGraphViewItem*>(object); }
}  // namespace

// A kind other than 1 or 2 gets the 11520 by 15120 sheet. Landscape swaps the sides, so kind 2
// becomes 15984 wide and 11088 high.
PagePoint PaperPageSize(int32_t paperKind, bool landscape) {
  PagePoint portrait{11520, 15120};
  if (paperKind == 1) portrait = {11520, 19440};
  if (paperKind == 2) portrait = {11088, 15984};
  return landscape ? PagePoint{portrait.y, portrait.x} : portrait;
}

// The former globals are remembered before this view replaces them, so that the destructor can put
// them back. Mode() reads the application mode, so the orientation set here lands in the slot of
// the mode active at construction.
CInteractiveGraphView::CInteractiveGraphView() {
  previousReport_ = g_pReport;
  previousView_ = g_pReportView;
  g_pReport = this;
  g_pReportView = this;

  modePageRects.assign(kModeCount, ReportPageRect{});
  modeLandscape.assign(kModeCount, false);
  modePortrait.assign(kModeCount, false);
  for (size_t mode = 0; mode <= 9; ++mode) {
    modePageRects[mode] = {0, 0, kLandscapeWidth, -kLandscapeHeight};
    modeLandscape[mode] = true;
    modePortrait[mode] = false;
  }
  modePageRects[kModeQuorvin] = {0, 0, kLandscapeHeight, -kLandscapeWidth};
  // The slot of the active mode is set to the landscape size last, so this wins over the sizes
  // given just above, whichever mode is active.
  const size_t current = ModeIndex(Mode());
  modePageRects[current].right = kLandscapeWidth;
  modePageRects[current].bottom = -kLandscapeHeight;
  pageWidth = kLandscapeWidth;
  pageHeight = kLandscapeHeight;
  autoRange = GetProfileIntStd("GUI_Properties", "2DAutoRange", 1) != 0;
  showFrameLine = GetProfileIntStd("GUI_Properties", "ViewFrameLine", 0) != 0;
  pageTagLine2.clear();
  pageTagLine3.clear();
  pageTagLine4.clear();
  omitFooterOnFirstPage = true;
  showPageNumbers = true;
  pageNumberPosition = 1;
  pageNumberAlignment = 0;
  pageNumberFormat = 1;
  paperKind = 0;
  SetPortrait(false);
  SetLandscape(true);
  pageMargins = {};
  InitDefaultFonts();
  laboratoryName = GetProfileStdString("RegInfo", "LabName1");
  pageWidth = kLandscapeWidth;
  pageHeight = kLandscapeHeight;
}

// The globals are handed back only while they still point to this view; a view created later keeps
// its place.
CInteractiveGraphView::~CInteractiveGraphView() {
  if (g_pReport == this) g_pReport = previousReport_;
  if (g_pReportView == this) g_pReportView = previousView_;
}

// Pages count from 1, so slot 0 of the counts is a placeholder of 0. Page 1 starts with a count of
// 3, the same figure RecalcPageLayout gives event processing when there are no items.
void CInteractiveGraphView::InitializeAsGraphView() {
  currentPage = 1;
  zoomPercent = 100;
  if (pageItemCounts.size() < 2) pageItemCounts.resize(2, 0);
  pageItemCounts[0] = 0;
  pageItemCounts[1] = 3;
  if (pageTitles.empty()) pageTitles.resize(1);
  pageTitles[0].clear();
}

// Without an attached window the calls go to a shared base object, so the layout code can use the
// result without a null check.
IReportViewWindow& CInteractiveGraphView::Window() const {
  static IReportViewWindow none;
  return window_ != nullptr ? *window_ : none;
}

// The footer font is copied after the title font is complete and differs in weight alone. The
// height set here is replaced at drawing time by one derived from the page height.
void CInteractiveGraphView::InitDefaultFonts() {
  titleFont = GraphFont{};
  titleFont.height = -180;
  titleFont.weight = 700;
  titleFont.pitchAndFamily = 4;
  titleFont.faceName = "Arial";
  footerFont = titleFont;
  footerFont.weight = 400;
}

// ============================== Items ==============================

int32_t CInteractiveGraphView::Mode() { return g_ApplicationMode; }

// Acceptance depends on the application mode of the moment, so the same item is accepted or
// refused as the mode changes. A null object fails the cast and is refused.
bool CInteractiveGraphView::AcceptsItem(const KWObject* object) const {
  const auto* item = dynamic_cast<const CInteractiveGraphViewItem*>(object);
  return item != nullptr && item->kind == Mode();
}

// The list is gathered anew at each call and holds borrowed pointers in object list order, which
// is also the drawing order. Do not keep it across a removal from the object list.
std::vector<CInteractiveGraphViewItem*> CInteractiveGraphView::AcceptedItems() const {
  std::vector<CInteractiveGraphViewItem*> items;
  if (g_pObjList == nullptr) return items;
  for (int32_t i = 0; i < g_pObjList->GetSize(); ++i) {
    CInteractiveGraphViewItem* item = AsItem(g_pObjList->GetAt(i));
    if (item != nullptr && AcceptsItem(item)) items.push_back(item);
  }
  return items;
}

int32_t CInteractiveGraphView::CountAcceptedItems() const { return static_cast<int32_t>(AcceptedItems().size()); }

int32_t CInteractiveGraphView::CountPageItems(int32_t page) const {
  int32_t count = 0;
  for (const CInteractiveGraphViewItem* item : AcceptedItems()) {
    if (item->page == page && item->CountsInPageGrid()) ++count;
  }
  return count;
}

// The results are the highest occupied indexes, not counts, and both are -1 for a page without
// grid items. A span counts the extra cells: an item at column 1 with columnSpan 1 reaches column
// 2, so the page has three columns.
void CInteractiveGraphView::GetPageGridSize(int32_t page, int32_t& maxColumn, int32_t& maxRow) const {
  maxColumn = -1;
  maxRow = -1;
  for (const CInteractiveGraphViewItem* item : AcceptedItems()) {
    if (item->page != page || !item->CountsInPageGrid()) continue;
    maxColumn = std::max(maxColumn, item->column + item->columnSpan);
    maxRow = std::max(maxRow, item->row + item->rowSpan);
  }
}

// Looks at report items whatever the current mode is, which is why it walks the object list itself
// and does not use AcceptedItems. The result is 0 when there are none.
int32_t CInteractiveGraphView::GetHighestReportPage() const {
  int32_t highest = 0;
  if (g_pObjList == nullptr) return highest;
  for (int32_t i = 0; i < g_pObjList->GetSize(); ++i) {
    const CInteractiveGraphViewItem* item = AsItem(g_pObjList->GetAt(i));
    if (item != nullptr && item->kind == kModeReport) highest = std::max(highest, item->page);
  }
  return highest;
}

// The first selected item is the primary one and carries the cursor, so the cursor goes off when
// that item leaves. The position has to be looked up before the erase; the test against end()
// covers an empty selection.
void CInteractiveGraphView::ForgetItem(const CInteractiveGraphViewItem* item) {
  const auto first = std::find(selection.begin(), selection.end(), item);
  if (first == selection.begin() && first != selection.end()) cursorOn = false;
  std::erase(selection, item);
  if (pendingItem == item) pendingItem = nullptr;
}

// ============================== Geometry ==============================

void CInteractiveGraphView::SetZoomPercent(int32_t percent) {
  zoomPercent = percent;
  if (!IsPageMode(Mode())) return;
  const ReportPageRect& rect = modePageRects[ModeIndex(Mode())];
  // The product is taken in 64 bits before the division. The scroll range follows the requested
  // percentage even above 100: a page 15120 wide at 250 percent scrolls over 37800.
  Window().SetScrollSizes(static_cast<int32_t>(static_cast<int64_t>(rect.right) * percent / 100),
                          static_cast<int32_t>(static_cast<int64_t>(-rect.bottom) * percent / 100));
  // Above 100 percent the layout itself stays at 100 and the wish is kept apart: 250 leaves
  // zoomPercent at 100 and requestedZoom at 250. Other than page modes have returned already and
  // keep the percentage as given.
  if (percent <= 100) {
    zoomAbove100 = false;
  } else {
    zoomAbove100 = true;
    requestedZoom = percent;
    zoomPercent = 100;
  }
}

CRect CInteractiveGraphView::GetScaledPageRect(int32_t mode, int32_t zoom) const {
  const ReportPageRect& rect = modePageRects.size() > ModeIndex(mode) ? modePageRects[ModeIndex(mode)] : ReportPageRect{};
  const double f = zoom / 100.0;
  return {0, 0, RoundHalfAwayD(f * rect.right), RoundHalfAwayD(f * rect.bottom)};
}

// Refreshes the scaled margins, pageRect and marginRect, which GetItemRect and the title and
// footer drawing read. It has to run after a change of zoom, page size or margins and before they
// are used.
void CInteractiveGraphView::ApplyZoomToLayout(int32_t percent) {
  const double f = percent / 100.0;
  scaledMargins.right = RoundHalfAwayD(f * pageMargins.right);
  scaledMargins.left = RoundHalfAwayD(f * pageMargins.left);
  scaledMargins.top = RoundHalfAwayD(f * pageMargins.top);
  scaledMargins.bottom = RoundHalfAwayD(f * pageMargins.bottom);
  scaledMargins.width = RoundHalfAwayD(f * pageWidth);
  scaledMargins.height = RoundHalfAwayD(f * pageHeight);
  pageRect = GetScaledPageRect(Mode(), percent);
  // The bottom margin is added because the bottom is negative: a page bottom of -11520 with a
  // margin of 720 gives -10800.
  marginRect = {scaledMargins.left, -scaledMargins.top, pageRect.right - scaledMargins.right,
                pageRect.bottom + scaledMargins.bottom};
}

void CInteractiveGraphView::PrepareLayoutAtZoom(int32_t percent) {
  SetZoomPercent(percent);
  // Uses the member and not the argument, since SetZoomPercent may have held it at 100.
  ApplyZoomToLayout(zoomPercent);
  if (currentPage < 0 || static_cast<size_t>(currentPage) >= pageItemCounts.size()) return;
  const int32_t count = pageItemCounts[static_cast<size_t>(currentPage)];
  for (CInteractiveGraphViewItem* item : AcceptedItems()) {
    // The rectangle rests on the title and footer heights as they stand; they are not measured
    // again here. Free-floating items keep their own rectangle.
    if (item->page == currentPage && !item->IsFreeFloating()) item->rect = GetItemRect(*item, count);
  }
}

bool CInteractiveGraphView::ComputeCellSize(int32_t count, int32_t width, int32_t height, int32_t& cellWidth,
                                            int32_t& cellHeight, int32_t& rows, int32_t verticalMargins,
                                            int32_t horizontalMargins, int32_t maxColumn, int32_t maxRow) const {
  const int32_t mode = Mode();
  if (IsPageMode(mode)) {
    int32_t columns = 0;
    int32_t gridRows = 0;
    // The positions the items already have decide the grid if it holds enough cells; otherwise the
    // count alone does. Highest indexes 1 and 1 make 2 by 2, enough for 4 items, while 5 items
    // fall back to 3 columns by 2 rows.
    if (static_cast<int64_t>(maxRow + 1) * (maxColumn + 1) >= count) {
      columns = maxColumn + 1;
      gridRows = maxRow + 1;
    } else if (!GridForCount(count, columns, gridRows) || horizontalMargins >= width || verticalMargins >= height) {
      return false;
    }
    // With no items both maxima are -1, so the test above passes with 0 cells for 0 items. Leaving
    // here prevents the division by zero below.
    if (columns <= 0 || gridRows <= 0) return false;  // a page without cells
    cellWidth = RoundHalfAway(static_cast<float>(width - horizontalMargins) / static_cast<float>(columns));
    cellHeight = RoundHalfAway(static_cast<float>(height - verticalMargins) / static_cast<float>(gridRows));
    rows = gridRows;
    return true;
  }
  // Outside the page modes the items share the window as a stack of full-width rows, and the
  // margins and positions play no part. A count of 0 succeeds with the cell size untouched, so
  // callers must initialise it.
  rows = count;
  if (count == 0) return true;
  const PagePoint client = Window().ClientSizeInUnits();
  cellWidth = client.x;
  // Integer division drops the remainder: 1000 units for 3 items give cells of 333.
  cellHeight = -((-client.y) / count);
  return true;
}

// Places the items at full scale from pageMargins and the page size, with no room taken for title
// or footer. PrepareItem replaces these rectangles with the scaled ones from GetItemRect when the
// page is drawn. The page's count must be up to date before this runs.
void CInteractiveGraphView::LayoutPage(int32_t page) {
  if (page < 0 || static_cast<size_t>(page) >= pageItemCounts.size()) return;
  int32_t maxColumn = -1;
  int32_t maxRow = -1;
  GetPageGridSize(page, maxColumn, maxRow);
  int32_t cellWidth = 0;
  int32_t cellHeight = 0;
  int32_t rows = 0;
  if (!ComputeCellSize(pageItemCounts[static_cast<size_t>(page)], pageWidth, pageHeight, cellWidth, cellHeight, rows,
                       pageMargins.top + pageMargins.bottom, pageMargins.right + pageMargins.left, maxColumn, maxRow)) {
    return;  // the items keep their previous rectangles
  }
  for (CInteractiveGraphViewItem* item : AcceptedItems()) {
    if (item->page != page) continue;
    item->rect.left = pageMargins.left + item->column * cellWidth;
    // A span of 0 still covers one cell, hence the 1. With a left margin of 720 and cells 3000
    // wide, column 1 with span 1 runs from 3720 to 9720.
    item->rect.right = pageMargins.left + (item->column + item->columnSpan + 1) * cellWidth;
    item->rect.top = -(item->row * cellHeight) - pageMargins.top;
    item->rect.bottom = -pageMargins.top - (item->row + item->rowSpan + 1) * cellHeight;
    item->UpdateHandleRects();
  }
}

// The scaled counterpart of LayoutPage, computed from scaledMargins and the current title and
// footer heights. If no grid can be formed, the item's present rectangle comes back unchanged.
CRect CInteractiveGraphView::GetItemRect(const CInteractiveGraphViewItem& item, int32_t count) const {
  int32_t maxColumn = -1;
  int32_t maxRow = -1;
  GetPageGridSize(item.page, maxColumn, maxRow);
  int32_t cellWidth = 0;
  int32_t cellHeight = 0;
  int32_t rows = 0;
  // Title and footer both shrink the cells, but the title alone also moves them down, as it lies
  // above the first row.
  const int32_t vertical = footerLineHeight + scaledMargins.bottom + scaledMargins.top + titleLineHeight;
  const int32_t horizontal = scaledMargins.right + scaledMargins.left;
  if (!ComputeCellSize(count, scaledMargins.width, scaledMargins.height, cellWidth, cellHeight, rows, vertical,
                       horizontal, maxColumn, maxRow)) {
    return item.rect;
  }
  CRect rect;
  rect.left = scaledMargins.left + item.column * cellWidth;
  rect.top = -scaledMargins.top - item.row * cellHeight - titleLineHeight;
  rect.right = scaledMargins.left + (item.column + item.columnSpan + 1) * cellWidth;
  rect.bottom = -scaledMargins.top - titleLineHeight - (item.row + item.rowSpan + 1) * cellHeight;
  return rect;
}

// Rebuilds the page size, the item counts and the cells for the current mode, then asks for a
// repaint. The page size must be in place before LayoutPage runs, because that divides it into
// cells.
void CInteractiveGraphView::RecalcPageLayout() {
  const int32_t mode = Mode();
  const size_t index = ModeIndex(mode);
  if (modePageRects.size() <= index) modePageRects.resize(index + 1);
  if (modeLandscape.size() <= index) modeLandscape.resize(index + 1, false);
  if (modePortrait.size() <= index) modePortrait.resize(index + 1, false);
  int32_t width = 0;
  int32_t height = 0;
  if (IsPageMode(mode)) {
    pageMargins = reportMargins;
    const ReportPageRect& before = modePageRects[index];
    Window().SetScrollSizes(static_cast<int32_t>(static_cast<int64_t>(before.right) * zoomPercent / 100),
                            static_cast<int32_t>(static_cast<int64_t>(-before.bottom) * zoomPercent / 100));
    const PagePoint size = PaperPageSize(paperKind, modeLandscape[index]);
    width = size.x;
    height = size.y;
  } else {
    // Other modes fill the window: there are no margins, the page takes the client size, and the
    // height is made positive because the stored bottom is its negative.
    zoomAbove100 = false;
    pageMargins = {};
    const PagePoint pixels = Window().ClientSizeInPixels();
    Window().SetScrollSizes(pixels.x, pixels.y);
    const PagePoint units = Window().ClientSizeInUnits();
    width = units.x;
    height = std::abs(units.y);
  }
  modePageRects[index] = {0, 0, width, -height};
  pageWidth = width;
  pageHeight = height;
  Window().RecreatePageBuffer(width, height);

  if (pageItemCounts.empty()) pageItemCounts.resize(1);
  pageItemCounts[0] = 0;
  int32_t highest = 0;
  for (const CInteractiveGraphViewItem* item : AcceptedItems()) highest = std::max(highest, item->page);
  if (highest > 0) {
    // The counts grow here but do not shrink, so pages beyond the last item stay in the list.
    // DeletePage is what takes a page out.
    if (pageItemCounts.size() < static_cast<size_t>(highest) + 1) pageItemCounts.resize(static_cast<size_t>(highest) + 1, 0);
    for (int32_t page = 1; page <= highest; ++page) {
      // LayoutPage reads this count, so it is stored first.
      pageItemCounts[static_cast<size_t>(page)] = CountPageItems(page);
      LayoutPage(page);
    }
  } else if (mode == kModeEventProcessing) {
    if (pageItemCounts.size() < 2) pageItemCounts.resize(2, 0);
    pageItemCounts[1] = 3;
  }
  Window().Invalidate();
}

// The two flags of a mode are kept opposite by writing both. The page size does not follow until
// RecalcPageLayout or ApplyReportPaper derives it from the flags.
void CInteractiveGraphView::SetLandscape(bool landscape) {
  const size_t index = ModeIndex(Mode());
  if (modeLandscape.size() <= index) modeLandscape.resize(index + 1, false);
  if (modePortrait.size() <= index) modePortrait.resize(index + 1, false);
  modeLandscape[index] = landscape;
  modePortrait[index] = !landscape;
}

void CInteractiveGraphView::SetPortrait(bool portrait) {
  const size_t index = ModeIndex(Mode());
  if (modeLandscape.size() <= index) modeLandscape.resize(index + 1, false);
  if (modePortrait.size() <= index) modePortrait.resize(index + 1, false);
  modePortrait[index] = portrait;
  modeLandscape[index] = !portrait;
}

bool CInteractiveGraphView::IsLandscape() const {
  const size_t index = ModeIndex(Mode());
  return index < modeLandscape.size() && modeLandscape[index];
}

// Works on the slot of the given mode, so the report's orientation can be set while another mode
// is active.
void CInteractiveGraphView::SetModePortrait(int32_t mode, bool portrait) {
  const size_t index = ModeIndex(mode);
  if (modeLandscape.size() <= index) modeLandscape.resize(index + 1, false);
  if (modePortrait.size() <= index) modePortrait.resize(index + 1, false);
  modePortrait[index] = portrait;
  modeLandscape[index] = !portrait;
}

bool CInteractiveGraphView::IsModePortrait(int32_t mode) const {
  const size_t index = ModeIndex(mode);
  return index < modePortrait.size() && modePortrait[index];
}

// Stores the report's page rectangle in any mode but changes the live size and margins only in
// report mode. Items are not moved; RebuildPageImage lays them out on the new size.
void CInteractiveGraphView::ApplyReportPaper() {
  const size_t index = ModeIndex(kModeReport);
  if (modePageRects.size() <= index) modePageRects.resize(index + 1);
  const PagePoint size = PaperPageSize(paperKind, !IsModePortrait(kModeReport));
  modePageRects[index] = {0, 0, size.x, -size.y};
  if (Mode() != kModeReport) return;
  pageWidth = size.x;
  pageHeight = size.y;
  pageMargins = reportMargins;
}

// Height is passed as a positive number and stored as a negative bottom. The orientation flags are
// not touched, and in a page mode the next RecalcPageLayout puts the paper's size back.
void CInteractiveGraphView::SetPageSize(int32_t width, int32_t height) {
  const size_t index = ModeIndex(Mode());
  if (modePageRects.size() <= index) modePageRects.resize(index + 1);
  modePageRects[index].right = width;
  modePageRects[index].bottom = -height;
  pageWidth = width;
  pageHeight = height;
}

// Takes the page size and item counts as they are, unlike RecalcPageLayout, and redraws at once.
// The buffer is recreated first so that the redraw has the right size to draw on.
void CInteractiveGraphView::RebuildPageImage() {
  Window().RecreatePageBuffer(pageWidth, pageHeight);
  ApplyZoomToLayout(zoomPercent);
  for (int32_t page = 1; page < static_cast<int32_t>(pageItemCounts.size()); ++page) LayoutPage(page);
  Window().RedrawNow();
}

bool CInteractiveGraphView::IsPortrait() const {
  const size_t index = ModeIndex(Mode());
  return index < modePortrait.size() && modePortrait[index];
}

void CInteractiveGraphView::DeletePage(int32_t page) {
  if (page < 1) return;
  if (g_pObjList != nullptr) {
    // Walks backwards so that a removal does not shift the entries still to be visited.
    for (int32_t i = g_pObjList->GetSize() - 1; i >= 0; --i) {
      CInteractiveGraphViewItem* item = AsItem(g_pObjList->GetAt(i));
      if (item == nullptr || item->kind != kModeReport) continue;
      if (item->page == page) {
        g_pObjList->RemoveAt(i);  // its destructor drops it from the selection
      } else if (item->page > page) {
        // Later pages close the gap: after page 2 is deleted, an item of page 3 is on page 2. The
        // titles and counts are erased below at the same index to stay in step.
        --item->page;
      }
    }
  }
  // Without a view the report still loses its title and count for the page, but there is nothing
  // to lay out or redraw.
  CInteractiveGraphView* view = g_pReportView;
  CReport* report = view != nullptr ? view : g_pReport;
  if (report == nullptr) return;
  if (static_cast<size_t>(page) < report->pageTitles.size()) report->pageTitles.erase(report->pageTitles.begin() + page);
  if (static_cast<size_t>(page) < report->pageItemCounts.size())
    report->pageItemCounts.erase(report->pageItemCounts.begin() + page);
  if (view == nullptr) return;
  for (int32_t p = 1; p < static_cast<int32_t>(view->pageItemCounts.size()); ++p) view->LayoutPage(p);
  view->Window().RedrawNow();
}

// The application mode must already be switched when this is called, because RecalcPageLayout
// reads the global mode and not the argument. The flag set here decides whether
// InvalidateIfFrameChanged repaints.
void CInteractiveGraphView::OnModeSwitched(int32_t mode) {
  frameLineActive = mode == kModeEventProcessing || mode == kModeQuorvin;
  RecalcPageLayout();
}

// ============================== Drawing ==============================

void CInteractiveGraphView::OnDraw(ReportSurface& surface) {
  // OnPrint sets this while the layout stands at print scale, so a repaint in between draws
  // nothing.
  if (drawingSuspended) return;
  const int32_t mode = Mode();
  const ReportPageRect& page = modePageRects[ModeIndex(mode)];
  surface.FillRect({page.left, page.top, page.right, page.bottom}, ReportBrush::White());
  if (mode != kModeEventProcessing && !IsPageMode(mode)) return;
  if (CountAcceptedItems() == 0) return;
  ApplyZoomToLayout(zoomPercent);

  const PagePoint corner = Window().WindowCornerInUnits();
  // The grey reaches the farther of the page edge and the window corner. Downwards that is the
  // smaller value, as y is negative there.
  surface.FillRect({0, 0, std::max(pageWidth, corner.x), std::min(-pageHeight, corner.y)}, ReportBrush::LightGrey());
  CRect sheet = pageRect;
  // The page gets a shadow: a black rectangle is covered by the white sheet moved left and up by
  // zoomPercent units, so at 100 percent a strip of 100 units shows at the right and bottom.
  // Copies are rendered without it.
  if (mode == kModeReport && !renderingCopy) {
    surface.FillRect(pageRect, ReportBrush::Black());
    sheet = {pageRect.left - zoomPercent, pageRect.top + zoomPercent, pageRect.right - zoomPercent,
             pageRect.bottom + zoomPercent};
  }
  surface.FillRect(sheet, ReportBrush::White());
  if (mode == kModeReport && !renderingCopy) {
    surface.MoveTo(sheet.left, sheet.top);
    surface.LineTo(sheet.right, sheet.top);
    surface.LineTo(sheet.right, sheet.bottom);
    surface.LineTo(sheet.left, sheet.bottom);
    surface.LineTo(sheet.left, sheet.top);
  }

  const int32_t last = static_cast<int32_t>(pageItemCounts.size()) - 1;
  // The current page can lie past the end after pages were removed. The selection is then only
  // marked stale; DrawPageItems clears it once it meets an item to draw.
  if (last >= 0 && currentPage > last) {
    currentPage = last;
    selectionStale = true;
  }
  DrawPageItems(surface, currentPage, false);
}

void CInteractiveGraphView::DrawPageItems(ReportSurface& surface, int32_t page, bool printing) {
  const int32_t mode = Mode();
  bool first = true;
  std::vector<CInteractiveGraphViewItem*> balloons;
  for (CInteractiveGraphViewItem* item : AcceptedItems()) {
    if (item->page != page) continue;
    // Title and footer come before the first item because they set the heights that PrepareItem
    // needs for the cells. They hang on an item being found, so a page without items gets neither.
    // In printing they are drawn again with each item.
    if (first || printing) {
      if (showPageTitles && mode == kModeReport) {
        DrawPageTitle(surface, page, 1);
      } else {
        // Gives the title's space back to the cells when no title is shown.
        titleLineHeight = 0;
      }
      if ((printing || mode == kModeReport) && !(page == 1 && omitFooterOnFirstPage)) DrawPageFooter(surface, 1, page);
      // Must precede PrepareItem, which reads the selection for the item's state.
      if (first && selectionStale && !printing) {
        selection.clear();
        cursorOn = false;
        selectionStale = false;
      }
      first = false;
    }
    PrepareItem(*item, printing);
    // Balloons lie on top of every other item, on paper as on screen.
    if (item->IsFreeFloating()) {
      balloons.push_back(item);
    } else {
      DrawOneItem(surface, *item);
    }
  }
  for (CInteractiveGraphViewItem* balloon : balloons) DrawOneItem(surface, *balloon);
}

// Hands the item its selection state and scaled rectangle just before it is drawn. The first
// selected item gets code 11 and may show the cursor, other selected ones get 4 and the rest 1. A
// rendered copy treats nothing as selected, and printing clears the state of grid items.
void CInteractiveGraphView::PrepareItem(CInteractiveGraphViewItem& item, bool printing) {
  const auto found = std::find(selection.begin(), selection.end(), &item);
  const bool isSelected = found != selection.end() && !renderingCopy;
  const bool primary = isSelected && found == selection.begin();
  const int32_t code = primary ? 11 : (isSelected ? 4 : 1);
  const bool cursor = primary && cursorOn;
  if (printing && !item.IsFreeFloating()) {
    item.SetSelectionState(false, 0, 0, 0);
  } else {
    item.SetSelectionState(isSelected, code, cursor ? cursorCurve : 0, cursor ? cursorSample : 0);
  }
  const size_t page = static_cast<size_t>(std::max(item.page, 0));
  // A page number without a slot counts as 0 items, so the lookup stays inside the list.
  item.rect = GetItemRect(item, page < pageItemCounts.size() ? pageItemCounts[page] : 0);
}

void CInteractiveGraphView::DrawOneItem(ReportSurface& surface, CInteractiveGraphViewItem& item) {
  // A standard exception costs this one item; the rest of the page is still drawn.
  try {
    if (item.IsFreeFloating()) {
      item.Draw(surface, false, zoomPercent);
    } else {
      item.DrawItem(surface, false, zoomPercent, markedFrame);
    }
  } catch (const std::exception&) {
    // an index check inside the item's drawing ends that item's drawing
  }
}

// Works out texts, fonts and positions without drawing. The surface's font is changed to take the
// metrics and restored at the end, so the caller's font survives.
PageHeader CInteractiveGraphView::MeasurePageHeader(ReportSurface& surface, int32_t page) const {
  PageHeader header;
  const ReportFont previous = surface.Font();
  header.title.text =
      page >= 0 && static_cast<size_t>(page) < pageTitles.size() ? Trimmed(pageTitles[static_cast<size_t>(page)]) : "";
  // Bottom minus top is negative, so the font height is too: -11520 / 36 gives -320. The size
  // follows the page and therefore the zoom.
  header.title.font = titleFont.WithHeight(RoundHalfAwayD((pageRect.bottom - pageRect.top) / 36.0));
  header.title.top = marginRect.top;
  surface.SetFont(header.title.font);
  header.title.metrics = surface.Metrics();
  header.height = header.title.metrics.height + header.title.metrics.externalLeading;
  bool laboratoryItem = false;
  for (const CInteractiveGraphViewItem* item : AcceptedItems())
    laboratoryItem = laboratoryItem || (item->page == page && item->ShowsLaboratoryInformation());
  // The laboratory line is left out when an item on this page already shows the information;
  // otherwise it is read afresh from the settings.
  if (!laboratoryItem) header.laboratory.text = LaboratoryLine(ReadLaboratoryInformation());
  if (!header.laboratory.text.empty()) {
    header.laboratory.font = footerFont.WithHeight(RoundHalfAwayD((pageRect.bottom - pageRect.top) / 54.0));
    // Starts below the title, since header.height holds just the title line at this point.
    header.laboratory.top = marginRect.top - header.height;
    surface.SetFont(header.laboratory.font);
    header.laboratory.metrics = surface.Metrics();
    header.height += header.laboratory.metrics.height + header.laboratory.metrics.externalLeading;
  }
  surface.SetFont(previous);
  return header;
}

void CInteractiveGraphView::DrawPageTitle(ReportSurface& surface, int32_t page, int32_t) {
  const uint32_t align = surface.TextAlignment();
  const ReportFont previous = surface.Font();
  const PageHeader header = MeasurePageHeader(surface, page);
  const int32_t centre = (pageRect.right - pageRect.left) / 2;
  SelectFontOrReport(surface, header.title.font, kFontFailureMessage);
  surface.SetTextColor(Rgb(0, 0, 0));
  surface.SetTextAlign(kTaCenter | kTaTop);
  surface.TextOut(centre, header.title.top, header.title.text);
  if (!header.laboratory.text.empty()) {
    SelectFontOrReport(surface, header.laboratory.font, kFontFailureMessage);
    surface.TextOut(centre, header.laboratory.top, header.laboratory.text);
  }
  // Leaves the measured height, with the laboratory line if there is one, for GetItemRect to keep
  // free above the cells.
  titleLineHeight = header.height;
  surface.SetTextAlign(align);
  surface.SetFont(previous);
}

std::string CInteractiveGraphView::FormatPageNumber(int32_t page) const {
  // Slot 0 is not a page: 4 counts mean 3 pages, so format 5 gives "page 2 of 3" for page 2. An
  // unknown format gives an empty text.
  const int32_t pages = static_cast<int32_t>(pageItemCounts.size()) - 1;
  std::string text;
  switch (pageNumberFormat) {
    case 0: FormatString(text, "Page %d", page); break;
    case 1: FormatString(text, "page %d", page); break;
    case 2: FormatString(text, "%d", page); break;
    case 3: FormatString(text, "-%d-", page); break;
    case 4: FormatString(text, "Page %d of %d", page, pages); break;
    case 5: FormatString(text, "page %d of %d", page, pages); break;
    case 6: FormatString(text, "%d of %d", page, pages); break;
    default: break;
  }
  return text;
}

std::string CInteractiveGraphView::FormatPageTagLine() const {
  std::string text;
  // The dash appears if at least one of the three further lines is set. "Lab" with a second line
  // "Gait" gives "Lab - Gait", the blanks of the two empty lines being trimmed off at the end.
  const char* format =
      pageTagLine2.empty() && pageTagLine3.empty() && pageTagLine4.empty() ? "%s %s %s %s" : "%s - %s %s %s";
  FormatString(text, format, laboratoryName.c_str(), pageTagLine2.c_str(), pageTagLine3.c_str(), pageTagLine4.c_str());
  return Trimmed(text);
}

// Gives each text an anchor and a side: -1, 0 and 1 stand for left, centre and right alignment,
// and a vertical of -1 for text standing on the line, 1 for text hanging from it.
FooterPlacement CInteractiveGraphView::GetFooterPlacement() const {
  const int32_t l = marginRect.left;
  const int32_t t = marginRect.top;
  const int32_t r = marginRect.right;
  const int32_t b = marginRect.bottom;
  const int32_t m = (r - l) / 2;
  FooterPlacement place;
  place.tagLine = {{l, b}, -1, -1};
  const bool top = pageNumberPosition == 0;
  const int32_t y = top ? t : b;
  const int32_t vertical = top ? 1 : -1;
  switch (pageNumberAlignment) {
    case 1: place.pageNumber = {{m, y}, 0, vertical}; break;
    case 2:
      place.pageNumber = {{l, y}, -1, vertical};
      // The page number takes the bottom left corner, so the tag line moves to the right to avoid
      // overlapping it.
      if (!top) place.tagLine = {{r, b}, 1, -1};
      break;
    default: place.pageNumber = {{r, y}, 1, vertical}; break;
  }
  return place;
}

// Changes the surface's alignment and leaves it so; DrawPageFooter restores it after both texts.
void CInteractiveGraphView::DrawFooterText(ReportSurface& surface, const FooterText& place, const std::string& text) {
  uint32_t align = place.horizontal == 0 ? kTaCenter : (place.horizontal > 0 ? kTaRight : kTaLeft);
  align |= place.vertical < 0 ? kTaBaseline : kTaTop;
  surface.SetTextAlign(align);
  surface.TextOut(place.at.x, place.at.y, text);
}

void CInteractiveGraphView::DrawPageFooter(ReportSurface& surface, int32_t, int32_t page) {
  const uint32_t align = surface.TextAlignment();
  const ReportFont previous = surface.Font();
  SelectFontOrReport(surface, footerFont.WithHeight(RoundHalfAwayD((pageRect.bottom - pageRect.top) / 54.0)),
                     kFontFailureMessage);
  surface.SetTextColor(Rgb(0, 0, 0));
  const TextMetrics metrics = surface.Metrics();
  // Measured in any mode, so GetItemRect keeps the room free even where no footer text is written.
  footerLineHeight = metrics.height + metrics.externalLeading;
  if (Mode() == kModeReport) {
    const FooterPlacement place = GetFooterPlacement();
    if (showPageNumbers) DrawFooterText(surface, place.pageNumber, FormatPageNumber(page));
    DrawFooterText(surface, place.tagLine, FormatPageTagLine());
  }
  surface.SetTextAlign(align);
  surface.SetFont(previous);
}

PrintJobSettings CInteractiveGraphView::OnPreparePrinting() const {
  PrintJobSettings job;
  // The last page comes from the items, so empty pages at the end are not part of the job.
  for (const CInteractiveGraphViewItem* item : AcceptedItems()) job.lastPage = std::max(job.lastPage, item->page);
  job.previewPages = job.lastPage < 2 ? 1 : 2;
  job.landscape = !IsPortrait();
  // An unknown kind becomes 0, matching the default sheet of PaperPageSize.
  job.paperKind = paperKind >= 0 && paperKind <= 2 ? paperKind : 0;
  job.showPrintDialog = showPrintDialog;
  return job;
}

void CInteractiveGraphView::OnPrint(ReportSurface& surface, int32_t jobPage, int32_t firstPage, int32_t lastPage) {
  // Reverse order mirrors the page within the range: for pages 2 to 5, job page 2 prints 5 and job
  // page 5 prints 2.
  const int32_t page = printReverse ? lastPage + firstPage - jobPage : jobPage;
  if (CountAcceptedItems() == 0) return;
  // Printing borrows the view's layout at 100 percent. The zoom is put back before
  // ApplyZoomToLayout runs again, as that recomputes the screen layout from it, and drawing is
  // released last. The item rectangles are refreshed at the next drawing.
  const bool savedAbove = zoomAbove100;
  const int32_t savedZoom = zoomPercent;
  zoomAbove100 = false;
  zoomPercent = 100;
  drawingSuspended = true;
  ApplyZoomToLayout(100);
  const ReportPageRect& rect = modePageRects[ModeIndex(Mode())];
  surface.FillRect({rect.left, rect.top, rect.right, rect.bottom}, ReportBrush::White());
  DrawPageItems(surface, page, true);
  zoomAbove100 = savedAbove;
  zoomPercent = savedZoom;
  ApplyZoomToLayout(zoomPercent);
  drawingSuspended = false;
}

void CInteractiveGraphView::InvalidateIfFrameChanged(int32_t frame) {
  CInteractiveGraphView* view = g_pReportView;
  // Repaints only for a frame that differs from the marked one, so repeated calls with the same
  // frame cost nothing.
  if (view == nullptr || !view->showFrameLine || !view->frameLineActive || frame == view->markedFrame) return;
  view->markedFrame = frame;
  view->Window().Invalidate();
}

CInteractiveGraphViewItem* FindReportItemAt(int32_t page, int32_t column, int32_t row, int32_t columnExtent,
                                            int32_t rowExtent) {
  if (g_pObjList == nullptr) return nullptr;
  for (int32_t i = 0; i < g_pObjList->GetSize(); ++i) {
    auto* item = dynamic_cast<CInteractiveGraphViewItem*>(g_pObjList->GetAt(i));
    if (item == nullptr || item->kind != kModeReport || item->page != page) continue;
    // Both ranges include their ends and an extent of 0 means one cell. An item at column 1 with
    // span 1 covers 1 to 2, so a query at column 2 hits it and one at column 3 does not. The first
    // match in list order is returned.
    if (column <= item->column + item->columnSpan && item->column <= column + columnExtent &&
        row <= item->row + item->rowSpan && item->row <= row + rowExtent) {
      return item;
    }
  }
  return nullptr;
}

}  // namespace kw::reports
