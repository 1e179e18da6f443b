/*
 * Stores, lists, copies and paints two kinds of report page item. The raw-stream and archive entry
 * points, plain or template, wrap their source in a RecordIo and meet in one SerializeRecords per
 * class, where the same chain of rows serves reading and writing. Drawing calls ComputeHandles
 * first and then takes its font sizes and line spacing from a line height worked out from the
 * item's rectangle. The laboratory item refreshes its particulars before it paints, while the
 * subject item turns its stored fields into seven fixed texts and places them by index.
 */
#include "reports/items/info_items.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/raw_stream.h"
#include "core/record_io.h"
#include "core/settings.h"
#include "core/strings.h"
#include "numerics/interpolation.h"
#include "reports/record_rows.h"
#include "workspace/document/display_settings.h"
#include "workspace/document/report_section.h"
#include "workspace/object_records.h"

using kw::reports::RecordRows;
using kw::reports::ReportFont;
using kw::reports::ReportSurface;
using kw::reports::Truncate;

KW_IMPLEMENT_SERIAL(CLaboratoryInfoItem, CInteractiveGraphViewItem, 1)
KW_IMPLEMENT_SERIAL(CSubjectInfoItem, CInteractiveGraphViewItem, 1)

namespace {
constexpr int32_t kTag = 20010618;
constexpr int32_t kSpanTag = 20030319;
const char* const kFontProblem = "Error: Font Not Created Properly";

// The weight defaults to bold; the subject form passes 400 to get its title in regular weight.
ReportFont ArialBold(int32_t height, int32_t weight = 700) {
  ReportFont font;
  font.height = height;
  font.weight = weight;
  font.pitchAndFamily = 4;
  font.faceName = "Arial";
  return font;
}

// The line height of an item: the smaller share of its sides, a multiple of 12.
int32_t LineHeight(const CRect& r, int32_t heightShare, int32_t widthShare) {
  // The top is the larger y value, so top minus bottom is the height. An item 1400 high and 2000
  // wide with shares 20 and 25 gives 70 and 80, and the smaller, 70, goes on.
  const int32_t h = std::min(RoundHalfAwayD((r.top - r.bottom) / static_cast<double>(heightShare)),
                             RoundHalfAwayD((r.right - r.left) / static_cast<double>(widthShare)));
  // Whole-number division rounds down to the multiple: 70 becomes 60, and anything below 12
  // becomes 0, which the laboratory item tests for before it draws text.
  return h / 12 * 12;
}

void SerializePlace(RecordRows& rows, CInteractiveGraphViewItem& item) {
  rows.Int(kTag, item.page);
  // The page is shifted only after it has been read; when storing, the item's own page number goes
  // out unchanged.
  if (!rows.Storing()) item.page = OffsetReportPage(item.page);
  rows.Int(kTag, item.column).Int(kTag, item.row).Int(kSpanTag, item.columnSpan, 0).Int(kSpanTag, item.rowSpan, 0);
}
}  // namespace

namespace kw::reports::items {
void LinkInfoItemClasses() {
  kw::workspace::SetItemClass(kw::workspace::kSubjectInfoItem, RUNTIME_CLASS(CSubjectInfoItem));
  kw::workspace::SetItemClass(kw::workspace::kLaboratoryInfoItem, RUNTIME_CLASS(CLaboratoryInfoItem));
}
}  // namespace kw::reports::items

// ============================== Laboratory ==============================

CLaboratoryInfoItem::CLaboratoryInfoItem() {
  kind = 3;
  LoadSettings();
}

void CLaboratoryInfoItem::LoadSettings() {
  // The cast limits the assignment to the LaboratoryInformation base, so the page, place and
  // rectangle of the item stay as they are.
  static_cast<kw::reports::LaboratoryInformation&>(*this) = kw::reports::ReadLaboratoryInformation();
}

bool CLaboratoryInfoItem::SerializeRaw(CRawStream& stream) {
  RawRecordIo io(stream);
  SerializeRecords(io);
  return true;
}
void CLaboratoryInfoItem::Serialize(CArchive& ar) {
  ArchiveRecordIo io(ar);
  SerializeRecords(io);
}
void CLaboratoryInfoItem::SerializeTemplateRaw(CRawStream& stream) { SerializeRaw(stream); }
void CLaboratoryInfoItem::SerializeTemplate(CArchive& ar) { Serialize(ar); }

