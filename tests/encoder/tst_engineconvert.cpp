// Conversions through the engine's entry names, as the program issues
// them: outputs judged with ffprobe and frames decoded by the ffmpeg program.
#include "enginekit.h"
#include "support/testmedia.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>
#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace orvo::test;

namespace {

using Options = QMap<QString, QString>;

// An 8-bit grey picture, for reading back pads and levels.
struct Grey {
    // One byte per pixel, row after row, so pixel (x, y) is data[y * width + x]. The size travels
    // beside the bytes because the bytes carry none.
    QByteArray data;
    int width = 0, height = 0;

    // The rectangle is half-open, [x0, x1) × [y0, y1). Each byte is cast to uint8_t because char
    // may be signed, and levels above 127 would otherwise count as negative. The max(1, …) makes
    // an empty rectangle give 0 instead of dividing by zero.
    double mean(int x0, int y0, int x1, int y1) const {
        double sum = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                sum += static_cast<uint8_t>(data[y * width + x]);
        return sum / std::max(1, (x1 - x0) * (y1 - y0));
    }
    double row(int y) const { return mean(0, y, width, y + 1); }
    double column(int x) const { return mean(x, 0, x + 1, height); }
    double all() const { return mean(0, 0, width, height); }
};

// The caller must pass the size the file actually decodes to; formats checks the byte count before
// indexing with it.
Grey firstFrame(const QString &file, int width, int height, double at = 0) {
    return {firstFrameGrey(file, at), width, height};
}

// A stop or an uninit ends the clip within this: seconds, which a busy
// machine does not reach where a quiet one takes milliseconds. A stop that
// is not heard shows as a clip done or as no end at all (the pipe's read);
// how prompt a heard one is, is bench_stop's figure.
constexpr int kStopLimitMs = 3000;

// "30000/1001" or "25" as a number.
double rateOf(const QString &rate) {
    // "30000/1001" gives 29.97 and "25" gives 25. An empty text gives 0, which the callers never
    // pass.
    const QStringList parts = rate.split('/');
    return parts.size() == 2 ? parts[0].toDouble() / parts[1].toDouble() : rate.toDouble();
}

} // namespace

// Both members are shared by every test. Members are destroyed in reverse order, so the engine is
// uninitialised and unloaded before the scratch folder and its clips are removed.
class TestEngineConvert : public QObject {
    Q_OBJECT
    ScratchFolder folder_;
    EngineKit engine_;

    // A failing QVERIFY2 here records the failure and returns from make only, so the calling test
    // goes on with a missing clip and fails at its own checks.
    void make(const QString &name, const QStringList &args) {
        QVERIFY2(!makeMedia(folder_.path(name), args).isEmpty(), qPrintable(name));
    }

private slots:
    // Clips that several tests share are made once here. wide.mp4 is 480x270 with sound for 4 s.
    // seconds.mp4 holds a flat picture whose level changes each second. long.mp4 runs 20 s, which
    // gives the stop and pause tests time. silent.mp4 has no sound, tone.mp3 has no picture, and
    // unknown.avi and junk.avi are sources that cannot be decoded.
    void initTestCase() {
        QVERIFY2(engine_.loaded(), "libEncoder.so with its eight entries");
        // These arguments follow a picture input in each call, so the tone is a second input, and
        // -ac 2 makes its output stereo.
        const QStringList tone{"-f",  "lavfi", "-i", "sine=frequency=440:sample_rate=48000",
                               "-ac", "2"};
        make("wide.mp4",
             QStringList{"-f", "lavfi", "-i", "testsrc2=size=480x270:rate=25:duration=4"}
                 << tone << "-t"
                 << "4"
                 << "-c:v"
                 << "libx264"
                 << "-preset"
                 << "ultrafast"
                 << "-pix_fmt"
                 << "yuv420p"
                 << "-c:a"
                 << "aac");
        // The picture's level steps up every second; one keyframe only, so a
        // cut has to decode its way from the start.
        make("seconds.mp4", {"-f", "lavfi", "-i",
                             "color=black:size=160x120:rate=25:duration=8,format=yuv420p,"
                             "geq=lum='16+20*floor(T)':cb=128:cr=128",
                             "-c:v", "libx264", "-g", "250", "-pix_fmt", "yuv420p"});
        make("long.mp4",
             QStringList{"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=20"}
                 << tone << "-t"
                 << "20"
                 << "-c:v"
                 << "libx264"
                 << "-preset"
                 << "ultrafast"
                 << "-c:a"
                 << "aac");
        make("silent.mp4", {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=2", "-c:v",
                            "libx264", "-pix_fmt", "yuv420p"});
        make("tone.mp3", {"-f", "lavfi", "-i", "sine=frequency=440:duration=2"});
        // A picture codec nobody decodes: an AVI whose codec tag is made up.
        make("unknown.avi",
             {"-f", "lavfi", "-i", "testsrc2=size=96x64:rate=25:duration=1", "-c:v", "mpeg4"});
        // The tag is replaced by text of the same length, so every offset and size inside the AVI
        // stays valid and only the codec becomes unknown. The check on "FMP4" makes sure there was
        // a tag to replace.
        QFile unknown(folder_.path("unknown.avi"));
        QVERIFY(unknown.open(QIODevice::ReadWrite));
        const QByteArray avi = unknown.readAll();
        QVERIFY(avi.contains("FMP4"));
        unknown.seek(0);
        // A copy is taken because replace() changes its object. Writing from offset 0 over a file
        // of unchanged length leaves nothing of the old tag behind.
        unknown.write(QByteArray(avi).replace("FMP4", "ZZZ9"));
        unknown.close();
        // The file starts with "RIFF" and is followed by 32 KiB of one repeated byte, so it looks
        // like the start of an AVI with nothing valid behind it. The "corrupt source" row expects
        // it to be called damaged.
        QFile junk(folder_.path("junk.avi"));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        // The file is closed, and its buffer written, when junk goes out of scope at the end of
        // initTestCase.
        junk.write(QByteArray("RIFF") + QByteArray(32 * 1024, '\x5a'));
    }

