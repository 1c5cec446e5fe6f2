#include "support/privatemounts.h"

#include <QDir>
#include <QFile>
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
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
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

void unmount(const QString &folder) {
    umount2(QFile::encodeName(folder).constData(), MNT_DETACH);
}

} // namespace orvo::test
