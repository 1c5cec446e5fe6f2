// Every predefined profile of the shipped catalogue, issued to the real
// engine as a conversion run issues it, gives a file of that profile.
#include "core/catalogue.h"
#include "core/convertdef.h"
#include "core/profiletext.h"
#include "core/runmath.h"
#include "enginekit.h"
#include "support/testmedia.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace orvo;
using namespace orvo::test;

namespace {

// Catalogue file in the source tree that every row reads its profiles from; ORVO_SOURCE_DIR fixes
// the path when the test is built.
const QString kShipped = QStringLiteral(ORVO_SOURCE_DIR "/data/Output.dll");

// Turns a probe's rate fraction into frames per second, for example "30000/1001" gives 29.97. Text
// without exactly one slash, or with a zero denominator, gives 0, so the frame rate check in
// profiles() then fails.
double Rate(const QString &fraction) {
    const QStringList parts = fraction.split('/');
    return parts.size() == 2 && parts[1].toDouble() != 0 ? parts[0].toDouble() / parts[1].toDouble()
                                                         : 0;
}

} // namespace

// Each data row is one catalogue profile. profiles() builds the request from it, converts through
// m_kit, and probes the file written. m_outputs numbers the destinations so that no two rows write
// the same file.
class CatalogueEngineTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_clip;
    EngineKit m_kit;
    int m_outputs = 0;

private slots:
    // Runs once before any row: the engine kit must have loaded, then one two-second 640x360
    // source clip is made that all rows convert.
    void initTestCase() {
        QVERIFY(m_kit.loaded());
        m_clip = makeClip(m_dir.filePath("source.avi"), 2, 640, 360);
        QVERIFY(!m_clip.isEmpty());
    }

    // Adds one row per profile entry of the first five catalogue sections. formats and brands are
    // indexed by section number, so sections 2 to 4 all expect "mp4" with an "isom" brand.
    void profiles_data() {
        QTest::addColumn<QString>("format"); // the family's format text
        QTest::addColumn<QString>("brand");  // the file type the container says it is
        QTest::addColumn<QString>("text");
        const ProfileCatalogue catalogue(kShipped);
        const QStringList formats = {"3gp", "psp", "mp4", "mp4", "mp4"};
        const QStringList brands = {"3gp", "MSNV", "isom", "isom", "isom"};
        for (int family = 0; family < 5; ++family) {
            const QString section = CatalogueSection(family);
            // Each row is named by its section and the profile name cut from its text, so a
            // failure shows which profile it was.
            for (const QString &text : catalogue.readEntries(section, "Profile"))
                QTest::addRow("%s %s", qPrintable(section), qPrintable(CutProfileText(text).name))
                    << formats[family] << brands[family] << text;
        }
    }

    void profiles() {
        QFETCH(QString, format);
        QFETCH(QString, brand);
        QFETCH(QString, text);
        const ProfileFields f = CutProfileText(text);

        // The request as the run fills it for a whole two-second clip.
        ConvertDef d;
        d.StartSeconds = 0;
        d.StopSeconds = d.LengthSeconds = 2;
        d.StartText = "00:00:00";
        d.StopText = "00:00:02";
        d.LengthText = "2";
        d.SourcePath = m_clip;
        d.Volume = "100";
        d.DestinationPath = m_dir.filePath(QString("out%1.MP4").arg(++m_outputs));
        d.VideoCodec = "mpeg4";
        d.PadTop = d.PadBottom = d.PadLeft = d.PadRight = "0";
        // Frame size, frame rate and video bit rate are copied from the profile, lower-cased.
        d.FrameSize = f.frameSize.toLower();
        d.FrameRate = f.frameRate.toLower();
        d.VideoBitRate = f.videoBitRate.toLower();
        d.AudioCodec = "aac";
        d.AudioChannels = f.channels;
        d.AudioBitRate = f.audioBitRate;
        // The profile's sample rate is turned into request text by SampleRateText; the probe's
        // sample_rate string must later equal this text exactly.
        d.AudioSampleRate = SampleRateText(f.sampleRate);
        d.Format = format;

        QStringList words;
        for (const QByteArray &arg : BuildConvertArgs(d))
            words << QString::fromUtf8(arg);
        // An empty result means the kit saw no end of the clip, and the row fails on the next
        // line.
        const std::optional<ClipEnd> end = m_kit.convert(words, 120000);
        QVERIFY(end.has_value());
        QVERIFY2(end->outcome == ORVO_CLIP_DONE, qPrintable(end->reason));

        const QJsonObject video = probeStream(d.DestinationPath, "video");
        QCOMPARE(video.value("codec_name").toString(), QString("mpeg4"));
        QCOMPARE(video.value("width").toInt(), f.frameWidth);
        QCOMPARE(video.value("height").toInt(), f.frameHeight);
        // A probe gives the rate as a fraction, so it is compared within 0.01 fps rather than as
        // text.
        QVERIFY2(qAbs(Rate(video.value("avg_frame_rate").toString()) - f.frameRate.toDouble()) <
                     0.01,
                 qPrintable(video.value("avg_frame_rate").toString()));
        const QJsonObject audio = probeStream(d.DestinationPath, "audio");
        QCOMPARE(audio.value("codec_name").toString(), QString("aac"));
        QCOMPARE(audio.value("sample_rate").toString(), d.AudioSampleRate);
        QCOMPARE(audio.value("channels").toInt(), f.channels.toInt());
        const QString majorBrand =
            probeFormat(d.DestinationPath).value("tags").toObject().value("major_brand").toString();
        // A prefix match: any major brand that begins with the expected text passes.
        QVERIFY2(majorBrand.startsWith(brand), qPrintable(majorBrand));
    }
};

QTEST_GUILESS_MAIN(CatalogueEngineTest)
#include "tst_catalogueengine.moc"
