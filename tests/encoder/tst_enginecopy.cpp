// Streams that already meet the request, copied through the engine's entry
// names: what fits is copied packet for packet (ffprobe's packet sizes
// equal the source's), what does not is encoded; a cut copies only from a
// key frame and is frame-exact otherwise; the dry run writes nothing and
// predicts the size the conversion then writes; -smaller keeps no output
// larger than its source without saying so.
#include "enginekit.h"
#include "support/testmedia.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace orvo::test;

namespace {

using Change = QMap<QString, QString>;

const Change kH264{{"-vcodec", "libx264"}, {"-acodec", "aac"}, {"-f", "mp4"}};
// The phone profile's options after the vector (the 1080p one).
const QStringList kPhone{"-crf", "23",        "-vprofile", "high", "-level",    "auto",
                         "-fit", "1920x1080", "-rmax",     "30",   "-movflags", "+faststart"};
const QStringList kCopy{"-copy", "auto"};
// An empty change: the PSP profile's own 38 texts (320x240, 29.97 fps, mpeg4
// at 768 kbit/s, AAC at 24 kHz), as the first families send them.
const Change kPsp{};

Change with(Change change, const Change &more) {
    change.insert(more);
    return change;
}

// The vector for a request: today's families' texts with the change, or
// the PSP profile's; the options just before the destination.
QStringList words(const QString &source, const QString &out, const Change &change,
                  const QStringList &options) {
    if (!change.isEmpty())
        return EngineKit::deviceVector(source, out, change, options);
    QStringList words = EngineKit::vector(source, out);
    for (const QString &word : options)
        words.insert(words.size() - 1, word);
    return words;
}

// The sizes of a file's packets of one type ("video", "audio"), in order.
QList<int> packetSizes(const QString &file, const QString &type) {
    QByteArray out;
    runProgram("ffprobe",
               {"-v", "error", "-select_streams", type == "video" ? "v:0" : "a:0", "-show_entries",
                "packet=size", "-of", "csv=p=0", file},
               &out);
    QList<int> sizes;
    for (const QByteArray &line : out.split('\n'))
        if (!line.trimmed().isEmpty())
            sizes << line.split(',').value(0).toInt();
    return sizes;
}

// The showing times of a file's picture packets, in decoding order, and
// which are key frames.
QList<QPair<double, bool>> picturePackets(const QString &file) {
    QByteArray out;
    runProgram("ffprobe",
               {"-v", "error", "-select_streams", "v:0", "-show_entries", "packet=pts_time,flags",
                "-of", "csv=p=0", file},
               &out);
    QList<QPair<double, bool>> packets;
    for (const QByteArray &line : out.split('\n'))
        if (!line.trimmed().isEmpty())
            packets << qMakePair(line.split(',').value(0).toDouble(), line.contains(",K"));
    return packets;
}

qint64 sizeOf(const QString &file) {
    return QFileInfo(file).size();
}

} // namespace

class TestEngineCopy : public QObject {
    Q_OBJECT
    QTemporaryDir folder_;
    EngineKit engine_;
    int outputs_ = 0;

    QString path(const QString &name) const { return folder_.filePath(name); }
    QString output(const QString &extension) {
        return path(QString("out%1.%2").arg(++outputs_).arg(extension));
    }

    // A clip of a moving picture (ffmpeg's -c:v and its options in picture)
    // with, unless sound is empty, a stereo tone (its -c:a and options).
    void make(const QString &name, const QString &size, const QString &rate, double seconds,
              const QStringList &picture, const QStringList &sound = {}) {
        QStringList args{
            "-f", "lavfi", "-i",
            QString("testsrc2=size=%1:rate=%2:duration=%3").arg(size, rate).arg(seconds)};
        if (!sound.isEmpty())
            args
                << QStringList{"-f",
                               "lavfi",
                               "-i",
                               QString("sine=frequency=440:sample_rate=48000:duration=%1").arg(seconds),
                               "-ac",
                               "2"}
                << sound;
        // A busy picture takes minutes to make on a loaded machine.
        args = QStringList{"-nostdin", "-v", "error", "-y"} + args + picture << path(name);
        QVERIFY2(runProgram("ffmpeg", args, nullptr, 1800000) == 0, qPrintable(name));
    }

