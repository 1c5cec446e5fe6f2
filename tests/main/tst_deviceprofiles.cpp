// Every profile of today's device families, as the program writes it: the
// command-line mode converts (or copies) one landscape and one portrait
// phone clip with each shipped profile, and ffprobe and the ffmpeg program
// judge the files.
#include "core/catalogue.h"
#include "core/devicefamily.h"
#include "core/modernprofile.h"
#include "support/testmedia.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

using namespace orvo;

namespace {

// The profile catalogue that both the row table and each row open, so every row's expectations
// come from the same profile entries the program reads.
const QString kCatalogue = QStringLiteral(ORVO_PROGRAM_DIR "/Output.dll");

// Returns the first stream of ffprobe's JSON whose codec_type matches; with none it returns an
// empty object, so the later comparisons fail on empty names and zero sizes instead of crashing.
QJsonObject stream(const QJsonObject &probe, const QString &type) {
    for (const QJsonValue &s : probe["streams"].toArray())
        if (s.toObject()["codec_type"].toString() == type)
            return s.toObject();
    return {};
}

// Turns ffprobe's "num/den" rates into a number, e.g. "60000/1001" gives 59.94; a missing part or
// a zero denominator such as "0/0" gives 0.
double rate(const QString &fraction) {
    const QStringList parts = fraction.split('/');
    return parts.size() == 2 && parts[1].toDouble() ? parts[0].toDouble() / parts[1].toDouble() : 0;
}

// The names of an MP4's top-level boxes in file order.
QStringList topBoxes(const QString &path) {
    QFile file(path);
    QStringList names;
    if (!file.open(QIODevice::ReadOnly))
        return names;
    const QByteArray data = file.readAll();
    // Each top-level box starts with a 32-bit big-endian size and a 4-byte type; the walk stops at
    // 20 names or when fewer than 8 bytes are left.
    for (qint64 at = 0; at + 8 <= data.size() && names.size() < 20;) {
        quint64 size = qFromBigEndian<quint32>(data.constData() + at);
        // A size of 1 means the real 64-bit size follows the type, at offset 8.
        if (size == 1 && at + 16 <= data.size())
            size = qFromBigEndian<quint64>(data.constData() + at + 8);
        names << QString::fromLatin1(data.mid(at + 4, 4));
        // Sizes under 8, including 0 for a box that runs to the end, end the walk, since stepping
        // by them would never move past the box.
        if (size < 8)
            break;
        at += qint64(size);
    }
    return names;
}

// What the ffmpeg program says while decoding the whole file.
QString decodeErrors(const QString &path) {
    QProcess ffmpeg;
    // "-v error" keeps only errors on standard error, and the null muxer throws the frames away,
    // so the whole file is decoded without writing anything.
    ffmpeg.start("ffmpeg", {"-v", "error", "-i", path, "-f", "null", "-"});
    // Five minutes; a non-empty message makes the comparison with an empty string fail.
    if (!ffmpeg.waitForFinished(300000))
        return "the ffmpeg program did not finish";
    return QString::fromUtf8(ffmpeg.readAllStandardError()).trimmed();
}

} // namespace

class DeviceProfilesTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_landscape;
    QString m_portrait;

    // Runs the program's command-line conversion and returns the path from the third tab-separated
    // field of the first "converted" or "copied" line; a timeout, a non-zero exit or no such line
    // gives an empty string.
    QString convert(const QString &profile, const QString &source, const QString &folder) {
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("DISPLAY");
        // HOME points into the temporary folder, so the run's files under the home folder stay
        // inside the test's folder.
        env.insert("HOME", m_dir.path());
        program.setProcessEnvironment(env);
        program.start(QString(ORVO_PROGRAM_DIR) + "/OrvoConverter",
                      {"--convert", "--profile", profile, "--output", folder, source});
        if (!program.waitForFinished(600000) || program.exitCode() != 0) {
            // Logs the standard output still unread, as a clue for the failing row.
            qWarning("%s", program.readAll().constData());
            return {};
        }
        for (const QString &line : QString::fromUtf8(program.readAllStandardOutput()).split('\n'))
            if (line.startsWith("converted\t") || line.startsWith("copied\t"))
                return line.section('\t', 2, 2);
        return {};
    }

