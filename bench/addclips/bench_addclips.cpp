// Adds 100 clips in one multi-file add through the real engine and times
// it until the last entry is shown, against the same work done by the
// ffprobe and ffmpeg programs (one probe and one thumbnail per file). The
// UI thread's stalls meanwhile are printed against the same loop idle for
// as long (bench/support/stallprobe.h). Then it times a close while the add
// waits on a source that gives no data.
#include "core/folders.h"
#include "gui/application.h"
#include "gui/controls/listpanel.h"
#include "gui/windows/mainwindow.h"
#include "stallprobe.h"
#include "support/scriptedseam.h"
#include "support/testmedia.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace orvo;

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

    // The same loop with nothing to do is the peer: on a shared machine it
    // stalls too.
    bench::StallProbe adding, idle;
    seam.fileAnswers.enqueue(files);
    clock.restart();
    adding.start();
    window->AddFiles();
    while (window->TP_ImageList->ItemCount() < count && clock.elapsed() < 600000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double oursMs = clock.elapsed();
    adding.stop();

    clock.restart();
    idle.start();
    while (clock.elapsed() < oursMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    idle.stop();

    std::printf("clips added: %d of %d\n", window->TP_ImageList->ItemCount(), count);
    std::printf("ours: %.0f ms, ffprobe + ffmpeg thumbnail: %.0f ms, ratio %.2f\n", oursMs, peerMs,
                oursMs / peerMs);
    bench::PrintStallHeader();
    bench::PrintStallRow("100 clips being added", adding, idle);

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
