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
  if (dot == std::string::npos || (separator != std::string::npos && dot < separator)) return {};
  std::string extension = path.substr(dot + 1);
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
  static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
  return length;
}

}  // namespace

kw::core::SafeWriteResult SaveGifFile(const QImage& image, const std::string& path) {
  if (image.isNull()) return NotEncoded("there is no picture to write");
  const QImage indexed = image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
  const QList<QRgb> table = indexed.colorTable();
  if (table.isEmpty() || table.size() > 256) return NotEncoded("the picture could not be reduced to 256 colours");
  std::vector<GifColorType> colours(256, GifColorType{0, 0, 0});
  for (qsizetype i = 0; i < table.size(); ++i) {
    colours[static_cast<size_t>(i)] = {static_cast<GifByteType>(qRed(table[i])), static_cast<GifByteType>(qGreen(table[i])),
                                       static_cast<GifByteType>(qBlue(table[i]))};
  }
  std::string bytes;
  int error = 0;
  GifFileType* gif = EGifOpen(&bytes, AppendGifBytes, &error);
  if (gif == nullptr) return NotEncoded("the GIF encoder could not start");
  ColorMapObject* map = GifMakeMapObject(256, colours.data());
  bool ok = map != nullptr && EGifPutScreenDesc(gif, indexed.width(), indexed.height(), 8, 0, map) == GIF_OK &&
            EGifPutImageDesc(gif, 0, 0, indexed.width(), indexed.height(), false, nullptr) == GIF_OK;
  std::vector<GifPixelType> line(static_cast<size_t>(indexed.width()));
  for (int y = 0; ok && y < indexed.height(); ++y) {
    const uchar* row = indexed.constScanLine(y);
    std::copy(row, row + indexed.width(), line.begin());
    ok = EGifPutLine(gif, line.data(), indexed.width()) == GIF_OK;
  }
  if (EGifCloseFile(gif, &error) != GIF_OK) ok = false;
  if (map != nullptr) GifFreeMapObject(map);
  if (!ok) return NotEncoded("the picture could not be encoded as GIF");
  return kw::core::SafeWriteBytes(path, bytes);
}

kw::core::SafeWriteResult SaveImageFileAs(const QImage& image, const std::string& path, const std::string& format) {
  // A file the guard keeps (an open trial) is refused as that, whatever its name.
  if (std::string refusal = kw::core::WriteGuardRefusal(path); !refusal.empty()) {
    kw::core::SafeWriteResult result;
    result.stage = kw::core::SafeWriteStage::refused;
    result.reason = std::move(refusal);
    return result;
  }
  if (image.isNull()) return NotEncoded("there is no picture to write");
  if (format.empty()) return NotEncoded("its extension names no image format");
  if (format == "gif") return SaveGifFile(image, path);
  // Qt's writers do not report a write the system cuts short: the file is made in memory and
  // written by the safe write, which does.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format.c_str());
  if (!writer.write(image))
    return NotEncoded("the picture could not be encoded as " + format + " (" + writer.errorString().toStdString() + ")");
  buffer.close();
  return kw::core::SafeWriteBytes(path, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

kw::core::SafeWriteResult SaveImageFile(const QImage& image, const std::string& path) {
  return SaveImageFileAs(image, path, ImageFormatForPath(path));
}

std::optional<DecodedImage> DecodeImageWithQt(const std::string& bytes, uint64_t maxPixels) {
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) return std::nullopt;
  QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  const QSize size = reader.size();
  if (size.isValid() && static_cast<uint64_t>(size.width()) * static_cast<uint64_t>(size.height()) > maxPixels)
    return std::nullopt;
  QImage image;
  if (!reader.read(&image) || image.isNull()) return std::nullopt;
  if (static_cast<uint64_t>(image.width()) * static_cast<uint64_t>(image.height()) > maxPixels) return std::nullopt;
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  DecodedImage out;
  out.width = argb.width();
  out.height = argb.height();
  out.pixels.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height));
  for (int y = 0; y < out.height; ++y) {
    const auto* line = reinterpret_cast<const uint32_t*>(argb.constScanLine(y));
    std::copy(line, line + out.width, out.pixels.begin() + static_cast<std::ptrdiff_t>(y) * out.width);
  }
  return out;
}

void InstallQtImageDecoder() { SetImageDecoder(DecodeImageWithQt); }

}  // namespace kw::platform
