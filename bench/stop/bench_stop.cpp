// How promptly the engine ends a clip when told to, from the call to the
// clip's end (its message 1212; for MyDll_UnInit, the call's return):
// Mydll_Stop during a conversion and during a read that waits for data,
// MyDll_UnInit during a conversion, Mydll_Stop during a probe that waits
// (from the stop to the probe's return). Each against a reference measured
// alternately with it in the same run: the ffmpeg program ending the same
// conversion on SIGTERM (it does not end a read that waits on one), the
// engine ending a clip it refuses at once, an uninit with no clip, and a
// probe of a file that does not exist. The target is a median under
// 500 ms; the tests bound the same times only at seconds, which a busy
// machine cannot break.
//
// Run by hand: bench_stop [runs, default 5]
#include "enginekit.h"
#include "support/testmedia.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace orvo::test;

namespace {

constexpr double kTargetMs = 500;
constexpr int kRunningMs = 300; // how long a clip runs before it is stopped
const QMap<QString, QString> kSlow{{"-s", "640x480"}, {"-r", "59.94"}};

double msSince(const QElapsedTimer &clock) {
    return clock.nsecsElapsed() / 1e6;
}

// Times of one situation; a run that did not end as it should counts as missed.
struct Times {
    std::vector<double> ms;
    int missed = 0;

