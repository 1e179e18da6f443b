/*
 * Stores, loads and draws a report picture with its caption. The picture lives in one of two
 * places, embedded in bitmap or loaded from imageFile into image, and imageFromFile says which one
 * counts. The four serialize entry points share one record routine and differ only in the stream
 * type and the template flag; on reading, that routine hands over to a second one that finds the
 * picture and falls back to the named file. Drawing takes whichever picture is current and fits it
 * into the item's rectangle beside the caption.
 */
#include "reports/image_item.h"

#include <algorithm>

#include "core/raw_stream.h"
#include "core/record_io.h"
#include "core/strings.h"
#include "reports/item_layout.h"
#include "reports/report_text.h"
#include "workspace/document/report_section.h"
#include "workspace/document/document_globals.h"
#include "workspace/object_list.h"

using kw::reports::ReportImage;
using kw::reports::ReportSurface;

KW_IMPLEMENT_SERIAL(CBitmapReportItem, CInteractiveGraphViewItem, 1)

namespace {
// Tags of the stored records. Writer and reader must use the same tag for a field and keep the
// same field order.
constexpr int32_t kFlagTag = 20091110;
constexpr int32_t kImageTag = 20021119;
constexpr int32_t kSpanTag = 20030319;
constexpr int32_t kCaptionTag = 20100930;
constexpr int32_t kImageFontTag = 20101014;
constexpr int32_t kLegacyTag = 20030717;
constexpr int32_t kTrailerTag = 20000522;
// The smallest one-character record: tag, type code, the byte.
constexpr uint64_t kCharRecordBytes = 7;
}  // namespace

bool CBitmapReportItem::SerializeRaw(CRawStream& stream) {
  RawRecordIo io(stream);
  SerializeRecords(io, false);
  return true;
}

void CBitmapReportItem::Serialize(CArchive& ar) {
  ArchiveRecordIo io(ar);
  SerializeRecords(io, false);
}

void CBitmapReportItem::SerializeTemplateRaw(CRawStream& stream) {
  RawRecordIo io(stream);
  SerializeRecords(io, true);
}

void CBitmapReportItem::SerializeTemplate(CArchive& ar) {
  ArchiveRecordIo io(ar);
  SerializeRecords(io, true);
}

// A result that is not null can still be an empty picture, as a failed file load stores one; users
// have to test Empty() as well.
const ReportImage* CBitmapReportItem::Picture() const {
  if (imageFromFile) return image ? &*image : nullptr;
  return bitmap ? &*bitmap : nullptr;
}

void CBitmapReportItem::SerializeRecords(RecordIo& io, bool templateFlavour) {
  if (!io.SerializeVersion(*this)) return;
  if (io.IsStoring()) {
    // The workspace form stores false even for a picture loaded from a file, because its pixels
    // are written at the end and come back as an embedded bitmap.
    io.WriteBool(kFlagTag, templateFlavour ? imageFromFile : false);
    io.WriteRect(kImageTag, rect);
    io.WriteInt(kImageTag, page);
    io.WriteInt(kImageTag, column);
    io.WriteInt(kImageTag, row);
    io.WriteString(kImageTag, imageFile);
    io.WriteInt(kSpanTag, columnSpan);
    io.WriteInt(kSpanTag, rowSpan);
    io.WriteBool(kCaptionTag, alignTop);
    io.WriteString(kCaptionTag, caption);
    io.WriteInt(kCaptionTag, alignment);
    io.WriteBool(kImageFontTag, bold);
    io.WriteBool(kImageFontTag, italic);
    io.WriteBool(kImageFontTag, underline);
    io.WriteString(kImageFontTag, faceName);
    io.WriteInt(kImageFontTag, size);
    io.WriteInt(kImageFontTag, static_cast<int32_t>(color));
    // A count of zero tells ReadPicture that no one-byte records follow.
    io.WriteLong(kLegacyTag, 0);
    // Here the file name alone stands for the picture, and no byte block is written.
    if (templateFlavour && imageFromFile) return;
    const ReportImage* picture = Picture();
    // Without a picture an empty block is still written, so the record is there for the reader,
    // which then tries the file name.
    io.WriteBytes(picture != nullptr && !picture->Empty() ? kw::reports::EncodePackedDib(*picture) : std::string());
    return;
  }
  const int32_t version = m_FileVersion;
  // Defaults come first so that the item's earlier values do not linger; rect is the one stored
  // field not reset.
  kind = kReportItemKind;
  imageFromFile = false;
  page = 1;
  column = row = columnSpan = rowSpan = 0;
  imageFile.clear();
  caption.clear();
  alignTop = true;
  alignment = 0;
  bold = italic = underline = false;
  faceName = "Arial";
  size = 14;
  int32_t colour = 0;
  int32_t legacyCount = 0;
  io.ReadBool(version, kFlagTag, imageFromFile);
  io.ReadRect(version, kImageTag, rect);
  io.ReadInt(version, kImageTag, page);
  io.ReadInt(version, kImageTag, column);
  io.ReadInt(version, kImageTag, row);
  io.ReadString(version, kImageTag, imageFile);
  io.ReadInt(version, kSpanTag, columnSpan);
  io.ReadInt(version, kSpanTag, rowSpan);
  io.ReadBool(version, kCaptionTag, alignTop);
  io.ReadString(version, kCaptionTag, caption);
  io.ReadInt(version, kCaptionTag, alignment);
  io.ReadBool(version, kImageFontTag, bold);
  io.ReadBool(version, kImageFontTag, italic);
  io.ReadBool(version, kImageFontTag, underline);
  io.ReadString(version, kImageFontTag, faceName);
  io.ReadInt(version, kImageFontTag, size);
  if (!Holds(size)) io.Refuse(SizeRefusal("a picture's caption", size));
  io.ReadInt(version, kImageFontTag, colour);
  color = static_cast<kw::reports::ColorRef>(colour);
  io.ReadLong(version, kLegacyTag, legacyCount);
  page = OffsetReportPage(page);
  // Stops before the picture is touched, so bitmap and image keep what they held.
  if (io.Failed()) return;
  ReadPicture(io, version, legacyCount, templateFlavour);
}

