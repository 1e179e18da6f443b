/*
 * Exercises the report's pictures and its balloon and image items from bytes to drawing. Pictures
 * go through the packed bitmap encoder and decoder and the file loader, then the items go through
 * WriteBlock and ReadBlock in both flavours, with hand-built records standing for older layouts.
 * The drawing tests run items against a RecordingSurface and compare the recorded rectangles.
 * Tests share process-wide state, above all g_reportPageOffset, which shifts the pages read from a
 * template. ReportGlobals puts that back afterwards, so a test that changes it needs the fixture
 * or a ReportGlobals of its own.
 */
#include <gtest/gtest.h>

#include "reports/balloon_item.h"
#include "reports/image_item.h"
#include "reports/page_view.h"
#include "reports/recording_surface.h"
#include "platform/image_decoder.h"
#include "reports/report_image.h"
#include "report_fixture.h"
#include "workspace/record_test_support.h"

using kw::reports::RecordingSurface;
using kw::reports::ReportImage;
using kw::reports::SurfaceOp;

namespace {

// Gives every pixel an opaque colour of its own, so that swapped rows, columns or channels show up
// in a comparison. Pixel 0 is 0xFF000000, pixel 1 is 0xFF010203 and pixel 2 is 0xFF020406. A width
// or height of zero gives no pixels.
ReportImage Picture(int32_t width, int32_t height) {
  ReportImage image;
  image.width = width;
  image.height = height;
  for (int32_t i = 0; i < width * height; ++i) image.pixels.push_back(0xFF000000u | (static_cast<uint32_t>(i) * 0x10203u & 0xFFFFFFu));
  return image;
}

// Puts the 14-byte file header before a packed bitmap: "BM", the file size, four reserved bytes
// and the offset of the pixels. That offset, 54, holds only while the encoder writes a 40-byte
// header and no colour table. A 3 x 2 picture packs to 64 bytes and makes a file of 78.
std::string BitmapFile(const ReportImage& image) {
  const std::string dib = kw::reports::EncodePackedDib(image);
  RecordBytes file;
  file.bytes = "BM";
  file.Int32(static_cast<int32_t>(14 + dib.size()));
  file.Int32(0);
  file.Int32(14 + 40);
  return file.bytes + dib;
}

// ============================== Packed bitmaps ==============================

TEST(PackedDib, RoundTripAndChecks) {
  const ReportImage image = Picture(3, 2);
  const std::string dib = kw::reports::EncodePackedDib(image);
  // Four bytes a pixel keep each row a multiple of four, so no row padding enters the sum: 40 + 24
  // = 64.
  EXPECT_EQ(dib.size(), 40u + 3 * 2 * 4);
  const auto back = kw::reports::DecodePackedDib(dib);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->pixels, image.pixels);

  // Overwrites one little-endian field in a fresh copy of the good block and tells whether it
  // still decodes. Since the copy is otherwise intact, a refusal can only come from that field.
  // Negative values work too, as the shifts hand out their two's complement bytes.
  auto corrupt = [&](size_t at, int32_t value, int bytes) {
    std::string bad = dib;
    for (int i = 0; i < bytes; ++i) bad[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return kw::reports::DecodePackedDib(bad).has_value();
  };
  EXPECT_FALSE(corrupt(0, 41, 4));     // header size
  EXPECT_FALSE(corrupt(12, 2, 2));     // planes
  EXPECT_FALSE(corrupt(14, 7, 2));     // bit count
  // Three rows of 12 bytes need 36 bytes of pixels, but the block holds 24.
  EXPECT_FALSE(corrupt(8, 3, 4));      // rows beyond the block
  EXPECT_FALSE(corrupt(4, -3, 4));     // a negative width
  EXPECT_FALSE(corrupt(16, 1, 4));     // run-length compression
  EXPECT_FALSE(corrupt(32, 300, 4));   // a colour table beyond 256 entries
  // A negative height marks rows stored from the top down. The row count is still 2, so the pixels
  // fit the block.
  EXPECT_TRUE(corrupt(8, -2, 4));      // top-down rows are fine
  // One byte short of the 40-byte header, so the length has to be checked before the fields are
  // read.
  EXPECT_FALSE(kw::reports::DecodePackedDib(dib.substr(0, 39)).has_value());

  // An 8-bit picture with a colour table.
  RecordBytes eight;
  // Header size, then a width of 2 and a height of 1.
  for (int32_t v : {40, 2, 1}) eight.Int32(v);
  eight.Int16(1);
  eight.Int16(8);
  // Compression, image size and the two resolutions. Zero compression means plain pixels, and the
  // zero image size is accepted because the decoder does not depend on it.
  for (int i = 0; i < 4; ++i) eight.Int32(0);
  eight.Int32(2);  // colours used
  eight.Int32(0);
  eight.Int32(0x00112233);  // entry 0: blue 0x33, green 0x22, red 0x11
  eight.Int32(0x00AABBCC);
  // The row holds index 1, then index 0, then two bytes that pad it to four. The explicit length
  // matters, as a plain literal would end the string at its first zero byte. The pixels therefore
  // come out as entry 1 followed by entry 0, both made opaque.
  eight.bytes += std::string("\x01\x00\x00\x00", 4);
  const auto decoded = kw::reports::DecodePackedDib(eight.bytes);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->pixels, (std::vector<uint32_t>{0xFFAABBCCu, 0xFF112233u}));

