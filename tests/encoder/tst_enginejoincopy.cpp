// Joins copied without encoding, through the engine's entry names: one
// H.264/AAC recording cut into parts by the ffmpeg program's segment muxer
// joins packet for packet (the pictures decode to the parts' own, in
// order), on one time line with no seam in the picture's or the sound's
// times; parts that differ, or a range that does not start on a key frame,
// are encoded as any join is. A dry run (-plan) of a join answers as the
// join is then made.
#include "enginekit.h"
#include "support/testmedia.h"

#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

using namespace orvo::test;

namespace {

constexpr int kLimitMs = 300000; // the machine may be loaded
constexpr double kFrame = 1.0 / 30;
constexpr double kSoundFrame = 1024.0 / 48000;

using Change = QMap<QString, QString>;
const Change kH264{{"-vcodec", "libx264"}, {"-acodec", "aac"}, {"-f", "mp4"}};
// The phone profile's options (the 1080p one), copying what fits.
const QStringList kPhone{"-crf",      "23",         "-vprofile", "high",  "-level",
                         "auto",      "-fit",       "1920x1080", "-rmax", "30",
                         "-movflags", "+faststart", "-copy",     "auto"};

struct Packet {
    double pts = 0, dts = 0, duration = 0;
};

// A stream's packets ("v:0", "a:0") in the file's order, as ffprobe reads them.
QList<Packet> packets(const QString &file, const QString &stream) {
    QByteArray out;
    runProgram("ffprobe",
               {"-v", "error", "-select_streams", stream, "-show_entries",
                "packet=pts_time,dts_time,duration_time", "-of", "csv=p=0", file},
               &out);
    QList<Packet> list;
    for (const QByteArray &line : out.split('\n')) {
        const QList<QByteArray> fields = line.trimmed().split(',');
        if (fields.size() >= 3)
            list.append({fields[0].toDouble(), fields[1].toDouble(), fields[2].toDouble()});
    }
    return list;
}

// The hashes of the pictures the ffmpeg program decodes from file, in
// order, from `from` seconds for `length` seconds (0: to the end).
QStringList pictureHashes(const QString &file, double from = 0, double length = 0) {
    QStringList args{"-nostdin", "-v", "error", "-i", file, "-map", "0:v:0"};
    if (from > 0 || length > 0)
        args << "-vf"
             << QString("trim=start=%1%2")
                    .arg(from)
                    .arg(length > 0 ? QString(":duration=%1").arg(length) : QString());
    QByteArray out;
    runProgram("ffmpeg",
               args << "-f"
                    << "framemd5"
                    << "-",
               &out);
    QStringList hashes;
    for (const QByteArray &line : out.split('\n'))
        if (!line.startsWith('#') && line.count(',') >= 5)
            hashes << QString(line.split(',').last().trimmed());
    return hashes;
}

// Empty when the packets' decoding times only go forward; else where not.
QString backwards(const QList<Packet> &list) {
    for (qsizetype i = 1; i < list.size(); ++i)
        if (list[i].dts <= list[i - 1].dts)
            return QString("packet %1 at %2 after %3").arg(i).arg(list[i].dts).arg(list[i - 1].dts);
    return {};
}

// Empty when every AAC packet but the last lasts its 1024 samples: MP4
// keeps no showing times for sound, only each packet's length up to the
// next one, so a gap at a seam lengthens a packet and an overlap shortens it.
QString soundSeam(const QList<Packet> &list) {
    for (qsizetype i = 0; i + 1 < list.size(); ++i)
        if (std::abs(list[i].duration - kSoundFrame) > 0.5 / 48000)
            return QString("packet %1 at %2 lasts %3 s")
                .arg(i)
                .arg(list[i].pts)
                .arg(list[i].duration);
    return {};
}

QString line(const QString &clip, int startMs = 0, int lengthMs = 0) {
    return clip + '\t' + QString::number(startMs) + '\t' + QString::number(lengthMs);
}

} // namespace

class TestEngineJoinCopy : public QObject {
    Q_OBJECT

    EngineKit engine_;
    QTemporaryDir dir_;
    QString whole_;

    QString path(const QString &name) const { return dir_.filePath(name); }

    // The recording split into two-second parts (with each part's times
    // from 0, or kept as they were in the whole).
    QStringList split(const QString &name, bool reset) {
        const QString pattern = path(name + "%d.mp4");
        QStringList args{"-i", whole_, "-c", "copy", "-f", "segment", "-segment_time", "2"};
        if (reset)
            args << "-reset_timestamps"
                 << "1";
        if (makeMedia(pattern, args).isEmpty())
            return {};
        QStringList parts;
        for (int i = 0; QFileInfo::exists(path(name + QString::number(i) + ".mp4")); ++i)
            parts << path(name + QString::number(i) + ".mp4");
        return parts;
    }

