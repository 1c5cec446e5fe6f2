// The picture converted in parts side by side: where a clip may be cut,
// and that a clip converted in parts shows, picture for picture, what the
// ffmpeg program's rate change picks from the source, with its sound.
#include "enginekit.h"
#include "input.h"
#include "parts.h"
#include "request.h"
#include "support/testmedia.h"
#include "transcoder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <cmath>
#include <thread>

using namespace orvo::test;
namespace engine = orvo::encoder;

namespace {

// Every picture its own level, so that a picture shown at the wrong time
// or twice is seen.
const QString kLevels = "color=black:size=96x64:rate=60:duration=24,format=yuv420p,"
                        "geq=lum='28+mod(N*37\\,200)':cb=128:cr=128";
// A 440 Hz tone at 48000 samples per second, as long as the levels picture, added as a second
// input so the files made from it carry sound.
const QStringList kTone{"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=24"};

// The key frames' showing and decoding times of a file's picture, as
// ffprobe lists them.
QSet<qint64> keyFrameTimes(const QString &file) {
    // ffprobe prints one line per packet of the first video stream as "pts,dts,flags", with no
    // section name in front.
    QByteArray out;
    runProgram("ffprobe",
               {"-v", "error", "-select_streams", "v:0", "-show_entries", "packet=pts,dts,flags",
                "-of", "csv=p=0", file},
               &out);
    // A line whose flags hold K is a key frame. Both its showing and decoding time go in the set,
    // so a part start matches in either clock. A field that is no number reads as 0.
    QSet<qint64> keys;
    for (const QByteArray &line : out.split('\n'))
        if (line.contains(",K"))
            keys << line.split(',').value(0).toLongLong() << line.split(',').value(1).toLongLong();
    // The set is empty when ffprobe prints nothing, and then no start can pass.
    return keys;
}

// A cut's bounds and the engine's part starts, all in ticks of the video stream's time base. A
// file that fails to open leaves no starts and the base at 1/1.
struct Plan {
    // Where the parts after the first begin. The first part begins at from, and an empty list
    // means the clip is converted whole in one lane.
    std::vector<int64_t> starts;
    // to stays INT64_MAX when the cut has no length, meaning up to the end of the file.
    int64_t from = 0, to = 0;
    AVRational base{1, 1};
};

// Where the engine cuts a file's picture for a cut of the source.
Plan planOf(const QString &file, int lanes, double start, double length) {
    engine::Input input;
    Plan plan;
    // A file that cannot be opened, or has no picture, gives the empty plan, which the tests read
    // as not cut into parts.
    if (input.open(file.toStdString(), nullptr) < 0 || input.videoStream() < 0)
        return plan;
    const AVStream *video = input.format()->streams[input.videoStream()];
    plan.base = video->time_base;
    // start_time is in AV_TIME_BASE units (microseconds). A file with an unknown start counts from
    // 0.
    const int64_t first =
        input.format()->start_time == AV_NOPTS_VALUE ? 0 : input.format()->start_time;
    // The cut's start in stream ticks. For example, start 3.5 s, first 0 and a base of 1/15360
    // give 3500000 µs, which is 53760 ticks.
    plan.from = av_rescale_q(first + std::llround(start * AV_TIME_BASE), AV_TIME_BASE_Q, plan.base);
    // A length of 0 means to the end. Length 15 s at a base of 1/15360 adds 230400 ticks, so to
    // becomes 284160.
    plan.to = length > 0 ? plan.from + av_rescale_q(std::llround(length * AV_TIME_BASE),
                                                    AV_TIME_BASE_Q, plan.base)
                         : INT64_MAX;
    plan.starts = engine::partStarts(input.format(), video, plan.from, plan.to, lanes);
    return plan;
}

} // namespace

// Every slot works on files that initTestCase makes in the scratch folder, which the whole run
// shares.
class TestEngineParts : public QObject {
    Q_OBJECT

    ScratchFolder folder_;
    // Counts outputs so that each call to output() names a new file.
    int outputs_ = 0;

