// The run's lock between programs: refused while another program holds
// it, free the moment that program dies, and never kept by a child the
// holder forked, which is how a start killed as it launched a helper left
// the run taken. Children are forked here (not started as programs) so that
// the child holds whatever the fork hands it.
#include "platform/processlock.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace orvo;

namespace {

// Forks a child that takes the lock on file and, when forkAgain, forks a
// grandchild that sleeps on (holding what the fork handed it) before the
// child itself ends; otherwise the child sleeps on. Returns the child's
// number once it has the lock (-1 when it could not take it) and the
// grandchild's in *grandchild.
pid_t holderOf(const QString &file, bool forkAgain, pid_t *grandchild) {
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ready[0]);
        ProcessLock lock(file);
        pid_t told = lock.tryLock() ? 0 : -1;
        if (told == 0 && forkAgain) {
            told = ::fork();
            if (told == 0) {
                ::pause();
                ::_exit(0);
            }
        }
        (void)!::write(ready[1], &told, sizeof told);
        if (told >= 0 && !forkAgain)
            ::pause();
        ::_exit(0); // the lock is not unlocked: the process just ends
    }
    ::close(ready[1]);
    pid_t told = -1;
    const bool heard = child > 0 && ::read(ready[0], &told, sizeof told) == sizeof told;
    ::close(ready[0]);
    if (!heard || told < 0)
        return -1;
    *grandchild = told;
    return child;
}

void end(pid_t process) {
    if (process > 0) {
        ::kill(process, SIGKILL);
        ::waitpid(process, nullptr, 0);
    }
}

} // namespace

class ProcessLockTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void heldByOneLivingProgramAtATime() {
        const QString file = m_dir.filePath("held.lock");
        pid_t none = 0;
        const pid_t holder = holderOf(file, false, &none);
        QVERIFY(holder > 0);
        ProcessLock mine(file);
        QVERIFY(!mine.tryLock());
        end(holder);
        QVERIFY(mine.tryLock());
        QVERIFY(mine.isLocked());
        // Held here, refused to another program.
        pid_t other = 0;
        QCOMPARE(holderOf(file, false, &other), pid_t(-1));
        mine.unlock();
        QVERIFY(!QFile::exists(file));
    }

    void aForkedChildNeverKeepsIt() {
        const QString file = m_dir.filePath("forked.lock");
        pid_t grandchild = 0;
        const pid_t holder = holderOf(file, true, &grandchild);
        QVERIFY(holder > 0);
        QVERIFY(grandchild > 0);
        ::waitpid(holder, nullptr, 0);
        // The holder is gone; the child it forked lives on.
        QCOMPARE(::kill(grandchild, 0), 0);
        ProcessLock mine(file);
        const bool taken = mine.tryLock();
        ::kill(grandchild, SIGKILL);
        QVERIFY2(taken, "a child the holder forked kept the lock");
    }
};

QTEST_GUILESS_MAIN(ProcessLockTest)
#include "tst_processlock.moc"
