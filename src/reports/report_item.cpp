/*
 * Supplies what report page items share: selection, drag geometry, default drawing and the limits
 * a stored item must keep. The geometry starts from rect, whose top is normally the larger y
 * because the page's y axis points up. ComputeHandles derives the handles and frames from rect,
 * HitTest turns a point into a code, and DragTo applies that code to rect and derives again. After
 * rect is set by other means, ComputeHandles has to run before HitTest or DrawSelection, or they
 * work on old handles.
 */
#include "reports/report_item.h"

#include <cstdlib>

#include "reports/svg_surface.h"

#include <algorithm>
#include <utility>

#include "core/strings.h"
#include "numerics/interpolation.h"
#include "reports/item_layout.h"
#include "reports/page_view.h"
#include "reports/report_image.h"

using kw::reports::PagePoint;
using kw::reports::ReportBrush;
using kw::reports::ReportFont;
using kw::reports::ReportSurface;

KW_IMPLEMENT_DYNAMIC(CInteractiveGraphViewItem, KWObject)

CInteractiveGraphViewItem::~CInteractiveGraphViewItem() {
  // The derived part is already destroyed here, so ForgetItem may use the item only as an address
  // or base object; Draw has no body to call any more.
  if (g_pReportView != nullptr) g_pReportView->ForgetItem(this);
}

void CInteractiveGraphViewItem::Serialize(CArchive&) {}
bool CInteractiveGraphViewItem::SerializeRaw(CRawStream&) { return false; }
void CInteractiveGraphViewItem::AppendListRows(std::vector<ListRow>& rows) { rows.clear(); }
void CInteractiveGraphViewItem::CloneToPage(std::unique_ptr<CInteractiveGraphViewItem>&, int32_t) {}
void CInteractiveGraphViewItem::GetFileTags(std::vector<std::string>& tags) { tags.clear(); }
void CInteractiveGraphViewItem::GetEventNames(std::vector<std::string>& names) { names.clear(); }
void CInteractiveGraphViewItem::ReplaceEventName(const std::string&, const std::string&) {}
void CInteractiveGraphViewItem::ReplaceFileTag(const std::string&, const std::string&) {}
void CInteractiveGraphViewItem::WriteSvg(std::vector<std::string>& lines) {
  // The item's own drawing at 100 %, as it prints, placed where the page puts its group.
  kw::reports::SvgSurface surface(lines, {std::abs(rect.left), std::abs(rect.top)});
  Draw(surface, false, 100);
}

void CInteractiveGraphViewItem::SetSelectionState(bool isSelected, int32_t mode, int32_t param1, int32_t param2) {
  selected = isSelected;
  selectionMode = mode;
  selectionParam1 = param1;
  selectionParam2 = param2;
}

void CInteractiveGraphViewItem::DrawItem(ReportSurface& surface, bool layoutEditing, int32_t zoomPercent, int32_t) {
  Draw(surface, layoutEditing, zoomPercent);
}

namespace {
std::vector<PagePoint> Outline(const CRect& r) {
  return {{r.left, r.bottom}, {r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
}

// Contains needs left below right and top below bottom, which page rectangles and dragged ones
// need not have.
CRect Normalised(const CRect& r) {
  return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right), std::max(r.top, r.bottom)};
}

bool Contains(const CRect& r, int32_t x, int32_t y) { return r.left <= x && x < r.right && r.top <= y && y < r.bottom; }
}  // namespace

void CInteractiveGraphViewItem::DrawFrame(ReportSurface& surface) { surface.Polyline(Outline(rect)); }

void CInteractiveGraphViewItem::DrawHandles(ReportSurface& surface) {
  for (const CRect& handle : handles) surface.FillRect(handle, ReportBrush::Black());
}

