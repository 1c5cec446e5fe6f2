// Every clip of the media matrix converted to the psp profile (320x240,
// 29.97 fps, MPEG-4 768 kbit/s, AAC 96 kbit/s 24 kHz stereo) by our engine,
// as the program asks for it, and by the ffmpeg program with the same
// target. Runs alternate per clip so both see the same machine.
#include "enginekit.h"
#include "support/mediamatrix.h"
#include "support/testmedia.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>

using namespace orvo::test;

namespace {

// Holds the outcome of one conversion. A failing run's reason becomes its key in the failure
// tables, and seconds is wall time from start to return.
struct Run {
    bool converted = false;
    QString reason;
    double seconds = 0;
};

// Converted means a file with a picture that ffprobe can read.
bool hasPicture(const QString &file) {
    return QFile::exists(file) && !probeStream(file, "video").isEmpty();
}

// Times our engine's conversion, given at most 600000 ms (ten minutes). It counts as converted
// only when the engine ends with ORVO_CLIP_DONE and the output has a video stream that ffprobe can
// read. An empty result from convert means no end arrived in time, which gets its own reason.
Run ours(EngineKit &engine, const QString &source, const QString &destination) {
    QElapsedTimer clock;
    clock.start();
    const auto end = engine.convert(EngineKit::vector(source, destination), 600000);
    Run run;
    run.seconds = clock.nsecsElapsed() / 1e9;
    run.converted = end && end->outcome == ORVO_CLIP_DONE && hasPicture(destination);
    // The engine's reason is kept even on success, but it is only read when the run failed.
    run.reason = !end ? "no end within 10 minutes" : end->reason;
    return run;
}

// Runs the ffmpeg program with the same target and times it from process start to finish, so
// process startup is included. It counts as converted only on a normal exit with code 0 and a
// readable picture.
Run theirs(const QString &source, const QString &destination) {
    QProcess ffmpeg;
    QElapsedTimer clock;
    clock.start();
    // The arguments give 30000/1001 (29.97 fps), MPEG-4 profile 0 with no B-frames at 768k, AAC at
    // 96k, 24 kHz and two channels, and the psp muxer.
    ffmpeg.start("ffmpeg", {"-nostdin",
                            "-v",
                            "error",
                            "-i",
                            source,
                            "-vf",
                            "scale=320:240:flags=area,setsar=1",
                            "-r",
                            "30000/1001",
                            "-c:v",
                            "mpeg4",
                            "-profile:v",
                            "0",
                            "-bf",
                            "0",
                            "-b:v",
                            "768k",
                            "-bt",
                            "768k",
                            "-c:a",
                            "aac",
                            "-b:a",
                            "96k",
                            "-ar",
                            "24000",
                            "-ac",
                            "2",
                            "-f",
                            "psp",
                            destination});
    // Blocks for at most ten minutes, the same limit our engine gets.
    ffmpeg.waitForFinished(600000);
    Run run;
    run.seconds = clock.nsecsElapsed() / 1e9;
    run.converted = ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0 &&
                    hasPicture(destination);
    // With empty stderr, split still yields one empty element, so first() always has a line to
    // read.
    const QList<QByteArray> lines = ffmpeg.readAllStandardError().trimmed().split('\n');
    // The first line names the cause; the later ones its consequences.
    run.reason = QString::fromUtf8(lines.first())
                     .trimmed()
                     .remove(QRegularExpression("^\\[.*@ 0x[0-9a-f]+\\] "));
    // A failure with no message still gets a key, for example "exit code 1".
    if (!run.converted && run.reason.isEmpty())
        run.reason = QString("exit code %1").arg(ffmpeg.exitCode());
    return run;
}

// QMap iterates in key order, so reasons print alphabetically, each followed by its clip names.
void printFailures(const char *who, const QMap<QString, QStringList> &failures) {
    std::printf("failures of %s by reason:\n", who);
    if (failures.isEmpty())
        std::printf("  none\n");
    for (auto it = failures.begin(); it != failures.end(); ++it)
        std::printf("  %-60s %s\n", qPrintable(it.key()), qPrintable(it.value().join(", ")));
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    EngineKit engine;
    if (!engine.loaded()) {
        std::fprintf(stderr, "libEncoder.so not found in %s\n", ORVO_PROGRAM_DIR);
        return 1;
    }
    QTemporaryDir folder;
    int clips = 0, oursDone = 0, theirsDone = 0, both = 0;
    double oursTime = 0, theirsTime = 0;
    QMap<QString, QStringList> oursFailed, theirsFailed;
    QStringList notMade;
    // makeMatrixClip returns an empty path when the clip cannot be made here. Such clips are
    // listed with what was missing and are left out of every count.
    for (const MatrixClip &clip : mediaMatrix()) {
        QString missing;
        double length = 0;
        const QString source = makeMatrixClip(clip, folder.path(), &missing, &length);
        if (source.isEmpty()) {
            notMade << clip.name + " (" + missing + ")";
            continue;
        }
        ++clips;
        // Our run comes first and ffmpeg's second on each clip, writing to separate files in the
        // temporary folder.
        const Run a = ours(engine, source, folder.filePath("ours-" + clip.name + ".MP4"));
        const Run b = theirs(source, folder.filePath("theirs-" + clip.name + ".MP4"));
        std::printf("%-22s ours %-4s %6.2f s   ffmpeg %-4s %6.2f s\n", qPrintable(clip.name),
                    a.converted ? "ok" : "FAIL", a.seconds, b.converted ? "ok" : "FAIL", b.seconds);
        std::fflush(stdout);
        // A bool adds 1 when converted and 0 otherwise.
        oursDone += a.converted;
        theirsDone += b.converted;
        if (!a.converted)
            oursFailed[a.reason] << clip.name;
        if (!b.converted)
            theirsFailed[b.reason] << clip.name;
        // Times are summed only over clips both sides convert, so the ratio compares the same
        // work. For example, 2 s ours against 4 s ffmpeg prints 0.50.
        if (a.converted && b.converted) {
            ++both;
            oursTime += a.seconds;
            theirsTime += b.seconds;
        }
    }
    std::printf("\nclips: %d made (%lld not made on this machine: %s)\n", clips,
                static_cast<long long>(notMade.size()), qPrintable(notMade.join("; ")));
    std::printf("converted: ours %d, ffmpeg %d\n", oursDone, theirsDone);
    printFailures("ours", oursFailed);
    printFailures("ffmpeg", theirsFailed);
    // The ratio is printed only when there is a shared clip and a nonzero divisor.
    if (both > 0 && theirsTime > 0)
        std::printf("wall time over the %d clips both convert: ours %.2f s, ffmpeg %.2f s, "
                    "ratio ours/ffmpeg %.2f\n",
                    both, oursTime, theirsTime, oursTime / theirsTime);
    return 0;
}
