/*
 * Turns a QImage into the bytes of an image file, and such bytes back into pixels. SaveImageFile
 * and SaveGifFile settle the format and hand over to SaveImageFileAs, which lets PrepareImageFile
 * ask the write guard, encode and prepare the file, and then commits it. EncodeImage is where the
 * formats part: GIF goes through giflib, the rest through QImageWriter into a memory buffer.
 * Reading starts from bytes already in memory and uses QImageReader, either for the stamp alone or
 * for the whole picture.
 */
#include "platform_qt/image_files.h"

#include <gif_lib.h>

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/safe_write.h"

namespace kw::platform {

std::string LowerImageExtension(const std::string& path) {
  const size_t separator = path.find_last_of("/\\");
  const size_t dot = path.rfind('.');
  // A dot in a folder name is no extension: in "a.b/c" the dot is at 1 and the separator at 3, so
  // the result is empty, while "a/b.PNG" gives "png".
  if (dot == std::string::npos || (separator != std::string::npos && dot < separator)) return {};
  std::string extension = path.substr(dot + 1);
  // tolower is undefined for negative values, which a plain char of a UTF-8 path can hold, hence
  // the cast to unsigned char.
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

std::string ImageFormatForPath(const std::string& path) {
  const std::string extension = LowerImageExtension(path);
  if (extension.empty()) return {};
  if (extension == "gif") return extension;
  for (const QByteArray& format : QImageWriter::supportedImageFormats()) {
    if (format.toStdString() == extension) return extension;
  }
  return {};
}

namespace {

// A write that failed before any byte reached the disk: the data could not be made.
kw::core::SafeWriteResult NotEncoded(const std::string& why) {
  kw::core::SafeWriteResult result;
  result.stage = kw::core::SafeWriteStage::write;
  result.reason = why;
  return result;
}

// giflib's output into memory.
int AppendGifBytes(GifFileType* gif, const GifByteType* bytes, int length) {
  // UserData is the string given to EGifOpen. giflib takes a returned count other than length as a
  // failed write.
  static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
  return length;
}

}  // namespace

namespace {

// The GIF of the image (its colours reduced to at most 256) in bytes, with the comment when one is
// given; empty with why when it cannot be made.
std::string GifBytes(const QImage& image, const std::string& comment, std::string& why) {
  const QImage indexed = image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
  const QList<QRgb> table = indexed.colorTable();
  if (table.isEmpty() || table.size() > 256) {
    why = "the picture could not be reduced to 256 colours";
    return {};
  }
  // The map is always declared with 256 entries, since giflib accepts only a power of two. A
  // picture of 5 colours fills entries 0 to 4; the rest stay black and no pixel refers to them.
  std::vector<GifColorType> colours(256, GifColorType{0, 0, 0});
  for (qsizetype i = 0; i < table.size(); ++i) {
    colours[static_cast<size_t>(i)] = {static_cast<GifByteType>(qRed(table[i])), static_cast<GifByteType>(qGreen(table[i])),
                                       static_cast<GifByteType>(qBlue(table[i]))};
  }
  std::string bytes;
  int error = 0;
  // The encoder appends to bytes until it is closed, so bytes is complete only after
  // EGifCloseFile.
  GifFileType* gif = EGifOpen(&bytes, AppendGifBytes, &error);
  if (gif == nullptr) {
    why = "the GIF encoder could not start";
    return {};
  }
  // A comment extension needs the version 89a.
  if (!comment.empty()) EGifSetGifVersion(gif, true);
  ColorMapObject* map = GifMakeMapObject(256, colours.data());
  // The format fixes this order: screen, comment, image descriptor, then the lines. The chain
  // stops at the first failure, and ok then keeps the loop below from writing any line.
  bool ok = map != nullptr && EGifPutScreenDesc(gif, indexed.width(), indexed.height(), 8, 0, map) == GIF_OK &&
            (comment.empty() || EGifPutComment(gif, comment.c_str()) == GIF_OK) &&
            EGifPutImageDesc(gif, 0, 0, indexed.width(), indexed.height(), false, nullptr) == GIF_OK;
  std::vector<GifPixelType> line(static_cast<size_t>(indexed.width()));
  for (int y = 0; ok && y < indexed.height(); ++y) {
    const uchar* row = indexed.constScanLine(y);
    // EGifPutLine takes a pointer it may write through, so it gets a copy of the row. Only width
    // bytes are copied: QImage pads its rows to 4 bytes, so a row of 5 pixels takes up 8.
    std::copy(row, row + indexed.width(), line.begin());
    ok = EGifPutLine(gif, line.data(), indexed.width()) == GIF_OK;
  }
  // Closing writes the end of the file and frees the encoder, so it runs after a failure too; its
  // own failure also discards the picture.
  if (EGifCloseFile(gif, &error) != GIF_OK) ok = false;
  // giflib works with its own copy of the map, so this one is still ours to free.
  if (map != nullptr) GifFreeMapObject(map);
  if (!ok) {
    why = "the picture could not be encoded as GIF";
    return {};
  }
  return bytes;
}

}  // namespace

bool EncodeImage(const QImage& image, const std::string& format, const std::string& stamp, std::string& bytes,
                 std::string& why) {
  bytes.clear();
  if (image.isNull()) {
    why = "there is no picture to write";
    return false;
  }
  if (format.empty()) {
    why = "its extension names no image format";
    return false;
  }
  if (format == "gif") {
    bytes = GifBytes(image, stamp, why);
    // GifBytes reports failure by empty bytes and has set why by then.
    return !bytes.empty();
  }
  QImage stamped = image;
  // setText detaches the copy from the shared pixel data, so the caller's image does not get the
  // stamp.
  if (!stamp.empty()) stamped.setText(kImageStampKey, QString::fromStdString(stamp));
  // Qt's writers do not report a write the system cuts short: the file is made in memory and
  // written by the safe write, which does.
  QByteArray encoded;
  QBuffer buffer(&encoded);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format.c_str());
  if (!writer.write(stamped)) {
    why = "the picture could not be encoded as " + format + " (" + writer.errorString().toStdString() + ")";
    return false;
  }
  buffer.close();
  bytes.assign(encoded.constData(), static_cast<size_t>(encoded.size()));
  return true;
}

// The path's extension is not consulted: the content is GIF under whatever name is given.
kw::core::SafeWriteResult SaveGifFile(const QImage& image, const std::string& path) {
  return SaveImageFileAs(image, path, "gif");
}

std::string ImageStampOf(const std::string& bytes) {
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) return {};
  // fromRawData does not copy: data points into bytes, which must stay unchanged while the reader
  // is in use.
  QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  return reader.text(kImageStampKey).toStdString();
}