  // A zero-sized picture is valid and empty.
  const auto none = kw::reports::DecodePackedDib(kw::reports::EncodePackedDib(ReportImage{}));
  // Failure is an unset optional, while an empty picture is a set one with no pixels. Callers have
  // to tell the two apart.
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->Empty());
  // No columns but a vast number of rows claimed: empty at once, no walk over the rows.
  std::string tall = kw::reports::EncodePackedDib(ReportImage{});
  const int32_t rows = -1667486309;
  // Offset 8 is the height field. The width stays zero, so the pixels need no bytes however many
  // rows are claimed, and a check of the size alone would let the count through to a loop over the
  // rows.
  tall.replace(8, 4, reinterpret_cast<const char*>(&rows), 4);
  const auto flat = kw::reports::DecodePackedDib(tall);
  ASSERT_TRUE(flat);
  EXPECT_TRUE(flat->Empty());
  EXPECT_TRUE(kw::reports::DecodeBitmapFile(BitmapFile(image)).has_value());
}

// Checks both the result and the reason given for it, since a missing file is reported differently
// from one that exists but cannot be used. This is a plain TEST, so it makes its own ReportGlobals
// for the scratch folder.
TEST(PackedDib, PictureFilesAreRegularFilesOnly) {
  ReportGlobals globals(kModeReport);
  using kw::reports::PictureLoad;
  PictureLoad outcome = PictureLoad::kLoaded;
  const std::string path = globals.scratch.Write("logo.bmp", BitmapFile(Picture(2, 2)));
  EXPECT_TRUE(kw::reports::LoadPictureFile(path, &outcome).has_value());
  EXPECT_EQ(outcome, PictureLoad::kLoaded);
  // A folder exists, so the outcome is kUnreadable and not kNotFound.
  EXPECT_FALSE(kw::reports::LoadPictureFile(globals.scratch.path(), &outcome).has_value());
  EXPECT_EQ(outcome, PictureLoad::kUnreadable);
  EXPECT_FALSE(kw::reports::LoadPictureFile(globals.scratch.File("missing.png"), &outcome).has_value());
  EXPECT_EQ(outcome, PictureLoad::kNotFound);
  // The device can be opened but never reaches an end, so a loader that read it to the end would
  // not return. The file type has to be checked before any reading.
  EXPECT_FALSE(kw::reports::LoadPictureFile("/dev/zero", &outcome).has_value());
  EXPECT_EQ(outcome, PictureLoad::kUnreadable);
  const std::string other = globals.scratch.Write("logo.png", "\x89PNG....");
  EXPECT_FALSE(kw::reports::LoadPictureFile(other, &outcome).has_value());  // no decoder installed
  EXPECT_EQ(outcome, PictureLoad::kUnreadable);
  // The platform's decoder reads the other formats, within the pixel cap.
  const auto previous = kw::platform::SetImageDecoder([](const std::string&, uint64_t maxPixels) {
    EXPECT_EQ(maxPixels, kw::reports::kMaximumPicturePixels);
    return std::optional<kw::platform::DecodedImage>(kw::platform::DecodedImage{1, 1, {0xFF0000FFu}});
  });
  EXPECT_TRUE(kw::reports::LoadPictureFile(other, &outcome).has_value());
  EXPECT_EQ(outcome, PictureLoad::kLoaded);
  // The decoder is process-wide and ReportGlobals does not cover it. The expectations above do not
  // stop the test when they fail, so this line still runs and later tests get the earlier decoder
  // back.
  kw::platform::SetImageDecoder(previous);
}