// Gets the packed bytes from the old one-byte records or the byte block, then decodes them. If
// there are none or they do not decode, the picture is loaded from imageFile.
void CBitmapReportItem::ReadPicture(RecordIo& io, int32_t version, int32_t legacyCount, bool templateFlavour) {
  std::string bytes;
  bool haveBytes = false;
  if (legacyCount > 0) {
    // Files of the era before the byte block: one character record per byte of the packed bitmap.
    if (static_cast<uint64_t>(legacyCount) <= io.BytesLeft() / kCharRecordBytes) {
      bytes.assign(static_cast<size_t>(legacyCount), '\0');
      for (int32_t i = 0; i < legacyCount && !io.Failed(); ++i)
        io.ReadChar(version, kLegacyTag, bytes[static_cast<size_t>(i)]);
      haveBytes = !io.Failed();
    }
  } else if (!imageFromFile && !templateFlavour) {
    int32_t tag = 0;
    int16_t type = 0;
    // The head has to be read to learn which record follows, and it cannot be put back, so each
    // branch below must consume or skip the value.
    if (io.ReadRecordHead(tag, type)) {
      if (tag == kw::kByteArrayTag && type == kw::kRecordBytes) {
        haveBytes = io.ReadBytesValue(bytes);
      } else if (tag == kTrailerTag) {
        // The object list's five-character trailer of older files: this item consumes it.
        if (g_pObjList != nullptr) g_pObjList->endMarkerConsumed = true;
        // The trailer's first character belongs to the head already read; the loop takes the other
        // four.
        io.SkipValue(type);
        for (int i = 0; i < 4 && !io.Failed(); ++i) {
          char c = 0;
          io.ReadChar(version, kTrailerTag, c);
        }
      } else {
        io.SkipValue(type);
      }
    }
    if (io.Failed()) return;
  }
  if (haveBytes && !bytes.empty()) {
    std::optional<ReportImage> decoded = kw::reports::DecodePackedDib(bytes);
    if (decoded) {
      bitmap = std::move(decoded);
      image.reset();
      // Needed even when the stored flag was true, or Picture() would look at the image just
      // reset.
      imageFromFile = false;
      return;
    }
  }
  bitmap.reset();
  LoadImageFromFile();
}

// Returns true even if the file could not be loaded: the item then holds an empty image and still
// counts as coming from a file. Failure shows only in the empty image and in what LoadPictureFile
// puts in outcome.
bool CBitmapReportItem::LoadImageFromFile(kw::reports::PictureLoad* outcome) {
  std::optional<ReportImage> loaded = kw::reports::LoadPictureFile(imageFile, outcome);
  image = loaded ? std::move(*loaded) : ReportImage();
  bitmap.reset();
  imageFromFile = true;
  return true;
}

