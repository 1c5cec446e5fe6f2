// A phone's clip whose pictures come at varying times (variable frame
// rate): converted to a constant rate, its picture and sound stay together
// from the start to the end. The clip flashes white and beeps at once every
// ten seconds; its pictures last 40 ms for ten seconds, then 20 and 30 ms
// in turn for ten, so a converter that counted pictures at one rate would
// drift by seconds.
#include "enginekit.h"
#include "support/testmedia.h"

#include <QFile>
#include <QRegularExpression>
#include <QtTest>
#include <cmath>

using namespace orvo::test;

namespace {

constexpr int kMinutes = 10;
constexpr int kEvents = kMinutes * 6;

// Picture N's time: 650 pictures every 20 s, 250 of 40 ms, then 400 of 20
// and 30 ms in turn; each flash and beep starts on a picture's time.
const QString kTimes = "(20*floor(N/650)+if(lt(mod(N,650),250),0.04*mod(N,650),"
                       "10+0.05*floor((mod(N,650)-250)/2)+0.02*mod(mod(N,650)-250,2)))/TB";

// The times print:file= wrote for each onset: where the value crosses
// threshold upwards (flashes: the picture's mean level), or each value
// given (beeps: where a silence ends).
QList<double> onsets(const QString &file, const QString &key, double threshold) {
    QFile text(file);
    if (!text.open(QIODevice::ReadOnly))
        return {};
    QList<double> times;
    double at = 0;
    bool above = false;
    const QRegularExpression time("pts_time:([-0-9.e]+)");
    for (const QByteArray &line : text.readAll().split('\n')) {
        if (const auto match = time.match(QString::fromUtf8(line)); match.hasMatch()) {
            at = match.captured(1).toDouble();
        } else if (line.startsWith(key.toUtf8() + "=")) {
            const double value = line.mid(key.size() + 1).toDouble();
            if (threshold < 0)
                times << value;
            else if (value > threshold && !above)
                times << at;
            above = threshold >= 0 && value > threshold;
        }
    }
    return times;
}

} // namespace

class TestEngineSync : public QObject {
    Q_OBJECT
    ScratchFolder folder_;
    EngineKit engine_;

private slots:
    void initTestCase() { QVERIFY2(engine_.loaded(), "libEncoder.so with its eight entries"); }

    void variableRateClipStaysInSync() {
        const QString seconds = QString::number(kMinutes * 60);
        const QString source = makeMedia(
            folder_.path("phone.mp4"),
            {"-f",
             "lavfi",
             "-i",
             "color=c=black:s=320x240:r=40:d=" + QString::number(kMinutes * 75) +
                 ",settb=1/1000,setpts='" + kTimes +
                 "',drawbox=c=white:t=fill:enable='lt(mod(t,10),0.1)'",
             "-f",
             "lavfi",
             "-i",
             "sine=frequency=1000:sample_rate=48000:samples_per_frame=480:duration=" + seconds +
                 ",volume=0:enable='gte(mod(t,10),0.1)'",
             "-t",
             seconds,
             "-fps_mode",
             "vfr",
             "-enc_time_base",
             "1/1000",
             "-c:v",
             "libx264",
             "-preset",
             "ultrafast",
             "-g",
             "30",
             "-c:a",
             "aac",
             "-b:a",
             "96k"});
        QVERIFY(!source.isEmpty());
        // The source's own rate changes (the check that it does is the test's).
        QByteArray gaps;
        runProgram("ffprobe",
                   {"-v", "error", "-select_streams", "v:0", "-read_intervals", "%+20",
                    "-show_entries", "packet=duration_time", "-of", "csv=p=0", source},
                   &gaps);
        QVERIFY(gaps.contains("0.04") && gaps.contains("0.02") && gaps.contains("0.03"));

        const QString out = folder_.path("out.mp4");
        const auto end = engine_.convert(
            EngineKit::deviceVector(source, out, {{"-vcodec", "libx264"}, {"-f", "mp4"}},
                                    {"-crf", "30", "-preset", "faster", "-vprofile", "high",
                                     "-level", "auto", "-fit", "320x240", "-rmax", "30"}),
            600000);
        QVERIFY(end);
        QVERIFY2(end->outcome == ORVO_CLIP_DONE, qPrintable(end->reason));
        QCOMPARE(probeStream(out, "video").value("r_frame_rate").toString(), QString("30/1"));

        // Both found in one decode of the output, on the same clock.
        const QString flashes = folder_.path("flashes.txt"), beeps = folder_.path("beeps.txt");
        QCOMPARE(runProgram("ffmpeg",
                            {"-nostdin", "-v", "error", "-i", out, "-filter_complex",
                             "[0:v]scale=32:24,signalstats,metadata=print:key=lavfi.signalstats."
                             "YAVG:file=" +
                                 flashes +
                                 "[v];[0:a]silencedetect=n=-30dB:d=1,"
                                 "ametadata=print:key=lavfi.silence_end:file=" +
                                 beeps + "[a]",
                             "-map", "[v]", "-map", "[a]", "-f", "null", "-"}),
                 0);
        const QList<double> flashTimes = onsets(flashes, "lavfi.signalstats.YAVG", 128);
        const QList<double> beepTimes = onsets(beeps, "lavfi.silence_end", -1);
        // The first beep starts the sound: no silence ends there.
        QCOMPARE(flashTimes.size(), kEvents);
        QCOMPARE(beepTimes.size(), kEvents - 1);
        double worst = 0;
        for (int i = 1; i < kEvents; ++i) {
            QVERIFY2(std::abs(flashTimes[i] - 10 * i) < 0.05,
                     qPrintable(QString("flash %1 at %2 s").arg(i).arg(flashTimes[i])));
            worst = std::max(worst, std::abs(flashTimes[i] - beepTimes[i - 1]));
        }
        qInfo("picture and sound apart by up to %.1f ms", worst * 1000);
        QVERIFY2(worst <= 0.040, qPrintable(QString("apart by up to %1 s").arg(worst)));
    }
};

QTEST_GUILESS_MAIN(TestEngineSync)
#include "tst_enginesync.moc"
