// The predicted size of a run against what it writes, through the real
// engine and the program's own planner: for every family's default profile
// (the first five families' containers at their bit rates, today's at
// constant quality) and two of today's at a bit rate, and clips of a busy
// test picture, with and without sound, the prediction's error against the
// file written per clip and for the whole run, the plan's wall time against
// the conversion's ("cost"), and
// the container's share of it: predicted (from the file's own packet counts
// and length) against the file's (its bytes less its packets', by ffprobe),
// as a share of the file. At a bit rate the container's part is the
// program's, the rest the encoder's rate control; at constant quality the
// figure is the engine's plan, or the rough one ("rough") while the engine
// does not plan.
//
// Run by hand: bench_predict [NAME...], NAME the start of the profiles' names
// to measure (all when none is given)
#include "core/catalogue.h"
#include "core/clipcheck.h"
#include "core/cliplist.h"
#include "core/conversionqueue.h"
#include "core/devicefamily.h"
#include "core/engine.h"
#include "core/outputprofile.h"
#include "core/sizeplanner.h"
#include "support/cliprecords.h"
#include "support/testmedia.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>

#include <cmath>
#include <cstdio>

using namespace orvo;

namespace {

struct Packets {
    qint64 bytes = 0;
    int pictures = 0;
    int sounds = 0;
    double seconds = 0;
};

Packets packetsOf(const QString &file) {
    QByteArray out;
    test::runProgram(
        "ffprobe",
        {"-v", "error", "-show_entries", "packet=codec_type,size", "-of", "csv=p=0", file}, &out);
    Packets p;
    for (const QByteArray &line : out.split('\n')) {
        const QList<QByteArray> f = line.split(',');
        if (f.size() < 2)
            continue;
        p.bytes += f[1].toLongLong();
        (f[0] == "video" ? p.pictures : p.sounds)++;
    }
    QByteArray length;
    test::runProgram("ffprobe",
                     {"-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", file},
                     &length);
    p.seconds = length.trimmed().toDouble();
    return p;
}

// Runs the queue to its end.
void runToTheEnd(ConversionQueue &queue, const RunTarget &target) {
    QEventLoop loop;
    QObject::connect(&queue, &ConversionQueue::runFinished, &loop, &QEventLoop::quit);
    if (queue.start(target))
        loop.exec();
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // The clips are kept between runs, in the folder it runs from.
    const QString media = QDir::currentPath() + "/bench-predict/";
    QDir().mkpath(media);
    const auto busy = [&](const char *name, const char *size, int seconds, bool sound) {
        QStringList args{"-f", "lavfi", "-i",
                         QString("testsrc2=size=%1:rate=30:duration=%2,noise=alls=16:allf=t")
                             .arg(size)
                             .arg(seconds)};
        if (sound)
            args << "-f"
                 << "lavfi"
                 << "-i" << QString("sine=frequency=440:sample_rate=48000:duration=%1").arg(seconds)
                 << "-ac"
                 << "2"
                 << "-c:a"
                 << "aac";
        args << "-c:v"
             << "libx264"
             << "-preset"
             << "veryfast"
             << "-crf"
             << "16";
        const QString file = media + name;
        if (QFileInfo(file).size() > 0)
            return file;
        std::printf("making %s...\n", name);
        std::fflush(stdout);
        // A busy 1080p picture takes minutes on a loaded machine.
        args.prepend("-y");
        args << file;
        return test::runProgram("ffmpeg", QStringList{"-nostdin", "-v", "error"} + args, nullptr,
                                1800000) == 0
                   ? file
                   : QString();
    };
    const QStringList clips{
        busy("busy10.mp4", "640x480", 10, true), busy("busy12.mp4", "1280x720", 12, true),
        busy("silent20.mp4", "320x240", 20, false), busy("phone8.mp4", "1920x1080", 8, true)};
    EngineBinding binding;
    if (clips.contains(QString()) || !binding.load(QString(ORVO_PROGRAM_DIR) + "/")) {
        std::fprintf(stderr, "no clips or no engine\n");
        return 1;
    }
    binding.init();
    const ProfileCatalogue catalogue(QString(ORVO_PROGRAM_DIR) + "/Output.dll");
    // Every family's first (default) profile, and two of today's at a bit rate.
    QList<OutputProfile> profiles;
    for (int family = 0; family < kDeviceFamilyCount; ++family) {
        const QList<NumberedEntry> entries =
            catalogue.readNumberedEntries(DeviceFamilyAt(family)->section, "Profile");
        if (!entries.isEmpty())
            profiles << LoadOutputProfile(catalogue, family, entries[0].number, entries[0].text);
    }
    profiles << LoadOutputProfile(catalogue, kFamilyPhone, -1,
                                  "Phone 2M : Video: H.264 High 1280x720, 2000 kbps, up to 30 fps, "
                                  "balanced, Audio: AAC 128 kbps, 48 khps, 2 Channels Stereo");
    profiles << LoadOutputProfile(catalogue, 7, -1,
                                  "Web 1.5M : Video: VP9 1280x720, 1500 kbps, up to 30 fps, "
                                  "balanced, Audio: Opus 128 kbps, 48 khps, 2 Channels Stereo");

    std::printf("%-16s %-13s %-6s %-6s %10s %10s %7s %8s %8s %7s %6s\n", "profile", "clip", "basis",
                "plan", "predicted", "written", "error", "box_ours", "box_file", "box/file",
                "cost");
    double worstBitRate = 0, worstQuality = 0, worstCost = 0;
    double planTotal = 0, convertTotal = 0; // of the encoded clips at constant quality
    qint64 runPredicted = 0, runWritten = 0;
    const QStringList only = app.arguments().mid(1);
    for (const OutputProfile &profile : profiles) {
        if (!only.isEmpty() && std::none_of(only.begin(), only.end(), [&](const QString &name) {
                return profile.text.startsWith(name);
            }))
            continue;
        for (const QString &file : clips) {
            Engine engine(binding);
            ClipList list;
            ConversionQueue queue(engine, list);
            queue.setCheckerProgram(QString(ORVO_PROGRAM_DIR) + "/" + kCheckerName);
            SizePlanner planner(engine, list, queue);
            list.append(test::probeClip(binding, file, 0));
            const QString out = dir.path() + "/out/";
            QDir().mkpath(out);
            const RunTarget target{out, profile.extension(), profile.format(), false};
            if (!queue.applyProfile(profile))
                continue;
            // The engine's plan of every clip, timed against the conversion.
            QElapsedTimer clock;
            clock.start();
            planner.plan(queue.request(), target, queue.targetWidth(), queue.targetHeight(),
                         SizePlanner::Ask::Every);
            if (!planner.settled()) {
                QEventLoop loop;
                QObject::connect(&planner, &SizePlanner::planSettled, &loop, &QEventLoop::quit);
                loop.exec();
            }
            const double planTime = clock.restart() / 1000.0;
            const ClipPrediction predicted = planner.clips().value(0);
            runToTheEnd(queue, target);
            const double convertTime = clock.elapsed() / 1000.0;
            const QString written = queue.request().DestinationPath;
            const double size = QFileInfo(written).size();
            if (queue.convertedClips() != 1 || size <= 0) {
                std::fprintf(stderr, "%s: not written\n", qPrintable(written));
                continue;
            }
            const Packets p = packetsOf(written);
            StreamFigures f;
            f.seconds = p.seconds;
            f.frameRate = p.pictures / p.seconds;
            f.soundRate = p.sounds / p.seconds;
            const double error = predicted.bytes / size - 1;
            const double ours = ContainerOverhead(profile.format(), f);
            const double theirs = size - p.bytes;
            const QString basis = predicted.fromEngine ? "engine"
                                  : predicted.rough    ? "rough"
                                                       : "rate";
            const bool quality = profile.modern && profile.modern->quality > 0;
            (quality ? worstQuality : worstBitRate) =
                std::max(quality ? worstQuality : worstBitRate, std::fabs(error));
            const double cost = planTime / convertTime;
            if (quality && !predicted.copy) {
                worstCost = std::max(worstCost, cost);
                planTotal += planTime;
                convertTotal += convertTime;
            }
            runPredicted += predicted.bytes;
            runWritten += qint64(size);
            std::printf(
                "%-16s %-13s %-6s %-6s %10lld %10.0f %+6.1f%% %8.0f %8.0f %+6.2f%% %5.1f%%\n",
                qPrintable(profile.text.section(" :", 0, 0).left(16)),
                qPrintable(QFileInfo(file).fileName()), qPrintable(basis),
                predicted.copy ? "copy" : "encode", predicted.bytes, size, 100 * error, ours,
                theirs, 100 * (ours - theirs) / size, 100 * cost);
            std::fflush(stdout);
            QFile::remove(written);
        }
    }
    std::printf("largest error at a bit rate: %.1f %% (target 5 %%); at constant quality: %.1f %% "
                "(target 15 %%)\n",
                100 * worstBitRate, 100 * worstQuality);
    std::printf("the run: predicted %lld, written %lld, error %+.1f %%\n", runPredicted, runWritten,
                100 * (double(runPredicted) / std::max<qint64>(runWritten, 1) - 1));
    std::printf("largest plan cost at constant quality: %.1f %% of the conversion's wall time "
                "(target 5 %%)\n",
                100 * worstCost);
    std::printf("plan cost of the run at constant quality: %.1f %% of its conversions' wall time\n",
                100 * planTotal / std::max(convertTotal, 1e-9));
    binding.unload();
    return 0;
}
