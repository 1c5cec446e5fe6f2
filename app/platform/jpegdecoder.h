#pragma once
// JPEG pictures (splash, device pictures, thumbnails) decoded with
// libjpeg-turbo directly.
#include <QByteArray>
#include <QImage>
#include <QString>

namespace orvo {

// A null image when the data is not a decodable JPEG; never throws.
QImage DecodeJpeg(const QByteArray &data);
QImage DecodeJpegFile(const QString &path);

} // namespace orvo