// ============================== Records ==============================

class ItemRecordTest : public ReportTest, public ::testing::WithParamInterface<Flavour> {};

// Sets values that differ from one another, and percentages with fractions, so that a field lost,
// swapped or cut to a whole number is noticed. The copy test below uses the same balloon and
// relies on its name and its position.
void FillBalloon(CBalloonReportItem& balloon) {
  balloon.rect = {100, -200, 3000, -900};
  balloon.annotationName = "Note";
  balloon.page = 2;
  balloon.xPercent = 37.9f;
  balloon.yPercent = 12.25f;
  balloon.balloonText = "Heel strike\nleft";
  balloon.drawBox = false;
  balloon.bold = true;
  balloon.underline = true;
  balloon.alignment = 2;
  balloon.alignTop = false;
  balloon.faceName = "Times New Roman";
  balloon.size = -3;
  balloon.color = kw::reports::Rgb(10, 20, 30);
}

TEST_P(ItemRecordTest, BalloonRoundTripsInEveryFlavour) {
  for (bool templateFlavour : {false, true}) {
    CBalloonReportItem balloon;
    FillBalloon(balloon);
    const std::string bytes = WriteBlock(GetParam(), [&](RecordIo& io) { balloon.SerializeRecords(io); });
    EXPECT_EQ(balloon.legacyXPercent, 37);
    EXPECT_EQ(balloon.legacyYPercent, 12);
    g_reportPageOffset = templateFlavour ? 4 : 0;
    CBalloonReportItem read;
    ASSERT_TRUE(ReadBlock(GetParam(), bytes, [&](RecordIo& io) { read.SerializeRecords(io); }));
    EXPECT_EQ(read.rect, balloon.rect);
    EXPECT_EQ(read.annotationName, "Note");
    EXPECT_EQ(read.page, templateFlavour ? 6 : 2);
    EXPECT_FLOAT_EQ(read.xPercent, 37.9f);
    EXPECT_FLOAT_EQ(read.yPercent, 12.25f);
    EXPECT_EQ(read.legacyXPercent, 37);
    EXPECT_EQ(read.balloonText, balloon.balloonText);
    EXPECT_FALSE(read.drawBox);
    // Comparing through the base class covers the font fields in one step, without the item's own
    // fields.
    EXPECT_EQ(static_cast<const CFontItem&>(read), static_cast<const CFontItem&>(balloon));
  }
}

// The path names no existing file, so pixels that come back must have come from the record. The 4
// x 3 size is also counted on by the test that damages the bitmap block, which finds the block's
// start from it.
void FillImage(CBitmapReportItem& image) {
  image.rect = {10, -20, 4010, -3020};
  image.page = 3;
  image.column = 1;
  image.row = 2;
  image.columnSpan = 1;
  image.rowSpan = 0;
  image.imageFile = "/nowhere/logo.png";
  image.caption = "Subject";
  image.alignment = 1;
  image.alignTop = false;
  image.italic = true;
  image.faceName = "Courier";
  image.size = -2;
  image.color = kw::reports::Rgb(1, 2, 3);
  image.bitmap = Picture(4, 3);
}

