/*
 * Turns a report item's font settings into a surface font, then measures or draws its text inside
 * a rectangle. DrawTextInRect measures first and draws second, relying on the font that
 * MeasureTextInRect leaves selected. The two block functions wrap this pair and keep a copy of the
 * font description in the caller's block.
 */
#include "reports/report_text.h"

namespace kw::reports {

namespace {
constexpr const char* kFontFailureLog = "Error! Font Not Created Properly";

uint32_t HorizontalFormat(int32_t alignment) {
  if (alignment == 1) return kDtCenter;
  if (alignment == 2) return kDtRight;
  return kDtLeft;
}
}  // namespace

ReportFont FontFromItem(const CFontItem& item, int32_t baseHeight) {
  ReportFont font;
  switch (item.size) {
    case -1: font.height = baseHeight; break;
    case -2: font.height = 2 * baseHeight; break;
    case -3: font.height = 3 * baseHeight; break;
    case -4: font.height = 4 * baseHeight; break;
    // The product is taken in 64 bits so that a large size times the base cannot overflow before
    // the division. Size 10 with base 14 gives 140 / 7 = 20; the division drops the remainder.
    default: font.height = static_cast<int32_t>(static_cast<int64_t>(item.size) * baseHeight / 7); break;
  }
  font.weight = item.bold ? 700 : 400;
  font.italic = item.italic;
  font.underline = item.underline;
  font.faceName = item.faceName;
  font.pitchAndFamily = 4;
  return font;
}

void MeasureTextInRect(CRect& rect, int32_t baseHeight, const CFontItem& item, const std::string& text,
                       ReportSurface& surface) {
  SelectFontOrReport(surface, FontFromItem(item, baseHeight), kFontFailureLog);
  surface.DrawText(text, rect, kDtCalcRect | kDtWordBreak | HorizontalFormat(item.alignment));
}

void DrawTextInRect(CRect& rect, int32_t baseHeight, const CFontItem& item, const std::string& text,
                    ReportSurface& surface) {
  const ReportPen pen = surface.Pen();
  const ReportFont font = surface.Font();
  surface.SetPen({kPenSolid, 10, item.color});
  surface.SetTextColor(item.color);
  surface.SetTextAlign(kTaLeft | kTaTop);
  // The measuring call overwrites its rectangle, so the untouched one is kept for the placement
  // below.
  const CRect initial = rect;
  CRect placed = rect;
  MeasureTextInRect(placed, baseHeight, item, text, surface);
  const int32_t width = placed.right - placed.left;
  if (item.alignment == 2) {
    placed.left = initial.right - width;
    placed.right = initial.right;
  } else if (item.alignment == 1) {
    // Half the spare width goes on each side: 0 to 1000 with a width of 301 gives d = 349 and a
    // rectangle from 349 to 651. Text wider than the rectangle makes d negative and sticks out
    // equally on both sides.
    const int32_t d = ((initial.right - initial.left) - width) / 2;
    placed.left = initial.left + d;
    placed.right = initial.right - d;
  }
  // Heights are bottom - top: negative on pages whose y axis points up.
  if (item.centerVertically) {
    // With top -100, bottom -500 and a text height of -100 the top moves by -200 + 50 to -250. The
    // bottom becomes the item's own, so the returned rectangle reaches below the text.
    placed.top = initial.top + ((initial.bottom - initial.top) / 2 - (placed.bottom - placed.top) / 2);
    placed.bottom = initial.bottom;
  } else if (!item.alignTop) {
    const int32_t shift = initial.bottom - placed.bottom;
    placed.top += shift;
    placed.bottom += shift;
  }
  surface.DrawText(text, placed, kDtWordBreak | kDtNoClip | HorizontalFormat(item.alignment));
  rect = placed;
  surface.SetPen(pen);
  surface.SetFont(font);
}

void MeasureReportText(const std::string& text, ReportTextBlock& block, ReportSurface& surface, CRect& rect,
                       int32_t baseHeight, const CFontItem& item) {
  block.font = FontFromItem(item, baseHeight);
  // Measuring leaves the item's font selected, so the current one is saved first.
  const ReportFont previous = surface.Font();
  MeasureTextInRect(rect, baseHeight, item, text, surface);
  surface.SetFont(previous);
}

void DrawReportText(const std::string& text, CRect& rect, ReportSurface& surface, ReportTextBlock& block,
                    int32_t baseHeight, const CFontItem& item) {
  block.font = FontFromItem(item, baseHeight);
  DrawTextInRect(rect, baseHeight, item, text, surface);
}

}  // namespace kw::reports
