// The engine's probe and thumbnail entries, called as the program calls
// them, on media made by the ffmpeg program.
#include "enginekit.h"
#include "platform/jpegdecoder.h"
#include "support/testmedia.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <cstring>

using namespace orvo::test;

namespace {

// ("320x240", 25, 3.5) gives "testsrc2=size=320x240:rate=25:duration=3.5".
QString lavfiPicture(const QString &size, int rate, double seconds) {
    return QString("testsrc2=size=%1:rate=%2:duration=%3").arg(size).arg(rate).arg(seconds);
}

// One channel is laid out mono and any other count stereo. (44100, 1, 3.5) asks for a 3.5 s mono
// tone at 44100 Hz.
QString lavfiTone(int rate, int channels, double seconds) {
    return QString("sine=frequency=440:sample_rate=%1:duration=%2,aformat=channel_layouts=%3")
        .arg(rate)
        .arg(seconds)
        .arg(channels == 1 ? "mono" : "stereo");
}

// Luma spread of an image: near 0 for a black or flat picture.
double spread(const QImage &image) {
    // Standard deviation of qGray over every pixel, taken from the sums of luma and luma squared.
    double sum = 0, squares = 0;
    const int pixels = image.width() * image.height();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const double luma = qGray(image.pixel(x, y));
            sum += luma;
            squares += luma * luma;
        }
    const double mean = sum / pixels;
    // max keeps rounding from giving sqrt a small negative. Half the pixels at 0 and half at 200
    // give a mean of 100, a mean square of 20000, and a spread of 100.
    return std::sqrt(std::max(0.0, squares / pixels - mean * mean));
}

} // namespace

class TestEngineProbe : public QObject {
    Q_OBJECT
    QTemporaryDir folder_;
    // Loads the engine library and its entries once for all the slots.
    EngineKit engine_;

    QString path(const QString &name) const { return folder_.filePath(name); }

