// The UI thread while the batch driver converts a 640x480 clip with the real
// engine into the 320x240 profile, the progress window showing each status
// line.
//
// Per round it prints the UI thread's stall table (bench/support/stallprobe.h:
// the longest stall and the thread's own work in it, during the conversion
// and during as long a stretch of the same loop with nothing converting,
// the peer measured in the same round), the 99th percentile of the gaps, and
// how many position updates reached the display. It also prints the longest
// single event dispatch, by wall clock and by the thread's own processor
// time, and what it was.
//
// Run by hand: bench_run [seconds of clip, default 60] [rounds, default 3]
#include "gui/application.h"
#include "gui/controls/timage.h"
#include "runfixture.h"
#include "stallprobe.h"
#include "support/scriptedseam.h"
#include "support/testmedia.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>

using namespace orvo;
using orvo::bench::StallProbe;
using orvo::bench::ThreadCpuMs;

namespace {

// Times every outermost event dispatch of the UI thread.
class TimedApplication : public OrvoApplication {
public:
    using OrvoApplication::OrvoApplication;
    double longestMs = 0;
    double longestCpuMs = 0;
    QString longestWhat;

    void reset() {
        longestMs = longestCpuMs = 0;
        longestWhat.clear();
    }

    bool notify(QObject *receiver, QEvent *event) override {
        if (m_depth > 0 || QThread::currentThread() != thread())
            return OrvoApplication::notify(receiver, event);
        ++m_depth;
        const QString what =
            QString("%1 to %2").arg(int(event->type())).arg(receiver->metaObject()->className());
        QElapsedTimer wall;
        wall.start();
        const double cpu = ThreadCpuMs();
        const bool result = OrvoApplication::notify(receiver, event);
        const double ms = wall.nsecsElapsed() / 1e6;
        if (ms > longestMs) {
            longestMs = ms;
            longestCpuMs = ThreadCpuMs() - cpu;
            longestWhat = what;
        }
        --m_depth;
        return result;
    }

private:
    int m_depth = 0;
};

void Spin(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 60;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    const QString engine = QString(ORVO_PROGRAM_DIR) + "/libEncoder.so";
    if (!QFile::exists(engine)) {
        std::fprintf(stderr, "no engine at %s\n", qPrintable(engine));
        return 1;
    }
    QTemporaryDir dir;
    qputenv("HOME", dir.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (dir.path() + "/config").toUtf8());
    const QString clip = dir.path() + "/clip.mp4";
    if (test::makeClip(clip, seconds, 640, 480, true, {"-c:v", "mpeg4", "-q:v", "4"}).isEmpty())
        return 1;

    test::ScriptedSeam seam; // the folder opened at the end goes nowhere
    auto w = test::makeRunWindows(dir.path(), engine, dir.path() + "/out/");
    w.main->TB_AS_Keep->SetChecked(true);
    test::addClip(*w.main, clip, seconds, 640, 480);
    TProgressWindow &p = *w.progress;
    p.Img_CP->setGeometry(0, 2, 280, 8);
    p.Img_TP->setGeometry(0, 22, 280, 8);
    p.show();

    int statusShown = 0;
    QString lastTime;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (p.Label_CurrentTime->text() != lastTime) {
            lastTime = p.Label_CurrentTime->text();
            ++statusShown;
        }
    });
    watch.start(5);

    std::printf("clip: %d s of 640x480 into 320x240 with padding\n", seconds);
    double worstOwn = 0;
    bool converted = true;
    for (int round = 1; round <= rounds; ++round) {
        StallProbe busy, idle;
        QElapsedTimer wall;
        statusShown = 0;
        seam.links.clear();
        app.reset();
        busy.start();
        wall.start();
        // Start goes through the event loop like the button's click.
        QTimer::singleShot(0, &p, [&p] { emit p.TB_Start->clicked(); });
        do
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        while (w.main->queue().converting());
        const qint64 convertMs = wall.elapsed();
        busy.stop();
        converted = converted && seam.boxes.isEmpty() && seam.links.size() == 1;
        worstOwn = std::max(worstOwn, busy.mostOwnMs());
        const double dispatchMs = app.longestMs, dispatchCpuMs = app.longestCpuMs;
        const QString dispatchWhat = app.longestWhat;

        idle.start();
        Spin(int(convertMs));
        idle.stop();

        std::printf("round %d: converted in %lld ms, %d position updates shown\n", round,
                    static_cast<long long>(convertMs), statusShown);
        bench::PrintStallHeader();
        bench::PrintStallRow("a clip converting", busy, idle);
        std::printf("  99th percentile gap: converting %.2f ms, idle %.2f ms\n",
                    busy.wallPercentile99(), idle.wallPercentile99());
        std::printf("  longest dispatch: %.2f ms wall, %.2f ms processor (event %s)\n", dispatchMs,
                    dispatchCpuMs, qPrintable(dispatchWhat));
    }
    std::printf("target: under 50 ms of the UI thread's own work in one stall: %s (%.2f ms)\n",
                worstOwn < 50 ? "met" : "MISSED", worstOwn);
    return converted ? 0 : 1;
}
