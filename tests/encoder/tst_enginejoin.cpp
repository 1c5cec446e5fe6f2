// Joined clips through the engine's entries: several clips, each with its
// range, into one output, judged by what the ffmpeg program decodes from
// it: its length is the sum of the ranges, its sound runs on across each
// seam without a gap or a click, clips of other sizes, rates and sound
// layouts are brought to the output's, and a clip that cannot be read
// fails the join under its name with nothing written.
#include "enginekit.h"
#include "support/testmedia.h"

#include <QColor>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <cstring>

using namespace orvo::test;

namespace {

constexpr int kLimitMs = 300000; // the machine may be loaded

// A second-long piece of one endless test picture and 440 Hz tone, from
// `from` seconds on: pieces that follow each other make one continuous tone.
QString tonePiece(const QString &path, int from, const QString &size = "320x240",
                  const QString &rate = "25", const QString &sound = "r=48000") {
    return makeMedia(path, {"-f",       "lavfi",
                            "-i",       "testsrc=size=" + size + ":rate=" + rate,
                            "-f",       "lavfi",
                            "-i",       "sine=f=440:" + sound,
                            "-ss",      QString::number(from),
                            "-t",       "1",
                            "-c:v",     "mpeg4",
                            "-q:v",     "5",
                            "-c:a",     "aac",
                            "-b:a",     "128k",
                            "-shortest"});
}

// A clip of solid colours, each for its seconds, with a tone.
QString colourClip(const QString &path, const QString &size,
                   const QList<QPair<QString, double>> &colours) {
    QStringList args;
    QString chain;
    for (int i = 0; i < colours.size(); ++i) {
        args << "-f"
             << "lavfi"
             << "-i"
             << "color=c=" + colours[i].first + ":s=" + size +
                    ":r=25:d=" + QString::number(colours[i].second);
        chain += "[" + QString::number(i) + ":v]";
    }
    double total = 0;
    for (const auto &colour : colours)
        total += colour.second;
    args << "-f"
         << "lavfi"
         << "-i"
         << "sine=f=440:r=48000:d=" + QString::number(total) << "-filter_complex"
         << chain + "concat=n=" + QString::number(colours.size()) + "[v]"
         << "-map"
         << "[v]"
         << "-map" << QString::number(colours.size()) + ":a"
         << "-c:v"
         << "mpeg4"
         << "-q:v"
         << "2"
         << "-c:a"
         << "aac";
    return makeMedia(path, args);
}

QString writeList(const QString &path, const QStringList &lines) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write((lines.join('\n') + '\n').toUtf8());
    return path;
}

QString line(const QString &clip, int startMs = 0, int lengthMs = 0) {
    return clip + '\t' + QString::number(startMs) + '\t' + QString::number(lengthMs);
}

// The sound as mono float samples at 48 kHz, as the ffmpeg program decodes it.
QVector<float> monoSound(const QString &file) {
    QByteArray out;
    runProgram("ffmpeg",
               {"-nostdin", "-v", "error", "-i", file, "-vn", "-ac", "1", "-ar", "48000", "-f",
                "f32le", "-"},
               &out);
    QVector<float> samples(out.size() / 4);
    std::memcpy(samples.data(), out.constData(), samples.size() * 4);
    return samples;
}

double rms(const QVector<float> &samples, qsizetype from, qsizetype count) {
    double sum = 0;
    for (qsizetype i = from; i < from + count; ++i)
        sum += double(samples[i]) * samples[i];
    return std::sqrt(sum / count);
}