    // A failed make names the file that could not be made.
    void make(const QString &name, const QStringList &args) {
        QVERIFY2(!makeMedia(path(name), args).isEmpty(), qPrintable(name));
    }

private slots:
    // One short clip for each container and codec pair the probe should read, then files that are
    // no media at all.
    void initTestCase() {
        QVERIFY2(engine_.loaded(), "libEncoder.so with its eight entries");
        const QStringList lavfi{"-f", "lavfi", "-i"};
        make("mpeg4.avi", QStringList(lavfi) << lavfiPicture("320x240", 25, 3.5) << lavfi
                                             << lavfiTone(44100, 1, 3.5) << "-c:v"
                                             << "mpeg4"
                                             << "-c:a"
                                             << "libmp3lame");
        make("h264.mp4", QStringList(lavfi) << lavfiPicture("640x360", 30, 3.5) << lavfi
                                            << lavfiTone(48000, 2, 3.5) << "-c:v"
                                            << "libx264"
                                            << "-preset"
                                            << "ultrafast"
                                            << "-pix_fmt"
                                            << "yuv420p"
                                            << "-c:a"
                                            << "aac");
        make("clip.mov", QStringList(lavfi) << lavfiPicture("320x240", 25, 3.5) << lavfi
                                            << lavfiTone(22050, 2, 3.5) << "-c:v"
                                            << "mjpeg"
                                            << "-c:a"
                                            << "pcm_s16le");
        make("clip.3gp", QStringList(lavfi) << lavfiPicture("176x144", 15, 3.5) << lavfi
                                            << lavfiTone(8000, 1, 3.5) << "-c:v"
                                            << "h263"
                                            << "-c:a"
                                            << "aac");
        make("clip.wmv", QStringList(lavfi) << lavfiPicture("320x240", 25, 3.5) << lavfi
                                            << lavfiTone(44100, 2, 3.5) << "-c:v"
                                            << "wmv2"
                                            << "-c:a"
                                            << "wmav2");
        make("sound.m4a", QStringList(lavfi) << lavfiTone(44100, 2, 3.5) << "-c:a"
                                             << "aac");
        make("black.mp4", QStringList(lavfi) << "color=black:size=320x240:rate=25:duration=8"
                                             << "-c:v"
                                             << "libx264"
                                             << "-pix_fmt"
                                             << "yuv420p");
        // Seven seconds of black followed by five seconds of test picture, joined into one 12 s
        // clip.
        make("dark-start.mp4", QStringList(lavfi)
                                   << "color=black:size=320x240:rate=25:duration=7[a];" +
                                          lavfiPicture("320x240", 25, 5) + "[b];[a][b]concat"
                                   << "-c:v"
                                   << "libx264"
                                   << "-pix_fmt"
                                   << "yuv420p");
        make("short.mp4", QStringList(lavfi) << lavfiPicture("320x240", 25, 1) << "-c:v"
                                             << "libx264"
                                             << "-pix_fmt"
                                             << "yuv420p");
        // A text file, a zero-byte file and a block of noise must all fail the probe.
        QFile text(path("notes.txt"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("Clips to convert on Friday:\n1. holiday\n2. birthday\n");
        text.close();
        QFile empty(path("empty.avi"));
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        QFile junk(path("junk.avi"));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        QByteArray noise(64 * 1024, 0);
        for (int i = 0; i < noise.size(); ++i)
            noise[i] = static_cast<char>((i * 7919 + i / 13) & 0xff);
        junk.write(noise);
        junk.close();
    }

    void exportsExactlyTheEightEntries() {
        QByteArray out;
        // nm lists only the library's defined dynamic symbols, one name per line.
        QCOMPARE(runProgram("nm",
                            {"-D", "--defined-only", "--format=just-symbols",
                             ORVO_PROGRAM_DIR "/libEncoder.so"},
                            &out),
                 0);
        QStringList names = QString::fromLatin1(out).split('\n', Qt::SkipEmptyParts);
        // Sorted, so nm's order does not matter. Any extra or missing export fails the compare.
        names.sort();
        QCOMPARE(names, QStringList({"MyDll_Init", "MyDll_UnInit", "Mydll_GetFileinfo",
                                     "Mydll_GetPicure", "Mydll_Stop", "SetGetInfoCallBackFun",
                                     "SetGetPercentCallBackFun", "_X"}));
    }

    // fps1000 is the frame rate times 1000, so 25 fps reads 25000. Duration is whole seconds, so a
    // 3.5 s clip reads 3. Files that fail give -1, "unknown" and zeros.
    void recordFields_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("video");
        QTest::addColumn<QString>("audio");
        QTest::addColumn<int>("duration");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("fps1000");
        QTest::addColumn<int>("sampleRate");
        QTest::addColumn<int>("channels");
        QTest::newRow("MPEG-4 AVI") << "mpeg4.avi" << 0 << "mpeg4"
                                    << "mp3" << 3 << 320 << 240 << 25000 << 44100 << 1;
        QTest::newRow("H.264 MP4") << "h264.mp4" << 0 << "h264"
                                   << "aac" << 3 << 640 << 360 << 30000 << 48000 << 2;
        QTest::newRow("MOV") << "clip.mov" << 0 << "mjpeg"
                             << "pcm_s16le" << 3 << 320 << 240 << 25000 << 22050 << 2;
        QTest::newRow("3GP") << "clip.3gp" << 0 << "h263"
                             << "aac" << 3 << 176 << 144 << 15000 << 8000 << 1;
        QTest::newRow("WMV") << "clip.wmv" << 0 << "wmv2"
                             << "wmav2" << 3 << 320 << 240 << 25000 << 44100 << 2;
        QTest::newRow("audio only") << "sound.m4a" << 0 << "unknown"
                                    << "aac" << 3 << 0 << 0 << 0 << 44100 << 2;
        QTest::newRow("text file") << "notes.txt" << -1 << "unknown"
                                   << "unknown" << 0 << 0 << 0 << 0 << 0 << 0;
        QTest::newRow("zero bytes") << "empty.avi" << -1 << "unknown"
                                    << "unknown" << 0 << 0 << 0 << 0 << 0 << 0;
        QTest::newRow("noise") << "junk.avi" << -1 << "unknown"
                               << "unknown" << 0 << 0 << 0 << 0 << 0 << 0;
        QTest::newRow("missing") << "missing.avi" << -1 << "unknown"
                                 << "unknown" << 0 << 0 << 0 << 0 << 0 << 0;
    }
    void recordFields() {
        QFETCH(QString, file);
        // A previous probe must never show through: start from a lively record.
        ClipInfo lively{};
        // A successful probe first, so anything it leaves behind would show in the next record.
        QVERIFY(engine_.entries.fileInfo(qPrintable(path("h264.mp4")), &lively) == 0);
        ClipInfo record;
        // Every byte is filled and the strings point to "stale", so a field the probe leaves unset
        // fails its compare.
        std::memset(&record, 0xab, sizeof record);
        record.path = record.video_format = record.audio_format = "stale";
        const QByteArray source = path(file).toUtf8();
        QTEST(engine_.entries.fileInfo(source.constData(), &record), "result");
        // The record names the given path even when the probe fails.
        QCOMPARE(QString(record.path), QString(source));
        QTEST(QString(record.video_format), "video");
        QTEST(QString(record.audio_format), "audio");
        QTEST(int(record.duration), "duration");
        QTEST(int(record.width), "width");
        QTEST(int(record.height), "height");
        // values[0] holds the frame rate, values[2] the sample rate and values[3] the channels.
        QTEST(int(record.values[0]), "fps1000");
        QTEST(int(record.values[2]), "sampleRate");
        QTEST(int(record.values[3]), "channels");
        QFETCH(int, result);
        // On failure every value must be zero. On success values[5] holds the whole file's bit
        // rate.
        if (result != 0) {
            for (int value : record.values)
                QCOMPARE(value, 0);
        } else {
            QVERIFY2(record.values[5] > 0, "whole file bit rate");
        }
    }

    // Rows marked lively must not yield a flat picture. Rows not written must leave no file.
    void thumbnails_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("written");
        QTest::addColumn<bool>("lively");
        QTest::newRow("moving picture") << "h264.mp4" << true << true;
        QTest::newRow("old codec") << "clip.wmv" << true << true;
        QTest::newRow("all black") << "black.mp4" << true << false;
        QTest::newRow("black for the first 7 s") << "dark-start.mp4" << true << true;
        QTest::newRow("one second") << "short.mp4" << true << true;
        QTest::newRow("audio only") << "sound.m4a" << false << false;
        QTest::newRow("text file") << "notes.txt" << false << false;
        QTest::newRow("missing") << "missing.avi" << false << false;
    }
    void thumbnails() {
        QFETCH(QString, file);
        QFETCH(bool, written);
        QFETCH(bool, lively);
        const QString picture = path("snap-" + file + ".pic");
        // Asks for an 80x60 picture written to the given path. A result of 0 means it was written.
        const int result = engine_.entries.picture(qPrintable(path(file)), 5, "80x60", qPrintable(picture));
        QCOMPARE(result == 0, written);
        // The file exists exactly when the call reports success.
        QCOMPARE(QFile::exists(picture), written);
        if (!written)
            return;
        QVERIFY2(QFileInfo(picture).size() >= 1024, "the program drops pictures under 1 KiB");
        // Decoded as JPEG, whatever the .pic ending says.
        const QImage image = orvo::DecodeJpegFile(picture);
        QCOMPARE(image.size(), QSize(80, 60));
        // A spread over 20 shows that dark-start.mp4's picture was taken after its black 7 s.
        if (lively)
            QVERIFY2(spread(image) > 20, "a black or flat frame was picked");
    }
};

QTEST_GUILESS_MAIN(TestEngineProbe)
#include "tst_engineprobe.moc"
