// Text of report items in a rectangle: the font made from a CFontItem and a base height, the
// word-wrapped extent of a text, and the text placed inside a rectangle by the item's alignment.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "reports/report_surface.h"
#include "reports/report_table.h"

namespace kw::reports {

// The font of a CFontItem: height base × 1, 2, 3 or 4 for the size classes -1 to -4, size × base
// / 7 for a positive size; weight 700 when bold.
ReportFont FontFromItem(const CFontItem& item, int32_t baseHeight);

// Selects the item's font and shrinks rect (top above bottom) to the extent of the text drawn
// word-wrapped in its width. A font that cannot be created is reported once
// ("Error! Font Not Created Properly") and the current font is used.
void MeasureTextInRect(CRect& rect, int32_t baseHeight, const CFontItem& item, const std::string& text,
                       ReportSurface& surface);

// Draws the text word-wrapped in the item's font and colour, its measured rectangle placed in
// rect by the alignment (left, centred, right) and vertically centred, at the top or at the
// bottom; rect becomes the rectangle the text took. Pen and font are restored.
void DrawTextInRect(CRect& rect, int32_t baseHeight, const CFontItem& item, const std::string& text,
                    ReportSurface& surface);

// The font the text functions built last for a caller, held by the caller (one at a time).
struct ReportTextBlock {
  std::optional<ReportFont> font;
  std::string text;
};

// MeasureTextInRect and DrawTextInRect that keep the font they build in the block; the surface
// gets back the font it had.
void MeasureReportText(const std::string& text, ReportTextBlock& block, ReportSurface& surface, CRect& rect,
                       int32_t baseHeight, const CFontItem& item);
void DrawReportText(const std::string& text, CRect& rect, ReportSurface& surface, ReportTextBlock& block,
                    int32_t baseHeight, const CFontItem& item);

}  // namespace kw::reports
