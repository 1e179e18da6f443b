/*
 * Moves report page settings between the view, the text fields of an options sheet and the
 * profile. The fields hold inches and the view holds 1440 units per inch; page sides are stored
 * half an inch (720 units) smaller than their text, margins are not. UpdatePageLayout first makes
 * the fields agree with each other after an edit, then writes them to the view at once. Since
 * edits take effect immediately, undoing them needs a snapshot taken beforehand, which
 * RestoreReportOptions writes back. Laboratory information lives in the profile, not in the view,
 * and the snapshot carries it too.
 */
#include "reports/items/report_options.h"

#include <cmath>
#include <cstdlib>
#include <optional>
#include <utility>

#include "core/number_text.h"
#include "core/settings.h"
#include "core/strings.h"
#include "reports/page_view.h"
#include "workspace/document/report_section.h"

namespace kw::reports::items {

namespace {

struct PaperInches {
  double shortSide;
  double longSide;
};
// Indexed by paper kind 0 to 2. RecognisePaper repeats these sizes in the same order, so the two
// must change together.
constexpr PaperInches kPaperInches[] = {{8.5, 11.0}, {8.5, 14.0}, {8.2, 11.6}};

double ParseInches(const std::string& text) {
  // The whole text by the number rule; 0 for any other ("8,5" is no size, never 8).
  double inches = 0.0;
  if (kw::core::ReadNumberIn(text, kw::core::NumberPrecision::kDouble, inches) != kw::core::NumberReading::kFits) return 0.0;
  return inches;
}

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
int32_t RoundAway(double value) { return static_cast<int32_t>(std::lround(value)); }

// A page side in units from its text in inches, less the half inch the printer keeps; none for a
// side past what a stored page holds.
std::optional<int32_t> PageSideUnits(const std::string& inches) {
  // For example "8.5" gives 12240 - 720 = 11520 units.
  const double units = ParseInches(inches) * 1440.0 - 720.0;
  if (!HoldsReportPageUnits(units)) return std::nullopt;
  return RoundAway(units);
}

// Matches the sides in either orientation. The comparison is exact, so 8.51 by 11 is not taken for
// 8.5 by 11.
bool Pair(double a, double b, double x, double y) { return (a == x && b == y) || (a == y && b == x); }

// The order top, bottom, left, right is shared with MarginsOf and with the indices
// PrintBoundsExceeded reads; changing it in one place would swap margins.
std::array<int32_t, 4> MarginArray(const CInteractiveGraphView::Margins& m) { return {m.top, m.bottom, m.left, m.right}; }

CInteractiveGraphView::Margins MarginsOf(const std::array<int32_t, 4>& a) { return {a[0], a[1], a[2], a[3]}; }

}  // namespace

// ---------------------------------------------------------------- laboratory information

LabInformation ReadLabInformation() {
  LabInformation info;
  // Value i belongs to key i, here and when writing.
  for (size_t i = 0; i < kLabKeys.size(); ++i) info.values[i] = GetProfileStdString(kLabSection, kLabKeys[i]);
  return info;
}

void WriteLabInformation(const LabInformation& info) {
  for (size_t i = 0; i < kLabKeys.size(); ++i) {
    // An unchanged value is not written again, so that a key that was never set stays unset.
    if (GetProfileStdString(kLabSection, kLabKeys[i]) != info.values[i])
      WriteProfileStdString(kLabSection, kLabKeys[i], info.values[i]);
  }
}

void SaveLabInformation(LabInformation info) {
  // Trimming comes before the filling below: a note of blanks alone then counts as empty, and the
  // single blanks put in afterwards are not trimmed off again.
  for (std::string& value : info.values) TrimBlanks(value);
  std::string& notes1 = info.values[8];
  std::string& notes2 = info.values[9];
  const std::string& notes3 = info.values[10];
  // An empty note before a filled one becomes a single blank, so that it is not stored as empty.
  // With only the third note filled, the first and second both become " ".
  if (!notes3.empty() && notes2.empty()) notes2 = " ";
  if ((!notes2.empty() || !notes3.empty()) && notes1.empty()) notes1 = " ";
  WriteLabInformation(info);
}

// ---------------------------------------------------------------- page layout

PageLayoutFields LayoutFieldsFromView(const CInteractiveGraphView& view) {
  PageLayoutFields f;
  // A kind outside the three known papers shows as -1, no paper chosen.
  f.paper = view.paperKind >= 0 && view.paperKind <= 2 ? view.paperKind : -1;
  // Adds back the 720 units that PageSideUnits takes off: 11520 gives "8.5". A side of 0 leaves
  // its field empty.
  if (view.pageWidth != 0) f.width = FormatStdString("%.1f", (view.pageWidth + 720) / 1440.0);
  if (view.pageHeight != 0) f.height = FormatStdString("%.1f", (view.pageHeight + 720) / 1440.0);
  f.landscape = !view.IsPortrait();
  f.top = FormatStdString("%.2f", view.pageMargins.top / 1440.0);
  f.bottom = FormatStdString("%.2f", view.pageMargins.bottom / 1440.0);
  f.left = FormatStdString("%.2f", view.pageMargins.left / 1440.0);
  f.right = FormatStdString("%.2f", view.pageMargins.right / 1440.0);
  return f;
}

int32_t RecognisePaper(double width, double height) {
  if (Pair(width, height, 8.5, 11.0)) return 0;
  if (Pair(width, height, 8.5, 14.0)) return 1;
  if (Pair(width, height, 8.2, 11.6)) return 2;
  return -1;
}

std::string TwoDecimalText(double value) {
  std::string text = FormatStdString("%.2f", value);
  // Drops a last zero but keeps one decimal: 8.5 gives "8.5", 11 gives "11.0" and 8.25 stays
  // "8.25".
  if (!text.empty() && text.back() == '0') text = FormatStdString("%.1f", value);
  return text;
}

// A margin of 0.25 inches gives 360 units; unlike a page side, nothing is taken off.
int32_t InchesToUnits(double inches) { return RoundAway(inches * 1440.0); }

// The reason tells which field the user changed, and so which fields follow from it. Whatever the
// reason, the page size and margins are then written to the view from the fields.
void UpdatePageLayout(PageLayoutFields& f, LayoutUpdate reason, CInteractiveGraphView& view) {
  switch (reason) {
    case LayoutUpdate::kPaper:
      if (f.paper >= 0 && f.paper <= 2) {
        double w = kPaperInches[f.paper].shortSide;
        double h = kPaperInches[f.paper].longSide;
        // The table holds the short side first, so landscape turns 8.5 by 14 into 14 by 8.5.
        if (f.landscape) std::swap(w, h);
        view.paperKind = f.paper;
        f.width = FormatStdString("%.1f", w);
        f.height = FormatStdString("%.1f", h);
      }
      break;
    case LayoutUpdate::kSpun:
      // Stepped values are tidied first and then handled like typed ones.
      f.width = TwoDecimalText(ParseInches(f.width));
      f.height = TwoDecimalText(ParseInches(f.height));
      [[fallthrough]];
    case LayoutUpdate::kTyped: {
      const double w = ParseInches(f.width);
      const double h = ParseInches(f.height);
      f.paper = RecognisePaper(w, h);
      // Typed sides decide the orientation; equal sides count as portrait.
      f.landscape = h < w;
      break;
    }
    case LayoutUpdate::kOrientation: {
      const double w = ParseInches(f.width);
      const double h = ParseInches(f.height);
      // Sides are exchanged only when they contradict the chosen orientation, so repeating the
      // same choice changes nothing, and equal sides stay put.
      if ((f.landscape && w < h) || (!f.landscape && w > h)) {
        f.width = TwoDecimalText(h);
        f.height = TwoDecimalText(w);
      }
      view.SetLandscape(f.landscape);
      break;
    }
  }
  // A side past what a stored page holds leaves the page as it is (PageSizeRefusal says why).
  const std::optional<int32_t> width = PageSideUnits(f.width);
  const std::optional<int32_t> height = PageSideUnits(f.height);
  // Both sides must be storable; one refused side keeps the other from being set as well.
  if (width && height) view.SetPageSize(*width, *height);
  // The margins are written even when the size was refused. Text that is not a number counts as 0.
  view.pageMargins = {InchesToUnits(ParseInches(f.top)), InchesToUnits(ParseInches(f.bottom)),
                      InchesToUnits(ParseInches(f.left)), InchesToUnits(ParseInches(f.right))};
  view.reportMargins = view.pageMargins;
}

std::string PageSizeRefusal(const PageLayoutFields& fields) {
  for (const auto& [name, text] : {std::pair{"width", &fields.width}, std::pair{"height", &fields.height}}) {
    // Uses the same conversion as UpdatePageLayout, so the message appears exactly when that
    // function would keep the old size. The width is tested first, and only the first refused side
    // is reported.
    if (!PageSideUnits(*text))
      return FormatStdString("Error! The page %s \"%s\" inches is past the largest page a report keeps, %.1f inches; the page "
                             "keeps its size.",
                             name, text->c_str(), (kLargestReportPageUnits + 720.0) / 1440.0);
  }
  return std::string();
}

std::string StepLayoutText(const std::string& text, bool up) {
  double value = ParseInches(text);
  // The number of decimals sets the step: "8.5" steps up to "8.6" and "0.25" to "0.26". Text
  // without a point, such as "11", steps by hundredths to "11.01".
  const bool tenths = text.size() >= 2 && text[text.size() - 2] == '.';
  const double step = tenths ? 0.1 : 0.01;
  if (up) {
    value += step;
  } else {
    value -= step;
    // Below half a step is zero (a sum of steps is not exact).
    if (value < step / 2) value = 0.0;
  }
  return FormatStdString(tenths ? "%.1f" : "%.2f", value);
}

void DefaultPageLayout(PageLayoutFields& f, CInteractiveGraphView& view) {
  f.paper = 0;
  f.width = "11.0";
  f.height = "8.5";
  f.landscape = true;
  f.top = f.bottom = f.left = f.right = "0.25";
  // The sides already agree with landscape, so nothing is exchanged; the call sets the view's
  // orientation and stores 15120 by 11520 units with margins of 360.
  UpdatePageLayout(f, LayoutUpdate::kOrientation, view);
}

bool PrintBoundsExceeded(int32_t paperKind, bool portrait, int32_t width, int32_t height,
                         const std::array<int32_t, 4>& margins) {
  // An unknown paper kind is checked against paper 0.
  const int32_t paper = paperKind >= 0 && paperKind <= 2 ? paperKind : 0;
  const PagePoint extent = PaperPageSize(paper, !portrait);
  const int32_t top = margins[0];
  const int32_t bottom = margins[1];
  const int32_t left = margins[2];
  const int32_t right = margins[3];
  // True when the area inside the margins is larger than the paper's extent, or when the margins
  // leave no area at all. An area exactly as large as the extent still fits.
  return width - left - right > extent.x || height - top - bottom > extent.y || left + right >= width ||
         top + bottom >= height;
}

bool PrintBoundsExceeded(const CInteractiveGraphView& view) {
  return PrintBoundsExceeded(view.paperKind, view.IsPortrait(), view.pageWidth, view.pageHeight,
                             MarginArray(view.pageMargins));
}

// ---------------------------------------------------------------- printing and page numbers

PrintDecorations PrintDecorationsFromView(const CInteractiveGraphView& view) {
  // The values are matched by position, so their order must follow the members of
  // PrintDecorations.
  return {view.showPageTitles, view.showPageNumbers, view.binderPips, view.printReverse,
          view.laboratoryName, view.pageTagLine2,    view.pageTagLine3, view.pageTagLine4};
}

void ApplyPrintDecorations(const PrintDecorations& d, CInteractiveGraphView& view) {
  view.showPageTitles = d.pageTitles;
  view.showPageNumbers = d.pageNumbers;
  view.binderPips = d.binderPips;
  view.printReverse = d.reverseOrder;
  view.pageTagLine2 = d.tag2;
  view.pageTagLine3 = d.tag3;
  view.pageTagLine4 = d.tag4;
}

PageNumberChoice PageNumbersFromView(const CInteractiveGraphView& view) {
  return {view.pageNumberPosition, view.pageNumberAlignment, view.pageNumberFormat, view.omitFooterOnFirstPage};
}

void ApplyPageNumbers(const PageNumberChoice& c, CInteractiveGraphView& view) {
  // A negative value means no choice was made and leaves the view's setting alone; the first page
  // flag has no such state and is written each time.
  if (c.position >= 0) view.pageNumberPosition = c.position;
  if (c.alignment >= 0) view.pageNumberAlignment = c.alignment;
  if (c.format >= 0) view.pageNumberFormat = c.format;
  view.omitFooterOnFirstPage = c.omitFirstPage;
}

// ---------------------------------------------------------------- the sheet's snapshot

ReportOptionsSnapshot TakeReportOptionsSnapshot(const CInteractiveGraphView& view) {
  ReportOptionsSnapshot s;
  s.paperKind = view.paperKind;
  s.pageWidth = view.pageWidth;
  s.pageHeight = view.pageHeight;
  s.margins = MarginArray(view.pageMargins);
  s.reportMargins = MarginArray(view.reportMargins);
  s.portrait = view.IsPortrait();
  s.decorations = PrintDecorationsFromView(view);
  s.pageNumbers = PageNumbersFromView(view);
  // Read from the profile, so the snapshot also covers laboratory values saved while the sheet is
  // open.
  s.lab = ReadLabInformation();
  return s;
}

void RestoreReportOptions(const ReportOptionsSnapshot& s, CInteractiveGraphView& view) {
  // Compared before anything is written back, since afterwards view and snapshot would agree and
  // the page image would not be rebuilt.
  const bool geometryChanged = view.paperKind != s.paperKind || view.pageWidth != s.pageWidth ||
                               view.pageHeight != s.pageHeight || MarginArray(view.pageMargins) != s.margins ||
                               view.IsPortrait() != s.portrait;
  view.paperKind = s.paperKind;
  view.SetPageSize(s.pageWidth, s.pageHeight);
  view.pageMargins = MarginsOf(s.margins);
  view.reportMargins = MarginsOf(s.reportMargins);
  view.SetPortrait(s.portrait);
  ApplyPrintDecorations(s.decorations, view);
  ApplyPageNumbers(s.pageNumbers, view);
  WriteLabInformation(s.lab);
  // Comes last, so the rebuild finds the restored size, margins, orientation and decorations.
  if (geometryChanged) view.RebuildPageImage();
}

}  // namespace kw::reports::items
