#include "core/thumbnailcache.h"

#include "core/enginebinding.h"
#include "core/fileops.h"
#include "platform/jpegdecoder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

namespace orvo {

QString ThumbnailCacheFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           "/OrvoConverter/thumbnails/";
}

QString ThumbnailCacheFile(const QString &path) {
    const QFileInfo file(path);
    if (!file.isFile() || !file.isReadable())
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(file.absoluteFilePath().toUtf8());
    hash.addData(QByteArray::number(file.size()));
    hash.addData(QByteArray::number(file.lastModified().toMSecsSinceEpoch()));
    return ThumbnailCacheFolder() + QString::fromLatin1(hash.result().toHex()) + ".jpg";
}

QImage CachedThumbnail(EngineBinding &engine, const QString &path) {
    const QString kept = ThumbnailCacheFile(path);
    if (kept.isEmpty())
        return {};
    if (QFileInfo::exists(kept)) {
        const QImage image = DecodeJpegFile(kept);
        if (!image.isNull())
            return image;
    }
    if (!engine.picture)
        return {};
    // Taken under a name of this thread's, then renamed: a reader on another
    // thread never meets half a picture. Without a cache folder the picture
    // is still taken, in the temporary folder, and not kept.
    const bool keep = QDir().mkpath(ThumbnailCacheFolder());
    const QString part = (keep ? kept : QDir::tempPath() + '/' + QFileInfo(kept).fileName()) + '.' +
                         QString::number(quintptr(QThread::currentThreadId()), 16) + ".part";
    engine.picture(path.toLocal8Bit().constData(), 5, "80x60", part.toLocal8Bit().constData());
    QImage image;
    if (FileSizeKB(part) != 0)
        image = DecodeJpegFile(part);
    if (image.isNull() || !keep || !QFile::rename(part, kept))
        QFile::remove(part);
    return image;
}

} // namespace orvo
