// Profiles of today's device families: their texts, the keys of their
// sections, and what they put into the engine's vector.
#include "core/catalogue.h"
#include "core/conversionqueue.h"
#include "core/modernprofile.h"
#include "core/outputprofile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace orvo;

namespace {

// Turns each byte text into a QString read as UTF-8, so options can be looked up with indexOf.
QStringList texts(const QList<QByteArray> &vector) {
    QStringList result;
    for (const QByteArray &text : vector)
        result << QString::fromUtf8(text);
    return result;
}

// The value that follows `option` in the vector; empty when it is absent.
QString valueOf(const QStringList &vector, const QString &option) {
    // Only the first occurrence counts; an option that is the last text also gives an empty value.
    const qsizetype at = vector.indexOf(option);
    return at >= 0 && at + 1 < vector.size() ? vector[at + 1] : QString();
}

// The section-wide Codec, Container and AudioCodec keys apply to both web profiles, while Codec1
// and Container1 apply to profile 1 alone. The keepsize section adds VideoProfile, Level and
// Hardware keys, which the web section lacks.
const char kWebSection[] = "[web]\n"
                           "ProfileCount=2\n"
                           "Profile0=Web VP9 : Video: VP9 1920x1080, quality 31, up to 30 fps, "
                           "balanced, Audio: Opus 128 kbps, 48 khps, 2 Channels Stereo\n"
                           "Profile1=Web AV1 : Video: AV1 1920x1080, 3000 kbps, up to 60 fps, "
                           "faster, Audio: Opus 96 kbps, 48 khps, 1 Channel Mono\n"
                           "Codec=libvpx-vp9\nContainer=webm\nAudioCodec=libopus\n"
                           "Codec1=libsvtav1\nContainer1=mp4\n"
                           "[keepsize]\n"
                           "ProfileCount=1\n"
                           "Profile0=Keep : Video: H.264 High source size, quality 20, source fps, "
                           "smaller file, Audio: AAC 160 kbps, 44.1 khps, 2 Channels Stereo\n"
                           "Codec=libx264\nVideoProfile=high\nContainer=mp4\nLevel=auto\n"
                           "Hardware=auto\n";

} // namespace

class ModernProfileTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_file;

