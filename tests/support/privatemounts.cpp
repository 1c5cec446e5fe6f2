/*
 * Moves the process into a new mount namespace, adding a user namespace where it is not
 * effectively root, and then mounts tmpfs or FUSE FAT32 file systems inside it. enterPrivateMounts
 * has to run before any mount: its last step makes every mount under / private, recursively, so
 * mounts made afterwards do not spread to the parent namespace. Failures come back as text and
 * success as an empty string; unmount reports nothing.
 */
#include "support/privatemounts.h"

#include "support/testmedia.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QStorageInfo>
#include <cerrno>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace orvo::test {

namespace {

QString SystemError(const char *what) {
    return QString("%1: %2").arg(what, QString::fromLocal8Bit(std::strerror(errno)));
}

bool WriteProc(const char *file, const QByteArray &text) {
    QFile proc(file);
    return proc.open(QIODevice::WriteOnly) && proc.write(text) == text.size();
}

} // namespace

QString enterPrivateMounts() {
    // Read before unshare: in a new user namespace with no map written yet, the ids read back are
    // no longer the outer user's.
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    // The kernel needs setgroups denied before an unprivileged process writes gid_map, hence the
    // order of the writes below, and each map must arrive in a single write.
    if (unshare(CLONE_NEWNS | (uid == 0 ? 0 : CLONE_NEWUSER)) != 0)
        return SystemError("unshare");
    // Not root: root inside, mapped onto the user outside.
    if (uid != 0 &&
        !(WriteProc("/proc/self/setgroups", "deny") &&
          WriteProc("/proc/self/uid_map", QByteArray("0 ") + QByteArray::number(uid) + " 1") &&
          WriteProc("/proc/self/gid_map", QByteArray("0 ") + QByteArray::number(gid) + " 1")))
        return QStringLiteral("the user namespace's maps cannot be written");
    // Mounts made from here on stay in this namespace.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return SystemError("mount --make-rprivate /");
    return {};
}

QString mountTmpfs(const QString &folder, int sizeKiB) {
    if (!QDir().mkpath(folder))
        return "cannot make " + folder;
    const QByteArray options = "size=" + QByteArray::number(sizeKiB) + "k";
    if (mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) != 0)
        return SystemError("mount tmpfs");
    return {};
}

QString mountFat32(const QString &folder, const QString &image, int sizeMiB) {
    if (!QDir().mkpath(folder))
        return "cannot make " + folder;
    QFile file(image);
    // The cast keeps the size in 64 bits: 2048 MiB shifted by 20 is 2^31 bytes, which is past an
    // int.
    if (!file.open(QIODevice::WriteOnly) || !file.resize(qint64(sizeMiB) << 20))
        return "cannot make " + image;
    file.close();
    // mkfs.vfat lives in sbin, which a user's PATH may leave out.
    const QString mkfs = QStandardPaths::findExecutable("mkfs.vfat", {"/usr/sbin", "/sbin"});
    if (mkfs.isEmpty() || runProgram(mkfs, {"-F", "32", image}) != 0)
        return "mkfs.vfat failed on " + image;
    if (runProgram("fusefat", {"-o", "rw+", image, folder}) != 0)
        return "fusefat could not mount " + image;
    // Checks that the folder now sits on the FUSE mount; if it does not, the reason names the type
    // found there instead.
    const QByteArray type = QStorageInfo(folder).fileSystemType();
    return type == "fuse.fusefat" ? QString() : "mounted as " + QString::fromLatin1(type);
}

void unmount(const QString &folder) {
    umount2(QFile::encodeName(folder).constData(), MNT_DETACH);
}

} // namespace orvo::test
