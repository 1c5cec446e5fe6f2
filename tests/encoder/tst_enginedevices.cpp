// Today's devices through the engine's entry names: H.264, HEVC, VP9 and
// AV1 in MP4 and WebM, judged by what ffprobe reads back (codec, profile,
// level, size and turn, rate, pixels, sound, the container's flags, the
// length) and by a whole decode; the colour of Main 10; readable reasons
// for requests that cannot be met; the hardware encoders' fallback.
#include "enginekit.h"
#include "input.h"
#include "parts.h"
#include "request.h"
#include "support/testmedia.h"
#include "transcoder.h"

#include <QDir>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QtTest>
#include <cmath>

using namespace orvo::test;

namespace {

// "30000/1001" or "25" as a number.
double rateOf(const QString &rate) {
    // Splits on '/': "30000/1001" gives two parts and is read as 30000 divided by 1001, about
    // 29.97; "25" gives one part and is read whole.
    const QStringList parts = rate.split('/');
    return parts.size() == 2 ? parts[0].toDouble() / parts[1].toDouble() : rate.toDouble();
}

namespace engine = orvo::encoder;
using Change = QMap<QString, QString>;

// Every picture its own level, so that a picture shown at the wrong time
// or twice is seen; a key frame each second, where parts may start.
const QString kLevels = "color=black:size=96x64:rate=60:duration=12,format=yuv420p,"
                        "geq=lum='28+mod(N*37\\,200)':cb=128:cr=128";

// The showing times of a file's key frames, in seconds.
QList<double> keyFrameTimes(const QString &file) {
    // Asks ffprobe for each picture packet's showing time and flags, one "time,flags" line per
    // packet. Only lines carrying ",K" (a key frame) are kept, so the times come in the order
    // ffprobe lists the packets, not sorted.
    QByteArray out;
    runProgram("ffprobe",
               {"-v", "error", "-select_streams", "v:0", "-show_entries", "packet=pts_time,flags",
                "-of", "csv=p=0", file},
               &out);
    QList<double> keys;
    for (const QByteArray &line : out.split('\n'))
        if (line.contains(",K"))
            keys << line.split(',').value(0).toDouble();
    return keys;
}

// Where the engine cuts a file's picture with that many lanes, in seconds.
QList<double> partStarts(const QString &file, int lanes) {
    // Opens the file with the engine's own Input and asks engine::partStarts where it would cut
    // the whole range, 0 to INT64_MAX, for the given lanes. A file that does not open, or has no
    // picture stream, gives an empty list, which the caller's count check then rejects.
    engine::Input input;
    QList<double> starts;
    if (input.open(file.toStdString(), nullptr) < 0 || input.videoStream() < 0)
        return starts;
    // videoStream() was checked to be non-negative above, so it can index the streams array here.
    const AVStream *video = input.format()->streams[input.videoStream()];
    // The starts come back in the stream's time base; av_q2d turns each into seconds, so 90000 in
    // a 1/90000 base becomes 1.0.
    for (const int64_t start : engine::partStarts(input.format(), video, 0, INT64_MAX, lanes))
        starts << start * av_q2d(video->time_base);
    return starts;
}

} // namespace

// Most tests drive the engine through EngineKit's loaded library; the lane test calls parseRequest
// and convert directly. Sources are made once in initTestCase, and each test writes into its own
// folder from newFolder, so outputs never collide.
class TestEngineDevices : public QObject {
    Q_OBJECT
    ScratchFolder folder_;
    EngineKit engine_;
    // Numbers the colour sources so that each row of mainTenKeepsTheColour makes its own file.
    int outputs_ = 0;

