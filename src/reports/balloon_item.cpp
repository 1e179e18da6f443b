/*
 * Stores, lists, copies and draws a text balloon whose place is kept in percent of the page. The
 * raw-stream and archive entry points, for workspace and template alike, end in SerializeRecords,
 * which holds the one record layout. Drawing starts from TextRectangle, which turns the percents
 * into surface coordinates at the zoom and measures the text; Draw then builds the box around that
 * result. Each place exists twice, as a float and as a whole legacy percent, and the float is the
 * one drawn.
 */
#include "reports/balloon_item.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <utility>

#include "core/raw_stream.h"
#include "core/record_io.h"
#include "core/strings.h"
#include "numerics/interpolation.h"
#include "reports/report_text.h"
#include "workspace/document/report_section.h"

using kw::reports::ReportBrush;
using kw::reports::ReportSurface;

KW_IMPLEMENT_SERIAL(CBalloonReportItem, CInteractiveGraphViewItem, 1)

namespace {
constexpr int32_t kBalloonTag = 20030731;
constexpr int32_t kPercentTag = 20121225;
constexpr int32_t kBoxTag = 20100810;
constexpr int32_t kBalloonFontTag = 20101018;

// The whole percent the legacy field holds (a place past its range, its nearest end).
int32_t LegacyPercent(float percent) {
  if (std::isnan(percent)) return 0;
  return static_cast<int32_t>(std::clamp(std::trunc(static_cast<double>(percent)), -2147483648.0, 2147483647.0));
}

// Maps the stored size word to the negative size codes; an unknown or missing word falls to -1.
int32_t SizeFromLegacyText(const std::string& text) {
  if (text == "NORMAL") return -2;
  if (text == "LARGE") return -3;
  return -1;
}
}  // namespace

namespace kw::reports {
// Month and day are padded by choosing the format: month 3 and day 5 add "0305". The time is not,
// so 9:07:02 adds "972" and the stamp's length varies.
std::string FormatDateStamp(int year, int month, int day, int hour, int minute, int second) {
  std::string stamp;
  FormatString(stamp, month > 9 ? "%d%d" : "%d0%d", year, month);
  std::string part;
  stamp += FormatString(part, day > 9 ? "%d" : "0%d", day);
  stamp += FormatString(part, "%d%d%d", hour, minute, second);
  return stamp;
}

std::string CurrentDateStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // std::tm counts years from 1900 and months from 0, hence the two corrections.
  return FormatDateStamp(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                         local.tm_sec);
}
}  // namespace kw::reports

bool CBalloonReportItem::SerializeRaw(CRawStream& stream) {
  RawRecordIo io(stream);
  SerializeRecords(io);
  return true;
}

void CBalloonReportItem::Serialize(CArchive& ar) {
  ArchiveRecordIo io(ar);
  SerializeRecords(io);
}

void CBalloonReportItem::SerializeTemplateRaw(CRawStream& stream) { SerializeRaw(stream); }
void CBalloonReportItem::SerializeTemplate(CArchive& ar) { Serialize(ar); }

