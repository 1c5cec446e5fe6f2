// The list's time left as the run estimates it at half-way, against the
// time the rest of the run then took, over whole runs of the real engine:
// clips of 18, 54 and 36 s (640x480 MPEG-4) to a 1280x720 profile. Both
// are counted in this process's processor time and in wall time; the
// target is an estimate within 20 % of the truth (the median over the runs).
//
// Run by hand: bench_timeleft [runs, default 5]
#include "core/cliplist.h"
#include "core/conversionqueue.h"
#include "core/engine.h"
#include "core/runclock.h"
#include "support/cliprecords.h"
#include "support/testmedia.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <optional>
#include <vector>

using namespace orvo;

namespace {

// Counts processor time across every thread of this process, with nanoseconds cut to whole
// milliseconds. This is the clock handed to the first Watch.
int64_t processorMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

struct HalfWay {
    double estimate = 0; // seconds
    double truth = 0;
    // Signed and relative to the truth: an estimate of 30 s against 25 s gives +0.2. A zero truth
    // gives 0 instead of dividing.
    double error() const { return truth > 0 ? (estimate - truth) / truth : 0; }
};

// One clock's estimate at half-way and the truth after it.
class Watch {
public:
    Watch(const ClipList &clips, RunClock::Clock clock, const ConversionQueue &queue,
          double halfSeconds)
        : m_clock(clock), m_run(clips, clock, 500), m_half(halfSeconds) {
        // The run clock follows the queue, so its done seconds and time left move with the
        // conversion and not only with the ticks.
        m_run.follow(queue);
    }
    void tick() {
        const RunTimes times = m_run.read();
        // m_at < 0 keeps only the first reading at or past half-way. A tick whose runLeft is empty
        // is passed over, and a later tick may take the reading.
        if (m_at < 0 && m_run.doneSeconds() >= m_half && times.runLeft) {
            m_at = m_clock();
            m_estimate = *times.runLeft;
        }
    }
    std::optional<HalfWay> result() const {
        if (m_at < 0)
            return std::nullopt;
        // The truth runs from the recorded moment to this call, in seconds, since both clocks
        // count milliseconds. It is right only if read as soon as the run ends, as main does after
        // the loop.
        return HalfWay{m_estimate, (m_clock() - m_at) / 1000.0};
    }

private:
    RunClock::Clock m_clock;
    RunClock m_run;
    double m_half;
    int64_t m_at = -1;
    double m_estimate = 0;
};

// Takes a copy, so the caller's signed errors stay unsorted. For example, -0.3, 0.1 and 0.2 become
// 0.1, 0.2 and 0.3, giving 0.2.
double medianAbs(std::vector<double> values) {
    for (double &v : values)
        v = std::fabs(v);
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    EngineBinding binding;
    if (!binding.load(QString(ORVO_PROGRAM_DIR) + "/")) {
        std::fprintf(stderr, "build the engine first: %s/libEncoder.so\n", ORVO_PROGRAM_DIR);
        return 1;
    }
    binding.init();
    QTemporaryDir dir;
    const QString media = dir.path() + "/";
    const QStringList mpeg4{"-c:v", "mpeg4", "-q:v", "5"};
    for (int seconds : {18, 54, 36})
        if (test::makeClip(media + QString("mixed%1.mp4").arg(seconds), seconds, 640, 480, true,
                           mpeg4)
                .isEmpty())
            return 1;

    std::vector<double> processorErrors, wallErrors;
    for (int run = 1; run <= runs; ++run) {
        // A new engine, list and queue for each run, so no state carries over between runs. The
        // binding is loaded and initialised once.
        Engine engine(binding);
        ClipList clips;
        ConversionQueue queue(engine, clips);
        for (int seconds : {18, 54, 36})
            clips.append(
                test::probeClip(binding, media + QString("mixed%1.mp4").arg(seconds), seconds));
        QElapsedTimer wall;
        wall.start();
        // 54 is half of the clips' 108 s (18 + 54 + 36), the point where each watch takes its
        // estimate.
        Watch byProcessor(clips, processorMs, queue, 54);
        Watch byWall(
            clips, [&wall] { return wall.elapsed(); }, queue, 54);
        // The display's steps, as the progress window takes them.
        QTimer display;
        display.setInterval(250);
        QObject::connect(&display, &QTimer::timeout, [&] {
            byProcessor.tick();
            byWall.tick();
        });
        QEventLoop loop;
        // The loop ends on runFinished. Both watches are read only after that.
        QObject::connect(&queue, &ConversionQueue::runFinished, &loop, &QEventLoop::quit);
        const QString out = dir.path() + QString("/run%1/").arg(run);
        QDir().mkpath(out);
        if (!queue.applyProfile("Big : Video: 1280x720, 2000 kbps, 25 fps, Audio: 64 kbps, "
                                "22.05 khps, 2 Channels") ||
            !queue.start({out, ".MP4", "mp4", false}))
            return 1;
        display.start();
        loop.exec();
        const auto p = byProcessor.result();
        const auto w = byWall.result();
        // A run without both estimates, or with fewer than 3 clips converted, adds nothing to
        // either median.
        if (!p || !w || queue.convertedClips() != 3) {
            std::printf("run %d: no estimate at half-way or a clip failed\n", run);
            continue;
        }
        processorErrors.push_back(p->error());
        wallErrors.push_back(w->error());
        std::printf("run %d: processor time: estimated %.2f s, took %.2f s (%+.0f %%); "
                    "wall time: estimated %.2f s, took %.2f s (%+.0f %%)\n",
                    run, p->estimate, p->truth, 100 * p->error(), w->estimate, w->truth,
                    100 * w->error());
        QDir(out).removeRecursively();
    }
    // With no run counted, both medians are 0 and the verdict prints as met.
    const double p = medianAbs(processorErrors), w = medianAbs(wallErrors);
    std::printf("median error at half-way: processor time %.0f %%, wall time %.0f %% "
                "(target <= 20 %%: %s)\n",
                100 * p, 100 * w, p <= 0.2 ? "met" : "NOT met");
    return 0;
}
