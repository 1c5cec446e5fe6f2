#include "core/fileops.h"

#include <QDir>
#include <QFile>

#include <limits>

namespace orvo {

int32_t FileSizeKB(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const qint64 kb = file.size() / 1024;
    return kb > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                    : static_cast<int32_t>(kb);
}

void ClearFolder(const QString &folder, bool recurse) {
    const QString base = folder.endsWith('/') ? folder : folder + '/';
    const QDir dir(base);
    const auto entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        // A link to a folder is removed as a file, never followed.
        if (entry.isDir() && !entry.isSymLink()) {
            if (recurse)
                ClearFolder(base + entry.fileName(), true);
        } else {
            QFile::remove(entry.absoluteFilePath());
        }
    }
}

} // namespace orvo
