// The list's time left over whole runs of the real engine on a list that
// mixes 480p30, 1080p30 and 1080p60 clips (H.264, to the "Keep size"
// profile, which keeps each clip's size and rate): the estimate against the
// time the rest of the run then took, at 10, 25, 50 and 75 % of the run.
// Counted in this process's processor time (the engine converts in it;
// other work on the machine does not count) and in wall time. The target:
// within 10 % of the truth from 10 % of the run on.
//
// Run by hand: bench_timeleftmix [runs, default 2]
#include "core/catalogue.h"
#include "core/cliplist.h"
#include "core/conversionqueue.h"
#include "core/devicefamily.h"
#include "core/engine.h"
#include "core/outputprofile.h"
#include "core/profiletext.h"
#include "core/runclock.h"
#include "support/cliprecords.h"
#include "support/testmedia.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace orvo;

namespace {

const double kShares[] = {0.10, 0.25, 0.50, 0.75};

struct MixClip {
    const char *name;
    int width, height, rate, seconds;
};
const MixClip kMix[] = {{"sd30a", 854, 480, 30, 8},
                        {"hd30a", 1920, 1080, 30, 4},
                        {"hd60", 1920, 1080, 60, 4},
                        {"sd30b", 854, 480, 30, 6},
                        {"hd30b", 1920, 1080, 30, 3}};

int64_t processorMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Every display step of one clock: when, and the list's time left then.
class Trace {
public:
    Trace(const ClipList &clips, RunClock::Clock clock, const ConversionQueue &queue)
        : m_clock(clock), m_run(clips, clock, 500) {
        m_run.follow(queue);
    }
    void tick() {
        const RunTimes times = m_run.read();
        m_steps.push_back({m_clock(), times.runLeft});
    }
    void start() { m_start = m_clock(); }
    // The relative error of the estimate at each share of the run (NaN
    // where none was shown yet).
    std::vector<double> errors() const {
        const int64_t end = m_clock();
        std::vector<double> found;
        for (double share : kShares) {
            const int64_t at = m_start + int64_t(share * (end - m_start));
            double error = NAN;
            for (const auto &[ms, left] : m_steps) {
                if (ms < at)
                    continue;
                if (left)
                    error = (*left - (end - ms) / 1000.0) / ((end - ms) / 1000.0);
                break;
            }
            found.push_back(error);
        }
        return found;
    }

private:
    RunClock::Clock m_clock;
    RunClock m_run;
    int64_t m_start = 0;
    std::vector<std::pair<int64_t, std::optional<double>>> m_steps;
};

void printErrors(const char *what, const std::vector<double> &errors) {
    std::printf("  %-15s", what);
    bool met = true;
    for (size_t i = 0; i < errors.size(); ++i) {
        std::printf("  at %2.0f %%: %+5.1f %%", 100 * kShares[i], 100 * errors[i]);
        met = met && std::fabs(errors[i]) <= 0.10;
    }
    std::printf("  (target within 10 %%: %s)\n", met ? "met" : "NOT met");
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2;
    EngineBinding binding;
    if (!binding.load(QString(ORVO_PROGRAM_DIR) + "/")) {
        std::fprintf(stderr, "build the engine first: %s/libEncoder.so\n", ORVO_PROGRAM_DIR);
        return 1;
    }
    binding.init();
    const ProfileCatalogue catalogue(QString(ORVO_PROGRAM_DIR) + "/Output.dll");
    const int family = FamilyOfSection("keepsize");
    OutputProfile profile;
    for (const NumberedEntry &entry : catalogue.readNumberedEntries("keepsize", "Profile"))
        if (CutProfileText(entry.text).name == "Keep size")
            profile = LoadOutputProfile(catalogue, family, entry.number, entry.text);
    if (!profile.modern) {
        std::fprintf(stderr, "no \"Keep size\" profile in %s/Output.dll\n", ORVO_PROGRAM_DIR);
        return 1;
    }
    QTemporaryDir dir;
    for (const MixClip &clip : kMix)
        if (test::makeMedia(dir.filePath(QString(clip.name) + ".mp4"),
                            {"-f", "lavfi", "-i",
                             QString("testsrc2=size=%1x%2:rate=%3:duration=%4")
                                 .arg(clip.width)
                                 .arg(clip.height)
                                 .arg(clip.rate)
                                 .arg(clip.seconds),
                             "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p"})
                .isEmpty())
            return 1;

    for (int run = 1; run <= runs; ++run) {
        Engine engine(binding);
        ClipList clips;
        ConversionQueue queue(engine, clips);
        for (const MixClip &clip : kMix)
            clips.append(
                test::probeClip(binding, dir.filePath(QString(clip.name) + ".mp4"), clip.seconds));
        QElapsedTimer wall;
        wall.start();
        Trace byProcessor(clips, processorMs, queue);
        Trace byWall(
            clips, [&wall] { return wall.elapsed(); }, queue);
        QTimer display;
        display.setInterval(250);
        QObject::connect(&display, &QTimer::timeout, [&] {
            byProcessor.tick();
            byWall.tick();
        });
        QEventLoop loop;
        QObject::connect(&queue, &ConversionQueue::runFinished, &loop, &QEventLoop::quit);
        const QString out = dir.filePath(QString("run%1/").arg(run));
        QDir().mkpath(out);
        if (!queue.applyProfile(profile) ||
            !queue.start({out, profile.extension(), profile.format(), false}))
            return 1;
        byProcessor.start();
        byWall.start();
        display.start();
        loop.exec();
        if (queue.convertedClips() != int(std::size(kMix))) {
            std::printf("run %d: a clip failed\n", run);
            continue;
        }
        std::printf("run %d (%.0f s):\n", run, wall.elapsed() / 1000.0);
        printErrors("processor time", byProcessor.errors());
        printErrors("wall time", byWall.errors());
        QDir(out).removeRecursively();
    }
    return 0;
}
