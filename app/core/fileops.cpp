/*
 * File helpers for sizes, folder cleaning and removing what the engine leaves behind. Each walks
 * one QDir listing and ignores files it cannot remove. RemovePartialOutputs alone opens files, to
 * test the engine's lock before unlinking.
 */
#include "core/fileops.h"

#include <QDir>
#include <QFile>

#include <QRegularExpression>

#include <fcntl.h>
#include <limits>
#include <sys/file.h>
#include <unistd.h>

namespace orvo {

int32_t FileSizeKB(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // Integer division rounds down, so 1535 bytes give 1. A size past the int32 range is clamped
    // to its maximum.
    const qint64 kb = file.size() / 1024;
    return kb > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                    : static_cast<int32_t>(kb);
}

void ClearFolder(const QString &folder, bool recurse) {
    // The slash lets base and an entry name join directly: "out" and "a.mp4" give "out/a.mp4".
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

int RemovePartialOutputs(const QString &folder, const QString &name) {
    // For the name "clip.mp4", this matches ".clip.mp4.1a2b3c.part" as a whole name. Escaping
    // keeps the dots of the name literal.
    const QRegularExpression partial(QRegularExpression::anchoredPattern(
        '.' + QRegularExpression::escape(name) + QStringLiteral("\\.[0-9a-f]{6}\\.part")));
    const QDir dir(folder);
    int removed = 0;
    for (const QFileInfo &entry : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (entry.isSymLink() || !partial.match(entry.fileName()).hasMatch())
            continue;
        const QByteArray path = QFile::encodeName(entry.absoluteFilePath());
        // O_NOFOLLOW makes the open fail if the entry became a link after the listing.
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        // The non-blocking exclusive lock fails while the engine still holds its own, so a live
        // conversion's file is skipped. The unlink happens while this lock is held.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(path.constData()) == 0)
            ++removed;
        ::close(fd);
    }
    return removed;
}

void RemoveKeptParts(const QString &folder) {
    if (folder.isEmpty())
        return;
    static const QRegularExpression kept(
        QRegularExpression::anchoredPattern(QStringLiteral("picture-[0-9]+\\.pkt(\\..{6})?")));
    RemoveFilesNamed(folder, kept);
    QDir().rmdir(folder); // only when empty
}

void RemoveFilesNamed(const QString &folder, const QRegularExpression &name) {
    for (const QFileInfo &entry :
         QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        if (name.match(entry.fileName()).hasMatch())
            QFile::remove(entry.absoluteFilePath());
}

} // namespace orvo