void CInteractiveGraphViewItem::DrawPlaceholderBox(ReportSurface& surface, const CRect& box, const std::string& label) {
  surface.Polyline({{box.left, box.top}, {box.right, box.top}, {box.right, box.bottom}, {box.left, box.bottom},
                    {box.left, box.top}});
  ReportFont font;
  font.height = -90;
  font.weight = 400;
  font.pitchAndFamily = 4;
  font.faceName = "Arial";
  kw::reports::SurfaceStateGuard guard(surface);
  surface.SetTextColor(kw::reports::Rgb(0, 0, 0));
  kw::reports::SelectFontOrReport(surface, font);
  surface.SetTextAlign(kw::reports::kTaBaseline | kw::reports::kTaCenter);
  surface.TextOut(box.left + RoundHalfAwayD((box.right - box.left) * 0.5), box.bottom, label);
}

// Lays eight squares of side lw just inside rect, clockwise from the top left corner. The order is
// a contract: HitTest returns the index plus 1 and DragTo moves the sides that number stands for.
void CInteractiveGraphViewItem::ComputeHandles() {
  const int32_t lw = kw::reports::ComputeReportItemLayout(100, rect.left, rect.top, rect.right, rect.bottom, 100.0).lineWidth;
  const int32_t h = RoundHalfAwayD(lw / 2.0);
  const int32_t mx = static_cast<int32_t>((static_cast<int64_t>(rect.left) + rect.right) / 2);
  const int32_t my = static_cast<int32_t>((static_cast<int64_t>(rect.top) + rect.bottom) / 2);
  const int32_t l = rect.left;
  const int32_t t = rect.top;
  const int32_t r = rect.right;
  const int32_t b = rect.bottom;
  handles = {CRect{l, t, l + lw, t - lw},          CRect{mx - h, t, mx + h, t - lw},
             CRect{r - lw, t, r, t - lw},          CRect{r - lw, my + h, r, my - h},
             CRect{r - lw, b + lw, r, b},          CRect{mx - h, b + lw, mx + h, b},
             CRect{l, b + lw, l + lw, b},          CRect{l, my + h, l + lw, my - h}};
  // With l = 0 and lw = 20, the left side of innerFrame is at 10, through the handles' middles,
  // and that of insetFrame at 20, along their inner edges.
  innerFrame = {l + h, t - h, r - h, b + h};
  insetFrame = {l + lw, t - lw, r - lw, b + lw};
}

// Handles are tested before the body because they lie inside it, and the lowest number wins where
// they overlap on a small item. The handles stay normalised afterwards, until ComputeHandles runs
// again.
int32_t CInteractiveGraphViewItem::HitTest(int32_t x, int32_t y) {
  for (CRect& handle : handles) handle = Normalised(handle);
  for (size_t i = 0; i < handles.size(); ++i) {
    if (Contains(handles[i], x, y)) return static_cast<int32_t>(i) + 1;
  }
  return Contains(Normalised(rect), x, y) ? 0 : -1;
}

void CInteractiveGraphViewItem::BeginDrag(int32_t x, int32_t y) {
  dragStartRect = rect;
  dragStartPoint = {x, y};
}

// A move is measured from the drag's start, so repeated calls do not add up: from x = 10, moves to
// 15 and then 18 leave the rectangle 8 to the right, not 13. BeginDrag must therefore have run
// before a move. A resize puts the side at the pointer and may carry it past the opposite one.
void CInteractiveGraphViewItem::DragTo(int32_t hit, int32_t x, int32_t y) {
  switch (hit) {
    case 0: {
      const int32_t dx = x - dragStartPoint.x;
      const int32_t dy = y - dragStartPoint.y;
      rect = {dragStartRect.left + dx, dragStartRect.top + dy, dragStartRect.right + dx, dragStartRect.bottom + dy};
      break;
    }
    case 1: rect.left = x; rect.top = y; break;
    case 2: rect.top = y; break;
    case 3: rect.top = y; rect.right = x; break;
    case 4: rect.right = x; break;
    case 5: rect.bottom = y; rect.right = x; break;
    case 6: rect.bottom = y; break;
    case 7: rect.bottom = y; rect.left = x; break;
    case 8: rect.left = x; break;
    default: break;
  }
  ComputeHandles();
}