// Writes or reads the records in one fixed order. A change to the writing half needs the same
// change, at the same position and with the same tag, in the reading half.
void CBalloonReportItem::SerializeRecords(RecordIo& io) {
  if (!io.SerializeVersion(*this)) return;
  if (io.IsStoring()) {
    // The whole percents are derived afresh from the floats at each save, so the two forms cannot
    // drift apart in what is stored.
    legacyXPercent = LegacyPercent(xPercent);
    legacyYPercent = LegacyPercent(yPercent);
    io.WriteRect(kBalloonTag, rect);
    io.WriteString(kBalloonTag, annotationName);
    io.WriteInt(kBalloonTag, page);
    io.WriteInt(kBalloonTag, legacyXPercent);
    io.WriteInt(kBalloonTag, legacyYPercent);
    io.WriteFloat(kPercentTag, xPercent);
    io.WriteFloat(kPercentTag, yPercent);
    io.WriteString(kBalloonTag, balloonText);
    // Holds the position where the reader takes the size word; the size itself is written further
    // down as a number.
    io.WriteString(kBalloonTag, std::string());
    io.WriteBool(kBoxTag, drawBox);
    io.WriteBool(kBalloonFontTag, bold);
    io.WriteBool(kBalloonFontTag, italic);
    io.WriteBool(kBalloonFontTag, underline);
    io.WriteInt(kBalloonFontTag, alignment);
    io.WriteBool(kBalloonFontTag, alignTop);
    io.WriteString(kBalloonFontTag, faceName);
    io.WriteInt(kBalloonFontTag, size);
    io.WriteInt(kBalloonFontTag, static_cast<int32_t>(color));
    return;
  }
  const int32_t version = m_FileVersion;
  kind = kReportItemKind;
  annotationName.clear();
  page = 1;
  legacyXPercent = 0;
  legacyYPercent = 0;
  // A negative place means "no float read": if it is still below zero after the reads, the legacy
  // percent replaces it.
  xPercent = -1.0f;
  yPercent = -1.0f;
  balloonText.clear();
  std::string legacySize;
  drawBox = true;
  bold = italic = underline = false;
  alignment = 1;
  alignTop = true;
  centerVertically = false;
  faceName = "Arial";
  int32_t colour = 0;
  io.ReadRect(version, kBalloonTag, rect);
  io.ReadString(version, kBalloonTag, annotationName);
  io.ReadInt(version, kBalloonTag, page);
  io.ReadInt(version, kBalloonTag, legacyXPercent);
  io.ReadInt(version, kBalloonTag, legacyYPercent);
  io.ReadFloat(version, kPercentTag, xPercent);
  io.ReadFloat(version, kPercentTag, yPercent);
  // With a legacy percent of 12 and xPercent still -1, the balloon lands at 12.0. Zero is a valid
  // place and is kept.
  if (xPercent < 0.0f || std::isnan(xPercent)) xPercent = static_cast<float>(legacyXPercent);
  if (yPercent < 0.0f || std::isnan(yPercent)) yPercent = static_cast<float>(legacyYPercent);
  for (const auto& [place, where] : {std::pair{xPercent, "across"}, std::pair{yPercent, "down"}})
    if (!(place <= kLargestPercent))
      io.Refuse(FormatStdString("the place %s of the balloon \"%s\", %g %%, is past the largest, %g %% of the page", where,
                                annotationName.c_str(), static_cast<double>(place), static_cast<double>(kLargestPercent)));
  io.ReadString(version, kBalloonTag, balloonText);
  io.ReadString(version, kBalloonTag, legacySize);
  // Gives size a value from the word first; the numeric size read below has the last say when it
  // is present, and Holds then checks whichever one remains.
  size = SizeFromLegacyText(legacySize);
  io.ReadBool(version, kBoxTag, drawBox);
  io.ReadBool(version, kBalloonFontTag, bold);
  io.ReadBool(version, kBalloonFontTag, italic);
  io.ReadBool(version, kBalloonFontTag, underline);
  io.ReadInt(version, kBalloonFontTag, alignment);
  io.ReadBool(version, kBalloonFontTag, alignTop);
  io.ReadString(version, kBalloonFontTag, faceName);
  io.ReadInt(version, kBalloonFontTag, size);
  if (!Holds(size)) io.Refuse(SizeRefusal("the balloon \"" + annotationName + "\"", size));
  io.ReadInt(version, kBalloonFontTag, colour);
  color = static_cast<kw::reports::ColorRef>(colour);
  // The offset is applied once, after the stored page has been read; the writing half stores page
  // as it stands.
  page = OffsetReportPage(page);
}

void CBalloonReportItem::AppendListRows(std::vector<ListRow>& rows) {
  // Despite the name, earlier rows are dropped: on return the vector holds just this balloon's
  // row.
  rows.clear();
  ListRow row;
  kw::reports::FillListRowPlace(row, *this);
  row.texts[5] = "BALLOON TEXT";
  row.texts[7] = annotationName;
  rows.push_back(std::move(row));
}

