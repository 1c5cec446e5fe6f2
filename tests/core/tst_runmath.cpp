// The arithmetic of a conversion run: destination names, sample rates,
// padding, percentages and the elapsed time of status lines.
#include "core/runmath.h"
#include "status.h" // the engine's own status line

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace orvo;

// A QtTest case with no GUI: each private slot runs as a test, and a slot ending in _data fills
// the rows that the slot of the same name without that suffix reads with QFETCH.
class RunMath : public QObject {
    Q_OBJECT

    static bool touch(const QString &path) {
        // Opening for writing creates the file, so a name becomes taken. The boolean lets the
        // caller's QVERIFY fail the test when the file cannot be made.
        QFile file(path);
        return file.open(QIODevice::WriteOnly);
    }

private slots:
    // The destination must be written before the next choice, because ChooseDestination only sees
    // names that exist on disk. Without touch() all three runs would get a.3gp. The rows show the
    // counter goes between the stem and the extension and starts at 1.
    void destinationNumbersTakenNames() {
        // a.avi converted three times into one folder, each output written
        // before the next name is chosen.
        QTemporaryDir dir;
        const QString folder = dir.path() + "/";
        QStringList names;
        for (int run = 0; run < 3; ++run) {
            const QString destination = ChooseDestination(folder, "/clips/a.avi", ".3gp");
            // The folder ends in "/", so cutting its length leaves the bare file name, whatever
            // the temporary path was.
            names << destination.mid(folder.size());
            QVERIFY(touch(destination));
        }
        QCOMPARE(names, (QStringList{"a.3gp", "a1.3gp", "a2.3gp"}));
    }

