// The predicted size of a run against what it writes, through the real
// engine and the program's own planner: for shipped profiles of each kind
// (the first five families' containers at their bit rates, today's at a
// bit rate and at constant quality) and clips of a busy test picture, with
// and without sound, the prediction's error against the file written, and
// the container's share of it: predicted (from the file's own packet counts
// and length) against the file's (its bytes less its packets', by ffprobe),
// as a share of the file. At a bit rate the container's part is the
// program's, the rest the encoder's rate control; at constant quality the
// figure is the engine's plan, or the rough one ("rough") while the engine
// does not plan.
//
// Run by hand: bench_predict
#include "core/catalogue.h"
#include "core/clipcheck.h"
#include "core/cliplist.h"
#include "core/conversionqueue.h"
#include "core/engine.h"
#include "core/outputprofile.h"
#include "core/sizeplanner.h"
#include "support/cliprecords.h"
#include "support/testmedia.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QTemporaryDir>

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
    const QString media = dir.path() + "/";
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
        std::printf("making %s...\n", name);
        std::fflush(stdout);
        return test::makeMedia(media + name, args);
    };
    const QStringList clips{busy("busy10.mp4", "640x480", 10, true),
                            busy("busy20.mp4", "1280x720", 20, true),
                            busy("silent20.mp4", "320x240", 20, false)};
    EngineBinding binding;
    if (clips.contains(QString()) || !binding.load(QString(ORVO_PROGRAM_DIR) + "/")) {
        std::fprintf(stderr, "no clips or no engine\n");
        return 1;
    }
    binding.init();
    const ProfileCatalogue catalogue(QString(ORVO_PROGRAM_DIR) + "/Output.dll");
    struct Chosen {
        int family;
        QString section;
        QString name;
    };
    const QList<Chosen> chosen{
        {0, "3gp", "3GP Low"},      {0, "3gp", "3GP Normal"},
        {1, "psp", "PSP Normal"},   {2, "ipod", "iPod TV"},
        {3, "pda", "PDA VGA"},      {kFamilyPhone, "phone", "Phone 720p"},
        {7, "web", "Web VP9 720p"}, {kFamilyKeepSize, "keepsize", "Keep size small"}};
    // Today's families at a bit rate: made from the shipped texts.
    QList<OutputProfile> profiles;
    for (const Chosen &c : chosen)
        for (const NumberedEntry &e : catalogue.readNumberedEntries(c.section, "Profile"))
            if (e.text.startsWith(c.name + " :"))
                profiles << LoadOutputProfile(catalogue, c.family, e.number, e.text);
    profiles << LoadOutputProfile(catalogue, kFamilyPhone, -1,
                                  "Phone 2M : Video: H.264 High 1280x720, 2000 kbps, up to 30 fps, "
                                  "balanced, Audio: AAC 128 kbps, 48 khps, 2 Channels Stereo");
    profiles << LoadOutputProfile(catalogue, 7, -1,
                                  "Web 1.5M : Video: VP9 1280x720, 1500 kbps, up to 30 fps, "
                                  "balanced, Audio: Opus 128 kbps, 48 khps, 2 Channels Stereo");

    std::printf("%-16s %-13s %-6s %10s %10s %7s %8s %8s %7s\n", "profile", "clip", "basis",
                "predicted", "written", "error", "box_ours", "box_file", "box/file");
    double worstBitRate = 0;
    for (const OutputProfile &profile : profiles) {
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
            planner.plan(queue.request(), target, queue.targetWidth(), queue.targetHeight());
            if (!planner.settled()) {
                QEventLoop loop;
                QObject::connect(&planner, &SizePlanner::planSettled, &loop, &QEventLoop::quit);
                loop.exec();
            }
            const ClipPrediction predicted = planner.clips().value(0);
            runToTheEnd(queue, target);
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
            if (basis == "rate")
                worstBitRate = std::max(worstBitRate, std::fabs(error));
            std::printf("%-16s %-13s %-6s %10lld %10.0f %+6.1f%% %8.0f %8.0f %+6.2f%%\n",
                        qPrintable(profile.text.section(" :", 0, 0).left(16)),
                        qPrintable(QFileInfo(file).fileName()), qPrintable(basis), predicted.bytes,
                        size, 100 * error, ours, theirs, 100 * (ours - theirs) / size);
            std::fflush(stdout);
            QFile::remove(written);
        }
    }
    std::printf("largest error at a bit rate: %.1f %%\n", 100 * worstBitRate);
    binding.unload();
    return 0;
}
