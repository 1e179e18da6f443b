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
    default: font.height = static_cast<int32_t>(static_cast<int64_t>(item.size) * baseHeight / 7); break;
  }
  font.weight = item.bold ? 700 : 400;
  font.italic = item.italic;
  font.underline = item.underline;
  font.faceName = item.faceName;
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
  CRect measured = rect;
  MeasureTextInRect(measured, baseHeight, item, text, surface);
  const int32_t width = measured.right - measured.left;
  const int32_t height = measured.top - measured.bottom;
  int32_t left = rect.left;
  if (item.alignment == 1) left = rect.left + ((rect.right - rect.left) - width) / 2;
  if (item.alignment == 2) left = rect.right - width;
  int32_t top = rect.bottom + height;
  if (item.centerVertically) {
    top = rect.top - ((rect.top - rect.bottom) - height) / 2;
  } else if (item.alignTop) {
    top = rect.top;
  }
  CRect placed{left, top, left + width, top - height};
  surface.DrawText(text, placed, kDtWordBreak | kDtNoClip | HorizontalFormat(item.alignment));
  rect = placed;
  surface.SetPen(pen);
  surface.SetFont(font);
}

}  // namespace kw::reports