private slots:
    // Writes the catalogue under kCatalogueName in the temporary folder; the QFile closes at the
    // end of the function, so the text is on disk before any test reads it.
    void initTestCase() {
        m_file = m_dir.filePath(kCatalogueName);
        QFile file(m_file);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kWebSection);
    }

    // Whatever the editor composes reads back as the same profile.
    void composedTextsReadBack_data() {
        QTest::addColumn<int>("boxWidth");
        QTest::addColumn<int>("quality");
        QTest::addColumn<int>("bitRate");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("speed");
        QTest::addColumn<QString>("channels");
        QTest::addColumn<QString>("text");
        // Quality 23 with bit rate 0 composes "quality 23" and no kbps piece.
        QTest::newRow("quality, box, ceiling")
            << 1280 << 23 << 0 << "30"
            << "balanced"
            << "2 Channels Stereo"
            << "My phone : Video: H.264 High 1280x720, quality 23, up to 30 fps, balanced, "
               "Audio: AAC 128 kbps, 48 khps, 2 Channels Stereo";
        // Quality -1 with a bit rate composes "4500 kbps"; the NTSC rate stays as the text
        // "29.97".
        QTest::newRow("bit rate, NTSC ceiling")
            << 1280 << -1 << 4500 << "29.97"
            << "smaller file"
            << "1 Channel Mono"
            << "My phone : Video: H.264 High 1280x720, 4500 kbps, up to 29.97 fps, smaller file, "
               "Audio: AAC 128 kbps, 48 khps, 1 Channel Mono";
        // Box 0 composes "source size" and an empty rate composes "source fps"; quality 0 is still
        // written as "quality 0".
        QTest::newRow("source size and rate")
            << 0 << 0 << 0 << ""
            << "faster"
            << "2 Channels Stereo"
            << "My phone : Video: H.264 High source size, quality 0, source fps, faster, "
               "Audio: AAC 128 kbps, 48 khps, 2 Channels Stereo";
    }
    void composedTextsReadBack() {
        QFETCH(int, boxWidth);
        QFETCH(int, quality);
        QFETCH(int, bitRate);
        QFETCH(QString, rate);
        QFETCH(QString, speed);
        QFETCH(QString, channels);
        QFETCH(QString, text);
        ModernProfile p;
        // The padded name is trimmed both in the composed text and in what is read back.
        p.name = "  My phone ";
        p.boxWidth = boxWidth;
        // The height is 720 only when a box width is set, so the source-size row has 0x0.
        p.boxHeight = boxWidth ? 720 : 0;
        p.quality = quality;
        p.videoBitRate = bitRate;
        p.maxFrameRate = rate;
        p.speed = speed;
        p.audioBitRate = "128";
        // "48" composes "48 khps"; in the request vector the same piece becomes "-ar 48000".
        p.sampleRate = "48";
        p.channelChoice = channels;
        p.codec = "libx264";
        p.videoProfile = "high";
        p.audioCodec = "aac";
        QCOMPARE(ComposeModernText(p), text);

        const std::optional<ModernProfile> read = CutModernText(text);
        QVERIFY(read);
        QCOMPARE(read->name, QString("My phone"));
        QCOMPARE(read->boxWidth, p.boxWidth);
        QCOMPARE(read->boxHeight, p.boxHeight);
        // The rate piece that is absent from the text reads back as the value given here: quality
        // -1 in the bit-rate row, bit rate 0 in the quality rows.
        QCOMPARE(read->quality, quality);
        QCOMPARE(read->videoBitRate, bitRate);
        QCOMPARE(read->maxFrameRate, rate);
        QCOMPARE(read->speed, speed);
        QCOMPARE(read->audioBitRate, QString("128"));
        QCOMPARE(read->sampleRate, QString("48"));
        QCOMPARE(read->channelChoice, channels);
    }

    // A text that lacks a piece the run needs is no profile (a classic text
    // among them), rather than a run with made-up values.
    void textsThatDoNotRead_data() {
        QTest::addColumn<QString>("text");
        // A classic text has no codec name and no speed word, so it does not read as one of
        // today's profiles.
        QTest::newRow("classic profile")
            << "PSP Normal : Video: 320x240, 500 kbps, 29.97 fps, Audio: 96 kbps, 48 khps, "
               "2 Channels Stereo";
        QTest::newRow("no quality or bit rate")
            << "x : Video: VP9 1280x720, up to 30 fps, balanced, Audio: Opus 96 kbps, 48 khps, "
               "2 Channels Stereo";
        // "0 kbps" is refused, while "quality 0" reads back in the composed rows above.
        QTest::newRow("zero bit rate")
            << "x : Video: VP9 1280x720, 0 kbps, up to 30 fps, balanced, Audio: Opus 96 kbps, "
               "48 khps, 2 Channels Stereo";
        // Only the speed words seen in these profiles, such as balanced, faster and smaller file,
        // are accepted; "quick" is not.
        QTest::newRow("unknown speed")
            << "x : Video: VP9 1280x720, quality 30, up to 30 fps, quick, Audio: Opus 96 kbps, "
               "48 khps, 2 Channels Stereo";
        QTest::newRow("no sound") << "x : Video: VP9 1280x720, quality 30, up to 30 fps, balanced";
        QTest::newRow("Add my profile...") << "Add my profile...";
    }
    void textsThatDoNotRead() {
        QFETCH(QString, text);
        QVERIFY(!CutModernText(text));
    }

    // The section's keys hold for every profile; a key with the profile's
    // number holds for that profile alone.
    void sectionKeysAndTheirOverrides() {
        const ProfileCatalogue catalogue(m_file);
        // Profile 0 takes the section-wide keys, and its extension follows from its container.
        const std::optional<ModernProfile> vp9 =
            ReadModernProfile(catalogue, "web", 0, catalogue.readText("web", "Profile0", ""));
        QVERIFY(vp9);
        QCOMPARE(vp9->codec, QString("libvpx-vp9"));
        QCOMPARE(vp9->container, QString("webm"));
        QCOMPARE(vp9->extension(), QString(".webm"));
        QCOMPARE(vp9->audioCodec, QString("libopus"));
        // The web section has no Hardware key, so hardware stays off.
        QVERIFY(!vp9->hardware);
        // Profile 1 takes Codec1 and Container1, but the unnumbered AudioCodec still applies to
        // it.
        const std::optional<ModernProfile> av1 =
            ReadModernProfile(catalogue, "web", 1, catalogue.readText("web", "Profile1", ""));
        QVERIFY(av1);
        QCOMPARE(av1->codec, QString("libsvtav1"));
        QCOMPARE(av1->container, QString("mp4"));
        QCOMPARE(av1->audioCodec, QString("libopus"));

        QString problem;
        // The problem text tells a text that does not read apart from a section without keys.
        QVERIFY(!ReadModernProfile(catalogue, "web", 0, "PSP Normal : Video: 320x240", &problem));
        QVERIFY(problem.contains("cannot be read"));
        const QString keyless = catalogue.readText("web", "Profile0", "");
        // The text itself reads, but the file has no "tv" section, so no codec or container is
        // found.
        QVERIFY(!ReadModernProfile(catalogue, "tv", 0, keyless, &problem));
        QVERIFY(problem.contains("no codec or container"));
    }

    // What a profile of today's families hands the engine: the classic 38
    // texts with the codec, container and sound, then the options of the
    // profile, the destination last.
    void requestVector_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<int>("number");
        QTest::addColumn<QStringList>("expected"); // option=value, or option absent with "!"
        // Quality 31 becomes "-crf" and no "-b". The box becomes "-fit" rather than "-s", and "up
        // to 30 fps" becomes "-rmax" rather than "-r". "48 khps" becomes "-ar 48000". The webm
        // container gets no "-movflags", and keys the section lacks give no "-hwenc", "-level" or
        // "-vprofile".
        QTest::newRow("VP9 at constant quality") << "web" << 0
                                                 << QStringList{"-vcodec=libvpx-vp9",
                                                                "-acodec=libopus",
                                                                "-f=webm",
                                                                "-crf=31",
                                                                "-preset=balanced",
                                                                "-fit=1920x1080",
                                                                "-rmax=30",
                                                                "-ab=128",
                                                                "-ar=48000",
                                                                "-ac=2",
                                                                "!-b",
                                                                "!-s",
                                                                "!-r",
                                                                "!-movflags",
                                                                "!-hwenc",
                                                                "!-level",
                                                                "!-vprofile"};
        // 3000 kbps becomes "-b" with no "-crf". The mp4 container from Container1 adds
        // "+faststart", and "1 Channel" becomes "-ac 1".
        QTest::newRow("AV1 in MP4 at a bit rate")
            << "web" << 1
            << QStringList{
                   "-vcodec=libsvtav1",    "-f=mp4", "-b=3000", "-preset=faster", "-rmax=60",
                   "-movflags=+faststart", "-ac=1",  "!-crf"};
        // Source size and source fps give no "-fit", "-s" or "-rmax". "smaller file" becomes
        // "-preset smaller" and 44.1 khps becomes 44100. The VideoProfile, Level and Hardware keys
        // become "-vprofile", "-level" and "-hwenc".
        QTest::newRow("the clip's own size and rate")
            << "keepsize" << 0
            << QStringList{"-vcodec=libx264",      "-acodec=aac", "-crf=20",     "-preset=smaller",
                           "-vprofile=high",       "-level=auto", "-hwenc=auto", "-ar=44100",
                           "-movflags=+faststart", "!-fit",       "!-rmax",      "!-s"};
    }
    void requestVector() {
        QFETCH(QString, section);
        QFETCH(int, number);
        QFETCH(QStringList, expected);
        const ProfileCatalogue catalogue(m_file);
        const int family = FamilyOfSection(section);
        const QString text = catalogue.readText(section, "Profile" + QString::number(number), "");
        // The family comes from the section name, and the profile must load as one of today's
        // profiles.
        const OutputProfile profile = LoadOutputProfile(catalogue, family, number, text);
        QVERIFY(profile.modern);
        ConvertDef request;
        ApplyModernProfile(request, *profile.modern);
        request.DestinationPath = "/out/clip" + profile.extension();
        // The test sets the destination and the format from the profile itself, as
        // ApplyModernProfile leaves them to the caller.
        request.Format = profile.format();
        const QStringList vector = texts(BuildConvertArgs(request));
        QCOMPARE(vector.last(), request.DestinationPath);
        // The classic positions stay where the engine reads them.
        QCOMPARE(vector[35], QString("-f"));
        QCOMPARE(vector[36], profile.format());
        // The classic names "-b", "-s" and "-r" always sit among the 38 texts, so the "!" checks
        // pass for them through an empty value rather than through absence.
        for (const QString &want : expected) {
            if (want.startsWith('!')) {
                QVERIFY2(valueOf(vector, want.mid(1)).isEmpty(), qPrintable(want));
                continue;
            }
            // section('=', 1) keeps everything after the first '=', so a value such as
            // "+faststart" arrives whole.
            const QString option = want.section('=', 0, 0);
            QCOMPARE(valueOf(vector, option), want.section('=', 1));
        }
    }

    // A classic run after one of today's families sends its 38 texts and
    // nothing of the other profile.
    void classicProfileAfterAModernOne() {
        const ProfileCatalogue catalogue(m_file);
        ConvertDef request;
        const QString text = catalogue.readText("web", "Profile0", "");
        // Family 7 is used as given; the modern profile fills the record first, so the classic
        // text must replace its values.
        ApplyModernProfile(request, *LoadOutputProfile(catalogue, 7, 0, text).modern);
        int32_t width = 0, height = 0;
        QVERIFY(
            ApplyProfileText(request,
                             "PSP Normal : Video: 320x240, 500 kbps, 29.97 fps, Audio: 96 kbps, "
                             "48 khps, 2 Channels Stereo",
                             width, height));
        const QStringList vector = texts(BuildConvertArgs(request));
        // Exactly 38 texts: none of the modern profile's extra options remain.
        QCOMPARE(vector.size(), kConvertArgCount);
        // The classic codec texts and frame size replace libvpx-vp9, libopus and the 1920x1080 box
        // at their fixed slots.
        QCOMPARE(vector[12], QString("mpeg4"));
        QCOMPARE(vector[28], QString("aac"));
        QCOMPARE(vector[22], QString("320x240"));
    }
};

QTEST_GUILESS_MAIN(ModernProfileTest)
#include "tst_modernprofile.moc"