    void add(double value) { value < 0 ? void(++missed) : ms.push_back(value); }
    double median() const {
        std::vector<double> v = ms;
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }
    double max() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
};

// Mydll_Stop once the clip has run for a while; -1 unless the clip ended stopped.
double stopEngine(EngineKit &engine, const QStringList &words) {
    if (engine.start(words) != 0)
        return -1;
    QThread::msleep(kRunningMs);
    QElapsedTimer clock;
    clock.start();
    engine.entries.stop();
    const auto end = engine.waitForEnd();
    const double ms = msSince(clock);
    return end && end->outcome == ORVO_CLIP_STOPPED ? ms : -1;
}

// A pipe at path that gives start and then waits, held open by the
// returned writer; -1 when it cannot be made.
int heldPipe(const QString &path, const QByteArray &start) {
    QFile::remove(path);
    const int writer = mkfifo(qPrintable(path), 0600) == 0 ? ::open(qPrintable(path), O_RDWR) : -1;
    if (writer >= 0 && ::write(writer, start.constData(), start.size()) != start.size()) {
        ::close(writer);
        return -1;
    }
    return writer;
}

// Mydll_Stop on a clip whose source gives its first 16 kB and then waits.
double stopWaitingRead(EngineKit &engine, const QString &source, const QString &folder) {
    QFile file(source);
    const int writer =
        heldPipe(folder + "/feed.mp4", file.open(QIODevice::ReadOnly) ? file.read(16 * 1024) : "");
    if (writer < 0)
        return -1;
    const double ms =
        stopEngine(engine, EngineKit::vector(folder + "/feed.mp4", folder + "/fed.mp4"));
    ::close(writer);
    return ms;
}

// A probe of a pipe that never gives data, stopped, from the stop to the
// probe's return; without a pipe, the probe of a file that does not exist
// from its call. -1 unless the probe failed.
double probe(EngineKit &engine, const QString &folder, bool pipe) {
    const QString path = folder + (pipe ? "/probed.mp4" : "/missing.mp4");
    const int writer = pipe ? heldPipe(path, {}) : -1;
    if (pipe && writer < 0)
        return -1;
    ClipInfo record{};
    int result = 0;
    QElapsedTimer clock;
    clock.start();
    std::thread prober([&] { result = engine.entries.fileInfo(qPrintable(path), &record); });
    if (pipe) {
        QThread::msleep(kRunningMs);
        clock.restart();
        engine.entries.stop();
    }
    prober.join();
    const double ms = msSince(clock);
    if (pipe)
        ::close(writer);
    return result == -1 ? ms : -1;
}

// MyDll_UnInit with a clip running, or with none; the engine is ready again after.
double uninit(EngineKit &engine, const QStringList *running) {
    if (running && engine.start(*running) != 0)
        return -1;
    if (running)
        QThread::msleep(kRunningMs);
    QElapsedTimer clock;
    clock.start();
    engine.entries.uninit();
    const double ms = msSince(clock);
    const auto end = engine.waitForEnd(0);
    engine.entries.init();
    return !running || (end && end->outcome == ORVO_CLIP_STOPPED) ? ms : -1;
}

// A clip whose source does not exist: from the call to its end.
double refused(EngineKit &engine, const QString &folder) {
    QElapsedTimer clock;
    clock.start();
    if (engine.start(EngineKit::vector(folder + "/missing.mp4", folder + "/none.mp4")) != 0)
        return -1;
    const auto end = engine.waitForEnd();
    const double ms = msSince(clock);
    return end && end->outcome == ORVO_CLIP_FAILED ? ms : -1;
}

// The ffmpeg program on the same conversion, ended with SIGTERM; -1 unless
// it ended within 10 s of it.
double stopPeer(const QString &source, const QString &destination) {
    QProcess peer;
    peer.start("ffmpeg",
               {"-v",    "error", "-y",    "-i",   source, "-s",   "640x480", "-r",
                "59.94", "-c:v",  "mpeg4", "-b:v", "768k", "-c:a", "aac",     "-ac",
                "2",     "-ar",   "24000", "-b:a", "96k",  "-f",   "psp",     destination});
    if (!peer.waitForStarted())
        return -1;
    QThread::msleep(kRunningMs);
    QElapsedTimer clock;
    clock.start();
    peer.terminate();
    if (!peer.waitForFinished(10000)) {
        peer.kill();
        peer.waitForFinished();
        return -1;
    }
    return msSince(clock);
}

// The ratio only where the reference takes a measurable time.
void printRow(const char *situation, const Times &ours, const char *reference,
              const Times &theirs) {
    const QString ratio = theirs.median() >= 1
                              ? QString::asprintf("%.2fx", ours.median() / theirs.median())
                              : QString("-");
    std::printf("%-27s %7.1f (%6.1f) %2d | %-40s %7.1f (%6.1f) %2d | %6s | %s\n", situation,
                ours.median(), ours.max(), ours.missed, reference, theirs.median(), theirs.max(),
                theirs.missed, qPrintable(ratio),
                ours.missed == 0 && ours.median() < kTargetMs ? "met" : "NOT MET");
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QTemporaryDir dir;
    EngineKit engine;
    if (!engine.loaded())
        return 1;
    const QString source = makeClip(dir.filePath("long.mp4"), 20);
    if (source.isEmpty())
        return 1;
    const QStringList slow = EngineKit::vector(source, dir.filePath("ours.mp4"), kSlow);

    Times stopped, peer, waiting, refusal, closing, idleClose, probing, noFile;
    for (int run = 0; run < runs; ++run) {
        stopped.add(stopEngine(engine, slow));
        peer.add(stopPeer(source, dir.filePath("peer.mp4")));
        waiting.add(stopWaitingRead(engine, source, dir.path()));
        refusal.add(refused(engine, dir.path()));
        closing.add(uninit(engine, &slow));
        idleClose.add(uninit(engine, nullptr));
        probing.add(probe(engine, dir.path(), true));
        noFile.add(probe(engine, dir.path(), false));
    }
    std::printf("%d runs each, alternated; ms: median (max) missed; ours / reference; target: "
                "median under %.0f ms\n",
                runs, kTargetMs);
    printRow("stop during a conversion", stopped, "the ffmpeg program on SIGTERM, same job", peer);
    printRow("stop of a read that waits", waiting, "a clip the engine refuses at once", refusal);
    printRow("uninit during a conversion", closing, "an uninit with no clip", idleClose);
    printRow("stop of a probe that waits", probing, "a probe of a file that does not exist",
             noFile);
    return 0;
}
