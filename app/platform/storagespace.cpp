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
    return {true, storage.bytesAvailable(), storage.fileSystemType()};
}

} // namespace orvo