    // A 3 s clip of the picture with a stereo tone.
    void make(const QString &name, const QString &picture) {
        // The tone has no duration of its own; -shortest ends each clip with its picture, so the
        // clip lasts as long as the lavfi picture text says (3 s for every source made here).
        const QStringList tone{"-f",  "lavfi", "-i",       "sine=frequency=440:sample_rate=44100",
                               "-ac", "2",     "-shortest"};
        // makeMedia answers with an error text: an empty one means the clip was made.
        QVERIFY2(!makeMedia(folder_.path(name), QStringList{"-f", "lavfi", "-i", picture} << tone)
                      .isEmpty(),
                 qPrintable(name));
    }

private slots:
    // Runs once before the tests. Every source the later tests read by name is made here, so a
    // failure here fails them all.
    void initTestCase() {
        QVERIFY2(engine_.loaded(), "libEncoder.so with its eight entries");
        // 60 fps, so that a 30 fps ceiling in the first device row has a rate to halve.
        make("landscape.mp4", "testsrc2=size=320x240:rate=60:duration=3");
        make("film.mp4", "testsrc2=size=256x144:rate=24:duration=3");
        make("portrait.mp4", "testsrc2=size=180x320:rate=30:duration=3");
        // A phone's clip: stored sideways, shown upright by its turn.
        make("turned.mp4", "testsrc2=size=320x180:rate=30:duration=3");
        // turnQuarter works on a 320x180 clip, so the stored picture is landscape and the shown
        // one is 180x320, the size the AV1 row expects.
        QVERIFY(turnQuarter(folder_.path("turned.mp4")));
        // Pixels 32:27 as wide as high: shown 427x240.
        make("anamorphic.mp4", "testsrc2=size=360x240:rate=25:duration=3,setsar=32/27");
    }

