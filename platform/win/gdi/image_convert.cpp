#include "platform/win/gdi/image_convert.h"

#include <fcntl.h>
#include <gif_lib.h>
#include <unistd.h>

#include <QFile>
#include <QHash>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <vector>

#include "platform/win/files/paths.h"

namespace platform {
namespace {

constexpr int kGifColours = 256;

// A picture of at most 256 colours keeps them exactly (giflib's quantiser
// keeps five bits of each channel); false for more colours.
bool ExactPalette(const std::vector<GifByteType>& red, const std::vector<GifByteType>& green,
                  const std::vector<GifByteType>& blue, std::vector<GifColorType>& palette,
                  std::vector<GifByteType>& indices) {
  QHash<quint32, int> index;
  for (size_t i = 0; i < red.size(); ++i) {
    const quint32 colour = (quint32{red[i]} << 16) | (quint32{green[i]} << 8) | blue[i];
    auto at = index.constFind(colour);
    if (at == index.constEnd()) {
      if (index.size() == kGifColours) return false;
      palette[index.size()] = GifColorType{red[i], green[i], blue[i]};
      at = index.insert(colour, index.size());
    }
    indices[i] = static_cast<GifByteType>(*at);
  }
  return true;
}

// The image as a GIF of at most 256 colours (giflib's median-cut
// quantisation when it has more). Qt reads GIF but does not write it.
bool WriteGif(const QImage& source, const QString& target) {
  const QImage image = source.convertToFormat(QImage::Format_RGB888);
  const int width = image.width(), height = image.height();
  if (width <= 0 || height <= 0) return false;
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  std::vector<GifByteType> red(count), green(count), blue(count), indices(count);
  for (int y = 0; y < height; ++y) {
    const uchar* line = image.constScanLine(y);
    for (int x = 0; x < width; ++x) {
      const size_t at = static_cast<size_t>(y) * width + x;
      red[at] = line[x * 3];
      green[at] = line[x * 3 + 1];
      blue[at] = line[x * 3 + 2];
    }
  }
  std::vector<GifColorType> palette(kGifColours);
  if (!ExactPalette(red, green, blue, palette, indices)) {
    int colours = kGifColours;
    if (GifQuantizeBuffer(width, height, &colours, red.data(), green.data(), blue.data(), indices.data(),
                          palette.data()) != GIF_OK)
      return false;
  }
  ColorMapObject* map = GifMakeMapObject(kGifColours, palette.data());
  if (!map) return false;
  int error = 0;
  // Opened here rather than by giflib, which creates files for their owner
  // alone: a picture gets the permissions any new file of the user's gets.
  const int fd = open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  GifFileType* gif = fd < 0 ? nullptr : EGifOpenFileHandle(fd, &error);
  if (fd >= 0 && !gif) close(fd);
  bool written = gif != nullptr;
  if (written) {
    written = EGifPutScreenDesc(gif, width, height, 8, 0, map) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
    for (int y = 0; written && y < height; ++y)
      written = EGifPutLine(gif, indices.data() + static_cast<size_t>(y) * width, width) == GIF_OK;
    written = EGifCloseFile(gif, &error) == GIF_OK && written;
  }
  GifFreeMapObject(map);
  return written;
}

}  // namespace

bool ConvertImageFile(const char* source, const char* destination) {
  if (!source || !destination) return false;
  QImage image;
  if (!image.load(QString::fromUtf8(HostPath(source)))) return false;

  const QString target = QString::fromUtf8(HostPath(destination));
  const QByteArray format = QFileInfo(target).suffix().toLower().toLatin1();
  if (format == "gif") return WriteGif(image, target);
  if (format.isEmpty() || !QImageWriter::supportedImageFormats().contains(format)) return false;
  QImageWriter writer(target, format);
  return writer.write(image);
}

}  // namespace platform
