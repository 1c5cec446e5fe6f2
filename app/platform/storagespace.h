#pragma once
// The space a folder's file system has left, and what kind of file system
// it is, for Start's checks before a run writes there. A folder not made
// yet is judged by the nearest folder above it that exists.
#include <QByteArray>
#include <QString>

namespace orvo {

struct StorageSpace {
    bool known = false;    // false: no folder of the path could be read
    qint64 freeBytes = 0;  // what this user may still write; -1: the file
                           // system tells no sizes (as some FUSE ones)
    QByteArray fileSystem; // as the kernel names it: ext4, tmpfs, vfat...
};

StorageSpace StorageOf(const QString &folder);

} // namespace orvo