private slots:
    void initTestCase() {
        // A phone's clip at 60 fps with stereo sound, landscape and upright.
        const QStringList sound{
            "-f", "lavfi", "-i", "sine=frequency=600:sample_rate=44100:duration=2", "-ac", "2"};
        // 960x540 at 60 fps exercises frame-rate caps and the 480p box, and 44.1 kHz sound shows
        // the 48 kHz resampling checked later.
        m_landscape = test::makeMedia(
            m_dir.filePath("landscape.mp4"),
            QStringList{"-f", "lavfi", "-i", "testsrc2=size=960x540:rate=60:duration=2"} + sound +
                QStringList{"-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac"});
        m_portrait = test::makeMedia(
            m_dir.filePath("portrait.mp4"),
            QStringList{"-f", "lavfi", "-i", "testsrc2=size=540x960:rate=30:duration=2"} + sound +
                QStringList{"-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac"});
        // makeMedia's results are checked here for emptiness before any row uses them.
        QVERIFY(!m_landscape.isEmpty() && !m_portrait.isEmpty());
    }

    void everyProfile_data() {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<double>("fps");
        QTest::addColumn<QString>("codecProfile");
        QTest::addColumn<int>("level"); // -1: not checked
        const ProfileCatalogue catalogue(kCatalogue);
        // Levels by the H.264 and HEVC tables: 960x540 is 2040 macroblocks,
        // 854x480 1620; at 30 fps both need H.264 3.1, at 60 fps 3.2. HEVC
        // 960x540 at 30 fps fits 3.1.
        const QMap<QString, int> levels{
            {"Phone 480p", 31}, {"Phone 720p", 31}, {"Phone 1080p", 31}, {"TV 1080p", 31},
            {"TV 1080p60", 32}, {"TV 720p", 32},    {"Keep size", 32},   {"Keep size small", 32}};
        // Only families numbered from kClassicFamilyCount upward get rows.
        for (int family = kClassicFamilyCount; family < kDeviceFamilyCount; ++family) {
            const QString section = CatalogueSection(family);
            for (const NumberedEntry &entry : catalogue.readNumberedEntries(section, "Profile")) {
                const std::optional<ModernProfile> p =
                    ReadModernProfile(catalogue, section, entry.number, entry.text);
                QVERIFY(p);
                // Boxes never enlarge: only the 480p one shrinks this clip.
                const QSize size =
                    p->boxWidth && p->boxWidth < 960 ? QSize(854, 480) : QSize(960, 540);
                // No cap keeps the source's 60 fps; a cap of 30 gives 30, and a cap of 120 still
                // gives 60.
                const double fps =
                    p->maxFrameRate.isEmpty() ? 60 : qMin(60.0, p->maxFrameRate.toDouble());
                // An empty expected profile, as for encoders other than the three named here,
                // means the profile is not compared.
                const QString codecProfile = p->codec == "libx264"         ? "High"
                                             : p->videoProfile == "main10" ? "Main 10"
                                             : p->codec == "libx265"       ? "Main"
                                                                           : "";
                // ffprobe reports the HEVC level as thirty times it, so level 3.1 reads 93;
                // profiles missing from the map get -1 and their level goes unchecked.
                const int level = p->codec == "libx265" ? 93 : levels.value(p->name, -1);
                // The profile column joins section and name with '/', which everyProfile splits
                // apart again.
                QTest::newRow(qPrintable(p->name)) << section + '/' + p->name << "landscape" << size
                                                   << fps << codecProfile << level;
                // The portrait clip stays portrait in every family's box.
                if (entry.number == 0)
                    QTest::newRow(qPrintable(p->name + " portrait"))
                        << section + '/' + p->name << "portrait"
                        << (p->boxWidth && p->boxWidth < 960 ? QSize(480, 854) : QSize(540, 960))
                        << 30.0 << codecProfile << -1;
            }
        }
    }
    void everyProfile() {
        QFETCH(QString, profile);
        QFETCH(QString, source);
        QFETCH(QSize, size);
        QFETCH(double, fps);
        QFETCH(QString, codecProfile);
        QFETCH(int, level);
        // Each row gets its own output folder (out1, out2, ...), so no row's file meets another's.
        static int serial = 0;
        const QString out = convert(profile, source == "landscape" ? m_landscape : m_portrait,
                                    m_dir.filePath(QString("out%1").arg(++serial)));
        QVERIFY2(!out.isEmpty(), qPrintable(profile));
        const ProfileCatalogue catalogue(kCatalogue);
        const QString section = profile.section('/', 0, 0);
        // section('/', 1) keeps everything after the first '/', so a name holding '/' stays whole.
        const QString name = profile.section('/', 1);
        std::optional<ModernProfile> p;
        // Picks the entry whose text starts with the name and " : "; if several match, the last
        // one wins.
        for (const NumberedEntry &entry : catalogue.readNumberedEntries(section, "Profile"))
            if (entry.text.startsWith(name + " : "))
                p = ReadModernProfile(catalogue, section, entry.number, entry.text);
        QVERIFY(p);
        // The written file's suffix must be the profile's own extension.
        QVERIFY(out.endsWith(p->extension()));

        const QJsonObject probe = QJsonDocument::fromJson(test::probeJson(out)).object();
        const QJsonObject video = stream(probe, "video");
        const QJsonObject audio = stream(probe, "audio");
        // Encoder names map to the codec names ffprobe reports; an encoder not listed maps to an
        // empty string and fails the comparison.
        const QMap<QString, QString> codecNames{{"libx264", "h264"},   {"libx265", "hevc"},
                                                {"libvpx-vp9", "vp9"}, {"libsvtav1", "av1"},
                                                {"aac", "aac"},        {"libopus", "opus"}};
        QCOMPARE(video["codec_name"].toString(), codecNames.value(p->codec));
        QCOMPARE(QSize(video["width"].toInt(), video["height"].toInt()), size);
        // Square pixels, or no aspect ratio reported at all.
        QVERIFY(video["sample_aspect_ratio"].toString() == "1:1" ||
                video["sample_aspect_ratio"].toString().isEmpty());
        // Rates compare to hundredths, so 29.97 against 30 fails.
        QCOMPARE(qRound(rate(video["avg_frame_rate"].toString()) * 100), qRound(fps * 100));
        QCOMPARE(video["pix_fmt"].toString(),
                 QString(p->videoProfile == "main10" ? "yuv420p10le" : "yuv420p"));
        if (!codecProfile.isEmpty())
            QCOMPARE(video["profile"].toString(), codecProfile);
        if (level >= 0)
            QCOMPARE(video["level"].toInt(), level);
        QCOMPARE(audio["codec_name"].toString(), codecNames.value(p->audioCodec));
        if (p->audioCodec == "aac")
            QCOMPARE(audio["profile"].toString(), QString("LC"));
        QCOMPARE(audio["channels"].toInt(), 2);
        // ffprobe gives the sample rate as a string.
        QCOMPARE(audio["sample_rate"].toString(), QString("48000"));

        // The clip's 2 s within one frame of the picture.
        const double duration = probe["format"].toObject()["duration"].toString().toDouble();
        // Tolerance is one frame plus 30 ms: at 60 fps about 0.047 s, at 30 fps about 0.063 s.
        QVERIFY2(qAbs(duration - 2.0) <= 1.0 / fps + 0.03, qPrintable(QString::number(duration)));
        if (p->container == "mp4") {
            const QStringList boxes = topBoxes(out);
            // The index must come before the data; a missing mdat gives index -1 and fails too.
            QVERIFY2(boxes.indexOf("moov") >= 0 && boxes.indexOf("moov") < boxes.indexOf("mdat"),
                     qPrintable(boxes.join(' ')));
            if (p->codec == "libx265")
                QCOMPARE(video["codec_tag_string"].toString(), QString("hvc1"));
        } else {
            // ffprobe names Matroska and WebM by one format name, so this compares against it.
            QCOMPARE(probe["format"].toObject()["format_name"].toString(),
                     QString("matroska,webm"));
        }
        // Any message from decoding the whole file fails the row.
        QCOMPARE(decodeErrors(out), QString());
    }
};

// Runs the tests with a core application, without a window system.
QTEST_GUILESS_MAIN(DeviceProfilesTest)
#include "tst_deviceprofiles.moc"
