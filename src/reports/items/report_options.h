// What the Report Options sheet and Set_Report_Options edit, without any window: the laboratory
// information of the "RegInfo" settings, the page layout form (paper, size, orientation,
// margins) with its update, step and bound rules, the printing decorations and the page-number
// choices of the report view, and a snapshot that puts everything back as it was.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace kw::reports {
class CInteractiveGraphView;
}

namespace kw::reports::items {

// ---------------------------------------------------------------- laboratory information

// The twelve "RegInfo" keys in the order of the laboratory page: collector, facility 1 and 2,
// address 1 to 3, phone, fax, notes 1 to 3, logo path.
inline constexpr const char* kLabSection = "RegInfo";
inline constexpr std::array<const char*, 12> kLabKeys = {"RegUser",     "LabName1",    "LabName2",  "LabAddress1",
                                                         "LabAddress2", "LabAddress3", "LabPhone1", "LabPhone2",
                                                         "LabMisc1",    "LabMisc2",    "LabMisc3",  "LogoPath"};
struct LabInformation {
  std::array<std::string, 12> values;  // by kLabKeys
  bool operator==(const LabInformation&) const = default;
};
LabInformation ReadLabInformation();
// Writes every key as given.
void WriteLabInformation(const LabInformation& info);
// The laboratory page's save: every value trimmed; an empty notes line above a filled one becomes
// a single blank so that it keeps its place; then written.
void SaveLabInformation(LabInformation info);

// ---------------------------------------------------------------- page layout

// The layout page's controls: the paper list's selection (-1 none), the texts of the size and
// margin edits (inches) and which orientation button is checked.
struct PageLayoutFields {
  int32_t paper = -1;
  std::string width;
  std::string height;
  std::string top;
  std::string bottom;
  std::string left;
  std::string right;
  bool landscape = true;
  bool operator==(const PageLayoutFields&) const = default;
};
enum class LayoutUpdate { kPaper, kTyped, kSpun, kOrientation };

// The fields as the page opens on the view.
PageLayoutFields LayoutFieldsFromView(const CInteractiveGraphView& view);
// The paper a width and a height (inches, either order) are: 0 Letter, 1 Legal, 2 A4, -1 none.
int32_t RecognisePaper(double width, double height);
// "%.2f", or "%.1f" when the second decimal is 0.
std::string TwoDecimalText(double value);
// One update of the form, written into the view at once: the paper, orientation and sizes it
// implies, and the margins from their edits.
void UpdatePageLayout(PageLayoutFields& fields, LayoutUpdate reason, CInteractiveGraphView& view);
// Why the fields' page cannot be kept (a side past the largest page a stored report holds, which
// UpdatePageLayout leaves unset); empty when it can.
std::string PageSizeRefusal(const PageLayoutFields& fields);
// A spin step of an edit's text: 0.1 when the text has one decimal, else 0.01; never below 0.
std::string StepLayoutText(const std::string& text, bool up);
// Letter landscape 11 x 8.5 with margins of 0.25; the orientation is applied too.
void DefaultPageLayout(PageLayoutFields& fields, CInteractiveGraphView& view);
// True when the printable area does not fit: the page less its margins is wider or taller than
// the paper's printable extent, or the margins leave no room (left + right >= width or
// top + bottom >= height).
bool PrintBoundsExceeded(const CInteractiveGraphView& view);
// The same rule for a paper (0..2, another one is Letter) in an orientation, a page size and
// margins (top, bottom, left, right).
bool PrintBoundsExceeded(int32_t paperKind, bool portrait, int32_t width, int32_t height,
                         const std::array<int32_t, 4>& margins);
inline constexpr const char* kPrintBoundsQuestion =
    "Print boundries exceed usable page area\nusing the current Paper Size and Margins settings.\n\n"
    "Unpredicatable printing may result.\n\nReadjust?";
// Inches to page units, halves away from zero: round(inches x 1440).
int32_t InchesToUnits(double inches);

// ---------------------------------------------------------------- printing and page numbers

struct PrintDecorations {
  bool pageTitles = true;
  bool pageNumbers = true;
  bool binderPips = false;
  bool reverseOrder = false;
  std::string leadingText;  // shown, not written back
  std::string tag2;
  std::string tag3;
  std::string tag4;
  bool operator==(const PrintDecorations&) const = default;
};
PrintDecorations PrintDecorationsFromView(const CInteractiveGraphView& view);
void ApplyPrintDecorations(const PrintDecorations& decorations, CInteractiveGraphView& view);

// The page-number dialog's lists (-1 for a list without selection, which keeps the view's value).
struct PageNumberChoice {
  int32_t position = 0;   // 0 top, 1 bottom
  int32_t alignment = 0;  // 0 right, 1 centre, 2 left
  int32_t format = 0;     // 0 "Page ##", 1 "page ##", 2 "##", 3 "-##-"
  bool omitFirstPage = false;
  bool operator==(const PageNumberChoice&) const = default;
};
PageNumberChoice PageNumbersFromView(const CInteractiveGraphView& view);
void ApplyPageNumbers(const PageNumberChoice& choice, CInteractiveGraphView& view);

// ---------------------------------------------------------------- the sheet's snapshot

// Everything the sheet can change, as it stood when the sheet opened; Restore puts it back.
struct ReportOptionsSnapshot {
  int32_t paperKind = 0;
  int32_t pageWidth = 0;
  int32_t pageHeight = 0;
  std::array<int32_t, 4> margins{};         // top, bottom, left, right
  std::array<int32_t, 4> reportMargins{};
  bool portrait = false;
  PrintDecorations decorations;
  PageNumberChoice pageNumbers;
  LabInformation lab;
};
ReportOptionsSnapshot TakeReportOptionsSnapshot(const CInteractiveGraphView& view);
void RestoreReportOptions(const ReportOptionsSnapshot& snapshot, CInteractiveGraphView& view);

}  // namespace kw::reports::items