// Empty when the sound around `at` seconds has no gap (every 5 ms window
// keeps to the tone's level) and, where click is set, no step larger than
// the tone itself makes; else what is wrong.
QString seamFault(const QVector<float> &sound, double at, bool click) {
    constexpr int kRate = 48000, kWindow = kRate / 200;
    const qsizetype seam = qsizetype(at * kRate);
    if (seam + kRate / 10 > sound.size() || seam < kRate / 5)
        return QString("no sound around %1 s").arg(at);
    const double level = rms(sound, seam - kRate / 5, kRate / 10); // before the seam
    double steepest = 0;                                           // of the tone away from the seam
    for (qsizetype i = seam - kRate / 5; i < seam - kRate / 10; ++i)
        steepest = std::max(steepest, double(std::abs(sound[i + 1] - sound[i])));
    for (qsizetype from = seam - kRate / 20; from < seam + kRate / 20; from += kWindow) {
        const double window = rms(sound, from, kWindow);
        if (window < 0.6 * level || window > 1.4 * level)
            return QString("a 5 ms window at %1 s has RMS %2, the tone %3")
                .arg(double(from) / kRate)
                .arg(window)
                .arg(level);
        for (qsizetype i = from; click && i < from + kWindow; ++i)
            if (std::abs(sound[i + 1] - sound[i]) > 3 * steepest + 0.005)
                return QString("a step of %1 at %2 s, the tone's steepest %3")
                    .arg(std::abs(sound[i + 1] - sound[i]))
                    .arg(double(i) / kRate)
                    .arg(steepest);
    }
    return {};
}

// The frame at `at` seconds as RGB.
QByteArray rgbFrame(const QString &file, double at) {
    QByteArray out;
    runProgram("ffmpeg",
               {"-nostdin", "-v", "error", "-ss", QString::number(at), "-i", file, "-frames:v", "1",
                "-f", "rawvideo", "-pix_fmt", "rgb24", "-"},
               &out);
    return out;
}

// How many pixels of the frame's middle row are of roughly that colour.
int runOf(const QByteArray &rgb, int width, int height, QColor colour) {
    if (rgb.size() < width * height * 3)
        return -1;
    int count = 0;
    const auto *row = reinterpret_cast<const uint8_t *>(rgb.constData()) + (height / 2) * width * 3;
    for (int x = 0; x < width; ++x)
        if (std::abs(row[3 * x] - colour.red()) < 50 &&
            std::abs(row[3 * x + 1] - colour.green()) < 50 &&
            std::abs(row[3 * x + 2] - colour.blue()) < 50)
            ++count;
    return count;
}

} // namespace

class TestEngineJoin : public QObject {
    Q_OBJECT

    EngineKit engine_;
    QTemporaryDir dir_;

    QString path(const QString &name) const { return dir_.filePath(name); }

    // Joins the list into out with the psp vector changed by change.
    std::optional<ClipEnd> join(const QString &list, const QString &out,
                                const QMap<QString, QString> &change = {}) {
        return engine_.convert(
            EngineKit::joined(EngineKit::vector(path("unused.mp4"), out, change), list), kLimitMs);
    }

private slots:
    void initTestCase() {
        QVERIFY(engine_.loaded());
        QVERIFY(dir_.isValid());
    }

    // Three pieces of one tone: the joined sound is that tone, with no gap
    // and no click at either seam, and lasts the three seconds.
    void seamsOfOneTone() {
        QStringList lines;
        for (int i = 0; i < 3; ++i)
            lines << line(tonePiece(path(QString("piece%1.mp4").arg(i)), i));
        const QString out = path("tone.mp4");
        const auto end = join(writeList(path("tone.txt"), lines), out,
                              {{"-r", "25"}, {"-ar", "48000"}, {"-ab", "128"}});
        QVERIFY(end);
        QCOMPARE(end->outcome, uintptr_t(0));
        QVERIFY2(std::abs(seconds(probeStream(out, "video")) - 3.0) <= 3 * 0.04,
                 qPrintable(QString::number(seconds(probeStream(out, "video")))));
        QVERIFY(std::abs(decodedPictures(out) - 75) <= 3);
        const QVector<float> sound = monoSound(out);
        QVERIFY(std::abs(sound.size() / 48000.0 - 3.0) <= 3 * 0.04);
        for (double seam : {1.0, 2.0}) {
            const QString fault = seamFault(sound, seam, true);
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
        }
        // The seam check finds a gap: a silent 10 ms where the tone runs on.
        QVector<float> gap = sound;
        std::fill(gap.begin() + 48000, gap.begin() + 48480, 0.0f);
        QVERIFY(!seamFault(gap, 1.0, true).isEmpty());
    }

