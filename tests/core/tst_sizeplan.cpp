// The size of a run before it runs: an output's bytes at a bit rate, the
// rough figure at constant quality, the engine's plan lines, size texts,
// and the largest file of FAT file systems, given the file system's type
// (judged here with the type as input; tst_runspace and tst_commandline
// mount a real FAT32 card through FUSE), and a join's figure as one output.
#include "core/cliplist.h"
#include "core/conversionqueue.h"
#include "core/engine.h"
#include "core/outputprofile.h"
#include "core/sizeplan.h"
#include "core/sizeplanner.h"

#include <QtTest>

using namespace orvo;

namespace {

const RunTarget kTarget{"/out/", ".MP4", "psp", false};

// A clip of seconds at width x height and fps, with a stereo sound of
// sampleRate (none at 0), converted whole or from start to stop.
ClipRecord clip(int seconds, int width, int height, double fps, int sampleRate, int start = 0,
                int stop = -1) {
    ClipRecord r;
    r.path = "/in/a.avi";
    r.duration = seconds;
    r.videoFormat = "h264";
    r.audioFormat = sampleRate ? "aac" : "";
    r.media = {width, height, int(fps * 1000), 0, sampleRate, sampleRate ? 2 : 0, 0, 0};
    r.startPoint = start;
    r.stopPoint = stop < 0 ? seconds : stop;
    return r;
}

// The request of a profile of the first five families for clip.
ConvertDef classic(const QString &text, const QString &format, const ClipRecord &c) {
    ConvertDef r;
    int32_t width = 0, height = 0;
    if (!ApplyProfileText(r, text, width, height))
        qFatal("profile text refused");
    r.Format = format;
    PrepareRequest(r, c, kTarget, width, height);
    return r;
}

// A profile of today's families: box 1280x720 up to 30 fps, quality q (or
// kbps at a bit rate), sound at 128 kbps, 48 kHz, stereo.
ModernProfile modern(const QString &codec, const QString &container, int quality, int kbps = 0) {
    ModernProfile p;
    p.boxWidth = 1280;
    p.boxHeight = 720;
    p.quality = quality;
    p.videoBitRate = kbps;
    p.maxFrameRate = "30";
    p.speed = "balanced";
    p.audioBitRate = "128";
    p.sampleRate = "48";
    p.channelChoice = "2 Channels Stereo";
    p.codec = codec;
    p.container = container;
    p.audioCodec = container == "webm" ? "libopus" : "aac";
    return p;
}

ConvertDef request(const ModernProfile &p, const ClipRecord &c) {
    ConvertDef r;
    ApplyModernProfile(r, p);
    r.Format = p.container;
    PrepareRequest(r, c, kTarget, 0, 0);
    return r;
}

qint64 bytes(const ConvertDef &r, const ClipRecord &c) {
    return EstimateOutput(r, c).bytes;
}

} // namespace

Q_DECLARE_METATYPE(orvo::ConvertDef)