    void devices_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("codec");
        QTest::addColumn<QString>("profile");
        // For H.264 ffprobe gives ten times the level, so 30 is 3.0; for HEVC it gives thirty
        // times, so 93 is 3.1.
        QTest::addColumn<int>("level"); // as ffprobe gives it; -1: none to judge
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("pixels");
        QTest::addColumn<QString>("sound");
        QTest::addColumn<QString>("tag"); // empty: none to judge
        QTest::addColumn<double>("length");
        // Each list holds three of the 38 texts as flag and value pairs. devices() moves them out
        // of the options into the change map before it builds the vector.
        const QStringList x264{"-vcodec", "libx264", "-acodec", "aac", "-f", "mp4"};
        const QStringList x265{"-vcodec", "libx265", "-acodec", "aac", "-f", "mp4"};
        const QStringList vp9{"-vcodec", "libvpx-vp9", "-acodec", "libopus", "-f", "webm"};
        const QStringList av1webm{"-vcodec", "libsvtav1", "-acodec", "libopus", "-f", "webm"};
        const QStringList av1mp4{"-vcodec", "libsvtav1", "-acodec", "aac", "-f", "mp4"};
        // 320x240 already fits inside 1920x1080, so its size is kept; the 60 fps source under the
        // 30 ceiling comes out at 30/1.
        QTest::newRow("H.264 High, level auto, 60 fps under a 30 ceiling, faststart")
            << "landscape.mp4" << x264 + QStringList{"-crf",   "23",   "-vprofile", "high",
                                                     "-level", "auto", "-fit",      "1920x1080",
                                                     "-rmax",  "30",   "-movflags", "+faststart"}
            << "h264.mp4"
            << "h264"
            << "High" << 30 << QSize(320, 240) << "30/1"
            << "yuv420p"
            << "aac"
            << "avc1" << 3.0;
        // 2.0 s is -t 2 taken from 0.5 s into a 3 s source; 41 is the asked level 4.1 read back.
        QTest::newRow("H.264 by bit rate at the level asked, 24 fps kept, -ss and -t")
            << "film.mp4"
            << x264 + QStringList{"-b",        "600",      "-ss",    "0.5", "-t",      "2",
                                  "-vprofile", "high",     "-level", "4.1", "-preset", "faster",
                                  "-fit",      "1280x720", "-rmax",  "30"}
            << "h264rate.mp4"
            << "h264"
            << "High" << 41 << QSize(256, 144) << "24/1"
            << "yuv420p"
            << "aac"
            << "avc1" << 2.0;
        // 320x240 fitted into a 160x160 box keeps its 4:3 shape: 160 wide, 120 high.
        QTest::newRow("HEVC Main in a small box, hvc1, faststart")
            << "landscape.mp4"
            << x265 + QStringList{"-crf", "28",      "-vprofile", "main", "-level",    "auto",
                                  "-fit", "160x160", "-rmax",     "30",   "-movflags", "+faststart"}
            << "hevc.mp4"
            << "hevc"
            << "Main" << 93 << QSize(160, 120) << "30/1"
            << "yuv420p"
            << "aac"
            << "hvc1" << 3.0;
        // The expected size is the source's own 180x320 even though the box reads 320x180, so the
        // box must be taken in the portrait's orientation for this row to pass. The length is 3 s
        // less the 1 s skipped by -ss.
        QTest::newRow("HEVC Main 10 from 8 bits, portrait stays portrait, -ss")
            << "portrait.mp4"
            << x265 + QStringList{"-crf", "28",      "-vprofile", "main10", "-level", "auto",
                                  "-fit", "320x180", "-rmax",     "60",     "-ss",    "1"}
            << "main10.mp4"
            << "hevc"
            << "Main 10" << 93 << QSize(180, 320) << "30/1"
            << "yuv420p10le"
            << "aac"
            << "hvc1" << 2.0;
        // 320x240 into a 320x180 box is bound by height: 180/240 = 0.75, so the width becomes 240.
        // VP9 has no level to judge (-1) and WebM has no tag (empty).
        QTest::newRow("VP9 and Opus in WebM")
            << "landscape.mp4" << vp9 + QStringList{"-crf", "33",      "-preset", "faster",
                                                    "-fit", "320x180", "-rmax",   "30"}
            << "vp9.webm"
            << "vp9"
            << "Profile 0" << -1 << QSize(240, 180) << "30/1"
            << "yuv420p"
            << "opus"
            << "" << 3.0;
        // The turned clip is shown at 180x320, which fits inside 640x360 as it is, so the expected
        // output is the shown size, upright.
        QTest::newRow("AV1 and Opus in WebM, a turned phone clip comes out upright")
            << "turned.mp4" << av1webm + QStringList{"-crf", "35",      "-preset", "faster",
                                                     "-fit", "640x360", "-rmax",   "30"}
            << "av1.webm"
            << "av1"
            << "Main" << -1 << QSize(180, 320) << "30/1"
            << "yuv420p"
            << "opus"
            << "" << 3.0;
        // The 256x144 film fits the box and keeps its size; -t 2.5 gives the 2.5 s length; av01 is
        // AV1's tag in MP4.
        QTest::newRow("AV1 and AAC in MP4, faststart, -t")
            << "film.mp4"
            << av1mp4 + QStringList{"-crf",  "35", "-preset",   "faster",     "-fit", "640x360",
                                    "-rmax", "30", "-movflags", "+faststart", "-t",   "2.5"}
            << "av1.mp4"
            << "av1"
            << "Main" << -1 << QSize(256, 144) << "24/1"
            << "yuv420p"
            << "aac"
            << "av01" << 2.5;
        // Shown 427x240, the clip is fitted to the 320 width: 240 × 320/427 ≈ 179.8, so 320x180
        // with square pixels.
        QTest::newRow("H.264, wide pixels become square in a box")
            << "anamorphic.mp4"
            << x264 + QStringList{"-crf", "23",   "-vprofile", "high",  "-level",
                                  "auto", "-fit", "320x240",   "-rmax", "30"}
            << "square.mp4"
            << "h264"
            << "High" << 30 << QSize(320, 180) << "25/1"
            << "yuv420p"
            << "aac"
            << "avc1" << 3.0;
    }
    // Checks the output row by row: the engine's status and percent lines, the picture and sound
    // streams as ffprobe reads them, the MP4 box order, the length, and a full decode.
    void devices() {
        QFETCH(QString, source);
        QFETCH(QStringList, options);
        QFETCH(QString, file);
        QFETCH(QString, codec);
        QFETCH(QString, profile);
        QFETCH(int, level);
        QFETCH(QSize, size);
        QFETCH(QString, rate);
        QFETCH(QString, pixels);
        QFETCH(QString, sound);
        QFETCH(QString, tag);
        QFETCH(double, length);
        // -ss and -t are among the 38 texts: take them out of the options.
        QMap<QString, QString> change;
        // These three are optional: they are moved into the change only when the row gives them.
        for (const char *own : {"-ss", "-t", "-b"})
            if (const qsizetype at = options.indexOf(own); at >= 0) {
                change.insert(own, options[at + 1]);
                options.remove(at, 2);
            }
        // No presence check here: every data row gives all three, so options[at + 1] is always
        // found.
        for (const char *own : {"-vcodec", "-acodec", "-f"}) {
            const qsizetype at = options.indexOf(own);
            change.insert(own, options[at + 1]);
            options.remove(at, 2);
        }
        // A fresh folder per row, so the file names chosen in the data rows cannot collide.
        const QString out = folder_.newFolder() + "/" + file;
        const auto end =
            engine_.convert(EngineKit::deviceVector(folder_.path(source), out, change, options));
        QVERIFY(end);
        QVERIFY2(end->outcome == ORVO_CLIP_DONE, qPrintable(end->reason));

        // Status lines and percents as for the older devices: the last says
        // the clip's time and a quantiser of the codec's scale.
        QCOMPARE(engine_.percents().value(engine_.percents().size() - 1), 100);
        // value() on an empty list gives an empty text, so a missing status line fails the match
        // below and is printed, with no out-of-range access.
        const QString status = engine_.statusLines().value(engine_.statusLines().size() - 1);
        const auto fields =
            QRegularExpression(R"(q=\s*([0-9.]+) .*time=([0-9.]+) bitrate)").match(status);
        QVERIFY2(fields.hasMatch(), qPrintable(status));
        // Below 64 covers both H.264/HEVC's 0–51 quantiser scale and VP9/AV1's 0–63 one.
        QVERIFY2(fields.captured(1).toDouble() < 64, qPrintable(status));
        QVERIFY2(std::abs(fields.captured(2).toDouble() - length) <= 0.1, qPrintable(status));

        const QJsonObject video = probeStream(out, "video");
        QCOMPARE(video.value("codec_name").toString(), codec);
        QCOMPARE(video.value("profile").toString(), profile);
        if (level >= 0)
            QCOMPARE(video.value("level").toInt(), level);
        QCOMPARE(QSize(video.value("width").toInt(), video.value("height").toInt()), size);
        // With no side_data_list there is no display matrix, so a turned source must have been
        // turned in its pixels.
        QVERIFY2(!video.contains("side_data_list"), "the output is upright, without a turn");
        QCOMPARE(video.value("sample_aspect_ratio").toString(), QString("1:1"));
        QCOMPARE(video.value("r_frame_rate").toString(), rate);
        QCOMPARE(video.value("pix_fmt").toString(), pixels);
        if (!tag.isEmpty())
            QCOMPARE(video.value("codec_tag_string").toString(), tag);
        const QJsonObject audio = probeStream(out, "audio");
        QCOMPARE(audio.value("codec_name").toString(), sound);
        QCOMPARE(audio.value("channels").toInt(), 2);
        if (sound == "aac")
            QCOMPARE(audio.value("profile").toString(), QString("LC"));
        // In MP4 the index box moov must come before mdat exactly when +faststart was asked, and
        // after it otherwise.
        if (file.endsWith(".mp4")) {
            const QStringList boxes = topLevelBoxes(out);
            const bool faststart = options.contains("+faststart");
            QVERIFY2(boxes.contains("moov") && boxes.contains("mdat"), qPrintable(boxes.join(',')));
            QVERIFY2((boxes.indexOf("moov") < boxes.indexOf("mdat")) == faststart,
                     qPrintable(boxes.join(',')));
        }
        // The length within one picture of the range, by the pictures and
        // by the container.
        const double frame = 1 / rateOf(rate);
        // For "24/1", one picture lasts 1/24 ≈ 0.0417 s, so a 2.0 s row expects 48 pictures, give
        // or take one; 1e-6 absorbs floating error at the boundary.
        QVERIFY2(std::abs(decodedPictures(out) * frame - length) <= frame + 1e-6,
                 qPrintable(QString::number(decodedPictures(out))));
        const double lasts = seconds(probeFormat(out));
        QVERIFY2(std::abs(lasts - length) <= frame, qPrintable(QString::number(lasts)));
        const QString errors = decodingErrors(out);
        QVERIFY2(errors.isEmpty(), qPrintable(errors));
    }

    // The clip in parts (each lane with its own one-threaded encoder) and
    // kept whole (the encoder's own threads): either way every picture is
    // the one the ffmpeg program's rate change picks at its time, each part
    // starts with a key frame, and the file decodes whole.
    void partsAndWholeClips_data() {
        QTest::addColumn<QString>("codec");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("lanes");
        // Each of the four codecs runs once with one lane and once with two, in rows such as "VP9,
        // in parts".
        for (const int lanes : {1, 2}) {
            const QString way = lanes == 1 ? ", whole" : ", in parts";
            QTest::newRow(qPrintable("H.264" + way)) << "libx264"
                                                     << "h264.mp4" << lanes;
            QTest::newRow(qPrintable("HEVC" + way)) << "libx265"
                                                    << "hevc.mp4" << lanes;
            QTest::newRow(qPrintable("VP9" + way)) << "libvpx-vp9"
                                                   << "vp9.webm" << lanes;
            QTest::newRow(qPrintable("AV1" + way)) << "libsvtav1"
                                                   << "av1.webm" << lanes;
        }
    }
    void partsAndWholeClips() {
        QFETCH(QString, codec);
        QFETCH(QString, file);
        QFETCH(int, lanes);
        // Made on the first row and shared by the rest. -g 60 at kLevels' 60 fps puts a key frame
        // every second, -bf 0 leaves the pictures unreordered, and -qp 10 keeps each picture's
        // grey level close to the one drawn.
        const QString source = folder_.path("levels.mp4");
        if (!QFile::exists(source))
            QVERIFY(
                !makeMedia(source, {"-f", "lavfi", "-i", kLevels, "-f", "lavfi", "-i",
                                    "sine=frequency=440:sample_rate=48000:duration=12", "-c:v",
                                    "libx264", "-bf", "0", "-g", "60", "-qp", "10", "-c:a", "aac"})
                     .isEmpty());
        // At least three starts with two lanes, so the key-frame check below has more than the
        // clip's beginning to test.
        const QList<double> starts = partStarts(source, 2);
        QVERIFY2(starts.size() >= 3, qPrintable(QString::number(starts.size())));
        const QString out = folder_.newFolder() + "/" + file;
        const bool webm = file.endsWith(".webm");
        // The vector goes through parseRequest rather than EngineKit so that the lane count can be
        // set on the parsed request directly.
        const QStringList words = EngineKit::deviceVector(
            source, out, {{"-vcodec", codec}, {"-acodec", webm ? "libopus" : "aac"}},
            {"-crf", "10", "-preset", "faster", "-fit", "96x64", "-rmax", "30"});
        engine::Request request;
        std::string reason;
        std::vector<std::string> args;
        for (const QString &word : words)
            args.push_back(word.toStdString());
        QVERIFY2(engine::parseRequest(args, request, reason), reason.c_str());
        request.lanes = lanes;
        // stop is never set, so the conversion runs to its end; the empty braces are convert's
        // last argument, default-made.
        std::atomic<bool> stop{false};
        const engine::Result result = engine::convert(request, stop, {});
        QVERIFY2(result.outcome == engine::Outcome::Done, result.reason.c_str());

        // Each output picture is judged against the source picture due at its time at 30 fps, the
        // rate -rmax 30 asks for.
        const QString differs = picturesOfTheirTimeDiffer(out, source, "", "30", false);
        QVERIFY2(differs.isEmpty(), qPrintable(differs));
        if (lanes > 1) {
            // Every part start must have an output key frame within one 30 fps picture (1/30 s) of
            // it.
            const QList<double> keys = keyFrameTimes(out);
            for (const double start : starts)
                QVERIFY2(std::any_of(keys.begin(), keys.end(),
                                     [&](double key) { return std::abs(key - start) < 1 / 30.0; }),
                         qPrintable(QString("no key frame where a part starts, at %1").arg(start)));
        }
        // 12 s at 30 fps makes 360 pictures.
        QCOMPARE(decodedPictures(out), 360);
        QVERIFY(std::abs(seconds(probeFormat(out)) - 12) <= 1 / 30.0);
        const QString errors = decodingErrors(out);
        QVERIFY2(errors.isEmpty(), qPrintable(errors));
    }

    // The turn and the box keep the picture's content where the viewer
    // sees it: the output is the source as a player shows it.
    void turnedClipsShowUpright() {
        // Encodes the turned clip into a 640x360 box and compares the result at 1 s with the
        // source as a player shows it.
        const QString out = folder_.newFolder() + "/upright.mp4";
        const auto end = engine_.convert(EngineKit::deviceVector(
            folder_.path("turned.mp4"), out, {{"-vcodec", "libx264"}, {"-f", "mp4"}},
            {"-crf", "18", "-fit", "640x360", "-rmax", "30"}));
        QVERIFY(end && end->outcome == ORVO_CLIP_DONE);
        // The reference is taken with the turn applied; turnedAgain adds a clockwise transpose and
        // so shows a wrongly turned picture.
        const QByteArray upright = smallGreyFrame(folder_.path("turned.mp4"), 1.0);
        const QByteArray turnedAgain =
            smallGreyFrame(folder_.path("turned.mp4"), 1.0, "transpose=clock");
        const QByteArray ours = smallGreyFrame(out, 1.0);
        // A mean difference under 6 allows for encoding loss, while a wrongly turned picture
        // differs by more than 20, as the check below makes sure.
        QVERIFY2(meanDifference(ours, upright) < 6,
                 qPrintable(QString::number(meanDifference(ours, upright))));
        QVERIFY(meanDifference(turnedAgain, upright) > 20); // a wrong turn is seen
    }

    // Main 10 keeps the source's colour signalling, and its pixels mean
    // what the signalling says: the picture decodes to the source's levels.
    void mainTenKeepsTheColour_data() {
        QTest::addColumn<QStringList>("encoding");
        QTest::addColumn<QString>("primaries");
        QTest::addColumn<QString>("transfer");
        QTest::addColumn<QString>("matrix");
        QTest::addColumn<QString>("range");
        QTest::newRow("10-bit PQ in BT.2020")
            << QStringList{"-c:v",     "libx265",    "-x265-params", "log-level=error",
                           "-pix_fmt", "yuv420p10le"}
            << "bt2020"
            << "smpte2084"
            << "bt2020nc"
            << "tv";
        QTest::newRow("8-bit BT.709, full range")
            << QStringList{"-c:v", "libx264", "-pix_fmt", "yuv420p"} << "bt709"
            << "bt709"
            << "bt709"
            << "pc";
        QTest::newRow("8-bit BT.601 HLG, limited range")
            << QStringList{"-c:v", "libx264", "-pix_fmt", "yuv420p"} << "smpte170m"
            << "arib-std-b67"
            << "smpte170m"
            << "tv";
    }
    void mainTenKeepsTheColour() {
        QFETCH(QStringList, encoding);
        QFETCH(QString, primaries);
        QFETCH(QString, transfer);
        QFETCH(QString, matrix);
        QFETCH(QString, range);
        // Each row makes its own source, numbered by outputs_, with the row's encoder and colour
        // tags.
        const QString source = folder_.path(QString("colour%1.mkv").arg(++outputs_));
        QVERIFY(
            !makeMedia(source,
                       QStringList{"-f", "lavfi", "-i", "testsrc2=size=256x144:rate=25:duration=2"}
                           << encoding
                           << QStringList{"-color_primaries", primaries, "-color_trc", transfer,
                                          "-colorspace", matrix, "-color_range", range})
                 .isEmpty());
        const QString out = folder_.newFolder() + "/ten.mp4";
        // No -fit, so the size is kept; an 8-bit source must still come out 10-bit Main 10 with
        // its four colour tags unchanged.
        const auto end = engine_.convert(EngineKit::deviceVector(
            source, out, {{"-vcodec", "libx265"}, {"-f", "mp4"}},
            {"-crf", "20", "-vprofile", "main10", "-level", "auto", "-rmax", "30"}));
        QVERIFY(end && end->outcome == ORVO_CLIP_DONE);
        const QJsonObject video = probeStream(out, "video");
        QCOMPARE(video.value("pix_fmt").toString(), QString("yuv420p10le"));
        QCOMPARE(video.value("profile").toString(), QString("Main 10"));
        QCOMPARE(video.value("color_primaries").toString(), primaries);
        QCOMPARE(video.value("color_transfer").toString(), transfer);
        QCOMPARE(video.value("color_space").toString(), matrix);
        QCOMPARE(video.value("color_range").toString(), range);
        // Decoded pictures under 4 apart on average show that the 10-bit pixels were converted to
        // match what their tags say.
        const double differs =
            meanDifference(smallGreyFrame(out, 1.0), smallGreyFrame(source, 1.0));
        QVERIFY2(differs < 4, qPrintable(QString::number(differs)));
    }

    // Requests that cannot be met fail with a reason that says why, and
    // leave nothing in the destination's folder.
    void impossibleRequestsFailInWords_data() {
        QTest::addColumn<Change>("change");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("words");
        // -fit and -s both set the size, so the engine refuses the pair together.
        QTest::newRow("-fit with -s") << Change{{"-vcodec", "libx264"}, {"-s", "320x240"}}
                                      << QStringList{"-fit", "1280x720"} << "a.mp4"
                                      << "-fit and -s";
        QTest::newRow("Opus at 44100 Hz")
            << Change{{"-vcodec", "libvpx-vp9"}, {"-acodec", "libopus"}, {"-ar", "44100"}}
            << QStringList{} << "a.webm"
            << "48000 Hz only";
        QTest::newRow("an encoder this build lacks")
            << Change{{"-vcodec", "libnonesuch"}} << QStringList{} << "a.mp4"
            << "no libnonesuch picture encoder";
        QTest::newRow("H.264 in WebM")
            << Change{{"-vcodec", "libx264"}, {"-acodec", "libopus"}} << QStringList{} << "a.webm"
            << "webm format cannot hold h264 pictures";
        QTest::newRow("AAC in WebM")
            << Change{{"-vcodec", "libvpx-vp9"}, {"-acodec", "aac"}} << QStringList{} << "a.webm"
            << "webm format cannot hold aac sound";
    }
    void impossibleRequestsFailInWords() {
        QFETCH(Change, change);
        QFETCH(QStringList, options);
        QFETCH(QString, file);
        QFETCH(QString, words);
        // Each row fails into an empty folder of its own, so filesIn can show that nothing was
        // left behind.
        const QString folder = folder_.newFolder();
        const auto end = engine_.convert(EngineKit::deviceVector(
            folder_.path("film.mp4"), folder + "/" + file, change, options));
        QVERIFY(end);
        QCOMPARE(end->outcome, uintptr_t(ORVO_CLIP_FAILED));
        QVERIFY2(end->reason.contains(words), qPrintable(end->reason));
        // A failure's reason holds the error alone, with no information lines.
        QVERIFY(!end->reason.contains(ORVO_INFO_PREFIX));
        QCOMPARE(filesIn(folder), QStringList());
    }

    // With -hwenc auto the engine tries the machine's hardware encoder: a
    // render node that is no device fails its trial for real, and the clip
    // is encoded in software, which its reason says in one information line.
    void hardwareFallsBackToSoftware_data() {
        QTest::addColumn<QString>("hwenc"); // empty: the option left out
        QTest::addColumn<bool>("device");   // a render node named that is no device
        QTest::addColumn<QString>("info");  // empty: no information line
        QTest::newRow("a render node that fails its trial")
            << "auto" << true << "(i) Encoded with libx264 (h264_vaapi on %1 failed its trial: ";
        QTest::newRow("no hardware at all")
            << "auto" << false << "(i) Encoded with libx264 (no hardware encoder)";
        QTest::newRow("none asked for") << "none" << true << "";
        QTest::newRow("the option left out") << "" << true << "";
    }
    void hardwareFallsBackToSoftware() {
        QFETCH(QString, hwenc);
        QFETCH(bool, device);
        QFETCH(QString, info);
        // The "no hardware" row can only hold on a machine with no /dev/dri, so elsewhere it is
        // skipped.
        if (!device && QDir("/dev/dri").exists())
            QSKIP("this machine has render nodes");
        // An ordinary temporary file, created by open(), is named as the render node through
        // ORVO_VAAPI_DEVICE, so the hardware trial fails against a real path.
        QTemporaryFile notADevice;
        QVERIFY(notADevice.open());
        if (device)
            qputenv("ORVO_VAAPI_DEVICE", notADevice.fileName().toUtf8());
        const QString out = folder_.newFolder() + "/hw.mp4";
        const QStringList options = hwenc.isEmpty() ? QStringList{"-crf", "30"}
                                                    : QStringList{"-crf", "30", "-hwenc", hwenc};
        const auto end = engine_.convert(EngineKit::deviceVector(
            folder_.path("film.mp4"), out, {{"-vcodec", "libx264"}, {"-f", "mp4"}}, options));
        // Unset right after the conversion so that later rows start with no device named.
        qunsetenv("ORVO_VAAPI_DEVICE");
        QVERIFY(end);
        QCOMPARE(end->outcome, uintptr_t(ORVO_CLIP_DONE));
        // SkipEmptyParts makes an empty reason an empty list, which the no-information rows
        // expect.
        const QStringList lines = end->reason.split('\n', Qt::SkipEmptyParts);
        if (info.isEmpty()) {
            QCOMPARE(lines, QStringList());
        } else {
            QCOMPARE(lines.size(), 1);
            // The row's %1 is filled with the temporary file's name only when a device was named;
            // otherwise the text is matched as it stands.
            QVERIFY2(lines[0].startsWith(device ? info.arg(notADevice.fileName()) : info),
                     qPrintable(lines[0]));
            // The trial's failure text ends the line inside the parentheses the expected prefix
            // opens.
            QVERIFY(lines[0].endsWith(")"));
        }
        QCOMPARE(probeStream(out, "video").value("codec_name").toString(), QString("h264"));
    }
};

// Runs the test class without a GUI application; the moc include below is needed because the
// Q_OBJECT class lives in this .cpp.
QTEST_GUILESS_MAIN(TestEngineDevices)
#include "tst_enginedevices.moc"