kw::core::SafeWriteResult SaveImageFileAs(const QImage& image, const std::string& path, const std::string& format) {
  kw::core::PreparedWrite prepared;
  const kw::core::SafeWriteResult result = PrepareImageFile(image, path, format, {}, prepared);
  // A failed preparation is returned as it is, without a commit.
  return result ? prepared.Commit() : result;
}

kw::core::SafeWriteResult PrepareImageFile(const QImage& image, const std::string& path, const std::string& format,
                                           const std::string& stamp, kw::core::PreparedWrite& prepared) {
  // A file the guard keeps (an open trial) is refused as that, whatever its name, before the
  // picture is encoded.
  if (std::string refusal = kw::core::WriteGuardRefusal(path); !refusal.empty()) {
    kw::core::SafeWriteResult result;
    result.stage = kw::core::SafeWriteStage::refused;
    result.reason = std::move(refusal);
    return result;
  }
  std::string bytes, why;
  if (!EncodeImage(image, format, stamp, bytes, why)) return NotEncoded(why);
  // prepared is assigned only here. After a refusal or a failed encoding it is still what the
  // caller passed in, so the result must be looked at before committing.
  prepared = kw::core::PrepareSafeWriteBytes(path, bytes);
  return prepared.Result();
}

kw::core::SafeWriteResult SaveImageFile(const QImage& image, const std::string& path) {
  // An unknown extension gives an empty format, which EncodeImage turns into the failure reason; a
  // refusal by the write guard still comes first.
  return SaveImageFileAs(image, path, ImageFormatForPath(path));
}

std::optional<DecodedImage> DecodeImageWithQt(const std::string& bytes, uint64_t maxPixels) {
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) return std::nullopt;
  QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  const QSize size = reader.size();
  // Both sides are widened before multiplying: 70000 x 70000 is 4,900,000,000, which does not fit
  // in 32 bits.
  if (size.isValid() && static_cast<uint64_t>(size.width()) * static_cast<uint64_t>(size.height()) > maxPixels)
    return std::nullopt;
  QImage image;
  if (!reader.read(&image) || image.isNull()) return std::nullopt;
  // The size read beforehand can be invalid when the format does not tell it, so the limit is
  // checked again on the decoded picture.
  if (static_cast<uint64_t>(image.width()) * static_cast<uint64_t>(image.height()) > maxPixels) return std::nullopt;
  // ARGB32 makes each pixel one 32-bit value with alpha in the top byte, which lets the rows be
  // copied as uint32_t.
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  DecodedImage out;
  out.width = argb.width();
  out.height = argb.height();
  out.pixels.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height));
  for (int y = 0; y < out.height; ++y) {
    const auto* line = reinterpret_cast<const uint32_t*>(argb.constScanLine(y));
    // Rows are packed without gaps: with a width of 3, row 2 starts at index 6.
    std::copy(line, line + out.width, out.pixels.begin() + static_cast<std::ptrdiff_t>(y) * out.width);
  }
  return out;
}

void InstallQtImageDecoder() { SetImageDecoder(DecodeImageWithQt); }

}  // namespace kw::platform