// The second argument of SerializeRecords picks the form: false stores the pixels for a workspace,
// true stores only the path for a template. The test follows one item through both, changing or
// removing the file between steps so that the source of each picture read is certain.
TEST_P(ItemRecordTest, ImageStoresPixelsInWorkspacesAndPathsInTemplates) {
  CBitmapReportItem image;
  FillImage(image);
  std::string bytes = WriteBlock(GetParam(), [&](RecordIo& io) { image.SerializeRecords(io, false); });
  CBitmapReportItem read;
  ASSERT_TRUE(ReadBlock(GetParam(), bytes, [&](RecordIo& io) { read.SerializeRecords(io, false); }));
  EXPECT_FALSE(read.imageFromFile);
  ASSERT_TRUE(read.bitmap);
  EXPECT_EQ(read.bitmap->pixels, image.bitmap->pixels);
  EXPECT_EQ(read.rect, image.rect);
  EXPECT_EQ(read.page, 3);
  EXPECT_EQ(read.column, 1);
  EXPECT_EQ(read.row, 2);
  EXPECT_EQ(read.columnSpan, 1);
  EXPECT_EQ(read.imageFile, image.imageFile);
  EXPECT_EQ(read.caption, "Subject");
  EXPECT_FALSE(read.centerVertically);
  EXPECT_EQ(static_cast<const CFontItem&>(read), static_cast<const CFontItem&>(image));

  // A picture loaded from a file is still stored as pixels in a workspace.
  const std::string path = globals.scratch.Write("pic.bmp", BitmapFile(Picture(2, 5)));
  image.imageFile = path;
  image.LoadImageFromFile();
  ASSERT_TRUE(image.imageFromFile);
  bytes = WriteBlock(GetParam(), [&](RecordIo& io) { image.SerializeRecords(io, false); });
  // With the file gone, the picture can only come from the stored pixels. Its height of 5 also
  // shows that the file's picture was written and not the 4 x 3 one set earlier.
  std::remove(path.c_str());
  CBitmapReportItem fromWorkspace;
  ASSERT_TRUE(ReadBlock(GetParam(), bytes, [&](RecordIo& io) { fromWorkspace.SerializeRecords(io, false); }));
  EXPECT_FALSE(fromWorkspace.imageFromFile);
  ASSERT_TRUE(fromWorkspace.bitmap);
  EXPECT_EQ(fromWorkspace.bitmap->height, 5);

  // A template keeps the path only and reads the picture again from its file, on a later page.
  globals.scratch.Write("pic.bmp", BitmapFile(Picture(7, 1)));
  const std::string templateBytes = WriteBlock(GetParam(), [&](RecordIo& io) { image.SerializeRecords(io, true); });
  EXPECT_LT(templateBytes.size(), bytes.size());
  g_reportPageOffset = 4;
  CBitmapReportItem fromTemplate;
  ASSERT_TRUE(ReadBlock(GetParam(), templateBytes, [&](RecordIo& io) { fromTemplate.SerializeRecords(io, true); }));
  // The stored page 3 plus the offset of 4. The width of 7 below belongs to the file as rewritten
  // after the workspace was saved, so the template did read it afresh.
  EXPECT_EQ(fromTemplate.page, 7);
  EXPECT_TRUE(fromTemplate.imageFromFile);
  ASSERT_TRUE(fromTemplate.image);
  EXPECT_EQ(fromTemplate.image->width, 7);
}

INSTANTIATE_TEST_SUITE_P(Flavours, ItemRecordTest, ::testing::Values(Flavour::archive, Flavour::raw),
                         [](const auto& info) { return FlavourName(info.param); });

class OlderRecordTest : public ReportTest {};

// Appends a rectangle as the older records hold it: the tag, a 16-bit 7, then left, top, right and
// bottom as 32-bit values. It returns the same buffer so that calls can be chained.
RecordBytes& RectRecord(RecordBytes& r, int32_t tag, const CRect& rect) {
  r.Int32(tag);
  r.Int16(7);
  for (int32_t v : {rect.left, rect.top, rect.right, rect.bottom}) r.Int32(v);
  return r;
}