void CInteractiveGraphViewItem::DrawSelection(ReportSurface& surface, int32_t mode) {
  auto outline = [&surface](const CRect& r) { surface.Polyline(Outline(r)); };
  switch (mode) {
    case 1:
      surface.FillRect(rect, ReportBrush::LightGrey());
      outline(rect);
      break;
    case 2: surface.FillRect(rect, ReportBrush::LightGrey()); break;
    case 3: outline(rect); break;
    case 4: outline(rect); DrawHandles(surface); break;
    case 5: DrawHandles(surface); break;
    case 6: outline(innerFrame); DrawHandles(surface); break;
    case 7: outline(insetFrame); DrawHandles(surface); break;
    case 8: outline(rect); outline(insetFrame); DrawHandles(surface); break;
    case 11:
      surface.Rectangle(rect);
      for (const CRect& handle : handles) surface.Rectangle(handle);
      break;
    default: break;
  }
}

void CInteractiveGraphViewItem::DrawBitmapFile(ReportSurface& surface, const std::string& path, int32_t left,
                                               int32_t top, int32_t right, int32_t bottom) {
  // The file is read and decoded on every call; nothing is kept between draws.
  const std::optional<kw::reports::ReportImage> image = kw::reports::LoadPictureFile(path);
  if (!image || image->Empty()) return;
  surface.DrawImage(*image, CRect{left, top, right, bottom});
}

namespace kw::reports {
bool FileTagMatches(const std::string& stored, const std::string& tag) {
  auto all = [](const std::string& t) { return t.empty() || t == "ALL_FILES"; };
  // A text for all files never matches a single tag: an empty text and ALL_FILES match, ALL_FILES
  // and a file's name do not.
  if (all(stored) || all(tag)) return all(stored) && all(tag);
  return CompareNoCase(stored, tag) == 0;
}

void FillListRowPlace(ListRow& row, const CInteractiveGraphViewItem& item) {
  row.texts[0] = std::to_string(item.page);
  row.texts[1] = std::to_string(item.row + 1);
  row.texts[2] = std::to_string(item.column + 1);
}
}  // namespace kw::reports

std::string CInteractiveGraphViewItem::CellPlaceRefusal() const {
  if (page < -kLargestPage || page > kLargestPage)
    return FormatStdString("the report item on page %d lies past the largest page, %d", page, kLargestPage);
  // The message adds 1 in 64 bits, as the refused value may be INT32_MAX.
  for (const int32_t v : {column, row, columnSpan, rowSpan}) {
    // The limits themselves are accepted: 1000 passes and 1001 is refused. Both signs are compared
    // directly, since the absolute value of INT32_MIN does not fit.
    if (v < -kLargestCellPlace || v > kLargestCellPlace)
      return FormatStdString("the report item on page %d at column %lld, row %lld with spans %lld and %lld lies past the "
                             "largest cell place, %d",
                             page, column + 1LL, row + 1LL, columnSpan + 1LL, rowSpan + 1LL, kLargestCellPlace);
  }
  for (const int32_t v : {rect.left, rect.top, rect.right, rect.bottom}) {
    if (v < -kLargestItemUnits || v > kLargestItemUnits)
      return FormatStdString("the report item on page %d has a side at %d units, past the largest, %d either way", page, v,
                             kLargestItemUnits);
  }
  return std::string();
}

std::string CReportItem::ReadRefusal() const {
  // The two bases are unrelated, so this casts sideways through the complete object; the result is
  // null for a report item that is not a page item, and that is accepted. The virtual call lets a
  // kind add its own tests.
  const auto* placed = dynamic_cast<const CInteractiveGraphViewItem*>(this);
  return placed != nullptr ? placed->StoredValueRefusal() : std::string();
}