    // The sources of the later tests, made when first needed.
    void makeOnce(const QString &name) {
        if (QFileInfo::exists(path(name)))
            return;
        if (name == "levels.mp4")
            QVERIFY(!makeMedia(path(name),
                               {"-f",
                                "lavfi",
                                "-i",
                                "color=black:size=320x240:rate=30:duration=6,format=yuv420p,"
                                "geq=lum='28+mod(N*37\\,200)':cb=128:cr=128",
                                "-f",
                                "lavfi",
                                "-i",
                                "sine=frequency=440:sample_rate=48000",
                                "-ac",
                                "2",
                                "-shortest",
                                "-c:v",
                                "libx264",
                                "-profile:v",
                                "high",
                                "-g",
                                "30",
                                "-bf",
                                "2",
                                "-c:a",
                                "aac"})
                         .isEmpty());
        else if (name == "busy.mp4")
            make(name, "640x360", "30", 8,
                 {"-vf", "noise=alls=6:allf=t", "-c:v", "libx264", "-crf", "18", "-g", "60"},
                 {"-c:a", "aac", "-b:a", "160k"});
        else
            make(name, "320x240", "30", 3,
                 name == "tiny.mp4"
                     ? QStringList{"-c:v", "libx264", "-profile:v", "high", "-crf", "45"}
                     : QStringList{"-c:v", "mpeg4", "-q:v", "31"},
                 {"-c:a", "aac", "-b:a", "64k"});
    }

private slots:
    void initTestCase() {
        QVERIFY2(engine_.loaded(), "libEncoder.so with its eight entries");
        const QStringList aac{"-c:a", "aac", "-b:a", "128k"};
        const QStringList x264{"-c:v",     "libx264", "-profile:v", "high",
                               "-pix_fmt", "yuv420p", "-g",         "30"};
        make("h264.mp4", "640x360", "30", 3, x264 + QStringList{"-b:v", "800k"}, aac);
        make("silent.mp4", "640x360", "30", 3, x264);
        make("big.mp4", "1280x720", "30", 2, x264, aac);
        make("fast.mp4", "640x360", "60", 2, x264, aac);
        make("rich.mp4", "640x360", "30", 2, x264 + QStringList{"-b:v", "3000k"}, aac);
        make("high422.mp4", "640x360", "30", 2,
             {"-c:v", "libx264", "-profile:v", "high422", "-pix_fmt", "yuv422p"}, aac);
        make("wide.mp4", "480x360", "30", 2, x264 + QStringList{"-vf", "setsar=4/3"}, aac);
        make("level51.mp4", "640x360", "30", 2, x264 + QStringList{"-level", "5.1"}, aac);
        make("sound44k.mp4", "640x360", "30", 2, x264,
             {"-c:a", "aac", "-b:a", "128k", "-ar", "44100"});
        make("hevc.mp4", "320x240", "30", 2,
             {"-c:v", "libx265", "-pix_fmt", "yuv420p", "-x265-params", "log-level=error"}, aac);
        make("hdr.mp4", "320x240", "30", 2,
             {"-c:v", "libx265", "-pix_fmt", "yuv420p10le", "-color_primaries", "bt2020",
              "-color_trc", "smpte2084", "-colorspace", "bt2020nc", "-x265-params",
              "log-level=error:colorprim=bt2020:transfer=smpte2084:colormatrix=bt2020nc"},
             aac);
        make("vp9.webm", "320x240", "30", 2, {"-c:v", "libvpx-vp9", "-b:v", "300k"},
             {"-c:a", "libopus", "-b:a", "96k"});
        make("mpeg4.mp4", "320x240", "30000/1001", 2, {"-c:v", "mpeg4", "-b:v", "300k"},
             {"-c:a", "aac", "-b:a", "96k", "-ar", "24000"});
        QVERIFY(QFile::copy(path("h264.mp4"), path("turned.mp4")));
        QVERIFY(turnQuarter(path("turned.mp4")));
    }