// The file version makes the reader expect this shorter layout, with whole percentages and the
// text size as a word. "LARGE" reads as -3 and an unknown word as -1. Font fields that the record
// lacks keep their defaults. The second read reuses the item, so -1 also shows that the old -3 was
// replaced.
TEST_F(OlderRecordTest, BalloonFromBeforeTheFontRecords) {
  RecordBytes r;
  RectRecord(r, 20030731, {1, -2, 3, -4});
  r.StringRecord(20030731, "Old").IntRecord(20030731, 2).IntRecord(20030731, 37).IntRecord(20030731, 5);
  r.StringRecord(20030731, "text").StringRecord(20030731, "LARGE");
  CBalloonReportItem read;
  read.m_FileVersion = 20100101;
  ASSERT_TRUE(ReadBlock(Flavour::archive, r.bytes, [&](RecordIo& io) { read.SerializeRecords(io); }));
  EXPECT_EQ(read.annotationName, "Old");
  EXPECT_FLOAT_EQ(read.xPercent, 37.0f);
  EXPECT_FLOAT_EQ(read.yPercent, 5.0f);
  EXPECT_EQ(read.size, -3);
  EXPECT_TRUE(read.drawBox);
  EXPECT_EQ(read.alignment, 1);
  EXPECT_EQ(read.faceName, "Arial");
  r.bytes.clear();
  RectRecord(r, 20030731, {});
  r.StringRecord(20030731, "").IntRecord(20030731, 1).IntRecord(20030731, 0).IntRecord(20030731, 0);
  r.StringRecord(20030731, "").StringRecord(20030731, "HUGE?");
  ASSERT_TRUE(ReadBlock(Flavour::archive, r.bytes, [&](RecordIo& io) { read.SerializeRecords(io); }));
  EXPECT_EQ(read.size, -1);
}

TEST_F(OlderRecordTest, ImageWithTheObjectTrailerLoadsItsFile) {
  const std::string path = globals.scratch.Write("old.bmp", BitmapFile(Picture(3, 3)));
  RecordBytes r;
  RectRecord(r, 20021119, {0, 0, 100, -100});
  r.IntRecord(20021119, 2).IntRecord(20021119, 0).IntRecord(20021119, 1).StringRecord(20021119, path);
  // The item's read also takes this trailing marker and notes it in the global object list's
  // endMarkerConsumed. The flag is cleared before the read so that a stale true cannot pass the
  // test.
  r.Chars(20000522, "a9T8z");
  CBitmapReportItem read;
  // Earlier than the tag of the span records, so the reader does not look for them and the spans
  // stay 0.
  read.m_FileVersion = 20030101;
  objects.endMarkerConsumed = false;
  ASSERT_TRUE(ReadBlock(Flavour::archive, r.bytes, [&](RecordIo& io) { read.SerializeRecords(io, false); }));
  EXPECT_TRUE(objects.endMarkerConsumed);
  EXPECT_EQ(read.row, 1);
  EXPECT_EQ(read.columnSpan, 0);
  EXPECT_TRUE(read.imageFromFile);
  ASSERT_TRUE(read.image);
  EXPECT_EQ(read.image->width, 3);
}

TEST_F(OlderRecordTest, LegacyBytesAndBadBitmapsFallBackToTheFile) {
  const std::string dib = kw::reports::EncodePackedDib(Picture(2, 2));
  // The fields common to both legacy cases, up to and including the two spans. The path names no
  // file, so a picture with pixels can only come from the bytes appended after it.
  auto head = [](RecordBytes& r) {
    RectRecord(r, 20021119, {0, 0, 100, -100});
    r.IntRecord(20021119, 1).IntRecord(20021119, 0).IntRecord(20021119, 0).StringRecord(20021119, "/no/file.png");
    r.IntRecord(20030319, 0).IntRecord(20030319, 0);
  };
  RecordBytes legacy;
  head(legacy);
  legacy.Int32(20030717);
  legacy.Int16(3);
  legacy.Int32(static_cast<int32_t>(dib.size()));
  legacy.Chars(20030717, dib);
  CBitmapReportItem read;
  read.m_FileVersion = 20040101;
  ASSERT_TRUE(ReadBlock(Flavour::archive, legacy.bytes, [&](RecordIo& io) { read.SerializeRecords(io, false); }));
  EXPECT_FALSE(read.imageFromFile);
  ASSERT_TRUE(read.bitmap);
  EXPECT_EQ(read.bitmap->width, 2);

  // A block whose header is not a bitmap's: the item loads its (missing) file and draws nothing.
  CBitmapReportItem image;
  FillImage(image);
  std::string bytes = WriteBlock(Flavour::archive, [&](RecordIo& io) { image.SerializeRecords(io, false); });
  // The bitmap block is the last thing in the record, so counting 40 + 48 = 88 bytes back from the
  // end reaches its first byte. Any field written after the block would move this position.
  bytes[bytes.size() - (40 + 4 * 3 * 4)] = 41;  // the header size of the 4 x 3 picture's block
  CBitmapReportItem bad;
  ASSERT_TRUE(ReadBlock(Flavour::archive, bytes, [&](RecordIo& io) { bad.SerializeRecords(io, false); }));
  EXPECT_TRUE(bad.imageFromFile);
  ASSERT_TRUE(bad.image);
  EXPECT_TRUE(bad.image->Empty());
  RecordingSurface surface;
  bad.Draw(surface, false, 100);
  EXPECT_TRUE(surface.ops.empty());

  // A legacy count beyond the bytes left is not read.
  RecordBytes huge;
  head(huge);
  huge.Int32(20030717);
  huge.Int16(3);
  // Claims 2^30 bytes with none following. The read still succeeds and the item turns to its file,
  // so a bad count costs the picture but not the rest of the item.
  huge.Int32(1 << 30);
  CBitmapReportItem hugeRead;
  hugeRead.m_FileVersion = 20040101;
  EXPECT_TRUE(ReadBlock(Flavour::archive, huge.bytes, [&](RecordIo& io) { hugeRead.SerializeRecords(io, false); }));
  EXPECT_TRUE(hugeRead.imageFromFile);
}