    // The join of the list's lines into out, on the phone's options unless
    // others are given.
    std::optional<ClipEnd> join(const QStringList &lines, const QString &out,
                                const QStringList &options = kPhone, const Change &change = kH264) {
        const QString list = out + ".txt";
        QFile file(list);
        if (!file.open(QIODevice::WriteOnly))
            return std::nullopt;
        file.write((lines.join('\n') + '\n').toUtf8());
        file.close();
        return engine_.convert(
            EngineKit::joined(EngineKit::deviceVector(path("unused.mp4"), out, change, options),
                              list),
            kLimitMs);
    }

private slots:
    void initTestCase() {
        QVERIFY(engine_.loaded());
        QVERIFY(dir_.isValid());
        // A phone's recording: H.264 High with B-frames, a key frame each
        // second, and AAC stereo.
        whole_ = makeMedia(
            path("whole.mp4"),
            {"-f",         "lavfi", "-i",       "testsrc2=size=320x240:rate=30:duration=6",
             "-f",         "lavfi", "-i",       "sine=frequency=440:sample_rate=48000:duration=6",
             "-ac",        "2",     "-c:v",     "libx264",
             "-profile:v", "high",  "-g",       "30",
             "-bf",        "2",     "-c:a",     "aac",
             "-b:a",       "128k",  "-shortest"});
        QVERIFY(!whole_.isEmpty());
    }

    // The parts' packets in one track each: the pictures decode to the
    // parts' own in order, the length is the sum of the ranges, no time
    // goes back and the sound runs on across the seams.
    void partsJoinByCopy_data() {
        QTest::addColumn<bool>("reset"); // the parts' times start at 0
        // Each part's range: from its first picture on, in ms (a key frame).
        QTest::addColumn<int>("startMs");
        QTest::addColumn<int>("lengthMs"); // 0: to the part's end
        QTest::newRow("times from 0") << true << 0 << 0;
        QTest::newRow("times of the whole") << false << 0 << 0;
        QTest::newRow("the second second of each") << true << 1000 << 1000;
    }
    void partsJoinByCopy() {
        QFETCH(bool, reset);
        QFETCH(int, startMs);
        QFETCH(int, lengthMs);
        const QString tag = QString(QTest::currentDataTag()).replace(' ', '_');
        const QStringList parts = split(tag, reset);
        QCOMPARE(parts.size(), 3);
        QStringList lines, wanted;
        double sum = 0;
        for (const QString &part : parts) {
            // A part's sound may begin before its pictures: a range counts
            // from the part's start, the earlier of the two.
            const double pictures = probeStream(part, "video")["start_time"].toString().toDouble();
            const double begins = probeFormat(part)["start_time"].toString().toDouble();
            const int lead = startMs ? qRound((pictures - begins) * 1000) : 0;
            lines << line(part, lead + startMs, lengthMs);
            const double from = startMs / 1000.0, length = lengthMs / 1000.0;
            // The ffmpeg program's times count from the part's start too.
            wanted << pictureHashes(part, startMs ? pictures - begins + from - kFrame / 2 : 0,
                                    length);
            sum += length > 0 ? length : seconds(probeStream(part, "video")) - from;
        }
        const QString out = path(tag + ".mp4");
        const auto end = join(lines, out);
        QVERIFY(end);
        QVERIFY2(end->outcome == 3, qPrintable(end->reason)); // ORVO_CLIP_COPIED
        QVERIFY2(end->reason.contains("copying"), qPrintable(end->reason));

        QCOMPARE(wanted.size(), qRound(sum * 30));
        QCOMPARE(pictureHashes(out), wanted);
        const double lasts = seconds(probeStream(out, "video"));
        QVERIFY2(std::abs(lasts - sum) <= parts.size() * kFrame,
                 qPrintable(QString("%1 s, the ranges %2 s").arg(lasts).arg(sum)));
        const QList<Packet> pictures = packets(out, "v:0"), sound = packets(out, "a:0");
        QCOMPARE(backwards(pictures), QString());
        QCOMPARE(backwards(sound), QString());
        QCOMPARE(soundSeam(sound), QString());
        double heard = 0;
        for (const Packet &packet : sound)
            heard += packet.duration;
        const double soundLasts = seconds(probeStream(out, "audio"));
        QVERIFY2(std::abs(heard - soundLasts) <= parts.size() * kSoundFrame,
                 qPrintable(QString("packets %1 s, the sound %2 s").arg(heard).arg(soundLasts)));
        QVERIFY2(std::abs(soundLasts - sum) <= parts.size() * kFrame,
                 qPrintable(QString("sound %1 s, the ranges %2 s").arg(soundLasts).arg(sum)));
        QCOMPARE(decodingErrors(out), QString());
    }