    // Clips of other sizes, rates and sound layouts come out at the
    // output's, the picture count the sum of the parts', the sound at one
    // rate and layout with no gap at the seam.
    void otherShapes_data() {
        QTest::addColumn<QStringList>("first"); // size, rate, sound
        QTest::addColumn<QStringList>("second");
        QTest::addColumn<QString>("rate"); // the output's; empty: the first clip's
        QTest::addColumn<int>("pictures");
        QTest::newRow("portrait after landscape")
            << QStringList{"320x240", "25", "r=48000"} << QStringList{"180x320", "25", "r=48000"}
            << "25" << 50;
        QTest::newRow("24 and 60 fps to 30")
            << QStringList{"320x240", "24", "r=48000"} << QStringList{"320x240", "60", "r=48000"}
            << "30" << 60;
        QTest::newRow("60 after 24 at the first's rate")
            << QStringList{"320x240", "24", "r=48000"} << QStringList{"320x240", "60", "r=48000"}
            << "" << 48;
        QTest::newRow("mono 22.05 kHz then stereo 48 kHz")
            << QStringList{"320x240", "25", "r=22050"}
            << QStringList{"320x240", "25", "r=48000,aformat=channel_layouts=stereo"} << "25" << 50;
    }
    void otherShapes() {
        QFETCH(QStringList, first);
        QFETCH(QStringList, second);
        QFETCH(QString, rate);
        QFETCH(int, pictures);
        const QString tag = QTest::currentDataTag();
        const QString a = tonePiece(path(tag + " a.mp4"), 0, first[0], first[1], first[2]);
        const QString b = tonePiece(path(tag + " b.mp4"), 1, second[0], second[1], second[2]);
        QVERIFY(!a.isEmpty() && !b.isEmpty());
        const QString out = path(tag + ".mp4");
        const auto end = join(writeList(path(tag + ".txt"), {line(a), line(b)}), out,
                              {{"-r", rate}, {"-ar", "48000"}, {"-ac", "2"}});
        QVERIFY(end);
        QVERIFY2(end->outcome == 0, qPrintable(end->reason));
        const QJsonObject video = probeStream(out, "video");
        QCOMPARE(video["width"].toInt(), 320);
        QCOMPARE(video["height"].toInt(), 240);
        QVERIFY2(std::abs(decodedPictures(out) - pictures) <= 2,
                 qPrintable(QString::number(decodedPictures(out))));
        const QJsonObject sound = probeStream(out, "audio");
        QCOMPARE(sound["sample_rate"].toString(), QString("48000"));
        QCOMPARE(sound["channels"].toInt(), 2);
        const QVector<float> samples = monoSound(out);
        QVERIFY(std::abs(samples.size() / 48000.0 - 2.0) <= 2 * 0.042);
        const QString fault = seamFault(samples, 1.0, false);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QCOMPARE(decodingErrors(out), QString());
    }

    // A silent clip leaves the other one's sound in, first or last: the
    // sound lasts as long as the pictures, silent for the silent clip's
    // second and the tone for the other's.
    void silentClip_data() {
        QTest::addColumn<bool>("silentFirst");
        QTest::newRow("first") << true;
        QTest::newRow("last") << false;
    }
    void silentClip() {
        QFETCH(bool, silentFirst);
        const QString silent =
            makeMedia(path("silent.mp4"), {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25",
                                           "-t", "1", "-c:v", "mpeg4", "-an"});
        const QString tone = tonePiece(path("beside silence.mp4"), 0);
        const QString out = path(QString("silent %1.mp4").arg(QTest::currentDataTag()));
        const QStringList lines = silentFirst ? QStringList{line(silent), line(tone)}
                                              : QStringList{line(tone), line(silent)};
        const auto end =
            join(writeList(path("silent.txt"), lines), out, {{"-r", "25"}, {"-ar", "48000"}});
        QVERIFY(end);
        QVERIFY2(end->outcome == 0, qPrintable(end->reason));
        const QVector<float> sound = monoSound(out);
        QVERIFY2(std::abs(sound.size() / 48000.0 - 2.0) <= 2 * 0.04,
                 qPrintable(QString::number(sound.size())));
        const qsizetype quiet = silentFirst ? 4800 : 52800, loud = silentFirst ? 52800 : 4800;
        QVERIFY(rms(sound, quiet, 38400) < 0.001);
        QVERIFY(std::abs(rms(sound, loud, 38400) - 0.125 / std::sqrt(2)) < 0.02);
    }

