#pragma once
// A lock one living program holds on a file: the kernel's own advisory
// record lock (fcntl), held by this process and not by the programs it
// starts, released the moment it ends however it ends. Nothing in the file
// decides who holds it, so a crash, a kill or a process number used again
// by another program can never leave it taken. The kernel drops the lock
// when the process closes any descriptor of the file: only this class opens
// it.
#include <QString>

namespace orvo {

class ProcessLock {
public:
    explicit ProcessLock(QString file);
    ~ProcessLock();
    ProcessLock(const ProcessLock &) = delete;
    ProcessLock &operator=(const ProcessLock &) = delete;

    // Takes the lock without waiting; false while another program holds it
    // or when the file cannot be made. Writes this program's process number
    // into the file for whoever looks; unlock() removes the file.
    bool tryLock();
    void unlock();
    bool isLocked() const { return m_fd >= 0; }

private:
    QString m_file;
    int m_fd = -1;
};

} // namespace orvo