    // One part that one track cannot hold with the others, or a range off
    // the key frames: the join is encoded, as long as the parts together.
    void othersAreEncoded_data() {
        QTest::addColumn<QStringList>("second"); // how the ffmpeg program remakes part 2
        QTest::addColumn<int>("startMs");        // the second part's range
        QTest::newRow("smaller picture")
            << QStringList{"-vf", "scale=160:120", "-c:v", "libx264", "-c:a", "copy"} << 0;
        QTest::newRow("other profile")
            << QStringList{"-c:v", "libx264", "-profile:v", "main", "-c:a", "copy"} << 0;
        QTest::newRow("mono sound") << QStringList{"-c:v", "copy", "-ac", "1", "-c:a", "aac"} << 0;
        QTest::newRow("range off the key frames") << QStringList{"-c", "copy"} << 500;
    }
    void othersAreEncoded() {
        QFETCH(QStringList, second);
        QFETCH(int, startMs);
        const QString tag = QString(QTest::currentDataTag()).replace(' ', '_');
        const QStringList parts = split(tag, true);
        QCOMPARE(parts.size(), 3);
        const QString remade =
            makeMedia(path(tag + " remade.mp4"), QStringList{"-i", parts[1]} + second);
        QVERIFY(!remade.isEmpty());
        const QString out = path(tag + ".mp4");
        const auto end = join({line(parts[0]), line(remade, startMs), line(parts[2])}, out);
        QVERIFY(end);
        QVERIFY2(end->outcome == 0, qPrintable(end->reason)); // encoded
        QVERIFY2(!end->reason.contains("copying"), qPrintable(end->reason));
        const double sum = 6 - startMs / 1000.0;
        const double lasts = seconds(probeStream(out, "video"));
        QVERIFY2(std::abs(lasts - sum) <= 3 * kFrame,
                 qPrintable(QString("%1 s, the ranges %2 s").arg(lasts).arg(sum)));
        QCOMPARE(probeStream(out, "video")["width"].toInt(), 320);
        QCOMPARE(probeStream(out, "audio")["channels"].toInt(), 2);
        QCOMPARE(decodingErrors(out), QString());
    }

    // -plan of a join writes nothing and answers as the join is then made:
    // copied where every part may be, else encoded, at about the size
    // then written (the engine's accuracy for a clip of its own).
    void plansAJoinAsItIsMade_data() {
        QTest::addColumn<QStringList>("second"); // how part 2 is remade; empty: as it is
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<Change>("change");
        QTest::addColumn<QString>("plan");
        QTest::addColumn<double>("within"); // of the written size
        const QStringList smaller{"-vf", "scale=160:120", "-c:v", "libx264", "-c:a", "copy"};
        QTest::newRow("parts of one recording")
            << QStringList() << kPhone << kH264 << "copy" << 0.01;
        QTest::newRow("a smaller part, at constant quality")
            << smaller << kPhone << kH264 << "encode" << 0.15;
        Change bitRate = kH264;
        bitRate.insert("-b", "300");
        // x264 keeps some 4 % under its rate on clips this short.
        QTest::newRow("a smaller part, at a bit rate")
            << smaller << kPhone.mid(2) << bitRate << "encode" << 0.08;
    }
    void plansAJoinAsItIsMade() {
        QFETCH(QStringList, second);
        QFETCH(QStringList, options);
        QFETCH(Change, change);
        QFETCH(QString, plan);
        QFETCH(double, within);
        const QString tag = QString(QTest::currentDataTag()).replace(' ', '_');
        QStringList parts = split("plan_" + tag, true);
        QCOMPARE(parts.size(), 3);
        if (!second.isEmpty()) {
            parts[1] = makeMedia(path(tag + " remade.mp4"), QStringList{"-i", parts[1]} + second);
            QVERIFY(!parts[1].isEmpty());
        }
        QStringList lines;
        for (const QString &part : parts)
            lines << line(part);
        const QString out = path(tag + ".mp4");
        const auto planned = join(lines, out, options + QStringList{"-plan", "1"}, change);
        QVERIFY(planned);
        QCOMPARE(planned->outcome, uintptr_t(0));
        QVERIFY(!QFileInfo::exists(out));
        const QRegularExpressionMatch answer =
            QRegularExpression("^\\(i\\) plan (copy|encode)\n\\(i\\) predicted (\\d+)$")
                .match(planned->reason);
        QVERIFY2(answer.hasMatch(), qPrintable(planned->reason));
        QCOMPARE(answer.captured(1), plan);

        const auto written = join(lines, out, options, change);
        QVERIFY(written);
        QCOMPARE(written->outcome, uintptr_t(plan == "copy" ? 3 : 0)); // ORVO_CLIP_COPIED or done
        const double error = answer.captured(2).toDouble() / QFileInfo(out).size() - 1;
        QVERIFY2(qAbs(error) <= within, qPrintable(QString("predicted %1, written %2 (%3 %)")
                                                       .arg(answer.captured(2))
                                                       .arg(QFileInfo(out).size())
                                                       .arg(100 * error, 0, 'f', 1)));
    }
};

QTEST_GUILESS_MAIN(TestEngineJoinCopy)
#include "tst_enginejoincopy.moc"
