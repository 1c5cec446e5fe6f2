#include "platform/processlock.h"

#include <QCoreApplication>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvo {

ProcessLock::ProcessLock(QString file) : m_file(std::move(file)) {}

ProcessLock::~ProcessLock() {
    unlock();
}

bool ProcessLock::tryLock() {
    if (m_fd >= 0)
        return true;
    const QByteArray path = QFile::encodeName(m_file);
    // A holder that ends removes the file; one that opened it just before
    // would lock a file no longer in place, so the lock counts only when
    // the file locked is still the one under the name.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Close-on-exec: the programs this one starts get no handle on it.
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        // A record lock belongs to this process alone: a child forked to
        // run another program never shares it, even in the instant before
        // that program starts (flock's lock went with the fork, and a kill
        // in that instant left the run taken until the child's exec).
        struct flock whole {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        if (::fcntl(fd, F_SETLK, &whole) != 0) {
            ::close(fd);
            return false;
        }
        struct stat locked {};
        struct stat named {};
        if (::fstat(fd, &locked) != 0 || ::stat(path.constData(), &named) != 0 ||
            locked.st_dev != named.st_dev || locked.st_ino != named.st_ino) {
            ::close(fd);
            continue;
        }
        // The number is only for people; the lock holds without it.
        const QByteArray pid = QByteArray::number(QCoreApplication::applicationPid()) + '\n';
        if (::ftruncate(fd, 0) == 0) {
            const ssize_t written = ::write(fd, pid.constData(), size_t(pid.size()));
            Q_UNUSED(written);
        }
        m_fd = fd;
        return true;
    }
    return false;
}

void ProcessLock::unlock() {
    if (m_fd < 0)
        return;
    // Removed while still held, so that no one takes the name's file
    // between the two.
    ::unlink(QFile::encodeName(m_file).constData());
    ::close(m_fd);
    m_fd = -1;
}

} // namespace orvo