    // Each row asks for a frame size, pads and a sound shape, and reads back what ffprobe reports.
    // For psp, 320x240 with 30 rows above and below leaves 320x180 for the picture, the 16:9 of
    // wide.mp4.
    void formats_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("brand");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QList<int>>("pads"); // top, bottom, left, right
        QTest::addColumn<int>("sampleRate");
        QTest::addColumn<int>("channels");
        QTest::newRow("psp, pads above and below")
            << "psp"
            << "MSNV" << 320 << 240 << QList<int>{30, 30, 0, 0} << 24000 << 2;
        QTest::newRow("3gp, pads at the sides")
            << "3gp"
            << "3gp4" << 176 << 144 << QList<int>{0, 0, 24, 24} << 8000 << 1;
        QTest::newRow("mp4, four pads")
            << "mp4"
            << "isom" << 640 << 480 << QList<int>{40, 20, 16, 32} << 48000 << 2;
        QTest::newRow("mp4, no pads")
            << "mp4"
            << "isom" << 320 << 180 << QList<int>{0, 0, 0, 0} << 22050 << 1;
    }
    void formats() {
        QFETCH(QString, format);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QList<int>, pads);
        QFETCH(int, sampleRate);
        QFETCH(int, channels);
        // Each row writes into its own fresh folder, so no output can meet one left by another
        // row.
        const QString out = folder_.newFolder() + "/wide." + format;
        const Options options{{"-f", format},
                              {"-s", QString("%1x%2").arg(width).arg(height)},
                              {"-padtop", QString::number(pads[0])},
                              {"-padbottom", QString::number(pads[1])},
                              {"-padleft", QString::number(pads[2])},
                              {"-padright", QString::number(pads[3])},
                              {"-ar", QString::number(sampleRate)},
                              {"-ac", QString::number(channels)}};
        const auto end = engine_.convert(EngineKit::vector(folder_.path("wide.mp4"), out, options));
        QVERIFY(end);
        QVERIFY2(end->outcome == ORVO_CLIP_DONE, qPrintable(end->reason));

        const QJsonObject container = probeFormat(out);
        QTEST(container.value("tags").toObject().value("major_brand").toString(), "brand");
        const QJsonObject video = probeStream(out, "video");
        // Every row, whatever its container, expects MPEG-4 Simple Profile with no B-frames. A
        // missing sample_aspect_ratio counts as square pixels through toString's default.
        QCOMPARE(video.value("codec_name").toString(), QString("mpeg4"));
        QCOMPARE(video.value("profile").toString(), QString("Simple Profile"));
        QCOMPARE(video.value("has_b_frames").toInt(), 0);
        QCOMPARE(video.value("width").toInt(), width);
        QCOMPARE(video.value("height").toInt(), height);
        const QString aspect = video.value("sample_aspect_ratio").toString("1:1");
        QCOMPARE(aspect, QString("1:1"));
        const QJsonObject sound = probeStream(out, "audio");
        QCOMPARE(sound.value("codec_name").toString(), QString("aac"));
        QCOMPARE(sound.value("sample_rate").toString().toInt(), sampleRate);
        QCOMPARE(sound.value("channels").toInt(), channels);

        // Pads are black and exactly as wide as asked; the picture fills the rest.
        const Grey frame = firstFrame(out, width, height);
        // The byte count must match width × height before mean() indexes with that width.
        QCOMPARE(frame.data.size(), qsizetype(width) * height);
        // top and bottom mark where the picture's rows begin and end: rows [top, bottom) are
        // picture.
        const int top = pads[0], bottom = height - pads[1];
        const int left = pads[2], right = width - pads[3];
        for (int y = 0; y < height; ++y) {
            // The rows on both sides of each edge, top - 1 and top, and bottom - 1 and bottom, are
            // not judged. For psp (top 30, bottom 210), rows 0–28 and 211–239 must be black, and
            // rows 31–208 must be picture.
            const bool inPad = y < top - 1 || y > bottom;
            // A picture row is measured only between left + 1 and right - 1, so a side pad never
            // lowers its mean; it must be above 25 levels, while pads must stay below 6.
            const bool inPicture = y > top && y < bottom - 1;
            if (inPad)
                QVERIFY2(frame.row(y) < 6, qPrintable(QString("row %1 is not black").arg(y)));
            if (inPicture)
                QVERIFY2(frame.mean(left + 1, y, right - 1, y + 1) > 25,
                         qPrintable(QString("row %1 is not picture").arg(y)));
        }
        // Only the side pads are checked, with the same one-column margin. For "mp4, four pads"
        // (left 16, right 608), columns 0–14 and 609–639 must be black.
        for (int x = 0; x < width; ++x)
            if (x < left - 1 || x > right)
                QVERIFY2(frame.column(x) < 6, qPrintable(QString("column %1 is not black").arg(x)));
    }

    // expected is ffprobe's r_frame_rate text. A rate typed as a decimal must become the exact
    // fraction, so 29.97 becomes 30000/1001. An empty -r keeps the source's 25/1.
    void rateAndLength_data() {
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<double>("fps");
        QTest::newRow("29.97") << "29.97"
                               << "30000/1001" << 30000 / 1001.0;
        QTest::newRow("23.976") << "23.976"
                                << "24000/1001" << 24000 / 1001.0;
        QTest::newRow("14.985") << "14.985"
                                << "15000/1001" << 15000 / 1001.0;
        QTest::newRow("15") << "15"
                            << "15/1" << 15.0;
        QTest::newRow("the source's") << ""
                                      << "25/1" << 25.0;
    }
    void rateAndLength() {
        QFETCH(QString, rate);
        QFETCH(double, fps);
        const QString out = folder_.newFolder() + "/rate.mp4";
        // Starting 1 s into the 4 s wide.mp4 and lasting 3 s, the cut ends 0 s before the source
        // does.
        const auto end = engine_.convert(EngineKit::vector(
            folder_.path("wide.mp4"), out, {{"-r", rate}, {"-t", "3"}, {"-ss", "00:00:01"}}));
        QVERIFY(end && end->outcome == ORVO_CLIP_DONE);
        const QJsonObject video = probeStream(out, "video");
        QTEST(video.value("r_frame_rate").toString(), "expected");
        // The picture's length may be off by one frame at the row's rate: at 29.97 fps that is
        // 0.0334 s. The 1e-6 absorbs the rounding of ffprobe's printed duration. Sound must come
        // within 0.05 s.
        QVERIFY2(std::abs(seconds(video) - 3) <= 1 / fps + 1e-6,
                 qPrintable(video.value("duration").toString()));
        QVERIFY2(std::abs(seconds(probeStream(out, "audio")) - 3) < 0.05,
                 qPrintable(probeStream(out, "audio").value("duration").toString()));
    }

    void firstFrameIsTheStart_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<double>("at");
        QTest::newRow("3 s") << "00:00:03" << 3.0;
        QTest::newRow("5 s") << "00:00:05" << 5.0;
        QTest::newRow("from the start") << "00:00:00" << 0.0;
    }
    // seconds.mp4 has one key frame in its 200 pictures (-g 250), so a cut at 3 s or 5 s is only
    // right if the engine decodes its way up from the first picture.
    void firstFrameIsTheStart() {
        QFETCH(QString, start);
        QFETCH(double, at);
        const QString out = folder_.newFolder() + "/cut.mp4";
        const auto end = engine_.convert(EngineKit::vector(
            folder_.path("seconds.mp4"), out, {{"-ss", start}, {"-t", "2"}, {"-s", "160x120"}}));
        QVERIFY(end && end->outcome == ORVO_CLIP_DONE);
        const double shown = firstFrame(out, 160, 120).all();
        // The wanted level is read from the source at the same time through the same decode, so
        // any level scaling is the same on both sides. A 6-level limit is well under the step
        // between seconds.
        const double wanted = firstFrame(folder_.path("seconds.mp4"), 160, 120, at).all();
        // Neighbouring seconds differ by about 23 levels.
        QVERIFY2(std::abs(shown - wanted) < 6,
                 qPrintable(QString("first frame level %1, source at %2 s: %3")
                                .arg(shown)
                                .arg(at)
                                .arg(wanted)));
    }

    // Every frame its own level: the first frame of a cut is the source's
    // frame at the start point, not the one before, and the cut lasts its
    // length within one frame, whatever the source's key frames.
    void trimIsFrameExact_data() {
        // Each picture N gets the level 28 + (N × 37 mod 200), so neighbours always differ. For
        // example, N = 24 gives 116 and N = 25 gives 153.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QStringList>("codec");
        // Short GOPs with three B-frames make the picture at 1 s usually a non-key frame whose
        // display order differs from decode order.
        const QStringList h264{"-c:v", "libx264", "-g", "12", "-bf", "3", "-pix_fmt", "yuv420p"};
        QTest::newRow("H.264 with B-frames, 25 fps") << "levels25.mp4"
                                                     << "25" << h264;
        QTest::newRow("H.264 with B-frames, 29.97 fps") << "levels2997.mkv"
                                                        << "30000/1001" << h264;
        QTest::newRow("MPEG-2 in MPEG-TS, 25 fps")
            << "levels25.ts"
            << "25" << QStringList{"-c:v", "mpeg2video", "-g", "12", "-q:v", "2"};
    }
    void trimIsFrameExact() {
        QFETCH(QString, name);
        QFETCH(QString, rate);
        QFETCH(QStringList, codec);
        // The escaped "\\," keeps the comma inside mod() from being read by ffmpeg as a filter
        // separator.
        make(name, QStringList{"-f", "lavfi", "-i",
                               "color=black:size=96x64:rate=" + rate +
                                   ":duration=4,format=yuv420p,"
                                   "geq=lum='28+mod(N*37\\,200)':cb=128:cr=128"} +
                       codec);
        const QString out = folder_.newFolder() + "/cut.mp4";
        const auto end = engine_.convert(
            EngineKit::vector(folder_.path(name), out, {{"-ss", "00:00:01"}, {"-t", "2"}}));
        QVERIFY(end && end->outcome == ORVO_CLIP_DONE);
        // One frame's time: 0.04 s at 25 fps, 0.0334 s at 30000/1001.
        const double frame = 1 / rateOf(rate);
        const QByteArray first = smallGreyFrame(out, 0);
        const double atStart = meanDifference(first, smallGreyFrame(folder_.path(name), 1.0));
        const double before =
            meanDifference(first, smallGreyFrame(folder_.path(name), 1.0 - frame));
        // Under 4 levels from the source's picture at exactly 1 s, and over 10 from the one a
        // frame earlier, shows that the first picture is the start point and not its neighbour.
        QVERIFY2(atStart < 4 && before > 10,
                 qPrintable(QString("differs by %1 from the frame at the start point, by %2 from "
                                    "the one before")
                                .arg(atStart)
                                .arg(before)));
        const double length = seconds(probeFormat(out));
        // The tolerance is one 29.97 fps frame plus 1 ms for every row, so at 25 fps it is less
        // than a whole frame (0.0334 s against 0.04 s).
        QVERIFY2(std::abs(length - 2) <= 1001.0 / 30000 + 1e-3,
                 qPrintable(QString::number(length)));
    }

    // A 60 fps source to a lower rate: pictures the rate change drops are
    // left undecoded (H.264: those nothing refers to; Motion JPEG: all of
    // them), yet every picture of the output is the one the ffmpeg
    // program's fps filter picks for its time, and the cut keeps its length.
    // Where H.264's pick is a picture nothing refers to, a picture of the
    // same tick that others refer to may stand in for it.
    void lowerRateKeepsTheRightPictures_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("filterRate");
        // The two sources give the same three rate rows, named by codec through the file's suffix.
        for (const QString source : {"levels60.mp4", "levels60.avi"}) {
            const QByteArray codec = source.endsWith(".avi") ? "Motion JPEG" : "H.264";
            QTest::newRow(codec + ", 60 to 29.97 fps") << source << "29.97"
                                                       << "30000/1001";
            QTest::newRow(codec + ", 60 to 15 fps") << source << "15"
                                                    << "15";
            QTest::newRow(codec + ", 60 to 14.985 fps") << source << "14.985"
                                                        << "15000/1001";
        }
        // Units after start codes, not after their lengths.
        QTest::newRow("H.264 in MPEG-TS, 60 to 29.97 fps") << "levels60.ts"
                                                           << "29.97"
                                                           << "30000/1001";
        QTest::newRow("HEVC, 60 to 29.97 fps") << "levels60hevc.mp4"
                                               << "29.97"
                                               << "30000/1001";
        QTest::newRow("HEVC in MPEG-TS, 60 to 15 fps") << "levels60hevc.ts"
                                                       << "15"
                                                       << "15";
        // Runs of B-pictures nothing refers to: a tick may hold nothing
        // else, and its last picture is decoded.
        QTest::newRow("H.264, no B-picture referred to, 60 to 29.97 fps") << "levels60flat.mp4"
                                                                          << "29.97"
                                                                          << "30000/1001";
        // Every picture kept: Motion JPEG is decoded by one decoder per
        // core, whose pictures must come back in order.
        QTest::newRow("Motion JPEG, 60 fps kept") << "levels60.avi"
                                                  << "60"
                                                  << "60";
    }
    void lowerRateKeepsTheRightPictures() {
        QFETCH(QString, source);
        QFETCH(QString, rate);
        QFETCH(QString, filterRate);
        const QString levels = "color=black:size=96x64:rate=60:duration=5,format=yuv420p,"
                               "geq=lum='28+mod(N*37\\,200)':cb=128:cr=128";
        const QStringList h264{"-c:v", "libx264", "-g", "30", "-bf", "3", "-pix_fmt", "yuv420p"};
        const QStringList hevc{"-c:v", "libx265", "-x265-params", "log-level=error", "-g", "30",
                               "-bf",  "3",       "-pix_fmt",     "yuv420p"};
        // Every source is the same 60 fps level pattern as trimIsFrameExact's, for 5 s, coded by
        // the codec its name selects.
        const QMap<QString, QStringList> codecs{
            {"levels60.mp4", h264},
            {"levels60.ts", h264},
            {"levels60hevc.mp4", hevc},
            {"levels60hevc.ts", hevc},
            {"levels60flat.mp4", h264 + QStringList{"-x264-params", "b-pyramid=none"}},
            {"levels60.avi", {"-c:v", "mjpeg", "-q:v", "2", "-pix_fmt", "yuvj420p"}}};
        // Several rows share a source file, so it is made by the first row that needs it and
        // reused by the rest.
        if (!QFile::exists(folder_.path(source)))
            make(source, QStringList{"-f", "lavfi", "-i", levels} << codecs[source]);
        const QString out = folder_.newFolder() + "/rate.mp4";
        const auto end = engine_.convert(EngineKit::vector(
            folder_.path(source), out, {{"-ss", "00:00:01"}, {"-t", "3"}, {"-r", rate}}));
        QVERIFY(end && end->outcome == ORVO_CLIP_DONE);
        // The span matches -ss 1 and -t 3: keep 1 s to 4 s, then restart the timestamps at zero.
        // The trailing comma is what picturesOfTheirTimeDiffer expects before it adds its fps
        // filter.
        const QString span = "trim=start=1:end=4,setpts=PTS-STARTPTS,";
        // Motion JPEG codes each picture alone: none stands in for another.
        const QString differs = picturesOfTheirTimeDiffer(out, folder_.path(source), span,
                                                          filterRate, !source.endsWith(".avi"));
        QVERIFY2(differs.isEmpty(), qPrintable(differs));
    }

    // A source far larger than the target. Codecs that code each picture
    // alone are decoded at a reduced size; the others whole, as their
    // reduced pictures would be the references and the error would grow up
    // to the next key frame (to an SSIM of 0.96 here). Either way the output
    // is the source scaled down: SSIM against the ffmpeg program's full-size
    // decode, averaged down to the same size.
    void largeSourcesKeepTheirDetail_data() {
        // size is the expected output frame. Rows marked turned are rotated a quarter by
        // turnQuarter, so their output is upright at 120x160.
        QTest::addColumn<QStringList>("codec");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("size");
        QTest::addColumn<bool>("turned");
        QTest::newRow("Motion JPEG") << QStringList{"-c:v", "mjpeg", "-q:v", "2"} << "big.avi"
                                     << "160x120" << false;
        QTest::newRow("Motion JPEG turned a quarter")
            << QStringList{"-c:v", "mjpeg", "-q:v", "2"} << "turned.mov"
            << "120x160" << true;
        // Into a lossless encoder whose chroma is half as wide but as high:
        // the picture is turned in a format whose chroma a turn keeps, then
        // converted.
        QTest::newRow("H.264 turned a quarter into 4:2:2")
            << QStringList{"-c:v", "libx264", "-qp", "0"} << "turned422.mov"
            << "120x160" << true;
        QTest::newRow("MPEG-4, one key frame")
            << QStringList{"-c:v", "mpeg4", "-g", "250", "-bf", "0", "-q:v", "2"} << "big.m4v.avi"
            << "160x120" << false;
        QTest::newRow("MPEG-2, one key frame")
            << QStringList{"-c:v", "mpeg2video", "-g", "250", "-bf", "0", "-q:v", "2"} << "big.mpg"
            << "160x120" << false;
    }
    void largeSourcesKeepTheirDetail() {
        QFETCH(QStringList, codec);
        QFETCH(QString, file);
        QFETCH(QString, size);
        QFETCH(bool, turned);
        // A 640x480 source with noise that changes with each picture (allf=t) gives fine detail
        // that a poor downscale would lose.
        make(file, QStringList{"-f", "lavfi", "-i",
                               "testsrc2=size=640x480:rate=25:duration=3,noise=alls=6:allf=t"}
                       << codec);
        if (turned)
            QVERIFY(turnQuarter(folder_.path(file)));
        // Only the 4:2:2 row writes lossless huffyuv into MOV, so the output's chroma comes from
        // the engine's conversion and not from a lossy encoder.
        const bool chroma422 = file == "turned422.mov";
        const QString out = folder_.newFolder() + (chroma422 ? "/large.mov" : "/large.mp4");
        QMap<QString, QString> options{{"-s", size}, {"-r", "25"}, {"-b", "3000"}};
        if (chroma422)
            options.insert({{"-vcodec", "huffyuv"}, {"-f", "mov"}});
        const auto end = engine_.convert(EngineKit::vector(folder_.path(file), out, options));
        QVERIFY(end && end->outcome == ORVO_CLIP_DONE);
        // "160x120" becomes "scale=160:120:flags=area", the averaging downscale that the output is
        // judged against.
        const QString scaled = "scale=" + QString(size).replace('x', ':') + ":flags=area";
        QByteArray report; // a line per picture: "n:1 Y:... All:0.99 (...)"
        // The output is the ssim filter's first input and the scaled, square-pixel source is its
        // second. stats_file=- sends one line per picture to standard output, captured in report.
        runProgram("ffmpeg",
                   {"-nostdin", "-v", "error", "-i", out, "-i", folder_.path(file), "-lavfi",
                    "[1:v]" + scaled + ",setsar=1[source];[0:v][source]ssim=stats_file=-", "-f",
                    "null", "-"},
                   &report);
        double sum = 0;
        int pictures = 0;
        for (const QRegularExpressionMatch &all :
             QRegularExpression("All:([0-9.]+)").globalMatch(QString::fromUtf8(report))) {
            sum += all.captured(1).toDouble();
            ++pictures;
        }
        // 3 s at 25 fps gives 75 lines. Fewer would mean pictures were lost, and the mean of their
        // All values must then exceed 0.98.
        QCOMPARE(pictures, 75);
        QVERIFY2(sum / pictures > 0.98, qPrintable(QString("SSIM %1").arg(sum / pictures)));
    }

    void videoBitRate_data() {
        QTest::addColumn<int>("kilobits");
        QTest::newRow("300") << 300;
        QTest::newRow("768") << 768;
    }
    // -b is in kilobits, so 768 asks for 768,000 bit/s and passes between 652,800 and 883,200. The
    // 20 s source gives the rate control room to settle.
    void videoBitRate() {
        QFETCH(int, kilobits);
        const QString out = folder_.newFolder() + "/rate.mp4";
        const auto end = engine_.convert(EngineKit::vector(
            folder_.path("long.mp4"), out, {{"-b", QString::number(kilobits)}, {"-r", "25"}}));
        QVERIFY(end && end->outcome == ORVO_CLIP_DONE);
        const double actual = probeStream(out, "video").value("bit_rate").toString().toDouble();
        QVERIFY2(std::abs(actual / (kilobits * 1000.0) - 1) <= 0.15,
                 qPrintable(QString("%1 bit/s").arg(actual)));
    }

    void volume_data() {
        QTest::addColumn<QString>("percent");
        QTest::addColumn<double>("ratio");
        QTest::newRow("100 leaves it") << "100" << 1.0;
        QTest::newRow("50 halves it") << "50" << 0.5;
    }
    void volume() {
        QFETCH(QString, percent);
        QFETCH(double, ratio);
        const QString out = folder_.newFolder() + "/volume.mp4";
        const auto end = engine_.convert(EngineKit::vector(
            folder_.path("wide.mp4"), out, {{"-vol", percent}, {"-ar", "48000"}, {"-ab", "128"}}));
        QVERIFY(end && end->outcome == ORVO_CLIP_DONE);
        // The output's RMS over the source's is compared to the percent as a ratio, within 5%: at
        // 50, from 0.475 to 0.525.
        const double measured = soundLevel(out) / soundLevel(folder_.path("wide.mp4"));
        QVERIFY2(std::abs(measured / ratio - 1) < 0.05, qPrintable(QString::number(measured)));
    }

    // A recording whose sound changes half-way (stereo at 44.1 kHz, then
    // mono at 48 kHz, as when two broadcasts are joined): the sound carries
    // on from where it stood, with no silence put in for the time before.
    void soundChangingHalfWayStaysInTime() {
        const QString picture = "testsrc2=size=160x120:rate=25:duration=2";
        make("first.ts", {"-f", "lavfi", "-i", picture, "-f", "lavfi", "-i",
                          "sine=frequency=440:sample_rate=44100:duration=2", "-ac", "2", "-c:v",
                          "mpeg2video", "-c:a", "aac"});
        make("second.ts", {"-f", "lavfi", "-i", picture, "-f", "lavfi", "-i",
                           "sine=frequency=880:sample_rate=48000:duration=2", "-ac", "1", "-c:v",
                           "mpeg2video", "-c:a", "aac"});
        // The concat demuxer resolves the bare names in the list from the list's own folder, where
        // first.ts and second.ts were made.
        QFile list(folder_.path("joined.txt"));
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write("file first.ts\nfile second.ts\n");
        list.close();
        // Stream copy joins the two recordings without re-encoding, so the sound's rate and
        // channel count really change midway through joined.ts.
        make("joined.ts", {"-f", "concat", "-i", folder_.path("joined.txt"), "-c", "copy"});
        const QString out = folder_.newFolder() + "/joined.mp4";
        const auto end = engine_.convert(EngineKit::vector(folder_.path("joined.ts"), out,
                                                           {{"-ar", "48000"}, {"-s", "160x120"}}));
        QVERIFY(end && end->outcome == ORVO_CLIP_DONE);
        const double shown = seconds(probeStream(out, "video"));
        const double sound = seconds(probeStream(out, "audio"));
        // Two 2 s halves give 4 s of picture, and the sound must end within 0.15 s of the picture,
        // which holds only if the second half's sound carries on and is not shifted by inserted
        // silence.
        QVERIFY2(std::abs(shown - 4) < 0.15 && std::abs(sound - shown) < 0.15,
                 qPrintable(QString("picture %1 s, sound %2 s").arg(shown).arg(sound)));
    }

    // The same vector, which carries -bitexact, is converted twice into separate fresh folders.
    // The outputs must match byte for byte, and the size check keeps an empty or tiny output from
    // passing as identical.
    void bitexactTwiceIsIdentical() {
        QByteArray files[2];
        for (QByteArray &bytes : files) {
            const QString out = folder_.newFolder() + "/same.mp4";
            const auto end = engine_.convert(EngineKit::vector(folder_.path("wide.mp4"), out));
            QVERIFY(end && end->outcome == ORVO_CLIP_DONE);
            QFile file(out);
            QVERIFY(file.open(QIODevice::ReadOnly));
            bytes = file.readAll();
        }
        QVERIFY(files[0].size() > 10000);
        QVERIFY(files[0] == files[1]);
    }

    // Source and destination are given as relative names that look like options, so the engine
    // must take the words in those two places as names.
    void namesLikeOptionsConvert() {
        const QString work = folder_.newFolder();
        QVERIFY(QFile::copy(folder_.path("wide.mp4"), work + "/-y.avi"));
        const QString before = QDir::currentPath();
        QDir::setCurrent(work);
        const auto end = engine_.convert(EngineKit::vector("-y.avi", "-y.mp4"));
        // The working folder is restored before any check, because a failing check returns from
        // the test at once.
        QDir::setCurrent(before);
        QVERIFY(end);
        QVERIFY2(end->outcome == ORVO_CLIP_DONE, qPrintable(end->reason));
        // The width of 320 is the vector's default -s of 320x240, not the 480 of the source.
        QCOMPARE(probeStream(work + "/-y.mp4", "video").value("width").toInt(), 320);
    }

    void sourceWithoutSoundGivesVideoOnly_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("brand");
        QTest::newRow("psp") << "psp"
                             << "MSNV";
        QTest::newRow("3gp") << "3gp"
                             << "3gp4";
    }
    void sourceWithoutSoundGivesVideoOnly() {
        QFETCH(QString, format);
        const QString out = folder_.newFolder() + "/silent." + format;
        const auto end =
            engine_.convert(EngineKit::vector(folder_.path("silent.mp4"), out, {{"-f", format}}));
        QVERIFY(end);
        QVERIFY2(end->outcome == ORVO_CLIP_DONE, qPrintable(end->reason));
        // A source with no sound must give an output with one stream, the picture, and no empty
        // sound track.
        QCOMPARE(streamCount(out), 1);
        QCOMPARE(probeStream(out, "video").value("codec_name").toString(), QString("mpeg4"));
        QTEST(probeFormat(out).value("tags").toObject().value("major_brand").toString(), "brand");
    }

    // Twelve seconds of long.mp4 give many status lines and a known end time to check the last
    // line against.
    void progressAndEnd() {
        const QString out = folder_.newFolder() + "/progress.mp4";
        const auto end =
            engine_.convert(EngineKit::vector(folder_.path("long.mp4"), out, {{"-t", "12"}}));
        QVERIFY(end && end->outcome == ORVO_CLIP_DONE);
        // destinationReady tells whether the file existed under its name when 1212 was posted.
        QVERIFY2(end->destinationReady, "1212 came before the file had its name");
        QCOMPARE(end->reason, QString());

        const QStringList lines = engine_.statusLines();
        QVERIFY2(!lines.isEmpty(), "no status line");
        static const QRegularExpression classic(
            R"(^frame= *\d+ fps= *\d+ q=\d+\.\d size= *\d+kB time=\d+\.\d\d bitrate= *\d+\.\dkbits/s$)");
        double previous = -1;
        for (const QString &line : lines) {
            QVERIFY2(classic.match(line).hasMatch(), qPrintable(line));
            // Read as the progress window reads it: between "time" and "bitrate".
            const int time = line.indexOf("time"), bitrate = line.indexOf("bitrate");
            // The +5 skips "time=", so for "time=12.00 bitrate=" the text between is "12.00 ".
            // Times may repeat but never go back.
            const double at = line.mid(time + 5, bitrate - time - 5).trimmed().toDouble();
            QVERIFY(at >= previous);
            previous = at;
        }
        QVERIFY2(std::abs(previous - 12) < 0.1, qPrintable(lines.last()));

        const QList<int> percents = engine_.percents();
        // One percent is recorded for each status line. They never fall, and the last is exactly
        // 100.
        QCOMPARE(percents.size(), lines.size());
        QVERIFY(std::is_sorted(percents.begin(), percents.end()));
        QVERIFY(percents.first() >= 0);
        QCOMPARE(percents.last(), 100);
    }

    // 640x480 at 59.94 fps makes long.mp4 slow enough that it is still converting 300 ms after it
    // starts.
    void stopEndsTheClipAndLeavesNoFile() {
        const QString work = folder_.newFolder();
        QVERIFY(engine_.start(EngineKit::vector(folder_.path("long.mp4"), work + "/stopped.mp4",
                                                {{"-s", "640x480"}, {"-r", "59.94"}})) == 0);
        QTest::qWait(300);
        QElapsedTimer clock;
        clock.start();
        engine_.entries.stop();
        const auto end = engine_.waitForEnd();
        QVERIFY(end);
        QVERIFY2(clock.elapsed() < kStopLimitMs, qPrintable(QString("%1 ms").arg(clock.elapsed())));
        QCOMPARE(end->outcome, uintptr_t(ORVO_CLIP_STOPPED));
        // A stopped clip leaves nothing in its folder, not even a partial output.
        QCOMPARE(filesIn(work), QStringList());
    }

    void stopEndsAReadThatWaits() {
        const QString work = folder_.newFolder();
        const QString pipe = work + "/feed.mp4";
        // On Linux, opening a FIFO read-write returns at once without waiting for a reader, so the
        // test holds the write end itself.
        QCOMPARE(mkfifo(qPrintable(pipe), 0600), 0);
        // Held open for writing, so the engine's reads wait for more data.
        const int writer = ::open(qPrintable(pipe), O_RDWR);
        QVERIFY(writer >= 0);
        QFile source(folder_.path("long.mp4"));
        QVERIFY(source.open(QIODevice::ReadOnly));
        // Only the first 16 KiB of long.mp4 go into the pipe, so the engine has data to start on
        // and then has to wait.
        const QByteArray start = source.read(16 * 1024);
        QCOMPARE(::write(writer, start.constData(), start.size()), ssize_t(start.size()));
        QVERIFY(engine_.start(EngineKit::vector(pipe, work + "/fed.mp4")) == 0);
        QTest::qWait(300);
        QCOMPARE(engine_.waitForEnd(0).has_value(), false); // still waiting for data
        QElapsedTimer clock;
        clock.start();
        engine_.entries.stop();
        const auto end = engine_.waitForEnd();
        ::close(writer);
        QVERIFY(end);
        QVERIFY2(clock.elapsed() < kStopLimitMs, qPrintable(QString("%1 ms").arg(clock.elapsed())));
        QCOMPARE(end->outcome, uintptr_t(ORVO_CLIP_STOPPED));
        // The FIFO is the only entry left: the clip's output was removed, and the pipe itself was
        // never the engine's to delete.
        QCOMPARE(filesIn(work), QStringList{"feed.mp4"});
    }

    // Held mid-run for a few seconds, the conversion reads nothing more; let
    // go, it writes the clip picture for picture and sound for sound as one
    // never held.
    void pauseHoldsTheClipAndGoesOn() {
        // pause is the one entry tested for before use; the message names it as the library
        // exports it.
        QVERIFY2(engine_.entries.pause, "Mydll_Pause");
        const QMap<QString, QString> shape{{"-s", "640x480"}, {"-r", "59.94"}};
        const QString held = folder_.newFolder() + "/held.mp4";
        QVERIFY(engine_.start(EngineKit::vector(folder_.path("long.mp4"), held, shape)) == 0);
        // The first status line shows the conversion is under way before it is held.
        QTRY_VERIFY_WITH_TIMEOUT(!engine_.statusLines().isEmpty(), 60000);
        engine_.entries.pause(1);
        QTest::qWait(2000); // what was read before the hold is converted meanwhile
        const QString settled = engine_.statusLines().last();
        QTest::qWait(3000);
        // No new status line during 3 s shows the engine produces nothing while held, and no end
        // has come either.
        QCOMPARE(engine_.statusLines().last(), settled);
        QCOMPARE(engine_.waitForEnd(0).has_value(), false);
        engine_.entries.pause(0);
        // The full 20 s at 59.94 fps, plus the time held, can take far longer than the default 60
        // s.
        const auto end = engine_.waitForEnd(180000);
        QVERIFY(end);
        QVERIFY2(end->outcome == ORVO_CLIP_DONE, qPrintable(end->reason));

        const QString straight = folder_.newFolder() + "/straight.mp4";
        const auto plain =
            engine_.convert(EngineKit::vector(folder_.path("long.mp4"), straight, shape), 180000);
        QVERIFY(plain && plain->outcome == ORVO_CLIP_DONE);
        // framemd5 hashes of the held output must equal those of an unbroken conversion of the
        // same vector, for every picture and sound frame. More than 1,180 lines (20 × 59) shows
        // the comparison covers the whole clip.
        const QByteArray hashes = frameHashes(straight);
        QVERIFY(hashes.count('\n') > 20 * 59);
        QCOMPARE(frameHashes(held), hashes);
    }

    // A stop ends a held clip as promptly as a running one; a hold while
    // nothing runs does not hold the next clip.
    void stopEndsAHeldClip() {
        QVERIFY2(engine_.entries.pause, "Mydll_Pause");
        const QString work = folder_.newFolder();
        QVERIFY(engine_.start(EngineKit::vector(folder_.path("long.mp4"), work + "/held.mp4",
                                                {{"-s", "640x480"}, {"-r", "59.94"}})) == 0);
        QTest::qWait(300);
        // The hold is set before the stop, so the stop must end a clip that is paused.
        engine_.entries.pause(1);
        QTest::qWait(500);
        QElapsedTimer clock;
        clock.start();
        engine_.entries.stop();
        const auto end = engine_.waitForEnd();
        QVERIFY(end);
        QVERIFY2(clock.elapsed() < kStopLimitMs, qPrintable(QString("%1 ms").arg(clock.elapsed())));
        QCOMPARE(end->outcome, uintptr_t(ORVO_CLIP_STOPPED));
        QCOMPARE(filesIn(work), QStringList());

        // This hold is set while nothing runs. The next clip must still finish, so a hold given
        // when idle does not carry over to a new start.
        engine_.entries.pause(1);
        const auto next = engine_.convert(
            EngineKit::vector(folder_.path("wide.mp4"), work + "/next.mp4", {{"-t", "1"}}));
        QVERIFY(next);
        QVERIFY2(next->outcome == ORVO_CLIP_DONE, qPrintable(next->reason));
    }

    void unInitEndsARunningClip() {
        const QString work = folder_.newFolder();
        QVERIFY(engine_.start(EngineKit::vector(folder_.path("long.mp4"), work + "/closing.mp4",
                                                {{"-s", "640x480"}, {"-r", "59.94"}})) == 0);
        QTest::qWait(200);
        QElapsedTimer clock;
        clock.start();
        // The end is recorded before uninit returns, so waitForEnd(0) finds it without waiting.
        engine_.entries.uninit(); // returns once the engine's thread has ended
        QVERIFY2(clock.elapsed() < kStopLimitMs, qPrintable(QString("%1 ms").arg(clock.elapsed())));
        const auto end = engine_.waitForEnd(0);
        QVERIFY(end);
        QCOMPARE(end->outcome, uintptr_t(ORVO_CLIP_STOPPED));
        QCOMPARE(filesIn(work), QStringList());
        // The engine is initialised again because the remaining tests share this EngineKit.
        engine_.entries.init();
    }

    // Stops while nothing runs must not carry over: the next clip still ends as done and leaves
    // its file.
    void stopWhenIdleIsHarmless() {
        engine_.entries.stop();
        engine_.entries.stop();
        const QString out = folder_.newFolder() + "/after.mp4";
        const auto end = engine_.convert(EngineKit::vector(folder_.path("silent.mp4"), out));
        QVERIFY(end);
        QCOMPARE(end->outcome, uintptr_t(ORVO_CLIP_DONE));
        QVERIFY(QFile::exists(out));
    }

    void driverConvertsOneClip_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("lastLine");
        QTest::newRow("done") << "3gp" << 0 << "done";
        QTest::newRow("failed") << "xyz" << 2 << "failed: Bad value \"xyz\" for -f";
    }
    // The driver program is given the same vector without its first word. It prints the status
    // lines, then "done" or "failed: " with the reason, and exits with 0 or 2.
    void driverConvertsOneClip() {
        QFETCH(QString, format);
        const QString work = folder_.newFolder();
        QStringList words = EngineKit::vector(folder_.path("wide.mp4"), work + "/driven.3gp",
                                              {{"-f", format}, {"-s", "176x144"}});
        words.removeFirst(); // the driver names itself
        QByteArray out;
        QTEST(runProgram(ORVO_PROGRAM_DIR "/orvoencode", words, &out), "exitCode");
        const QStringList lines = QString::fromUtf8(out).split('\n', Qt::SkipEmptyParts);
        QVERIFY(!lines.isEmpty());
        QTEST(lines.last(), "lastLine");
        QFETCH(int, exitCode);
        // The output exists only when the driver exits with 0; a failed run leaves no file.
        QCOMPARE(QFile::exists(work + "/driven.3gp"), exitCode == 0);
        if (exitCode == 0)
            QVERIFY2(lines.first().startsWith("frame="), qPrintable(lines.first()));
    }

    // An empty destination means failed.mp4 in the row's fresh folder. The reason is matched
    // without regard to case.
    void failures_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("destination"); // "" for a fresh folder
        QTest::addColumn<Options>("options");
        QTest::addColumn<QString>("words"); // what the reason must say
        QTest::newRow("missing source") << "nothing.avi"
                                        << "" << Options{} << "does not exist";
        QTest::newRow("source is a folder") << "."
                                            << "" << Options{} << "is a folder";
        QTest::newRow("corrupt source") << "junk.avi"
                                        << "" << Options{} << "damaged";
        QTest::newRow("sound only") << "tone.mp3"
                                    << "" << Options{} << "no picture";
        QTest::newRow("picture codec without a decoder") << "unknown.avi"
                                                         << "" << Options{} << "cannot decode";
        QTest::newRow("unknown format") << "wide.mp4"
                                        << "" << Options{{"-f", "xyz"}} << "xyz";
        QTest::newRow("bad frame size") << "wide.mp4"
                                        << "" << Options{{"-s", "abc"}} << "-s";
        QTest::newRow("bad frame rate") << "wide.mp4"
                                        << "" << Options{{"-r", "x"}} << "-r";
        QTest::newRow("sample rate aac lacks") << "wide.mp4"
                                               << "" << Options{{"-ar", "12345"}} << "12345 Hz";
        QTest::newRow("pads wider than the frame")
            << "wide.mp4"
            << "" << Options{{"-padleft", "200"}, {"-padright", "200"}} << "pads";
        QTest::newRow("start after the end")
            << "wide.mp4"
            << "" << Options{{"-ss", "00:01:00"}} << "after the start point";
        // /sys is not writable for files, so this fails when the output is created, not on the
        // source.
        QTest::newRow("unwritable folder") << "wide.mp4"
                                           << "/sys/orvo.mp4" << Options{} << "cannot be written";
        QTest::newRow("missing folder") << "wide.mp4"
                                        << "/nonexistent/orvo.mp4" << Options{} << "does not exist";
        // long.mp4 is used so the output surely grows past the 64 KiB limit that the test sets
        // below.
        QTest::newRow("disk full") << "long.mp4"
                                   << "" << Options{} << "disk is full";
    }
    void failures() {
        QFETCH(QString, source);
        QFETCH(QString, destination);
        QFETCH(Options, options);
        QFETCH(QString, words);
        const QString work = folder_.newFolder();
        const QString out = destination.isEmpty() ? work + "/failed.mp4" : destination;
        // A full disk: writes past 64 KiB fail as they do on a full one
        // (EFBIG, without the signal that would end the test).
        const bool full = QString(QTest::currentDataTag()) == "disk full";
        // The current limit is read first, so it can be put back exactly after the conversion.
        rlimit unlimited{};
        getrlimit(RLIMIT_FSIZE, &unlimited);
        if (full) {
            // SIGXFSZ is ignored so that an oversized write fails with EFBIG instead of ending the
            // process. It stays ignored afterwards, which is harmless once the limit is restored.
            signal(SIGXFSZ, SIG_IGN);
            rlimit small = unlimited;
            small.rlim_cur = 64 * 1024;
            setrlimit(RLIMIT_FSIZE, &small);
        }
        const auto end = engine_.convert(EngineKit::vector(folder_.path(source), out, options));
        // The limit covers the conversion only and is lifted before the checks, so the probes and
        // later tests can write normally.
        if (full)
            setrlimit(RLIMIT_FSIZE, &unlimited);
        QVERIFY(end);
        QCOMPARE(end->outcome, uintptr_t(ORVO_CLIP_FAILED));
        QVERIFY2(end->reason.contains(words, Qt::CaseInsensitive), qPrintable(end->reason));
        // A failed clip never reports its destination ready, and the folder must be left empty: no
        // output and no leftover files.
        QVERIFY(!end->destinationReady);
        QVERIFY(!QFile::exists(out));
        QCOMPARE(filesIn(work), QStringList());
    }

    void existingFileIsNeverReplaced_data() {
        QTest::addColumn<bool>("whileConverting");
        QTest::newRow("taken before the start") << false;
        QTest::newRow("taken while the clip converts") << true;
    }
    // The file is taken either before the start or after the engine's first status line. In both
    // cases the engine must fail without touching it.
    void existingFileIsNeverReplaced() {
        QFETCH(bool, whileConverting);
        const QString work = folder_.newFolder();
        const QString out = work + "/taken.mp4";
        QFile taken(out);
        if (whileConverting) {
            // A long job; its first status line shows it is past its start.
            QVERIFY(engine_.start(EngineKit::vector(folder_.path("long.mp4"), out,
                                                    {{"-s", "640x480"}, {"-r", "59.94"}})) == 0);
            QTRY_VERIFY_WITH_TIMEOUT(!engine_.statusLines().isEmpty(), 20000);
            // Below 100% confirms the job is still running when the file is taken.
            QVERIFY(engine_.percents().first() < 100);
        }
        // NewOnly fails if the file exists, so success here also shows that the engine had not yet
        // created its destination by its first status line.
        QVERIFY(taken.open(QIODevice::NewOnly));
        taken.write("someone else's file");
        taken.close();
        const auto end = whileConverting
                             ? engine_.waitForEnd()
                             : engine_.convert(EngineKit::vector(folder_.path("silent.mp4"), out));
        QVERIFY(end);
        QCOMPARE(end->outcome, uintptr_t(ORVO_CLIP_FAILED));
        QVERIFY2(end->reason.contains("exists"), qPrintable(end->reason));
        QVERIFY(taken.open(QIODevice::ReadOnly));
        QCOMPARE(taken.readAll(), QByteArray("someone else's file"));
        // After the failure only the taken file remains, with its own content intact.
        QCOMPARE(filesIn(work), QStringList{"taken.mp4"});
    }
};

QTEST_GUILESS_MAIN(TestEngineConvert)
#include "tst_engineconvert.moc"