    // The stem is the source's file name with only its last dot suffix dropped. "my.clip.avi"
    // keeps "my.clip", and a dot in a folder name such as "in.dir" is not taken as an extension.
    void destinationStem_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("destination");
        QTest::newRow("plain") << "/in/clip.avi"
                               << "/out/clip.MP4";
        QTest::newRow("dots in the name") << "/in/my.clip.avi"
                                          << "/out/my.clip.MP4";
        QTest::newRow("no dot") << "/in/noext"
                                << "/out/noext.MP4";
        QTest::newRow("dot only in a folder") << "/in.dir/noext"
                                              << "/out/noext.MP4";
        QTest::newRow("no folder") << "bare.mov"
                                   << "/out/bare.MP4";
    }
    void destinationStem() {
        QFETCH(QString, source);
        QFETCH(QString, destination);
        // Every row expects the name without a counter, so none of these /out/ paths may exist
        // where the test runs.
        QCOMPARE(ChooseDestination("/out/", source, ".MP4"), destination);
    }

    // v.MP4 is a directory and v1.MP4 a symbolic link whose target was never made. A check that
    // follows links would find nothing behind v1.MP4 and reuse the name, so the expected v3.MP4
    // shows the name itself is checked.
    void destinationNeverReusesAnExistingName() {
        // A folder and a dangling link hold names as much as a file does.
        QTemporaryDir dir;
        const QString folder = dir.path() + "/";
        QVERIFY(QDir().mkdir(folder + "v.MP4"));
        QVERIFY(QFile::link(folder + "gone", folder + "v1.MP4"));
        QVERIFY(touch(folder + "v2.MP4"));
        QCOMPARE(ChooseDestination(folder, "/x/v.avi", ".MP4"), folder + "v3.MP4");
        // The source itself, when it lies in the output folder.
        QVERIFY(touch(folder + "w.MP4"));
        // Here the taken name is the source file itself, so the source would be overwritten if
        // w.MP4 were chosen.
        QCOMPARE(ChooseDestination(folder, folder + "w.MP4", ".MP4"), folder + "w1.MP4");
    }

    // The kilohertz text becomes hertz text, for example "22.05" gives "22050". A fraction of a
    // hertz is kept as "0.5", not rounded, and empty or non-numeric text gives "0".
    void sampleRate_data() {
        QTest::addColumn<QString>("kHz");
        QTest::addColumn<QString>("Hz");
        QTest::newRow("8") << "8"
                           << "8000";
        QTest::newRow("22.05") << "22.05"
                               << "22050";
        QTest::newRow("48") << "48"
                            << "48000";
        QTest::newRow("44.1") << "44.1"
                              << "44100";
        QTest::newRow("11.025") << "11.025"
                                << "11025";
        QTest::newRow("fraction of a hertz") << "0.0005"
                                             << "0.5";
        QTest::newRow("empty") << ""
                               << "0";
        QTest::newRow("not a number") << "abc"
                                      << "0";
    }
    void sampleRate() {
        QFETCH(QString, kHz);
        QFETCH(QString, Hz);
        QCOMPARE(SampleRateText(kHz), Hz);
    }

    // LeadingDecimal reads the longest decimal prefix and ignores the rest: "1.2.3" stops at the
    // second point and gives 1.2. An exponent counts only when digits follow it, so "1e" gives 1
    // and "2e+" gives 2. A leading blank, inf, nan, a hex prefix or an empty text gives 0, and a
    // comma ends the number as any other character does.
    void leadingDecimal_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("plain") << "10.00" << 10.0;
        QTest::newRow("trailing text") << "12.34abc" << 12.34;
        QTest::newRow("second point ends it") << "1.2.3" << 1.2;
        QTest::newRow("leading point") << ".5" << 0.5;
        QTest::newRow("trailing point") << "7." << 7.0;
        QTest::newRow("signs") << "-3.5" << -3.5;
        QTest::newRow("plus") << "+7" << 7.0;
        QTest::newRow("exponent") << "1e2x" << 100.0;
        QTest::newRow("bare exponent letter") << "1e" << 1.0;
        QTest::newRow("exponent without digits") << "2e+" << 2.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("sign only") << "-" << 0.0;
        QTest::newRow("point only") << "." << 0.0;
        QTest::newRow("comma is no point") << "12,5" << 12.0;
        QTest::newRow("leading blank") << " 3" << 0.0;
        QTest::newRow("inf is no number") << "inf" << 0.0;
        QTest::newRow("nan is no number") << "nan" << 0.0;
        QTest::newRow("hex is no number") << "0x10" << 0.0;
    }
    void leadingDecimal() {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(LeadingDecimal(text), value);
    }

    // In "wider", 1280/720 ≈ 1.778 and trunc(320 / 1.778) = 180, so (240 - 180) / 2 = 30. In
    // "wider, odd lowered", 176 / 1.8 ≈ 97.8 gives 97 and (144 - 97) / 2 = 23, and the expected 22
    // shows an odd pad is lowered to even. A zero or negative size on either side gives no
    // padding.
    void padding_data() {
        QTest::addColumn<QSize>("clip");
        QTest::addColumn<QSize>("target");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("left");
        // (240 - trunc(320 / 1.3333334f)) / 2 = (240 - 239) / 2 = 0
        QTest::newRow("equal aspects") << QSize(640, 480) << QSize(320, 240) << 0 << 0;
        QTest::newRow("wider") << QSize(1280, 720) << QSize(320, 240) << 30 << 0;
        QTest::newRow("wider, odd lowered") << QSize(720, 400) << QSize(176, 144) << 22 << 0;
        QTest::newRow("narrower, odd lowered") << QSize(400, 720) << QSize(320, 240) << 0 << 92;
        QTest::newRow("narrower, even") << QSize(480, 640) << QSize(320, 240) << 0 << 70;
        QTest::newRow("clip width 0") << QSize(0, 480) << QSize(320, 240) << 0 << 0;
        QTest::newRow("clip height 0") << QSize(640, 0) << QSize(320, 240) << 0 << 0;
        QTest::newRow("target height 0") << QSize(640, 480) << QSize(320, 0) << 0 << 0;
        QTest::newRow("target width 0") << QSize(640, 480) << QSize(0, 240) << 0 << 0;
        QTest::newRow("negative clip size") << QSize(-640, 480) << QSize(320, 240) << 0 << 0;
    }
    void padding() {
        QFETCH(QSize, clip);
        QFETCH(QSize, target);
        QFETCH(int, top);
        QFETCH(int, left);
        const Padding padding =
            KeepRatioPadding(clip.width(), clip.height(), target.width(), target.height());
        // Both ends of an axis get the same amount, so the picture stays centred.
        QCOMPARE(padding, (Padding{top, top, left, left}));
    }

    // The clip percent is clamped to 0..100. The total is (index * 100 + clip) / count, capped at
    // 100, and is 0 when count is 0. Each bar offset is barWidth * percent / 100 - 280, for
    // example 300 * 100 / 100 - 280 = 20. In "index past count", (400 + 50) / 3 = 150 is capped to
    // 100.
    void progress_data() {
        QTest::addColumn<int>("percent");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("barWidth");
        QTest::addColumn<int>("clip");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("clipLeft");
        QTest::addColumn<int>("totalLeft");
        // (200 + 50) / 4 = 62; 280 * 62 / 100 - 280 = -107
        QTest::newRow("4 clips, index 2, 50 %") << 50 << 2 << 4 << 280 << 50 << 62 << -140 << -107;
        QTest::newRow("3 clips, index 0, 100 %") << 100 << 0 << 3 << 280 << 100 << 33 << 0 << -188;
        QTest::newRow("last of 3 at 100 %") << 100 << 2 << 3 << 280 << 100 << 100 << 0 << 0;
        QTest::newRow("below 0") << -5 << 0 << 1 << 280 << 0 << 0 << -280 << -280;
        QTest::newRow("above 100") << 130 << 0 << 1 << 280 << 100 << 100 << 0 << 0;
        QTest::newRow("300 px at 100 %") << 100 << 0 << 1 << 300 << 100 << 100 << 20 << 20;
        QTest::newRow("300 px at 0 %") << 0 << 0 << 1 << 300 << 0 << 0 << -280 << -280;
        QTest::newRow("no clips") << 70 << 0 << 0 << 280 << 70 << 0 << -84 << -280;
        // The index grew past the count taken at the start.
        QTest::newRow("index past count") << 50 << 4 << 3 << 280 << 50 << 100 << -140 << 0;
    }
    void progress() {
        QFETCH(int, percent);
        QFETCH(int, index);
        QFETCH(int, count);
        QFETCH(int, barWidth);
        QFETCH(int, clip);
        QFETCH(int, total);
        QFETCH(int, clipLeft);
        QFETCH(int, totalLeft);
        // The same width serves both bars.
        const ProgressFigures f = ComputeProgress(percent, index, count, barWidth, barWidth);
        QCOMPARE(f.clipPercent, clip);
        QCOMPARE(f.totalPercent, total);
        QCOMPARE(f.clipBarLeft, clipLeft);
        QCOMPARE(f.totalBarLeft, totalLeft);
    }

    // In the first row, 10 s of a 40 s clip gives 25 percent, and current is start + trunc(time) =
    // 30 + 10 = 40. At 40.5 s the reading is still taken, as 101 percent, but a time a full second
    // past the length is refused. A line missing time= or bitrate=, or with bitrate= first, is
    // still accepted with 0 percent and current left at start. A length of 0 also gives 0 percent,
    // without dividing. Tabs and carriage returns around the value are dropped before it is read.
    void statusLine_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("percent");
        QTest::addColumn<int>("current");
        QTest::newRow("spaces around the time")
            << "frame= 250 time= 10.00  bitrate= 300.0kbits/s" << 30 << 40 << true << 25 << 40;
        QTest::newRow("just past the end")
            << "time=40.50 bitrate=1" << 0 << 40 << true << 101 << 40;
        QTest::newRow("a second past the end")
            << "time=41.0 bitrate=1" << 0 << 40 << false << 0 << 0;
        QTest::newRow("no bitrate") << "frame= 9 time=12.00" << 30 << 40 << true << 0 << 30;
        QTest::newRow("no time") << "frame=  9 bitrate=1" << 30 << 40 << true << 0 << 30;
        QTest::newRow("neither") << "" << 5 << 10 << true << 0 << 5;
        QTest::newRow("bitrate first") << "bitrate=1 time=3.0" << 5 << 10 << true << 0 << 5;
        QTest::newRow("clip of length 0") << "time=0.5 bitrate=1" << 7 << 0 << true << 0 << 7;
        QTest::newRow("length 0 at its start") << "time=0 bitrate=1" << 7 << 0 << true << 0 << 7;
        QTest::newRow("not a number") << "time=abc bitrate=1" << 2 << 10 << true << 0 << 2;
        QTest::newRow("control characters trimmed")
            << "time=\t2.5\r bitrate=1" << 0 << 10 << true << 25 << 2;
    }
    void statusLine() {
        QFETCH(QString, line);
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(bool, accepted);
        QFETCH(int, percent);
        QFETCH(int, current);
        const StatusReading reading = ReadStatus(line, start, length);
        QCOMPARE(reading.accepted, accepted);
        // The percent and current of a refused reading are not checked.
        if (accepted) {
            QCOMPARE(reading.percent, percent);
            QCOMPARE(reading.currentSeconds, current);
        }
    }

    // The status line that the engine itself formats is fed to ReadStatus, so the reader and the
    // writer must agree on its layout. Within a 60 s clip starting at 100 s, 12.34 s gives
    // trunc(20.57) = 20 percent and 100 + 12 = 112 s, and 59.96 s gives 99, not 100.
    void enginesStatusLines_data() {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<int>("percent");
        QTest::addColumn<int>("current");
        // A clip from 100 s lasting 60 s.
        QTest::newRow("start") << 0.0 << 0 << 100;
        QTest::newRow("first frame") << 0.04 << 0 << 100;
        QTest::newRow("a fifth") << 12.34 << 20 << 112;
        QTest::newRow("last frame") << 59.96 << 99 << 159;
        QTest::newRow("end") << 60.0 << 100 << 160;
    }
    void enginesStatusLines() {
        QFETCH(double, seconds);
        QFETCH(int, percent);
        QFETCH(int, current);
        encoder::Status status;
        // Large counts widen the other fields of the line. 9 << 30 bytes does not fit in 32 bits,
        // so the reading must not depend on how wide these fields are.
        status.frames = 1234567;
        status.fps = 450;
        status.quality = 31;
        status.bytes = int64_t(9) << 30;
        status.seconds = seconds;
        const QString line = QString::fromStdString(encoder::statusLine(status));
        const StatusReading reading = ReadStatus(line, 100, 60);
        QVERIFY2(reading.accepted, qPrintable(line));
        QCOMPARE(reading.percent, percent);
        QCOMPARE(reading.currentSeconds, current);
    }
};

// QTEST_GUILESS_MAIN builds main() on a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(RunMath)
#include "tst_runmath.moc"