// ============================== Drawing ==============================

class ItemDrawTest : public ReportTest {
 protected:
  kw::reports::CInteractiveGraphView view;
  RecordingSurface surface;
};

// Page coordinates fall as they go down, so the bottom of the text is at -286. The shadow is
// filled first and the box second, an order that lets the box cover the shadow where they overlap.
TEST_F(ItemDrawTest, BalloonAnchorBoxAndShadow) {
  CBalloonReportItem balloon;
  balloon.balloonText = "Note";
  balloon.xPercent = 0.0f;
  balloon.yPercent = 0.0f;
  balloon.Draw(surface, false, 100);
  const auto fills = surface.Ops(SurfaceOp::Kind::kFillRect);
  ASSERT_EQ(fills.size(), 2u);
  // Size 14 is 14 × 143 / 7 = 286 units high; four characters of 143.
  EXPECT_EQ(fills[0].rect, (CRect{-50 + 100, 50 - 100, 572 + 50 + 100, -286 - 50 - 100}));
  EXPECT_EQ(fills[0].brush, kw::reports::ReportBrush::LightGrey());
  // The text rectangle grown by 50 on each side: 572 + 50 = 622 and -286 - 50 = -336. The shadow
  // is this rectangle moved 100 right and 100 down.
  EXPECT_EQ(fills[1].rect, (CRect{-50, 50, 622, -336}));
  ASSERT_EQ(surface.Ops(SurfaceOp::Kind::kRectangle).size(), 1u);
  const SurfaceOp* text = surface.FindText("Note");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->rect, (CRect{0, 0, 572, -286}));
  EXPECT_EQ(text->font.height, 286);

  // At the right edge the text starts one shadow offset inside the page; NORMAL at zoom 50 is 142.
  balloon.xPercent = 100.0f;
  balloon.drawBox = false;
  balloon.size = -2;
  surface.ops.clear();
  balloon.Draw(surface, false, 50);
  // Turning the box off removes its shadow too, so no fill is left.
  EXPECT_TRUE(surface.Ops(SurfaceOp::Kind::kFillRect).empty());
  ASSERT_NE(surface.FindText("Note"), nullptr);
  EXPECT_EQ(surface.FindText("Note")->rect.left, 7560 - 50);
  EXPECT_EQ(surface.FindText("Note")->font.height, 142);
}