void CLaboratoryInfoItem::SerializeRecords(RecordIo& io) {
  KWSerializeObject& versioned = *this;
  if (!io.SerializeVersion(versioned)) {
    io.Fail();
    return;
  }
  // The version has to be handled before this point, because the rows are built with the file
  // version; when that step fails, no row is touched.
  RecordRows rows(io, versioned.m_FileVersion);
  rows.Rect(kTag, rect);
  SerializePlace(rows, *this);
}

void CLaboratoryInfoItem::AppendListRows(std::vector<ListRow>& rows) {
  // Despite the method's name the list is emptied first, so the caller ends up with exactly one
  // row, and rows gathered earlier in the same vector are lost.
  rows.clear();
  ListRow row;
  kw::reports::FillListRowPlace(row, *this);
  row.texts[5] = "LABORATORY_INFORMATION";
  rows.push_back(std::move(row));
}

void CLaboratoryInfoItem::CloneToPage(std::unique_ptr<CInteractiveGraphViewItem>& out, int32_t targetPage) {
  // The constructor of the copy reads the settings itself, so only the place has to be carried
  // over.
  auto copy = std::make_unique<CLaboratoryInfoItem>();
  copy->page = targetPage;
  copy->column = column;
  copy->row = row;
  out = std::move(copy);
}

// The collector line is written even when empty and is not counted in lines, so the block is lines
// + 1 high. With facility1 and fax set, the text is the collector, facility1 and "FAX: " with the
// number, and lines is 2.
std::string CLaboratoryInfoItem::BuildText(int32_t& lines) const {
  std::string text = collector;
  lines = 0;
  auto add = [&](const std::string& value, const char* prefix) {
    if (value.empty()) return;
    text += "\n";
    text += prefix;
    text += value;
    ++lines;
  };
  for (const std::string* value : {&facility1, &facility2, &address1, &address2, &address3, &phone}) add(*value, "");
  add(fax, "FAX: ");
  for (const std::string* value : {&notes1, &notes2, &notes3}) add(*value, "");
  return text;
}

void CLaboratoryInfoItem::Draw(ReportSurface& surface, bool, int32_t) {
  // Reading the settings here lets a change to them show at the next paint without the item being
  // rebuilt.
  LoadSettings();
  ComputeHandles();
  const int32_t left = rect.left;
  const int32_t top = rect.top;
  const int32_t right = rect.right;
  const int32_t bottom = rect.bottom;
  const int32_t h = LineHeight(rect, 20, 25);
  // Too small an item for one line: no text block.
  if (h > 0) {
    kw::reports::SurfaceStateGuard guard(surface);
    kw::reports::SelectFontOrReport(surface, ArialBold(h), kFontProblem);
    surface.SetTextColor(kw::reports::Rgb(0, 0, 0));
    surface.SetBackgroundTransparent(true);
    int32_t added = 0;
    const std::string text = BuildText(added);
    const int32_t fit = (top - bottom) / h;
    // Centres the block vertically by lowering the box by half of the unused lines. With a height
    // of 1200 and h = 60, 20 lines fit; five particulars plus the collector use 6, so the box
    // starts 14 * 60 / 2 = 420 below the top. The right side of the box stops at three quarters of
    // the width, where the right-aligned text ends.
    CRect box{left, top - ((fit - added - 1) * h) / 2, right - (right - left) / 4, bottom};
    surface.SetTextAlign(kw::reports::kTaLeft | kw::reports::kTaTop);
    surface.DrawText(text, box, kw::reports::kDtRight | kw::reports::kDtExpandTabs | kw::reports::kDtNoClip);
  }
  // The word "NULL" in the setting counts as no logo, just like an empty path.
  if (logoPath.empty() || logoPath == "NULL") return;
  // The logo is a square with a side of one fifteenth of the width, its right edge in line with
  // the text. For left 0, right 1500 and bottom -1000, m is 100 and the picture runs from (1025,
  // -850) to (1125, -950).
  const int32_t m = std::abs(right - left) / 15;
  const double edge = left + 0.75 * (right - left);
  DrawBitmapFile(surface, logoPath, Truncate(edge - m), Truncate(m + 0.95 * bottom), Truncate(edge),
                 Truncate(0.95 * bottom));
}

