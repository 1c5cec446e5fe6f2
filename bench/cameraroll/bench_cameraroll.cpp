// A phone's camera roll in one go. For 200 and for 2,000 clips (four tiny
// clips made with the ffmpeg program, hard-linked under many names in
// nested folders) it adds the roll's folder through the Add command and
// prints: the time until every clip is listed and the first screen has its
// thumbnails, against the ffprobe program and one ffmpeg thumbnail per file
// (the peer: all files for 200, every tenth file for 2,000, scaled); the
// process's memory; the UI thread's longest stall while adding and while
// the list is scrolled end to end with the wheel and the scroll bar; and a
// second add of the same roll, whose thumbnails come from the cache.
//   xvfb-run -a build/bench/cameraroll/bench_cameraroll [counts...]
#include "core/folders.h"
#include "core/thumbnailcache.h"
#include "gui/application.h"
#include "gui/controls/imagebutton.h"
#include "gui/controls/listpanel.h"
#include "gui/windows/mainwindow.h"
#include "stallprobe.h"
#include "support/scriptedseam.h"
#include "support/testmedia.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <cstdio>
#include <memory>
#include <unistd.h>

using namespace orvo;

namespace {

// "VmRSS" or "VmHWM" of this process, in MiB.
double MemoryMiB(const char *field) {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field) + 1).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

double LoadAverage() {
    double load[1] = {0};
    return getloadavg(load, 1) == 1 ? load[0] : -1;
}

// count clips as hard links of four sources, 50 a folder, in folders two
// levels deep (DCIM/100ANDRO/...).
QStringList MakeRoll(const QString &roll, const QStringList &sources, int count) {
    QStringList files;
    for (int i = 0; i < count; ++i) {
        const QString folder = roll + QString("DCIM/%1ANDRO/").arg(100 + i / 50);
        QDir().mkpath(folder);
        const QString file = folder + QString("VID_%1.mp4").arg(i, 5, 10, QChar('0'));
        if (::link(qPrintable(sources[i % sources.size()]), qPrintable(file)) != 0)
            QFile::copy(sources[i % sources.size()], file);
        files << file;
    }
    return files;
}

double PeerMs(const QStringList &files, int every, const QString &scratch) {
    QElapsedTimer clock;
    clock.start();
    int done = 0;
    for (int i = 0; i < files.size(); i += every, ++done) {
        test::runProgram("ffprobe", {"-v", "error", "-show_format", "-show_streams", files[i]});
        test::runProgram("ffmpeg", {"-v", "error", "-y", "-ss", "5", "-i", files[i], "-frames:v",
                                    "1", "-s", "80x60", scratch + "/peer.jpg"});
    }
    return double(clock.elapsed()) * files.size() / done;
}

// Runs the loop until done() or the limit; returns the time taken.
template <typename Done> double Until(Done done, int limitMs = 900000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return double(clock.elapsed());
}

bool FirstScreenShown(const TMainWindow &w) {
    const int first = w.TP_ImageList->FirstVisibleRow();
    const int shown = (w.TP_ImageList->height() + 63) / 66;
    for (int row = first; row < qMin(first + shown, w.clips().count()); ++row)
        if (w.clips().at(row)->thumbnail.isNull())
            return false;
    return w.clips().count() > 0;
}