    // Sources that meet the request are copied packet for packet into a
    // file made as an encoded one is (index at the front, hvc1, the turn
    // kept); a source that misses one rule is encoded.
    void copiesWhatFits_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<Change>("change");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<bool>("copied");
        const Change hevc{{"-vcodec", "libx265"}, {"-acodec", "aac"}, {"-f", "mp4"}};
        const Change vp9{{"-vcodec", "libvpx-vp9"}, {"-acodec", "libopus"}, {"-f", "webm"}};
        const QStringList phone = kPhone + kCopy;
        QTest::newRow("H.264 High and AAC-LC to the 1080p phone")
            << "h264.mp4" << kH264 << phone << true;
        QTest::newRow("H.264 without sound") << "silent.mp4" << kH264 << phone << true;
        QTest::newRow("at a bit rate within 10 % of the asked")
            << "h264.mp4" << with(kH264, {{"-b", "750"}})
            << QStringList{"-vprofile", "high",      "-level", "auto",
                           "-fit",      "1920x1080", "-copy",  "auto"}
            << true;
        QTest::newRow("turned phone clip, the turn kept") << "turned.mp4" << kH264 << phone << true;
        QTest::newRow("HEVC Main, tagged hvc1")
            << "hevc.mp4" << hevc << QStringList{"-crf", "28",   "-vprofile", "main",  "-level",
                                                 "auto", "-fit", "1920x1080", "-copy", "auto"}
            << true;
        QTest::newRow("HEVC Main 10 HDR to Main 10: no tone-mapping, stays HDR")
            << "hdr.mp4" << hevc << QStringList{"-crf", "28",   "-vprofile", "main10", "-level",
                                                "auto", "-fit", "1920x1080", "-copy",  "auto"}
            << true;
        QTest::newRow("VP9 and Opus into WebM")
            << "vp9.webm" << vp9 << QStringList{"-crf", "33", "-fit", "1280x720", "-copy", "auto"}
            << true;
        QTest::newRow("MPEG-4 Simple at the PSP's exact frame, rate and codec")
            << "mpeg4.mp4" << kPsp << kCopy << true;

