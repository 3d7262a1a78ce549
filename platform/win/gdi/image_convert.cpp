#include "platform/win/gdi/image_convert.h"

#include <QFileInfo>
#include <QImage>
#include <QImageWriter>

#include "platform/win/files/paths.h"

namespace platform {

bool ConvertImageFile(const char* source, const char* destination) {
  if (!source || !destination) return false;
  QImage image;
  if (!image.load(QString::fromUtf8(HostPath(source)))) return false;

  const QString target = QString::fromUtf8(HostPath(destination));
  const QByteArray format = QFileInfo(target).suffix().toLower().toLatin1();
  if (format.isEmpty() || !QImageWriter::supportedImageFormats().contains(format)) return false;
  QImageWriter writer(target, format);
  return writer.write(image);
}

}  // namespace platform