// End to end and back: wheel notches every 16 ms, then clicks along the
// scroll bar's track from top to bottom.
void ScrollThrough(TMainWindow &w) {
    TListPanel &list = *w.TP_ImageList;
    const int notches = list.ItemCount() / 3 + 2;
    for (int direction : {-120, 120})
        for (int i = 0; i < notches; ++i) {
            const QPointF at(100, 100);
            QWheelEvent turn(at, list.ListArea()->mapToGlobal(at), QPoint(), QPoint(0, direction),
                             Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(list.ListArea(), &turn);
            Until([] { return false; }, 16);
        }
    for (int y = 0; y < list.ScrollArea()->height(); y += 8) {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(8, y), QPointF(8, y), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QWidget *track = list.ScrollArea()->childAt(8, y);
        // The track only: an arrow pressed and never released would repeat.
        if (track && track != list.Thumb() && track != list.UpButton() &&
            track != list.DownButton())
            QCoreApplication::sendEvent(track, &press);
        Until([] { return false; }, 16);
    }
}

void Bench(int count, const QStringList &sources, const QString &root) {
    const QString roll = root + QString("/roll%1/").arg(count);
    const QStringList files = MakeRoll(roll, sources, count);
    QDir(ThumbnailCacheFolder()).removeRecursively();
    const int every = count > 200 ? 10 : 1;
    const double peerMs = PeerMs(files, every, root);

    const QString program = root + QString("/program%1/").arg(count);
    QDir().mkpath(program);
    QFile::copy(QString(ORVO_PROGRAM_DIR) + "/libEncoder.so", program + "libEncoder.so");
    QFile::link(QString(ORVO_PROGRAM_DIR) + "/Skin", program + "Skin");
    ProgramContext context;
    InitPaths(context, program);
    test::ScriptedSeam seam;
    auto window = std::make_unique<TMainWindow>(context);
    window->Initialise();
    window->show();
    Until([] { return false; }, 300);
    const double before = MemoryMiB("VmRSS:");

    bench::StallProbe adding, scrolling, idle;
    seam.fileAnswers.enqueue({roll});
    adding.start();
    QElapsedTimer clock;
    clock.start();
    window->AddFiles();
    Until([&] { return !window->adding(); });
    const double listedMs = double(clock.elapsed());
    Until([&] { return FirstScreenShown(*window); });
    const double oursMs = double(clock.elapsed());
    adding.stop();
    const double afterAdd = MemoryMiB("VmRSS:");

    scrolling.start();
    clock.restart();
    ScrollThrough(*window);
    const double scrollMs = double(clock.elapsed());
    scrolling.stop();
    idle.start();
    Until([] { return false; }, int(qMin(scrollMs, 5000.0)));
    idle.stop();

    // Again, from the cache: no picture is taken.
    // From the top, as a first add shows the list.
    window->TP_ImageList->ScrollEntries(-count);
    Until([] { return false; }, 1000);
    const int kept = int(QDir(ThumbnailCacheFolder()).entryList(QDir::Files).size());
    window->TP_ImageList->ClearItems();
    seam.fileAnswers.enqueue({roll});
    clock.restart();
    window->AddFiles();
    Until([&] { return !window->adding() && FirstScreenShown(*window); });
    const double againMs = double(clock.elapsed());
    const int keptAgain = int(QDir(ThumbnailCacheFolder()).entryList(QDir::Files).size());

    std::printf("\n%d clips in %d folders, load average %.2f\n", count, (count + 49) / 50,
                LoadAverage());
    std::printf("  listed: %d of %d in %.0f ms; first screen's thumbnails at %.0f ms\n",
                window->TP_ImageList->ItemCount(), count, listedMs, oursMs);
    std::printf("  peer (ffprobe + ffmpeg thumbnail a file%s): %.0f ms; ratio ours/peer %.3f\n",
                every > 1 ? ", every tenth file scaled" : "", peerMs, oursMs / peerMs);
    std::printf("  memory: %.0f MiB before, %.0f MiB listed, %.0f MiB peak; target < 400 MiB: "
                "%s\n",
                before, afterAdd, MemoryMiB("VmHWM:"),
                MemoryMiB("VmHWM:") < 400 ? "met" : "MISSED");
    std::printf("  thumbnails taken while scrolling end to end in %.0f ms: %d\n", scrollMs, kept);
    std::printf("  second add: first screen at %.0f ms (%.3f of the first); thumbnails taken: %d\n",
                againMs, againMs / oursMs, keptAgain - kept);
    bench::PrintStallHeader();
    bench::PrintStallRow("adding", adding, idle);
    bench::PrintStallRow("scrolling", scrolling, idle);
    const double most = qMax(adding.mostOwnMs(), scrolling.mostOwnMs());
    std::printf("  most own work in one stall %.2f ms (idle loop %.2f ms); target 16 ms: %s\n",
                most, idle.mostOwnMs(), most < 16 ? "met" : "MISSED");
}

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    OrvoApplication app(argc, argv);
    QTemporaryDir dir;
    qputenv("XDG_CACHE_HOME", (dir.path() + "/cache").toUtf8());
    qputenv("XDG_CONFIG_HOME", (dir.path() + "/config").toUtf8());
    QStringList sources;
    for (int i = 0; i < 4; ++i) {
        const QString clip =
            test::makeClip(dir.path() + QString("/source%1.mp4").arg(i), 2 + i, 160 + 16 * i, 120);
        if (clip.isEmpty())
            return 1;
        sources << clip;
    }
    QList<int> counts{200, 2000};
    if (argc > 1) {
        counts.clear();
        for (int i = 1; i < argc; ++i)
            counts << QByteArray(argv[i]).toInt();
    }
    for (int count : counts)
        Bench(count, sources, dir.path());
    return 0;
}
