#include "platform/storagespace.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace orvo {

StorageSpace StorageOf(const QString &folder) {
    QString path = QDir::cleanPath(QDir::current().absoluteFilePath(folder));
    while (!QFileInfo(path).isDir() && path != QLatin1String("/"))
        path = QFileInfo(path).path();
    const QStorageInfo storage(path);
    if (!storage.isValid() || !storage.isReady())
        return {};
    // A file system that gives no total gives no free space either: its
    // zero says nothing.
    const qint64 free = storage.bytesTotal() > 0 ? storage.bytesAvailable() : -1;
    return {true, free, storage.fileSystemType()};
}

} // namespace orvo
