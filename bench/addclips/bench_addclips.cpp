// Adds 100 clips in one multi-file add through the real engine and times
// it until the last entry is shown, against the same work done by the
// ffprobe and ffmpeg programs (one probe and one thumbnail per file). A
// 5 ms timer measures the event loop's latency meanwhile. Then it times a
// close while the add waits on a source that gives no data.
#include "core/folders.h"
#include "gui/application.h"
#include "gui/controls/listpanel.h"
#include "gui/windows/mainwindow.h"
#include "support/scriptedseam.h"
#include "support/testmedia.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace orvo;

static double threadMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    OrvoApplication app(argc, argv);
    QTemporaryDir dir;
    const int count = 100;
    const QString media = dir.path() + "/media/";
    QDir().mkpath(media);
    const QString first = test::makeClip(media + "clip0.mp4", 8, 640, 360);
    if (first.isEmpty())
        return 1;
    QStringList files{first};
    for (int i = 1; i < count; ++i) {
        files << media + QString("clip%1.mp4").arg(i);
        QFile::copy(first, files.last());
    }

    // The peer: one ffprobe and one ffmpeg thumbnail per file.
    QElapsedTimer clock;
    clock.start();
    for (const QString &file : files) {
        test::runProgram("ffprobe", {"-v", "error", "-show_format", "-show_streams", file});
        test::runProgram("ffmpeg", {"-v", "error", "-y", "-ss", "5", "-i", file, "-frames:v", "1",
                                    "-s", "80x60", dir.path() + "/peer.jpg"});
    }
    const double peerMs = clock.elapsed();

    const QString program = dir.path() + "/program/";
    QDir().mkpath(program);
    QFile::copy(QString(ORVO_PROGRAM_DIR) + "/libEncoder.so", program + "libEncoder.so");
    ProgramContext context;
    InitPaths(context, program);
    test::ScriptedSeam seam;
    auto window = std::make_unique<TMainWindow>(context);
    window->show();

    // The UI thread's latency: a 5 ms timer's lateness. The same loop with
    // nothing to do is the peer: on a shared machine it stalls too.
    // The processor time the UI thread itself used in its longest stall
    // tells its own work from waiting to be scheduled.
    qint64 longestStall = 0;
    double stallWork = 0;
    int entriesAtStall = 0;
    QElapsedTimer tick;
    double lastWork = threadMilliseconds();
    QTimer probe;
    probe.setInterval(5);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 stall = tick.restart() - 5;
        const double work = threadMilliseconds();
        if (stall > longestStall) {
            longestStall = stall;
            stallWork = work - lastWork;
            entriesAtStall = window->TP_ImageList->ItemCount();
        }
        lastWork = work;
    });
    seam.fileAnswers.enqueue(files);
    clock.restart();
    tick.start();
    probe.start();
    window->AddFiles();
    while (window->TP_ImageList->ItemCount() < count && clock.elapsed() < 600000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double oursMs = clock.elapsed();
    const qint64 addingStall = longestStall;
    const double addingWork = stallWork;
    const int addingEntries = entriesAtStall;

    longestStall = 0;
    clock.restart();
    tick.restart();
    while (clock.elapsed() < oursMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    probe.stop();

    std::printf("clips added: %d of %d\n", window->TP_ImageList->ItemCount(), count);
    std::printf("ours: %.0f ms, ffprobe + ffmpeg thumbnail: %.0f ms, ratio %.2f\n", oursMs, peerMs,
                oursMs / peerMs);
    std::printf("longest UI-thread stall: adding %lld ms (%.1f ms of it the thread's own work, "
                "%d entries shown), idle %lld ms (%.1f ms own work); target < 50 while adding\n",
                static_cast<long long>(addingStall), addingWork, addingEntries,
                static_cast<long long>(longestStall), stallWork);

    // Closing while the add waits in the probe of a source that gives no
    // data (a pipe whose writer never writes): how long until the window
    // and its adding thread are gone.
    const QString pipe = dir.path() + "/waiting.mp4";
    const int writer = mkfifo(qPrintable(pipe), 0600) == 0 ? ::open(qPrintable(pipe), O_RDWR) : -1;
    if (writer < 0)
        return 1;
    seam.fileAnswers.enqueue({first, pipe});
    window->AddFiles();
    clock.restart();
    while (window->TP_ImageList->ItemCount() < count + 1 && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QThread::msleep(200); // the thread is in the pipe's probe now
    clock.restart();
    window.reset();
    std::printf("closing during an add: %lld ms; target < 500\n",
                static_cast<long long>(clock.elapsed()));
    ::close(writer);
    return 0;
}