// ============================== Subject ==============================

bool CSubjectInfoItem::SerializeRaw(CRawStream& stream) {
  RawRecordIo io(stream);
  SerializeRecords(io);
  return true;
}
void CSubjectInfoItem::Serialize(CArchive& ar) {
  ArchiveRecordIo io(ar);
  SerializeRecords(io);
}
void CSubjectInfoItem::SerializeTemplateRaw(CRawStream& stream) { SerializeRaw(stream); }
void CSubjectInfoItem::SerializeTemplate(CArchive& ar) { Serialize(ar); }

void CSubjectInfoItem::SerializeRecords(RecordIo& io) {
  KWSerializeObject& versioned = *this;
  if (!io.SerializeVersion(versioned)) {
    io.Fail();
    return;
  }
  RecordRows rows(io, versioned.m_FileVersion);
  rows.Rect(kTag, rect).Text(kTag, title);
  SerializePlace(rows, *this);
  // The order of the rows is the stored format. Swapping two of them, or inserting one in the
  // middle, would put the later values of existing records into the wrong fields.
  rows.Text(kTag, firstName).Text(kTag, middleInitial).Text(kTag, lastName).Text(kTag, subjectId);
  rows.Int(kTag, birthMonth).Int(kTag, birthDay).Int(kTag, birthYear);
  rows.Int(kTag, testMonth).Int(kTag, testDay).Int(kTag, testYear);
  rows.Flag(kTag, male).Flag(kTag, female).Float(kTag, heightMetres).Float(kTag, weightKilograms);
  rows.Text(kTag, diagnosis).Text(kTag, testConditions);
}

void CSubjectInfoItem::AppendListRows(std::vector<ListRow>& rows) {
  rows.clear();
  ListRow row;
  kw::reports::FillListRowPlace(row, *this);
  row.texts[5] = "SUBJECT_INFORMATION";
  row.texts[7] = firstName + " " + middleInitial + " " + lastName;
  rows.push_back(std::move(row));
}

void CSubjectInfoItem::CloneToPage(std::unique_ptr<CInteractiveGraphViewItem>& out, int32_t targetPage) {
  // The fields are copied one by one, so a field added to the class has to be added here as well
  // as to SerializeRecords, or a copied item loses it.
  auto copy = std::make_unique<CSubjectInfoItem>();
  copy->page = targetPage;
  copy->column = column;
  copy->row = row;
  copy->title = title;
  copy->firstName = firstName;
  copy->middleInitial = middleInitial;
  copy->lastName = lastName;
  copy->subjectId = subjectId;
  copy->birthMonth = birthMonth;
  copy->birthDay = birthDay;
  copy->birthYear = birthYear;
  copy->testMonth = testMonth;
  copy->testDay = testDay;
  copy->testYear = testYear;
  copy->male = male;
  copy->female = female;
  copy->heightMetres = heightMetres;
  copy->weightKilograms = weightKilograms;
  copy->diagnosis = diagnosis;
  copy->testConditions = testConditions;
  out = std::move(copy);
}

// Draw picks these texts by index, so the result must keep its seven entries and their order; a
// value that is not given still yields an entry, with underscores.
std::vector<std::string> CSubjectInfoItem::FormTexts() const {
  const bool dayFirst = GetDisplaySettings().useEuropeanDates;
  const char* order = dayFirst ? "dd/mm/yyyy" : "mm/dd/yyyy";
  auto date = [&](const char* label, int32_t month, int32_t day, int32_t year) {
    // Only a date with all three parts zero prints as blanks; one with just the month 5 set prints
    // 5/0/0 in month-first order. The numbers are not padded: 3 April 2001 gives 3/4/2001 day
    // first and 4/3/2001 month first.
    if (month == 0 && day == 0 && year == 0) return FormatStdString("%s (%s) : ____/____/________", label, order);
    return FormatStdString("%s (%s) : %d/%d/%d", label, order, dayFirst ? day : month, dayFirst ? month : day, year);
  };
  std::vector<std::string> texts;
  texts.push_back(firstName.empty() && middleInitial.empty() && lastName.empty()
                      ? "Name : ___________, ___________ ___"
                      : FormatStdString("Name : %s, %s %s", lastName.c_str(), firstName.c_str(), middleInitial.c_str()));
  texts.push_back(subjectId.empty() ? "Subject ID : ______________" : "Subject ID : " + subjectId);
  // Zero stands for a height that was not given; 1.8 prints as "1.800m". The weight below works
  // the same way.
  texts.push_back(heightMetres == 0.0f ? "Height : _______ m"
                                       : FormatStdString("Height : %4.3fm", static_cast<double>(heightMetres)));
  texts.push_back(weightKilograms == 0.0f ? "Weight : _______ Kg"
                                          : FormatStdString("Weight : %4.3fKg", static_cast<double>(weightKilograms)));
  // When both flags are set, male wins.
  texts.push_back(male ? "Sex : Male" : (female ? "Sex : Female" : "Sex : _______"));
  texts.push_back(date("Date of Birth", birthMonth, birthDay, birthYear));
  texts.push_back(date("Test Date", testMonth, testDay, testYear));
  return texts;
}

