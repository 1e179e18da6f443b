// The bases of every item of the interactive graph and report view: CInteractiveGraphViewItem
// (place on a page, rectangle, selection, the eight resize handles and the operations the view,
// the report-item list, search and replace and the SVG export use) and CReportItem (refresh and
// the records of both workspace flavours and of report templates).
//
// A report item class derives from CReportItem first and CInteractiveGraphViewItem second; its
// one override of Serialize and SerializeRaw serves both bases, so the workspace object list
// stores it through the ordinary object operations. Items live in the workspace object list,
// which alone owns them; the report view holds plain pointers and is told when an item goes.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/persistent_object.h"
#include "core/record_format.h"
#include "reports/report_surface.h"
#include "workspace/object_records.h"

class CArchive;
class CRawStream;

// The kind of report page items, which is also the report mode's index in the page tables.
constexpr int32_t kReportItemKind = 3;

// One row of the report-item list: text 0 the page, 1 the row + 1, 2 the column + 1, 5 the
// item's type word; the others are the item's own.
struct ListRow {
  std::array<std::string, 16> texts;
  int32_t itemIndex = -1;
};
using ReportItemListRow = ListRow;

class CInteractiveGraphViewItem : public KWObject {
  KW_DECLARE_DYNAMIC(CInteractiveGraphViewItem);

 public:
  CInteractiveGraphViewItem() = default;
  // Tells the report view to forget the item (selection, pending item, data cursor).
  ~CInteractiveGraphViewItem() override;
  CInteractiveGraphViewItem(const CInteractiveGraphViewItem&) = delete;
  CInteractiveGraphViewItem& operator=(const CInteractiveGraphViewItem&) = delete;

  // --- Slots ---
  void Serialize(CArchive& ar) override;
  bool SerializeRaw(CRawStream& stream) override;
  // Empties the rows, then appends the item's own.
  virtual void AppendListRows(std::vector<ListRow>& rows);
  // A new item of the same class on the page at the same cell (out unchanged in the base).
  virtual void CloneToPage(std::unique_ptr<CInteractiveGraphViewItem>& out, int32_t page);
  virtual void GetFileTags(std::vector<std::string>& tags);
  virtual void GetEventNames(std::vector<std::string>& names);
  virtual void ReplaceEventName(const std::string& oldName, const std::string& newName);
  virtual void ReplaceFileTag(const std::string& oldTag, const std::string& newTag);
  // Appends the item's SVG body lines; the base draws the item into an SvgSurface
  // (reports/svg_surface.h), so that the document shows what prints.
  virtual void WriteSvg(std::vector<std::string>& lines);
  virtual void SetSelectionState(bool isSelected, int32_t mode, int32_t param1, int32_t param2);
  virtual void Draw(kw::reports::ReportSurface& surface, bool layoutEditing, int32_t zoomPercent) = 0;
  virtual bool ReservedQuery1(int32_t, int32_t, int32_t) { return false; }
  virtual bool ReservedQuery2(int32_t, int32_t, int32_t) { return false; }
  virtual bool ReservedQuery3(int32_t, int32_t, int32_t) { return false; }
  virtual void DrawFrame(kw::reports::ReportSurface& surface);
  virtual void DrawHandles(kw::reports::ReportSurface& surface);
  virtual void DrawPlaceholderBox(kw::reports::ReportSurface& surface, const CRect& box, const std::string& label);

  // --- What the report view asks of every item ---
  // The view's drawing: graphs take the current frame for their frame line; others draw as Draw.
  virtual void DrawItem(kw::reports::ReportSurface& surface, bool layoutEditing, int32_t zoomPercent,
                        int32_t currentFrame);
  // Free-floating items (text balloons) are drawn after all others and take no grid cell, no
  // hit test and no rectangle from the layout.
  virtual bool IsFreeFloating() const { return false; }
  // The laboratory information item: a page that holds one prints no laboratory line.
  virtual bool ShowsLaboratoryInformation() const { return false; }
  // Whether the item counts towards its page's grid (balloons and some tester pages do not).
  virtual bool CountsInPageGrid() const { return !IsFreeFloating(); }
  // A mouse move offered to a selected item while the view drags; true when the item took it.
  virtual bool OnMouseMoveHook(uint32_t /*flags*/, int32_t /*x*/, int32_t /*y*/) { return false; }