void CBalloonReportItem::CloneToPage(std::unique_ptr<CInteractiveGraphViewItem>& out, int32_t targetPage) {
  CloneToPageStamped(out, targetPage, kw::reports::CurrentDateStamp());
}

// Builds the copy under a new name, so "Note" with stamp "S" becomes "Note_S_copy". The stamp
// comes from the caller, which makes the name repeatable for a given stamp.
void CBalloonReportItem::CloneToPageStamped(std::unique_ptr<CInteractiveGraphViewItem>& out, int32_t targetPage,
                                            const std::string& stamp) const {
  auto copy = std::make_unique<CBalloonReportItem>();
  copy->page = targetPage;
  copy->column = column;
  copy->row = row;
  FormatString(copy->annotationName, "%s_%s_copy", annotationName.c_str(), stamp.c_str());
  copy->balloonText = balloonText;
  // Assigning through the base class copies the font part as a whole and leaves the other members
  // of the copy alone.
  static_cast<CFontItem&>(*copy) = static_cast<const CFontItem&>(*this);
  copy->legacyXPercent = legacyXPercent;
  copy->legacyYPercent = legacyYPercent;
  copy->xPercent = xPercent;
  copy->yPercent = yPercent;
  // Ownership passes to the caller here; an item that out held before is destroyed.
  out = std::move(copy);
}

// Vertical coordinates fall going down the page, so bottom is negative and adding z shortens the
// depth, as subtracting z shortens the width. With a page of 1000 by -2000 at zoom 50, the usable
// area is 450 by -950, and a place of 10 % across and 20 % down starts the text at 45, -190.
CRect CBalloonReportItem::TextRectangle(ReportSurface& surface, int32_t zoomPercent) const {
  const int32_t z = zoomPercent;
  CRect pageRect{0, 0, 0, 0};
  // The size test guards the index below; without a report or an entry for this kind, the page
  // rectangle stays zero.
  if (g_pReport != nullptr && g_pReport->modePageRects.size() > static_cast<size_t>(kReportItemKind)) {
    const ReportPageRect& entry = g_pReport->modePageRects[kReportItemKind];
    pageRect.right = RoundHalfAwayD(entry.right * (z / 100.0));
    pageRect.bottom = RoundHalfAwayD(entry.bottom * (z / 100.0));
  }
  const int32_t usableWidth = pageRect.right - z;
  const int32_t usableDepth = pageRect.bottom + z;
  const int32_t x = RoundHalfAwayD(static_cast<double>(usableWidth) * xPercent / 100.0);
  const int32_t y = RoundHalfAwayD(static_cast<double>(usableDepth) * yPercent / 100.0);
  CRect text{x, y, usableWidth, usableDepth};
  kw::reports::MeasureTextInRect(text, z * 143 / 100, *this, balloonText, surface);
  return text;
}

void CBalloonReportItem::Draw(ReportSurface& surface, bool, int32_t zoomPercent) {
  const int32_t z = zoomPercent;
  UpdateHandleRects();
  kw::reports::SurfaceStateGuard guard(surface);
  surface.SetPen({kw::reports::kPenSolid, 10, kw::reports::Rgb(0, 0, 0)});
  CRect text = TextRectangle(surface, z);
  if (drawBox) {
    // Grows the text rectangle by 50 on each side; top is the larger value, so adding to it moves
    // the edge up. This margin does not scale with the zoom, whereas the shadow's shift by z does.
    const CRect box{text.left - 50, text.top + 50, text.right + 50, text.bottom - 50};
    // The shadow is painted first so that the white box covers all but its right and lower edges.
    surface.FillRect({box.left + z, box.top - z, box.right + z, box.bottom - z}, ReportBrush::LightGrey());
    surface.FillRect(box, ReportBrush::White());
    // With a null brush Rectangle draws the outline alone and leaves the white filling as painted.
    surface.SetBrush(ReportBrush::Null());
    surface.Rectangle(box);
  }
  // The text goes on last, over the box. It needs the same size argument that TextRectangle
  // measured with, or the box would not fit it.
  kw::reports::DrawTextInRect(text, z * 143 / 100, *this, balloonText, surface);
}