    // Pre-increment, so the first output is out1.mp4, then out2.mp4, and so on.
    QString output() { return folder_.path(QString("out%1.mp4").arg(++outputs_)); }

    // Every conversion writes MP4 at 2 Mbit/s with bitexact set. Only the source, cut, rate and
    // lane count change between tests. The engine reads stop, and report may stay empty.
    engine::Result convert(const QString &source, const QString &destination, int lanes,
                           double start, double length, engine::Rate rate,
                           const std::atomic<bool> &stop, const engine::Reporter &report = {}) {
        engine::Request request;
        request.source = source.toStdString();
        request.destination = destination.toStdString();
        request.format = "mp4";
        request.start = start;
        request.length = length;
        request.frameRate = rate;
        request.videoBitRate = 2000000;
        request.bitexact = true;
        request.lanes = lanes;
        return engine::convert(request, stop, report);
    }

private slots:
    // The same levels picture and tone go into MP4, Matroska and MPEG-TS, so the containers differ
    // and the content does not.
    void initTestCase() {
        QVERIFY(folder_.isValid());
        // -g 60 at 60 fps gives a key frame each second, so a 24 s clip offers about 24 cut
        // points. -bf 3 adds B-pictures, so showing and decoding order differ.
        const QStringList h264{"-c:v", "libx264",  "-g",      "60",   "-bf",
                               "3",    "-pix_fmt", "yuv420p", "-c:a", "aac"};
        // makeMedia gives an empty result when the ffmpeg program fails.
        QVERIFY(!makeMedia(folder_.path("levels.mp4"),
                           QStringList{"-f", "lavfi", "-i", kLevels} << kTone << h264)
                     .isEmpty());
        QVERIFY(!makeMedia(folder_.path("levels.mkv"),
                           QStringList{"-f", "lavfi", "-i", kLevels} << kTone << h264)
                     .isEmpty());
        QVERIFY(!makeMedia(folder_.path("levels.ts"),
                           QStringList{"-f", "lavfi", "-i", kLevels} << kTone << h264)
                     .isEmpty());
        // MPEG-2 groups are open: the B-pictures after an I-picture are shown
        // before it and refer to the group before.
        QVERIFY(!makeMedia(folder_.path("opengop.mp4"),
                           {"-f", "lavfi", "-i", kLevels, "-r", "25", "-c:v", "mpeg2video", "-g",
                            "25", "-bf", "2", "-q:v", "2"})
                     .isEmpty());
        // Large enough to take a few of the progress's quarter seconds.
        QVERIFY(
            !makeMedia(folder_.path("large.mp4"),
                       {"-f", "lavfi", "-i", "testsrc2=size=960x540:rate=60:duration=24", "-c:v",
                        "libx264", "-preset", "ultrafast", "-g", "60", "-pix_fmt", "yuv420p"})
                 .isEmpty());
        // Motion JPEG, where every picture stands alone. whereClipsAreCut expects it not to be cut
        // into parts.
        QVERIFY(!makeMedia(folder_.path("camera.mov"),
                           {"-f", "lavfi", "-i", kLevels, "-c:v", "mjpeg", "-q:v", "3"})
                     .isEmpty());
    }