    // A portrait clip after a landscape one keeps its shape inside the
    // landscape frame: a red picture shown 180 wide and 320 high, stored so
    // or sideways with a turn to make it upright, shows as a red column 135
    // wide between black pads, not squashed across the frame.
    void portraitKeepsItsShape_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("turned");
        QTest::newRow("upright") << "180x320" << false;
        QTest::newRow("sideways") << "320x180" << true;
    }
    void portraitKeepsItsShape() {
        QFETCH(QString, stored);
        QFETCH(bool, turned);
        const QString wide = colourClip(path("wide.mp4"), "320x240", {{"blue", 1}});
        const QString tall = colourClip(path("tall " + stored + ".mp4"), stored, {{"red", 1}});
        QVERIFY(!turned || turnQuarter(tall));
        const QString out = path("shapes " + stored + ".mp4");
        const auto end =
            join(writeList(path("shapes.txt"), {line(wide), line(tall)}), out, {{"-r", "25"}});
        QVERIFY(end);
        QVERIFY2(end->outcome == 0, qPrintable(end->reason));
        QCOMPARE(runOf(rgbFrame(out, 0.5), 320, 240, Qt::blue), 320);
        const QByteArray portrait = rgbFrame(out, 1.5);
        const int red = runOf(portrait, 320, 240, Qt::red);
        QVERIFY2(std::abs(red - 135) <= 4, qPrintable(QString::number(red)));
        QVERIFY(runOf(portrait, 320, 240, Qt::black) >= 320 - 135 - 8);
    }

    // Each clip keeps to its range: 1.0-2.5 s of the first, the first
    // second of the second, the third from 2.5 s to its end.
    void ranges() {
        const QString first = colourClip(path("r1.mp4"), "320x240", {{"red", 1}, {"blue", 3}});
        const QString second = colourClip(path("r2.mp4"), "320x240", {{"white", 1}, {"red", 1}});
        const QString third =
            colourClip(path("r3.mp4"), "320x240", {{"red", 2.5}, {"yellow", 1.5}});
        const QString out = path("ranges.mp4");
        const auto end =
            join(writeList(path("ranges.txt"),
                           {line(first, 1000, 1500), line(second, 0, 1000), line(third, 2500, 0)}),
                 out, {{"-r", "25"}, {"-ar", "48000"}});
        QVERIFY(end);
        QVERIFY2(end->outcome == 0, qPrintable(end->reason));
        QVERIFY2(std::abs(seconds(probeStream(out, "video")) - 4.0) <= 3 * 0.04,
                 qPrintable(QString::number(seconds(probeStream(out, "video")))));
        const QList<QPair<double, QColor>> shown = {{0.05, Qt::blue},   {1.45, Qt::blue},
                                                    {1.55, Qt::white},  {2.45, Qt::white},
                                                    {2.55, Qt::yellow}, {3.9, Qt::yellow}};
        for (const auto &[at, colour] : shown)
            QVERIFY2(runOf(rgbFrame(out, at), 320, 240, colour) == 320,
                     qPrintable(QString("at %1 s not %2").arg(at).arg(colour.name())));
        const QVector<float> sound = monoSound(out);
        for (double seam : {1.5, 2.5}) {
            const QString fault = seamFault(sound, seam, false);
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
        }
    }

    // A part that cannot be opened fails the join under its name, and the
    // output's folder stays empty; so does a list that is not one.
    void failures_data() {
        QTest::addColumn<QString>("second"); // the list's second line
        QTest::addColumn<QString>("reason"); // a part of the reason
        QTest::newRow("missing part") << line(path("gone.mp4")) << "gone.mp4";
        QTest::newRow("no picture") << line(path("list.txt")) << "list.txt";
        QTest::newRow("bad line") << "piece.mp4 0 0"
                                  << "Line 2";
    }
    void failures() {
        QFETCH(QString, second);
        QFETCH(QString, reason);
        const QString clip = tonePiece(path("fine.mp4"), 0);
        const QString list = writeList(path("list.txt"), {line(clip), second});
        QTemporaryDir folder;
        const auto end = join(list, folder.filePath("joined.mp4"));
        QVERIFY(end);
        QCOMPARE(end->outcome, uintptr_t(2));
        QVERIFY2(end->reason.contains(reason), qPrintable(end->reason));
        QCOMPARE(filesIn(folder.path()), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestEngineJoin)
#include "tst_enginejoin.moc"
