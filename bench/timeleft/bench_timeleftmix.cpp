// The list's time left over whole runs of the real engine on a list that
// mixes 480p30, 1080p30 and 1080p60 clips (H.264, to the "Keep size"
// profile, which keeps each clip's size and rate): the estimate against the
// time the rest of the run then took, at 10, 25, 50 and 75 % of the run.
// Counted in this process's processor time (the engine converts in it;
// other work on the machine does not count) and in wall time. The target:
// within 10 % of the truth from 10 % of the run on.
//
// The first run is a fresh machine's; each later one starts from what the
// runs before it learned (kept as the program keeps it, per clock).
//
// Run by hand: bench_timeleftmix [runs, default 2] [times the clips'
// lengths, default 1] [--trace: every display step of the processor clock]
#include "core/catalogue.h"
#include "core/cliplist.h"
#include "core/conversionqueue.h"
#include "core/devicefamily.h"
#include "core/engine.h"
#include "core/outputprofile.h"
#include "core/profiletext.h"
#include "core/runclock.h"
#include "core/runcost.h"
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

int clipSeconds(const ClipRecord &clip) {
    return clip.stopPoint - clip.startPoint;
}

int64_t processorMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Every display step of one clock: when, and the list's time left then.
class Trace {
public:
    // What the clock learns is kept in history, from run to run.
    Trace(const ClipList &clips, RunClock::Clock clock, const ConversionQueue &queue,
          const QString &history)
        : m_clock(clock), m_run(clips, clock, 500) {
        m_run.useHistory(history);
        m_run.follow(queue);
        QObject::connect(&queue, &ConversionQueue::clipStarted, [this](int index) {
            m_clip = index;
            m_percent = 0;
        });
        QObject::connect(&queue, &ConversionQueue::progress,
                         [this](int percent, int) { m_percent = percent; });
    }
    void tick() {
        const RunTimes times = m_run.read();
        m_steps.push_back({m_clock(), times.runLeft, m_clip, m_percent});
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
            for (const Step &step : m_steps) {
                if (step.ms < at)
                    continue;
                if (step.left)
                    error = (*step.left - (end - step.ms) / 1000.0) / ((end - step.ms) / 1000.0);
                break;
            }
            found.push_back(error);
        }
        return found;
    }
    // The largest relative error from 10 % of the run to 90 % (after
    // that a display step is a large part of what is left).
    double worstError() const {
        const int64_t end = m_clock();
        double worst = 0;
        for (const Step &step : m_steps) {
            const double share = double(step.ms - m_start) / (end - m_start);
            if (share < 0.1 || share > 0.9)
                continue;
            const double truth = (end - step.ms) / 1000.0;
            worst = std::max(worst, step.left ? std::fabs(*step.left - truth) / truth : INFINITY);
        }
        return worst;
    }
    // Every step: the run's share, the clip and its percent, the estimate
    // and the truth.
    void print() const {
        const int64_t end = m_clock();
        for (const Step &step : m_steps) {
            const double truth = (end - step.ms) / 1000.0;
            const double left = step.left.value_or(NAN);
            std::printf("    %5.1f %%  clip %d at %3d %%  left %6.2f s, truly %6.2f s: %+6.1f %%\n",
                        100.0 * (step.ms - m_start) / (end - m_start), step.clip, step.percent,
                        left, truth, 100 * (left - truth) / truth);
        }
    }

private:
    struct Step {
        int64_t ms;
        std::optional<double> left;
        int clip, percent;
    };
    RunClock::Clock m_clock;
    RunClock m_run;
    int64_t m_start = 0;
    int m_clip = -1, m_percent = 0;
    std::vector<Step> m_steps;
};