TEST_F(ItemDrawTest, BalloonCopyIsNamedWithTheDateStamp) {
  // Month and day are padded to two digits, but hour, minute and second are not: 2014, 02, 01, 9,
  // 5, 7.
  EXPECT_EQ(kw::reports::FormatDateStamp(2014, 2, 1, 9, 5, 7), "20140201957");
  EXPECT_EQ(kw::reports::FormatDateStamp(2026, 12, 16, 14, 7, 9), "202612161479");
  CBalloonReportItem balloon;
  FillBalloon(balloon);
  balloon.drawBox = false;
  balloon.columnSpan = 2;
  std::unique_ptr<CInteractiveGraphViewItem> out;
  // The stamp is passed in and not taken from the clock, so the copy's name can be compared
  // exactly. The copy takes the text, position and font, but its page is the requested one, and
  // the box and column span return to their defaults.
  balloon.CloneToPageStamped(out, 3, kw::reports::FormatDateStamp(2014, 2, 1, 9, 5, 7));
  auto* copy = dynamic_cast<CBalloonReportItem*>(out.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->page, 3);
  EXPECT_EQ(copy->annotationName, "Note_20140201957_copy");
  EXPECT_EQ(copy->balloonText, balloon.balloonText);
  EXPECT_TRUE(copy->drawBox);
  EXPECT_EQ(copy->columnSpan, 0);
  EXPECT_FLOAT_EQ(copy->xPercent, 37.9f);
  EXPECT_EQ(static_cast<const CFontItem&>(*copy), static_cast<const CFontItem&>(balloon));
}

// A picture is scaled to the largest size that fits its box, and the space left over is split
// evenly. For 400 x 300 in 1000 x 1000 the width fills the box, the height becomes 750, and the
// spare 250 leaves 125 above and below.
TEST_F(ItemDrawTest, ImagesKeepTheirShape) {
  struct Case {
    int32_t w, h;
    CRect box;
    std::string caption;
    CRect expected;
  } cases[] = {
      {400, 300, {0, 0, 1000, -1000}, "", {0, -125, 1000, -875}},
      {300, 400, {0, 0, 1000, -1000}, "", {125, 0, 875, -1000}},
      {400, 200, {0, 0, 2000, -1500}, "", {0, -250, 2000, -1250}},
  };
  for (const Case& c : cases) {
    CBitmapReportItem image;
    image.rect = c.box;
    image.bitmap = Picture(c.w, c.h);
    surface.ops.clear();
    image.Draw(surface, false, 100);
    const auto drawn = surface.Ops(SurfaceOp::Kind::kImage);
    ASSERT_EQ(drawn.size(), 1u) << c.w;
    EXPECT_EQ(drawn[0].rect, c.expected) << c.w << "x" << c.h;
  }
  // A caption 100 high at the top: a 2:1 picture in a 1000 x 1000 rectangle is 800 x 400, 400 down.
  CBitmapReportItem captioned;
  captioned.rect = {0, 0, 1000, -1000};
  captioned.bitmap = Picture(2, 1);
  captioned.caption = "x";
  captioned.size = 7;  // 7 × base / 7: the base height, which the layout gives as -100 here
  RecordingSurface fixed;
  captioned.Draw(fixed, false, 100);
  const auto drawn = fixed.Ops(SurfaceOp::Kind::kImage);
  ASSERT_EQ(drawn.size(), 1u);
  // The caption's height is taken from the text as drawn, so the expected values follow the
  // layout. With a height of 100 the right edge is 1000 - 200 = 800 and the top is -(1000 - 400) /
  // 2 - 100 = -400.
  const int32_t c = std::abs(fixed.FindText("x")->rect.top - fixed.FindText("x")->rect.bottom);
  EXPECT_EQ(drawn[0].rect.left, 0);
  EXPECT_EQ(drawn[0].rect.right, 1000 - 2 * c);
  EXPECT_EQ(drawn[0].rect.top, -(1000 - (1000 - 2 * c) / 2) / 2 - c);

  // A copy is an empty image that draws nothing; a zero-sized picture draws nothing.
  std::unique_ptr<CInteractiveGraphViewItem> out;
  captioned.CloneToPage(out, 2);
  surface.ops.clear();
  out->Draw(surface, false, 100);
  EXPECT_TRUE(surface.ops.empty());
  CBitmapReportItem zero;
  zero.rect = {0, 0, 1000, -1000};
  // The bitmap is set but has no pixels, so testing only whether one is present would not be
  // enough.
  zero.bitmap = ReportImage{};
  zero.Draw(surface, false, 100);
  EXPECT_TRUE(surface.ops.empty());
}

}  // namespace