void CSubjectInfoItem::Draw(ReportSurface& surface, bool, int32_t) {
  ComputeHandles();
  const int32_t left = rect.left;
  const int32_t top = rect.top;
  const int32_t right = rect.right;
  const int32_t bottom = rect.bottom;
  const int32_t h = LineHeight(rect, 28, 28);
  // The form hangs on these measures. With h = 60 a step is 90 and y0 lies 240 below the top, so
  // the first line stands at 330 and the lower edge of the last box at 240 + 13 * 90 = 1410,
  // inside the height of about 1680 or more that such an h needs.
  const int32_t step = Truncate(1.5 * h);
  const int32_t y0 = top - 4 * h;
  const int32_t mx = left + (right - left) / 2;
  kw::reports::SurfaceStateGuard guard(surface);
  using namespace kw::reports;
  SelectFontOrReport(surface, ArialBold(Truncate(1.4 * h), 400), kFontProblem);
  surface.SetTextColor(Rgb(0, 0, 0));
  surface.SetTextAlign(kTaBottom | kTaCenter);
  // Bottom minus top is negative, so adding a twentieth of it moves the title down from the top
  // edge.
  surface.TextOut(mx, top + (bottom - top) / 20, title);

  SelectFontOrReport(surface, ArialBold(h), kFontProblem);
  surface.SetTextColor(Rgb(0, 0, 0));
  surface.SetBackgroundTransparent(true);
  const std::vector<std::string> texts = FormTexts();
  auto at = [&surface](uint32_t align, int32_t x, int32_t y, const std::string& text) {
    surface.SetTextAlign(kTaBottom | align);
    surface.TextOut(x, y, text);
  };
  at(kTaLeft, left, y0 - step, texts[0]);
  at(kTaRight, right, y0 - step, texts[1]);
  at(kTaLeft, left, y0 - 2 * step, texts[2]);
  at(kTaCenter, mx, y0 - 2 * step, texts[3]);
  at(kTaRight, right, y0 - 2 * step, texts[4]);
  at(kTaLeft, left, y0 - 3 * step, texts[5]);
  at(kTaLeft, left, y0 - 4 * step, texts[6]);
  at(kTaLeft, left, y0 - 5 * step, "Diagnosis:");
  at(kTaLeft, left, y0 - 11 * step, "Test Conditions:");

  SelectFontOrReport(surface, ArialBold(Truncate(0.85 * h)), kFontProblem);
  // The helper above left the alignment at the bottom, so it is set back to the top before the two
  // boxes are filled downward.
  surface.SetTextAlign(kTaLeft | kTaTop);
  const uint32_t format = kDtWordBreak | kDtExpandTabs | kDtNoClip;
  // The box begins at the height where the bottom of the "Diagnosis:" label stands, so the text
  // starts right below it. It is two steps high, but longer text is not clipped and runs on into
  // the free space above "Test Conditions:".
  CRect diagnosisBox{left + step, y0 - 5 * step, right - step, y0 - 7 * step};
  surface.DrawText(diagnosis, diagnosisBox, format);
  CRect conditionsBox{left + step, y0 - 11 * step, right - step, y0 - 13 * step};
  surface.DrawText(testConditions, conditionsBox, format);
}