class SizePlanTest : public QObject {
    Q_OBJECT

private slots:
    // The streams' bits over the range plus the container's bytes (MP4:
    // 800 + 5 a picture + 16 a sound packet; WebM: 600 + 8 + 7), the
    // sound's only where the source has one.
    void bitRateOutputs_data() {
        QTest::addColumn<ConvertDef>("request");
        QTest::addColumn<ClipRecord>("clip");
        QTest::addColumn<qint64>("expected");
        const QString psp = "PSP : Video: 320x240, 500 kbps, 29.97 fps, Audio: 96 kbps, 48 khps, "
                            "2 Channels Stereo";
        const ClipRecord thirty = clip(30, 640, 480, 25, 44100);
        // (500 + 96) kbit/s for 30 s; 800 + 30 * (5 * 29.97 + 16 * 48000 / 1024).
        QTest::newRow("psp") << classic(psp, "psp", thirty) << thirty << qint64(2235000 + 27796);
        const ClipRecord cut = clip(60, 640, 480, 25, 44100, 10, 40);
        QTest::newRow("a range cut from a longer clip")
            << classic(psp, "psp", cut) << cut << qint64(2235000 + 27796);
        const ClipRecord silent = clip(20, 320, 240, 24, 0);
        QTest::newRow("3gp of a silent clip")
            << classic("3GP : Video: 176x144, 128 kbps, 15 fps, Audio: 32 kbps, 22.05 khps, "
                       "1 Channel Mono",
                       "3gp", silent)
            << silent << qint64(320000 + 800 + 20 * 75);
        const ModernProfile vp9 = modern("libvpx-vp9", "webm", -1, 1500);
        const ClipRecord ten = clip(10, 1920, 1080, 30, 48000);
        // (1500 + 128) kbit/s for 10 s; 600 + 10 * (8 * 30 + 7 * 50).
        QTest::newRow("webm at a bit rate") << request(vp9, ten) << ten << qint64(2035000 + 6500);
        const ClipRecord fast = clip(10, 1920, 1080, 60, 48000);
        QTest::newRow("a source above the rate's ceiling")
            << request(vp9, fast) << fast << qint64(2035000 + 6500);
        const ClipRecord slow = clip(10, 1920, 1080, 24, 48000);
        QTest::newRow("a source below it keeps its rate")
            << request(vp9, slow) << slow << qint64(2035000 + 600 + 10 * (8 * 24 + 7 * 50));
    }
    void bitRateOutputs() {
        QFETCH(ConvertDef, request);
        QFETCH(ClipRecord, clip);
        QFETCH(qint64, expected);
        const SizeEstimate estimate = EstimateOutput(request, clip);
        QCOMPARE(estimate.bytes, expected);
        QVERIFY(!estimate.rough);
    }

    // At constant quality the figure is rough: it halves every 6 quality
    // steps of the 51-step scales and every 8 of the 63-step ones, follows
    // the picture's size as it fits the box turned to its orientation,
    // never enlarged, and the rate under its ceiling.
    void roughFiguresFollowTheRequest() {
        const auto video = [](const ConvertDef &r, const ClipRecord &c) {
            // The picture's share: the same clip without sound or container.
            return double(bytes(r, c) -
                          ContainerOverhead(r.Format, {double(r.LengthSeconds), 30, 0, 0, 0}));
        };
        const ClipRecord hd = clip(10, 1280, 720, 30, 0);
        const ConvertDef x264 = request(modern("libx264", "mp4", 23), hd);
        QVERIFY(EstimateOutput(x264, hd).rough);
        QCOMPARE(qRound(video(x264, hd) / video(request(modern("libx264", "mp4", 29), hd), hd)), 2);
        QCOMPARE(qRound(video(request(modern("libvpx-vp9", "webm", 31), hd), hd) /
                        video(request(modern("libvpx-vp9", "webm", 39), hd), hd)),
                 2);
        const qint64 landscape = bytes(x264, hd);
        const ClipRecord portrait = clip(10, 720, 1280, 30, 0);
        QCOMPARE(bytes(request(modern("libx264", "mp4", 23), portrait), portrait), landscape);
        const ClipRecord large = clip(10, 2560, 1440, 30, 0);
        QCOMPARE(bytes(request(modern("libx264", "mp4", 23), large), large), landscape);
        const ClipRecord fast = clip(10, 1280, 720, 60, 0);
        QCOMPARE(bytes(request(modern("libx264", "mp4", 23), fast), fast), landscape);
        const ClipRecord small = clip(10, 640, 360, 30, 0);
        QCOMPARE(
            qRound(video(x264, hd) / video(request(modern("libx264", "mp4", 23), small), small)),
            4);
    }