    // Each row names why a clip is or is not cut into parts. Start and length are in seconds, and
    // length 0 means the whole file.
    void whereClipsAreCut_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("lanes");
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("length");
        QTest::addColumn<bool>("inParts");
        QTest::newRow("MP4, two lanes") << "levels.mp4" << 2 << 0.0 << 0.0 << true;
        QTest::newRow("MP4, a cut, three lanes") << "levels.mp4" << 3 << 3.5 << 15.0 << true;
        QTest::newRow("Matroska") << "levels.mkv" << 2 << 0.0 << 0.0 << true;
        QTest::newRow("one lane") << "levels.mp4" << 1 << 0.0 << 0.0 << false;
        QTest::newRow("MPEG-TS: no index") << "levels.ts" << 2 << 0.0 << 0.0 << false;
        QTest::newRow("Motion JPEG: decoded per core") << "camera.mov" << 2 << 0.0 << 0.0 << false;
        QTest::newRow("a cut too short to share") << "levels.mp4" << 2 << 5.0 << 3.0 << false;
    }
    // Every part start must be a key frame, lie at least two seconds after the previous start, and
    // lie before the cut's end.
    void whereClipsAreCut() {
        QFETCH(QString, file);
        QFETCH(int, lanes);
        QFETCH(double, start);
        QFETCH(double, length);
        QFETCH(bool, inParts);
        const Plan plan = planOf(folder_.path(file), lanes, start, length);
        // Starts, or none, must agree with the row.
        QCOMPARE(!plan.starts.empty(), inParts);
        const QSet<qint64> keys = keyFrameTimes(folder_.path(file));
        // Two seconds in stream ticks: 30720 at a base of 1/15360.
        const int64_t shortest = av_rescale_q(2 * AV_TIME_BASE, AV_TIME_BASE_Q, plan.base);
        // The previous start begins at the cut's start, so the first part too must last two
        // seconds.
        int64_t previous = plan.from;
        for (const int64_t at : plan.starts) {
            QVERIFY2(keys.contains(at), qPrintable(QString("%1 is no key frame").arg(at)));
            QVERIFY2(at >= previous + shortest,
                     qPrintable(QString("a part of %1 ticks").arg(at - previous)));
            QVERIFY(at < plan.to);
            previous = at;
        }
    }

    // One lane per core while the decoders' pictures stay within their
    // budget: a large picture gets fewer lanes on a large machine.
    void lanesFollowCoresAndPictureSize_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("cores");
        QTest::addColumn<int>("lanes");
        QTest::newRow("1080p, 2 cores") << 1920 << 1080 << 2 << 2;
        QTest::newRow("1080p, 16 cores") << 1920 << 1080 << 16 << 16;
        QTest::newRow("4K, 16 cores") << 3840 << 2160 << 16 << 4;
        QTest::newRow("8K, 16 cores") << 7680 << 4320 << 16 << 1;
        QTest::newRow("4K, 1 core") << 3840 << 2160 << 1 << 1;
    }
    // laneCount reads only the picture's width and height and the core count. 4K has four times
    // the pixels of 1080p and gets 4 of 16 lanes. 8K has sixteen times and gets 1.
    void lanesFollowCoresAndPictureSize() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, cores);
        QFETCH(int, lanes);
        AVCodecParameters *picture = avcodec_parameters_alloc();
        picture->width = width;
        picture->height = height;
        // A zeroed stream whose only filled field is the codec parameters.
        AVStream stream{};
        stream.codecpar = picture;
        QCOMPARE(engine::laneCount(&stream, cores), lanes);
        avcodec_parameters_free(&picture);
    }

    // Three lanes on any machine: the parts run side by side and finish out
    // of turn, yet the file has every picture once, in order. Where the rate
    // drops, a picture of the same tick may stand in for the ffmpeg
    // program's pick if that one is a picture nothing refers to.
    void partsShowThePicturesOfTheirTime_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("length");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<bool>("standIns");
        QTest::newRow("H.264 with B-frames, 60 to 29.97 fps, cut")
            << "levels.mp4" << 1.5 << 20.0 << "30000/1001" << true;
        QTest::newRow("H.264, every picture kept") << "levels.mp4" << 0.0 << 0.0 << "60" << false;
        QTest::newRow("Matroska, 60 to 15 fps, cut") << "levels.mkv" << 2.2 << 18.0 << "15" << true;
        QTest::newRow("MPEG-2, open groups, every picture kept")
            << "opengop.mp4" << 0.48 << 20.0 << "25" << false;
    }
    // With three lanes the clip must split at least twice. The output is then matched, picture by
    // picture, against the ffmpeg program's own rate change of the same span.
    void partsShowThePicturesOfTheirTime() {
        QFETCH(QString, file);
        QFETCH(double, start);
        QFETCH(double, length);
        QFETCH(QString, rate);
        QFETCH(bool, standIns);
        // Without two starts the test would pass through a single lane and prove nothing about
        // parts.
        QVERIFY2(planOf(folder_.path(file), 3, start, length).starts.size() >= 2,
                 "the clip is converted in parts");
        // A rate with no slash takes 1 as its denominator. "30000/1001" gives {30000, 1001}, and
        // "15" gives {15, 1}.
        const QStringList fraction = rate.split('/');
        const engine::Rate wanted{fraction[0].toInt(), fraction.value(1, "1").toInt()};
        const QString out = output();
        std::atomic<bool> stop{false};
        const engine::Result result =
            convert(folder_.path(file), out, 3, start, length, wanted, stop);
        QVERIFY2(result.outcome == engine::Outcome::Done, result.reason.c_str());
        // Trims the source to the same span and restarts its times at zero, so both sides count
        // from the cut's start. For start 1.5 and length 20 this gives
        // "trim=start=1.5:end=21.5,setpts=PTS-STARTPTS,".
        QString span = QString("trim=start=%1").arg(start);
        if (length > 0) // an end, as the first reference picture may come after the start
            span += QString(":end=%1").arg(start + length);
        // Ends with a comma so the helper's own filters follow on.
        span += ",setpts=PTS-STARTPTS,";
        // Empty when every picture matches. standIns lets an unreferenced picture of the same tick
        // count for the ffmpeg program's pick.
        const QString differs =
            picturesOfTheirTimeDiffer(out, folder_.path(file), span, rate, standIns);
        QVERIFY2(differs.isEmpty(), qPrintable(differs));
        // Only the levels files carry sound. Their picture and sound must end within a tenth of a
        // second of each other.
        if (file.startsWith("levels")) {
            const double picture = seconds(probeStream(out, "video"));
            const double sound = seconds(probeStream(out, "audio"));
            QVERIFY2(std::abs(picture - sound) < 0.1,
                     qPrintable(QString("picture %1 s, sound %2 s").arg(picture).arg(sound)));
        }
    }

    // Longer than the picture and the sound may drift apart: whichever is
    // faster waits, and the file interleaves them as closely as a file
    // converted whole, picture and sound never more than a second apart.
    void longClipsStayInterleaved_data() {
        QTest::addColumn<QString>("size");
        QTest::newRow("small picture, faster than the sound") << "96x64";
        QTest::newRow("larger picture") << "640x360";
    }
    void longClipsStayInterleaved() {
        QFETCH(QString, size);
        // 100 s at 25 fps with a key frame every two seconds, made once for each picture size.
        const QString source = folder_.path("long" + size + ".mp4");
        QVERIFY(
            !makeMedia(source,
                       {"-f", "lavfi", "-i", "testsrc2=size=" + size + ":rate=25:duration=100",
                        "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=100",
                        "-c:v", "libx264", "-preset", "ultrafast", "-g", "50", "-pix_fmt",
                        "yuv420p", "-c:a", "aac"})
                 .isEmpty());
        QVERIFY(planOf(source, 2, 0, 0).starts.size() >= 2);
        const QString out = output();
        std::atomic<bool> stop{false};
        const engine::Result result = convert(source, out, 2, 0, 0, {25, 1}, stop);
        QVERIFY2(result.outcome == engine::Outcome::Done, result.reason.c_str());
        QByteArray listing;
        // Lists every packet's stream index, decoding time and byte position in the output.
        runProgram("ffprobe",
                   {"-v", "error", "-show_entries", "packet=stream_index,dts_time,pos", "-of",
                    "csv=p=0", out},
                   &listing);
        // Keyed by byte position, so iterating the map walks the packets in file order.
        QMap<qint64, QPair<int, double>> byPosition;
        for (const QByteArray &line : listing.split('\n')) {
            const QList<QByteArray> fields = line.split(',');
            // Blank lines, with fewer than three fields, are skipped.
            if (fields.size() >= 3)
                byPosition.insert(fields[2].toLongLong(),
                                  {fields[0].toInt(), fields[1].toDouble()});
        }
        // The latest decoding time seen for stream 0 and for stream 1. The gap is measured only
        // once both streams have appeared.
        double latest[2] = {0, 0}, apart = 0;
        // For example, a picture at 40.0 s followed by sound at 39.2 s makes apart at least 0.8.
        for (const auto &[stream, time] : byPosition) {
            latest[stream] = time;
            if (latest[0] > 0 && latest[1] > 0)
                apart = std::max(apart, std::abs(latest[0] - latest[1]));
        }
        // 100 s gives 2500 pictures plus about 4688 AAC frames of 1024 samples at 48000 Hz, about
        // 7188 packets. This is well over 5000 when both streams are there.
        QVERIFY2(byPosition.size() > 5000, qPrintable(QString::number(byPosition.size())));
        QVERIFY2(apart < 1,
                 qPrintable(QString("picture and sound %1 s apart in the file").arg(apart)));
        // Both streams must last about the full 100 s.
        QVERIFY(std::abs(seconds(probeStream(out, "video")) - 100) < 0.1);
        QVERIFY(std::abs(seconds(probeStream(out, "audio")) - 100) < 0.1);
    }

    // A sound with a hole longer than the two may drift apart: the sound's
    // reader waits with the packet after the hole for the picture, and the
    // lanes go on, as the reader stands past the hole.
    void soundWithALongHoleConverts() {
        // A 100 s clip whose sound is silent from 10 s to 80 s, a 70 s hole.
        const QString source = folder_.path("hole.mp4");
        QVERIFY(!makeMedia(source, {"-f",       "lavfi",
                                    "-i",       "testsrc2=size=96x64:rate=25:duration=100",
                                    "-f",       "lavfi",
                                    "-i",       "sine=frequency=440:sample_rate=48000:duration=100",
                                    "-af",      "aselect='lt(t\\,10)+gt(t\\,80)'",
                                    "-c:v",     "libx264",
                                    "-preset",  "ultrafast",
                                    "-g",       "50",
                                    "-pix_fmt", "yuv420p",
                                    "-c:a",     "aac"})
                     .isEmpty());
        QVERIFY(planOf(source, 2, 0, 0).starts.size() >= 2);
        const QString out = output();
        std::atomic<bool> stop{false};
        QElapsedTimer timer;
        timer.start();
        // Polls every 50 ms. After 60 s it sets stop, so a conversion that never moves on ends as
        // stopped instead of hanging the run.
        std::thread stopper([&] {
            while (!stop && timer.elapsed() < 60000)
                QThread::msleep(50);
            stop = true; // a conversion held up would end here as stopped
        });
        const engine::Result result = convert(source, out, 2, 0, 0, {25, 1}, stop);
        // exchange both ends the stopper's loop and tells whether it had already fired. True means
        // the 60 s ran out.
        const bool held = stop.exchange(true);
        stopper.join();
        QVERIFY2(!held, "the conversion was held up");
        QVERIFY2(result.outcome == engine::Outcome::Done, result.reason.c_str());
        // The hole must not shorten either stream from about 100 s.
        QVERIFY(std::abs(seconds(probeStream(out, "audio")) - 100) < 0.1);
        QVERIFY(std::abs(seconds(probeStream(out, "video")) - 100) < 0.1);
    }

    // Each part's encoder starts its rate control afresh; the parts
    // together still keep the asked rate.
    void partsKeepTheAskedRate() {
        // At least five parts, so the encoder's rate control starts over several times within the
        // one file.
        QVERIFY(planOf(folder_.path("large.mp4"), 2, 0, 0).starts.size() >= 5);
        engine::Request request;
        request.source = folder_.path("large.mp4").toStdString();
        request.destination = output().toStdString();
        request.format = "mp4";
        // Scaled to 320x240 at 30 fps and 300 kbit/s, so the asked rate, not the source, rules the
        // size.
        request.width = 320;
        request.height = 240;
        request.frameRate = {30, 1};
        request.videoBitRate = 300000;
        request.bitexact = true;
        request.lanes = 2;
        std::atomic<bool> stop{false};
        const engine::Result result = engine::convert(request, stop, {});
        QVERIFY2(result.outcome == engine::Outcome::Done, result.reason.c_str());
        const QJsonObject video = probeStream(QString::fromStdString(request.destination), "video");
        // ffprobe gives bit_rate as a string. It must land within 5 %, between 285000 and 315000
        // bit/s.
        const double rate = video.value("bit_rate").toString().toDouble();
        QVERIFY2(std::abs(rate / 300000 - 1) < 0.05, qPrintable(QString("%1 bit/s").arg(rate)));
    }

    // The first progress report sets stop, so the conversion ends during its run. Its own folder
    // shows whether anything was left behind, parts included.
    void stopEndsAClipInPartsAndLeavesNoFile() {
        QVERIFY(QDir(folder_.path()).mkdir("stopped"));
        const QString out = folder_.path("stopped/out.mp4");
        std::atomic<bool> stop{false};
        const engine::Result result = convert(folder_.path("large.mp4"), out, 3, 0, 0, {60, 1},
                                              stop, [&](const std::string &, int) { stop = true; });
        // Confirms that three lanes do cut this file, so the stop path being tested is the one for
        // parts.
        QVERIFY(planOf(folder_.path("large.mp4"), 3, 0, 0).starts.size() >= 2);
        // The outcomes are compared as ints so QCOMPARE can print them.
        QCOMPARE(int(result.outcome), int(engine::Outcome::Stopped));
        QCOMPARE(filesIn(folder_.path("stopped")), QStringList());
    }

    // A download that stopped: the index names pictures the file no longer
    // holds. The parts after the end are empty; what is there converts.
    void sourceCutShortConvertsWhatIsThere() {
        // +faststart puts the index at the front, so the first 60 % of the file still holds an
        // index naming pictures past the cut.
        QVERIFY(!makeMedia(folder_.path("whole.mp4"), QStringList{"-f", "lavfi", "-i", kLevels}
                                                          << kTone << "-c:v"
                                                          << "libx264"
                                                          << "-g"
                                                          << "60"
                                                          << "-pix_fmt"
                                                          << "yuv420p"
                                                          << "-c:a"
                                                          << "aac"
                                                          << "-movflags"
                                                          << "+faststart")
                     .isEmpty());
        QFile whole(folder_.path("whole.mp4"));
        QVERIFY(whole.open(QIODevice::ReadOnly));
        QFile cut(folder_.path("cut.mp4"));
        QVERIFY(cut.open(QIODevice::WriteOnly));
        // Keeps the first six tenths of the bytes. A 1000000-byte file leaves 600000.
        cut.write(whole.read(whole.size() * 6 / 10));
        cut.close();
        // The index still describes the full 24 s, so parts are planned past the end of the data.
        QVERIFY(planOf(folder_.path("cut.mp4"), 3, 0, 0).starts.size() >= 2);
        const QString out = output();
        std::atomic<bool> stop{false};
        const engine::Result result = convert(folder_.path("cut.mp4"), out, 3, 0, 0, {60, 1}, stop);
        QVERIFY2(result.outcome == engine::Outcome::Done, result.reason.c_str());
        // The outcome is Done, yet the reason must say the source ends early.
        QVERIFY2(QString::fromStdString(result.reason).contains("ends early"),
                 result.reason.c_str());
        const QList<QByteArray> ours = smallGreyPictures(out);
        const QList<QByteArray> there = smallGreyPictures(folder_.path("cut.mp4"));
        // The output holds as many pictures as the cut file, give or take two.
        QVERIFY2(std::abs(ours.size() - there.size()) <= 2,
                 qPrintable(
                     QString("%1 pictures, the file holds %2").arg(ours.size()).arg(there.size())));
    }
};

QTEST_GUILESS_MAIN(TestEngineParts)
#include "tst_engineparts.moc"
