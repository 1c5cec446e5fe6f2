#pragma once
// File systems of a test's own: the process enters a mount namespace (and a
// user namespace of its own where it is not root), so that what it mounts
// nobody else sees and it all goes with the process.
#include <QString>

namespace orvo::test {

// Call first in main(), while the process has one thread. Empty when done,
// else why it could not be (the kernel forbids it, say).
QString enterPrivateMounts();

// Mounts an empty tmpfs of sizeKiB at folder (made when missing); empty
// when done, else why not.
QString mountTmpfs(const QString &folder, int sizeKiB);
// Makes a FAT32 file system of sizeMiB in the file image and mounts it at
// folder through FUSE (fusefat: this kernel may have no vfat of its own),
// as a memory card is; empty when done, else why not.
QString mountFat32(const QString &folder, const QString &image, int sizeMiB);
// Unmounts what is mounted at folder, so that the folder can go.
void unmount(const QString &folder);

} // namespace orvo::test