    void enginePlanLines_data() {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("read");
        QTest::addColumn<bool>("copy");
        QTest::addColumn<qint64>("bytes");
        QTest::newRow("copy") << "(i) plan copy\n(i) predicted 123456" << true << true
                              << qint64(123456);
        QTest::newRow("the other order, beside notes and other information")
            << "The source ends early\n(i) predicted 99\n(i) Encoded with libx264\n(i) plan encode"
            << true << false << qint64(99);
        QTest::newRow("past 32 bits")
            << "(i) plan encode\n(i) predicted 5000000000" << true << false << qint64(5000000000);
        QTest::newRow("no size") << "(i) plan encode" << false << false << qint64(0);
        QTest::newRow("no plan") << "(i) predicted 12" << false << false << qint64(0);
        QTest::newRow("an unknown plan")
            << "(i) plan maybe\n(i) predicted 12" << false << false << qint64(0);
        QTest::newRow("a negative size")
            << "(i) plan copy\n(i) predicted -5" << false << false << qint64(0);
        QTest::newRow("not information lines")
            << "plan copy\npredicted 12" << false << false << qint64(0);
        QTest::newRow("the engine's refusal")
            << "Unknown option \"-plan\"" << false << false << qint64(0);
    }
    void enginePlanLines() {
        QFETCH(QString, reason);
        QFETCH(bool, read);
        QFETCH(bool, copy);
        QFETCH(qint64, bytes);
        const std::optional<EnginePlan> plan = ReadEnginePlan(reason);
        QCOMPARE(plan.has_value(), read);
        if (plan) {
            QCOMPARE(plan->copy, copy);
            QCOMPARE(plan->bytes, bytes);
        }
    }

    void sizeTexts_data() {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("bytes") << qint64(999) << "999 bytes";
        QTest::newRow("KB") << qint64(1000) << "1.00 KB";
        QTest::newRow("tens") << qint64(12345) << "12.3 KB";
        QTest::newRow("hundreds") << qint64(459995) << "460 KB";
        QTest::newRow("rounds up into the next unit") << qint64(999600) << "1.00 MB";
        QTest::newRow("GB") << qint64(4294967295) << "4.29 GB";
        QTest::newRow("beyond TB stays in TB") << qint64(12345678901234567) << "12346 TB";
    }
    void sizeTexts() {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(SizeText(bytes), text);
    }

    void fileSystemsThatLimitFiles_data() {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<bool>("limits");
        for (const char *fat : {"vfat", "VFAT", "msdos", "fat", "fuse.fusefat"})
            QTest::newRow(fat) << QByteArray(fat) << true;
        for (const char *other : {"exfat", "ext4", "tmpfs", "btrfs", "fuseblk", ""})
            QTest::newRow(other) << QByteArray(other) << false;
    }
    void fileSystemsThatLimitFiles() {
        QFETCH(QByteArray, type);
        QFETCH(bool, limits);
        QCOMPARE(LimitsFilesToFat(type), limits);

        // Start's refusal names exactly the clips past 4 GiB on such a one:
        // three hours at 4.2 Mbit/s are 5.7 GB, a minute 32 MB.
        EngineBinding none;
        Engine engine(none);
        ClipList clips;
        ConversionQueue queue(engine, clips);
        SizePlanner planner(engine, clips, queue);
        ClipRecord big = clip(3 * 3600, 1280, 720, 30, 48000);
        big.path = "/in/big.avi";
        ClipRecord small = clip(60, 1280, 720, 30, 48000);
        small.path = "/in/small.avi";
        clips.append(big);
        clips.append(small);
        ConvertDef r;
        int32_t width = 0, height = 0;
        QVERIFY(ApplyProfileText(
            r, "TV : Video: 1280x720, 4000 kbps, 30 fps, Audio: 192 kbps, 48 khps, 2 Channels",
            width, height));
        planner.plan(r, kTarget, width, height, SizePlanner::Ask::None);
        QVERIFY(planner.clips()[0].bytes > kFatFileLimit);
        QVERIFY(planner.clips()[1].bytes < kFatFileLimit);
        QCOMPARE(planner.tooLargeFor(type),
                 limits ? QStringList{"big.avi (about 5.67 GB)"} : QStringList{});
    }