void CBitmapReportItem::AppendListRows(std::vector<ListRow>& rows) {
  // Earlier rows are dropped, so the caller gets exactly one row.
  rows.clear();
  ListRow row;
  kw::reports::FillListRowPlace(row, *this);
  row.texts[5] = "Image";
  rows.push_back(std::move(row));
}

// Copies only the place on the page; picture, file name, caption and font stay at a new item's
// defaults.
void CBitmapReportItem::CloneToPage(std::unique_ptr<CInteractiveGraphViewItem>& out, int32_t targetPage) {
  auto copy = std::make_unique<CBitmapReportItem>();
  copy->page = targetPage;
  copy->column = column;
  copy->row = row;
  out = std::move(copy);
}

void CBitmapReportItem::Draw(ReportSurface& surface, bool, int32_t zoomPercent) {
  const ReportImage* picture = Picture();
  if (picture == nullptr) return;
  // A file picture that did not load draws nothing, not even its caption, and raises no message.
  if (imageFromFile && picture->Empty()) return;
  UpdateHandleRects();
  const double boxWidth = static_cast<double>(rect.right) - rect.left;
  const double boxHeight = static_cast<double>(rect.top) - rect.bottom;
  double c = 0.0;
  if (!caption.empty()) {
    // The caption is laid out in a copy so that rect stays whole for the picture; the copy's
    // height after the call is the space c the caption takes.
    CRect text = rect;
    const int32_t base =
        kw::reports::ComputeReportItemLayout(zoomPercent, rect.left, rect.top, rect.right, rect.bottom, 100.0).fontHeight;
    kw::reports::SurfaceStateGuard guard(surface);
    kw::reports::DrawTextInRect(text, base, *this, caption, surface);
    c = static_cast<double>(text.top) - text.bottom;
  }
  // Negative sizes count as zero, since converted to size_t they would become huge. An embedded
  // bitmap with too few pixels is reported once per item, not on each redraw.
  if (!imageFromFile && picture->pixels.size() < static_cast<size_t>(std::max(picture->width, 0)) *
                                                     static_cast<size_t>(std::max(picture->height, 0))) {
    if (!invalidBitmapReported_) {
      std::string text;
      FormatString(text, "The bitmap at Col: %d Row: %d is not valid. Please replace it", column, row);
      kw::reports::ReportDrawingProblem(text);
      invalidBitmapReported_ = true;
    }
    return;
  }
  // Rules out division by zero in the two ratios and in c / a.
  if (picture->width <= 0 || picture->height <= 0 || boxWidth == 0.0 || boxHeight == 0.0) return;
  const double a = static_cast<double>(picture->height) / picture->width;
  const double aspect = boxHeight / boxWidth;
  // The picture moves down by the caption's height only when the caption sits at the top.
  const double t = alignTop ? c : 0.0;
  double x = rect.left;
  double top = rect.top;
  double width = 0.0;
  double height = 0.0;
  // A picture taller in proportion than the box is limited by height and centred sideways. In a
  // box 400 wide and 300 high with c = 20, a 100 by 200 picture has a = 2 against 0.75, so it is
  // drawn 280 high and 140 wide, 130 from the left.
  if (a > aspect) {
    height = boxHeight - c;
    width = height / a;
    x = rect.left + (boxWidth - width) / 2.0;
    top = rect.top - t;
  } else {
    // Here the width is the limit, reduced so that the height shrinks by exactly c. In the same
    // box a 400 by 200 picture becomes 400 - 20 / 0.5 = 360 wide and 180 high; it starts at the
    // left edge, 60 below the top, or 80 with the caption above it.
    width = boxWidth - c / a;
    height = a * width;
    top = rect.top - (boxHeight - height) / 2.0 - t;
  }
  const int32_t left = kw::reports::Truncate(x);
  const int32_t destTop = kw::reports::Truncate(top);
  // Width and height are truncated apart from the corner, so the drawn size does not change with
  // the position. The bottom is subtracted because page y grows upwards.
  surface.DrawImage(*picture, CRect{left, destTop, left + kw::reports::Truncate(width),
                                    destTop - kw::reports::Truncate(height)});
}