        QTest::newRow("larger than the box")
            << "big.mp4" << kH264 << QStringList{"-crf", "23", "-fit", "640x360", "-copy", "auto"}
            << false;
        QTest::newRow("60 fps over a 30 fps ceiling") << "fast.mp4" << kH264 << phone << false;
        QTest::newRow("bit rate past the asked one and its 10 %")
            << "rich.mp4" << with(kH264, {{"-b", "1000"}})
            << QStringList{"-fit", "1920x1080", "-copy", "auto"} << false;
        QTest::newRow("H.264 High 4:2:2") << "high422.mp4" << kH264 << phone << false;
        QTest::newRow("pixels not square") << "wide.mp4" << kH264 << phone << false;
        QTest::newRow("level 5.1 where 4.1 is asked")
            << "level51.mp4" << kH264
            << QStringList{"-crf", "23", "-level", "4.1", "-fit", "1920x1080", "-copy", "auto"}
            << false;
        QTest::newRow("HEVC where H.264 is asked") << "hevc.mp4" << kH264 << phone << false;
        QTest::newRow("the PSP's frame, another size and codec")
            << "h264.mp4" << kPsp << kCopy << false;
        QTest::newRow("no -copy") << "h264.mp4" << kH264 << kPhone << false;
    }
    void copiesWhatFits() {
        QFETCH(QString, source);
        QFETCH(Change, change);
        QFETCH(QStringList, options);
        QFETCH(bool, copied);
        const QString extension = change.value("-f", "mp4") == "webm" ? "webm" : "mp4";
        const QString out = output(extension);
        const auto end = engine_.convert(words(path(source), out, change, options), 240000);
        QVERIFY(end);
        QVERIFY2(end->outcome == (copied ? ORVO_CLIP_COPIED : ORVO_CLIP_DONE),
                 qPrintable(QString("%1: %2").arg(end->outcome).arg(end->reason)));
        const QList<int> ownPictures = packetSizes(path(source), "video");
        QCOMPARE(packetSizes(out, "video") == ownPictures, copied);
        QVERIFY2(decodingErrors(out).isEmpty(), qPrintable(decodingErrors(out)));
        if (!copied)
            return;
        const bool sound = !packetSizes(path(source), "audio").isEmpty();
        QCOMPARE(packetSizes(out, "audio"), packetSizes(path(source), "audio"));
        QCOMPARE(end->reason, sound ? QString("(i) Copied the picture and the sound")
                                    : QString("(i) Copied the picture (the source has no sound)"));
        const QJsonObject picture = probeStream(out, "video");
        QCOMPARE(picture.value("side_data_list"),
                 probeStream(path(source), "video").value("side_data_list"));
        for (const char *colour : {"color_primaries", "color_transfer", "color_space"})
            QCOMPARE(picture.value(colour), probeStream(path(source), "video").value(colour));
        if (picture.value("codec_name") == "hevc")
            QCOMPARE(picture.value("codec_tag_string").toString(), QString("hvc1"));
        if (options.contains("+faststart"))
            QCOMPARE(topLevelBoxes(out).indexOf("moov") < topLevelBoxes(out).indexOf("mdat"), true);
        QVERIFY(qAbs(seconds(probeFormat(out)) - seconds(probeFormat(path(source)))) < 0.1);
    }

    // A cut copies from the key frame at the start point (within half a
    // picture); off a key frame the picture is encoded and starts exactly
    // at the start point. Each picture of the source has its own grey level.
    void cutsCopyFromKeyFramesOnly_data() {
        QTest::addColumn<double>("start");
        QTest::addColumn<bool>("copied");
        QTest::newRow("at a key frame") << 2.0 << true;
        QTest::newRow("a third of a picture after a key frame") << 2.011 << true;
        QTest::newRow("off a key frame") << 2.5 << false;
    }
    void cutsCopyFromKeyFramesOnly() {
        QFETCH(double, start);
        QFETCH(bool, copied);
        makeOnce("levels.mp4");
        const QString source = path("levels.mp4");
        const QString out = output("mp4");
        const auto end = engine_.convert(
            EngineKit::deviceVector(source, out,
                                    with(kH264, {{"-ss", QString::number(start)}, {"-t", "2"}}),
                                    kPhone + kCopy),
            240000);
        QVERIFY(end);
        QCOMPARE(end->outcome, uintptr_t(copied ? ORVO_CLIP_COPIED : ORVO_CLIP_DONE));
        // The first picture is the source's at the start point, not the one before.
        const QList<QByteArray> own = smallGreyPictures(source);
        const qsizetype at = qRound(start * 30);
        QVERIFY(own.size() == 180);
        const QByteArray first = smallGreyFrame(out, 0);
        QVERIFY(meanDifference(first, own[at]) < 6);
        QVERIFY(meanDifference(first, own[at - 1]) > 20);
        QVERIFY2(decodingErrors(out).isEmpty(), qPrintable(decodingErrors(out)));
        if (!copied) {
            QCOMPARE(decodedPictures(out), 60);
            return;
        }
        // The source's packets from the key frame on, in their order; past
        // the end only what a picture inside it refers to.
        const QList<QPair<double, bool>> packets = picturePackets(source);
        qsizetype key = 0;
        while (key < packets.size() &&
               !(packets[key].second && qAbs(packets[key].first - 2.0) < 0.001))
            ++key;
        const QList<int> copiedSizes = packetSizes(out, "video");
        QVERIFY2(copiedSizes.size() >= 60 && copiedSizes.size() <= 62,
                 qPrintable(QString::number(copiedSizes.size())));
        QCOMPARE(copiedSizes, packetSizes(source, "video").mid(key, copiedSizes.size()));
        QVERIFY(qAbs(seconds(probeStream(out, "audio")) - 2.0) < 0.1);
    }

    // Where only one stream fits, that one is copied and the other encoded:
    // the sound beside an encoded picture (from the start point exactly, as
    // the encoded picture starts), or the picture with its sound encoded.
    void oneStreamCopiedTheOtherEncoded_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<Change>("change");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<bool>("pictureCopied");
        QTest::newRow("picture too large, sound fits")
            << "big.mp4" << kH264 << QStringList{"-crf", "23", "-fit", "640x360", "-copy", "auto"}
            << false;
        QTest::newRow("cut off a key frame, sound fits")
            << "levels.mp4" << with(kH264, {{"-ss", "2.5"}, {"-t", "2"}}) << kPhone + kCopy
            << false;
        QTest::newRow("sound at 44.1 kHz where 48 kHz is asked")
            << "sound44k.mp4" << kH264 << kPhone + kCopy << true;
        QTest::newRow("sound at half volume")
            << "h264.mp4" << with(kH264, {{"-vol", "50"}}) << kPhone + kCopy << true;
    }
    void oneStreamCopiedTheOtherEncoded() {
        QFETCH(QString, source);
        QFETCH(Change, change);
        QFETCH(QStringList, options);
        QFETCH(bool, pictureCopied);
        makeOnce(source);
        const QString out = output("mp4");
        const auto end = engine_.convert(words(path(source), out, change, options), 240000);
        QVERIFY(end);
        QCOMPARE(end->outcome, uintptr_t(pictureCopied ? ORVO_CLIP_COPIED : ORVO_CLIP_DONE));
        QVERIFY2(end->reason.contains(pictureCopied
                                          ? "(i) Copied the picture; the sound was encoded"
                                          : "(i) Copied the sound; the picture was encoded"),
                 qPrintable(end->reason));
        QCOMPARE(packetSizes(out, "video") == packetSizes(path(source), "video"), pictureCopied);
        QVERIFY2(decodingErrors(out).isEmpty(), qPrintable(decodingErrors(out)));
        // Copied: the source's packets in their order, a run of them for a cut.
        const QList<int> own = packetSizes(path(source), "audio");
        const QList<int> written = packetSizes(out, "audio");
        bool found = false;
        for (qsizetype at = 0; !found && at + written.size() <= own.size(); ++at)
            found = own.mid(at, written.size()) == written;
        QCOMPARE(found, !pictureCopied);
        const double length = change.contains("-t") ? 2.0 : seconds(probeFormat(path(source)));
        QVERIFY(qAbs(seconds(probeStream(out, "audio")) - length) < 0.1);
        QVERIFY(qAbs(seconds(probeStream(out, "video")) - length) < 0.1);
        QCOMPARE(probeStream(out, "audio").value("sample_rate").toString(), QString("48000"));
        // The encoded sound is at the volume asked: half of the source's level.
        if (change.value("-vol") == "50")
            QVERIFY(qAbs(soundLevel(out) / soundLevel(path(source)) - 0.5) < 0.1);
    }

    // -plan writes nothing and answers with the plan and the predicted
    // size; the conversion then writes a file of about that size.
    void plansWithoutWriting_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<Change>("change");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("plan");
        QTest::addColumn<double>("within"); // of the written size
        const Change vp9{{"-vcodec", "libvpx-vp9"}, {"-acodec", "libopus"}, {"-f", "webm"}};
        QTest::newRow("copied") << "h264.mp4" << kH264 << kPhone + kCopy << "copy" << 0.01;
        QTest::newRow("H.264 at a bit rate")
            << "busy.mp4" << with(kH264, {{"-b", "1200"}})
            << QStringList{"-fit", "1280x720", "-rmax", "30", "-copy", "auto"} << "encode" << 0.05;
        QTest::newRow("MPEG-4 at the PSP's bit rate")
            << "busy.mp4" << kPsp << kCopy << "encode" << 0.05;
        QTest::newRow("H.264 at constant quality")
            << "busy.mp4" << kH264 << QStringList{"-crf", "23",   "-vprofile", "high",  "-level",
                                                  "auto", "-fit", "480x270",   "-copy", "auto"}
            << "encode" << 0.15;
        // The level's rate binds on these busy pictures: a short sample
        // spends its buffer's credit, the whole keeps to the rate and to what
        // the encoder spends of its buffer, as closely as a bit rate.
        QTest::newRow("H.264 at constant quality, held to its level")
            << "busy.mp4" << kH264
            << QStringList{"-crf", "16",      "-vprofile", "high", "-level", "1.2",
                           "-fit", "320x240", "-rmax",     "25",   "-copy",  "auto"}
            << "encode" << 0.05;
        QTest::newRow("picture copied, sound encoded")
            << "busy.mp4" << kH264 << kPhone + kCopy << "copy" << 0.05;
        QTest::newRow("VP9 at constant quality")
            << "busy.mp4" << vp9
            << QStringList{"-crf", "33", "-preset", "faster", "-fit", "640x360", "-copy", "auto"}
            << "encode" << 0.15;
        // libvpx's own one-pass rate control overshoots on busy pictures.
        QTest::newRow("VP9 at a bit rate")
            << "busy.mp4" << with(vp9, {{"-b", "600"}})
            << QStringList{"-preset", "faster", "-fit", "640x360", "-copy", "auto"} << "encode"
            << 0.05;
        QTest::newRow("-smaller on a clip smaller than its encoding")
            << "tiny.mp4" << with(kH264, {{"-ab", "64"}})
            << QStringList{"-crf", "16", "-vprofile", "high", "-level", "auto", "-smaller", "1"}
            << "copy" << 0.05;
    }
    void plansWithoutWriting() {
        QFETCH(QString, source);
        QFETCH(Change, change);
        QFETCH(QStringList, options);
        QFETCH(QString, plan);
        QFETCH(double, within);
        makeOnce(source);
        const QString extension = change.value("-f", "mp4") == "webm" ? "webm" : "mp4";
        const QString out = output(extension);
        const QStringList before = filesIn(folder_.path());
        const auto planned = engine_.convert(
            words(path(source), out, change, options + QStringList{"-plan", "1"}), 240000);
        QVERIFY(planned);
        QCOMPARE(planned->outcome, uintptr_t(ORVO_CLIP_DONE));
        QCOMPARE(filesIn(folder_.path()), before);
        const QRegularExpressionMatch lines =
            QRegularExpression("^\\(i\\) plan (copy|encode)\n\\(i\\) predicted (\\d+)$")
                .match(planned->reason);
        QVERIFY2(lines.hasMatch(), qPrintable(planned->reason));
        QCOMPARE(lines.captured(1), plan);
        const auto written = engine_.convert(words(path(source), out, change, options), 240000);
        QVERIFY(written && written->outcome != ORVO_CLIP_FAILED);
        QCOMPARE(written->outcome == ORVO_CLIP_COPIED, plan == "copy");
        const double error = lines.captured(2).toDouble() / sizeOf(out) - 1;
        QVERIFY2(qAbs(error) <= within, qPrintable(QString("predicted %1, written %2 (%3 %)")
                                                       .arg(lines.captured(2))
                                                       .arg(sizeOf(out))
                                                       .arg(100 * error, 0, 'f', 1)));
    }

    // -smaller: an output larger than its source becomes a copy when the
    // source fits; otherwise it stays, and its reason says so.
    void neverLargerWithoutNeed_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("copied");
        QTest::newRow("fits: copied instead") << "tiny.mp4" << true;
        QTest::newRow("MPEG-4 does not fit: kept, with a note") << "tinympeg4.mp4" << false;
    }
    void neverLargerWithoutNeed() {
        QFETCH(QString, source);
        QFETCH(bool, copied);
        makeOnce(source);
        const QString out = output("mp4");
        // The keep-size profile at a high quality, with no -copy.
        const auto end =
            engine_.convert(EngineKit::deviceVector(path(source), out, with(kH264, {{"-ab", "64"}}),
                                                    {"-crf", "16", "-vprofile", "high", "-level",
                                                     "auto", "-smaller", "1"}),
                            240000);
        QVERIFY(end);
        if (copied) {
            QCOMPARE(end->outcome, uintptr_t(ORVO_CLIP_COPIED));
            QVERIFY(sizeOf(out) <= sizeOf(path(source)));
            QCOMPARE(packetSizes(out, "video"), packetSizes(path(source), "video"));
        } else {
            QCOMPARE(end->outcome, uintptr_t(ORVO_CLIP_DONE));
            QVERIFY(sizeOf(out) > sizeOf(path(source)));
            QVERIFY2(QRegularExpression("^The converted clip is larger than its source "
                                        "\\(\\d+\\.\\d MB against \\d+\\.\\d MB\\)$",
                                        QRegularExpression::MultilineOption)
                         .match(end->reason)
                         .hasMatch(),
                     qPrintable(end->reason));
        }
        QCOMPARE(filesIn(folder_.path()).filter(QRegularExpression("^\\.")), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestEngineCopy)
#include "tst_enginecopy.moc"