    // A join is one output: its parts' ranges at the request, in the order
    // given, with the container's fixed bytes once.
    void aJoinIsPredictedAsOneOutput() {
        EngineBinding none;
        Engine engine(none);
        ClipList clips;
        ConversionQueue queue(engine, clips);
        SizePlanner planner(engine, clips, queue);
        ClipRecord first = clip(60, 640, 480, 25, 44100, 10, 40);
        first.path = "/in/first.avi";
        ClipRecord skipped = clip(600, 640, 480, 25, 44100);
        skipped.path = "/in/skipped.avi";
        ClipRecord second = clip(10, 320, 240, 30, 48000);
        second.path = "/in/second.mp4";
        clips.append(second);
        clips.append(skipped);
        clips.append(first);
        ConvertDef r;
        int32_t width = 0, height = 0;
        QVERIFY(ApplyProfileText(r,
                                 "PSP : Video: 320x240, 500 kbps, 29.97 fps, Audio: 96 kbps, "
                                 "48 khps, 2 Channels Stereo",
                                 width, height));
        r.Format = "psp";
        planner.planJoin(r, kTarget, width, height, {2, 0}, SizePlanner::Ask::None);
        QCOMPARE(planner.clips().size(), 1);
        const ClipPrediction &join = planner.clips()[0];
        QCOMPARE(join.source, QString("/in/first.avi"));
        QCOMPARE(join.joined, (QStringList{"/in/first.avi", "/in/second.mp4"}));
        // (500 + 96) kbit/s for 30 + 10 s; 800 + 40 * (5 * 29.97 + 16 * 48000 / 1024),
        // each part's share rounded on its own.
        QVERIFY2(qAbs(planner.totalBytes() - (2980000 + 36794)) <= 1,
                 qPrintable(QString::number(planner.totalBytes())));
        QVERIFY(!planner.rough());
        QVERIFY(planner.settled());

        // Fewer than two clips join nothing.
        planner.planJoin(r, kTarget, width, height, {0}, SizePlanner::Ask::None);
        QVERIFY(planner.clips().isEmpty());
        QCOMPARE(planner.totalBytes(), qint64(0));
    }

    // Start's refusal on a FAT file system names a join whose parts pass
    // 4 GiB together, though each alone would fit.
    void aJoinPastFatsLimitIsNamedAsOne_data() {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<bool>("limits");
        QTest::newRow("vfat") << QByteArray("vfat") << true;
        QTest::newRow("ext4") << QByteArray("ext4") << false;
    }
    void aJoinPastFatsLimitIsNamedAsOne() {
        QFETCH(QByteArray, type);
        QFETCH(bool, limits);
        EngineBinding none;
        Engine engine(none);
        ClipList clips;
        ConversionQueue queue(engine, clips);
        SizePlanner planner(engine, clips, queue);
        // Ninety minutes at 4.2 Mbit/s: 2.84 GB each.
        for (const char *name : {"/in/one.avi", "/in/two.avi"}) {
            ClipRecord part = clip(90 * 60, 1280, 720, 30, 48000);
            part.path = name;
            clips.append(part);
        }
        ConvertDef r;
        int32_t width = 0, height = 0;
        QVERIFY(ApplyProfileText(
            r, "TV : Video: 1280x720, 4000 kbps, 30 fps, Audio: 192 kbps, 48 khps, 2 Channels",
            width, height));
        planner.plan(r, kTarget, width, height, SizePlanner::Ask::None);
        QVERIFY(planner.tooLargeFor(type).isEmpty());
        planner.planJoin(r, kTarget, width, height, {0, 1}, SizePlanner::Ask::None);
        QVERIFY(planner.totalBytes() > kFatFileLimit);
        const QStringList named = planner.tooLargeFor(type);
        QCOMPARE(named, limits ? QStringList{"one.avi + two.avi (about 5.67 GB)"} : QStringList{});
        if (limits)
            QVERIFY(TooLargeForFatText(named).endsWith("\none.avi + two.avi (about 5.67 GB)"));
    }
};

QTEST_GUILESS_MAIN(SizePlanTest)
#include "tst_sizeplan.moc"
