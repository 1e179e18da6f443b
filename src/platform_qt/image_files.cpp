#include "platform_qt/image_files.h"

#include <gif_lib.h>

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstddef>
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

bool SaveGifFile(const QImage& image, const std::string& path) {
  if (image.isNull()) return false;
  const QImage indexed = image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
  const QList<QRgb> table = indexed.colorTable();
  if (table.isEmpty() || table.size() > 256) return false;
  std::vector<GifColorType> colours(256, GifColorType{0, 0, 0});
  for (qsizetype i = 0; i < table.size(); ++i) {
    colours[static_cast<size_t>(i)] = {static_cast<GifByteType>(qRed(table[i])), static_cast<GifByteType>(qGreen(table[i])),
                                       static_cast<GifByteType>(qBlue(table[i]))};
  }
  return static_cast<bool>(kw::core::SafeWriteFile(path, [&](const std::string& temporary) {
    int error = 0;
    GifFileType* gif = EGifOpenFileName(temporary.c_str(), false, &error);
    if (gif == nullptr) return false;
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
    return ok;
  }));
}

bool SaveImageFileAs(const QImage& image, const std::string& path, const std::string& format) {
  if (image.isNull() || format.empty()) return false;
  if (format == "gif") return SaveGifFile(image, path);
  return static_cast<bool>(kw::core::SafeWriteFile(path, [&](const std::string& temporary) {
    QImageWriter writer(QString::fromStdString(temporary), format.c_str());
    return writer.write(image);
  }));
}

bool SaveImageFile(const QImage& image, const std::string& path) {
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