// What each clip took, from its start to its end, in both clocks, and
// its reports of progress in processor time: what the cost model must
// follow.
class ClipTimes {
public:
    explicit ClipTimes(const ConversionQueue &queue, const QElapsedTimer &wall) {
        QObject::connect(&queue, &ConversionQueue::clipStarted, [this, &wall](int) {
            m_clips.push_back({processorMs(), wall.elapsed(), 0, 0, -1, {}});
        });
        QObject::connect(&queue, &ConversionQueue::progress, [this, &wall](int percent, int) {
            Times &times = m_clips.back();
            if (times.firstReportWallMs < 0)
                times.firstReportWallMs = wall.elapsed() - times.startWallMs;
            times.reports.push_back({processorMs() - times.startProcessorMs, percent});
        });
        QObject::connect(&queue, &ConversionQueue::clipFinished,
                         [this, &wall](int, int, const QString &) {
                             Times &times = m_clips.back();
                             times.processorMs = processorMs() - times.startProcessorMs;
                             times.wallMs = wall.elapsed() - times.startWallMs;
                         });
    }
    // Each clip's seconds, and its cost per source second against the
    // first clip's in processor time beside its pixels per second against
    // the first clip's. Then in processor time: its start, to its first
    // report of progress; its rate from there to its last report short of
    // 100 %, in milliseconds per megapixel of source; and how much sooner
    // than that rate says the clip ended after that report (the work in
    // flight when progress is reported).
    void print(const ClipList &clips) const {
        const auto seconds = [&](size_t i) { return double(clipSeconds(*clips.at(int(i)))); };
        const double base = m_clips[0].processorMs / seconds(0);
        for (size_t i = 0; i < m_clips.size(); ++i) {
            const MixClip &mix = kMix[i];
            const Times &times = m_clips[i];
            const double megapixels = mix.width * mix.height / 1e6 * mix.rate * seconds(i);
            const Report first = times.reports.front();
            Report last = first;
            for (const Report &report : times.reports)
                if (report.percent < 100)
                    last = report;
            const double perPercent =
                double(last.ms - first.ms) / std::max(1, last.percent - first.percent);
            std::printf(
                "  %-6s %4dx%-4d %2d fps %3.0f s: processor %6.2f s, wall %6.2f s, "
                "%4.1fx the first per second, pixel rate %4.1fx\n"
                "         processor to the first report (%d %%) %.2f s (wall %.2f s), "
                "then %.1f ms per megapixel to %d %%, the end %.2f s sooner\n",
                mix.name, mix.width, mix.height, mix.rate, seconds(i), times.processorMs / 1000.0,
                times.wallMs / 1000.0, times.processorMs / seconds(i) / base,
                ClipCostRate(*clips.at(int(i))) / ClipCostRate(*clips.at(0)), first.percent,
                first.ms / 1000.0, times.firstReportWallMs / 1000.0, perPercent * 100 / megapixels,
                last.percent,
                ((100 - last.percent) * perPercent - (times.processorMs - last.ms)) / 1000.0);
        }
    }

private:
    struct Report {
        int64_t ms; // processor, from the clip's start
        int percent;
    };
    struct Times {
        int64_t startProcessorMs, startWallMs, processorMs, wallMs;
        int64_t firstReportWallMs; // from the clip's start
        std::vector<Report> reports;
    };
    std::vector<Times> m_clips;
};

void printErrors(const char *what, const Trace &trace) {
    std::printf("  %-15s", what);
    const std::vector<double> errors = trace.errors();
    for (size_t i = 0; i < errors.size(); ++i)
        std::printf("  at %2.0f %%: %+5.1f %%", 100 * kShares[i], 100 * errors[i]);
    const double worst = trace.worstError();
    std::printf("  worst from 10 to 90 %%: %.1f %% (target within 10 %%: %s)\n", 100 * worst,
                worst <= 0.10 ? "met" : "NOT met");
}

// The machine's load average over the last minute.
double loadAverage() {
    double load = NAN;
    if (FILE *file = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(file, "%lf", &load) != 1)
            load = NAN;
        std::fclose(file);
    }
    return load;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool trace = args.removeAll("--trace") > 0;
    const int runs = args.size() > 0 ? std::max(1, args[0].toInt()) : 2;
    const int times = args.size() > 1 ? std::max(1, args[1].toInt()) : 1;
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
                                 .arg(clip.seconds * times),
                             "-c:v", "mpeg4", "-q:v", "3", "-pix_fmt", "yuv420p"})
                .isEmpty())
            return 1;

    for (int run = 1; run <= runs; ++run) {
        Engine engine(binding);
        ClipList clips;
        ConversionQueue queue(engine, clips);
        for (const MixClip &clip : kMix)
            clips.append(test::probeClip(binding, dir.filePath(QString(clip.name) + ".mp4"),
                                         clip.seconds * times));
        QElapsedTimer wall;
        wall.start();
        Trace byProcessor(clips, processorMs, queue, dir.filePath("processor.ini"));
        Trace byWall(
            clips, [&wall] { return wall.elapsed(); }, queue, dir.filePath("wall.ini"));
        const double loadBefore = loadAverage();
        ClipTimes clipTimes(queue, wall);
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
        std::printf("run %d, %s (%.0f s, load %.1f to %.1f):\n", run,
                    run == 1 ? "fresh machine" : "learned on the runs before",
                    wall.elapsed() / 1000.0, loadBefore, loadAverage());
        printErrors("processor time", byProcessor);
        printErrors("wall time", byWall);
        clipTimes.print(clips);
        if (trace) {
            std::printf("  each display step, in processor time:\n");
            byProcessor.print();
        }
        QDir(out).removeRecursively();
    }
    return 0;
}