  // --- Geometry ---
  // Handles, innerFrame and insetFrame from rect.
  void ComputeHandles();
  void UpdateHandleRects() { ComputeHandles(); }
  // 1 to 8 for a handle, 0 inside the item, -1 outside (page units).
  int32_t HitTest(int32_t x, int32_t y);
  // Keeps the rectangle and the point where a drag begins.
  void BeginDrag(int32_t x, int32_t y);
  // Moves or resizes for a drag that began on the hit code.
  void DragTo(int32_t hit, int32_t x, int32_t y);
  void DrawSelection(kw::reports::ReportSurface& surface, int32_t mode);
  // Draws a picture file stretched into the rectangle; nothing when it cannot be loaded.
  static void DrawBitmapFile(kw::reports::ReportSurface& surface, const std::string& path, int32_t left, int32_t top,
                             int32_t right, int32_t bottom);

  int32_t kind = 3;
  CRect rect;
  bool selected = false;
  int32_t selectionMode = 0;
  int32_t selectionParam2 = 0;
  int32_t selectionParam1 = 0;
  int32_t page = 0;
  int32_t column = 0;
  int32_t row = 0;
  int32_t columnSpan = 0;
  int32_t rowSpan = 0;
  // The largest cell place, column, row or span, either way: a larger one overflows the measures
  // of the page laid out. A stored item is refused past it, and the commands place within it.
  static constexpr int32_t kLargestCellPlace = 1000;
  // The largest page, either way: the report lays out every page up to its highest.
  static constexpr int32_t kLargestPage = 1000;
  // The largest side of an item's rectangle, in page units either way: ten of the largest pages
  // (a balloon may stand at ten pages' width). A larger one overflows the measures the item's
  // drawing takes from it; a stored item is refused past it.
  static constexpr int32_t kLargestItemUnits = 10000000;
  // Why the item's page or cell place is past kLargestPage or kLargestCellPlace, or a side of its
  // rectangle past kLargestItemUnits; empty when none is.
  std::string CellPlaceRefusal() const;
  // Why the item as read cannot be kept: its cell place, and what a kind adds (a graph's tick and
  // grid counts); empty when it can. Every read of report items refuses the file on it.
  virtual std::string StoredValueRefusal() const { return CellPlaceRefusal(); }
  CRect dragStartRect;
  kw::reports::PagePoint dragStartPoint;
  std::array<CRect, 8> handles{};
  CRect innerFrame;
  CRect insetFrame;
  // Set by graph items that are drawn only as a labelled box (the graph's outline flag).
  bool placeholder = false;
};

// The records of a report item: refresh and the four serialisers. Template readers add
// g_reportPageOffset to the page read.
class CReportItem : public KWSerializeObject, public IWorkspaceReportItem {
 public:
  ~CReportItem() override = default;
  virtual bool SerializeRaw(CRawStream& stream) = 0;
  virtual void Serialize(CArchive& ar) = 0;
  // The cell place of the page item this is.
  std::string ReadRefusal() const override;
};

namespace kw::reports {

// The fixed report kind codes of the workspace object list and of report templates.
inline constexpr int32_t kReportGraphCode = 3;
inline constexpr int32_t kStaggerGraphCode = 5;
inline constexpr int32_t kTextItemCode = 6;
inline constexpr int32_t kTemporalDistanceCode = 7;
inline constexpr int32_t kSubjectInfoCode = 8;
inline constexpr int32_t kLaboratoryInfoCode = 9;
inline constexpr int32_t kBitmapItemCode = 11;
inline constexpr int32_t kBalloonItemCode = 13;

// Whether a file-set text an item stores names the tag of a replacement: equal without regard to
// case (as motion files match their tags), an empty text and "ALL_FILES" naming the same set.
bool FileTagMatches(const std::string& stored, const std::string& tag);

// The first three texts of a list row: the page, the row + 1 and the column + 1.
void FillListRowPlace(ListRow& row, const CInteractiveGraphViewItem& item);

}  // namespace kw::reports
