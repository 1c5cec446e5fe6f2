// The catalogue installed with the program: every family offers choices and
// predefined profiles its devices play, and every profile cuts back into
// exactly the pieces it was composed from.
#include "core/catalogue.h"
#include "core/devicefamily.h"
#include "core/modernprofile.h"
#include "core/profiletext.h"

#include <QFileInfo>
#include <QtTest>

using namespace orvo;

namespace {

// ORVO_SOURCE_DIR is a string literal macro, joined to the path at compile time. The tests
// therefore read the catalogue in the source tree, not an installed copy.
const QString kShipped = QStringLiteral(ORVO_SOURCE_DIR "/data/Output.dll");

// The sample rates the AAC encoder takes, in Hz.
const QList<int> kAacRates = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};

// Frame size -> highest video kbit/s the family's devices play.
using SizeLimits = QMap<QString, int>;

// qRound absorbs floating error, since 11.025 * 1000 may come out just below 11025. Text that is
// not a number gives 0, which is in no rate list.
int Hertz(const QString &kiloHertz) {
    return qRound(kiloHertz.toDouble() * 1000);
}

} // namespace

// Checks the shipped catalogue: the classic families by numbered index, the modern families by
// their own profile reader, and the copy beside the program.
class ShippedCatalogueTest : public QObject {
    Q_OBJECT

private slots:
    // One row per classic family index 0 to 4. Each row holds the frame sizes that family's
    // devices play with the highest video kbit/s for each, the allowed frame-rate range, and the
    // sample rates allowed in Hz.
    void families_data() {
        QTest::addColumn<int>("family");
        QTest::addColumn<SizeLimits>("sizes");
        QTest::addColumn<double>("minFps");
        QTest::addColumn<double>("maxFps");
        QTest::addColumn<QList<int>>("rates"); // sample rates in Hz

        QTest::newRow("3gp") << 0 << SizeLimits{{"128x96", 384}, {"176x144", 384}, {"352x288", 384}}
                             << 10.0 << 15.0 << QList<int>{8000, 11025, 16000, 22050, 32000};
        QTest::newRow("psp") << 1 << SizeLimits{{"320x240", 768}, {"368x208", 768}} << 14.985
                             << 29.97 << QList<int>{24000, 48000};
        QTest::newRow("ipod") << 2 << SizeLimits{{"320x240", 1500}, {"640x480", 2500}} << 15.0
                              << 30.0 << QList<int>{44100, 48000};
        QTest::newRow("pda") << 3 << SizeLimits{{"320x240", 1500}, {"640x480", 2500}} << 15.0
                             << 25.0 << kAacRates;
        QTest::newRow("mp4") << 4
                             << SizeLimits{{"320x240", 2500},
                                           {"352x240", 2500},
                                           {"480x272", 2500},
                                           {"640x480", 2500},
                                           {"720x480", 2500}}
                             << 15.0 << 30.0 << kAacRates;
    }

    void families() {
        QFETCH(int, family);
        QFETCH(SizeLimits, sizes);
        QFETCH(double, minFps);
        QFETCH(double, maxFps);
        QFETCH(QList<int>, rates);
        const ProfileCatalogue catalogue(kShipped);
        const QString section = CatalogueSection(family);

        // The editor's choices: none empty, each preselected, each playable.
        const ChoiceList resolutions = catalogue.readList(section, "Resolution");
        const ChoiceList frameRates = catalogue.readList(section, "VideoFrameRate");
        const ChoiceList audioRates = catalogue.readList(section, "AudioQuality");
        const ChoiceList sampleRates = catalogue.readList(section, "AudioFrameRate");
        // An index of 0 or more means an item is preselected in the editor.
        for (const ChoiceList *list : {&resolutions, &frameRates, &audioRates, &sampleRates}) {
            QVERIFY(!list->items.isEmpty());
            QVERIFY(list->index >= 0);
        }
        for (const QString &size : resolutions.items)
            QVERIFY2(sizes.contains(size), qPrintable(size));
        for (const QString &fps : frameRates.items)
            QVERIFY2(fps.toDouble() >= minFps && fps.toDouble() <= maxFps, qPrintable(fps));
        for (const QString &kbps : audioRates.items)
            QVERIFY2(kbps.toInt() >= 8 && kbps.toInt() <= 320, qPrintable(kbps));
        for (const QString &khz : sampleRates.items)
            QVERIFY2(rates.contains(Hertz(khz)) && kAacRates.contains(Hertz(khz)), qPrintable(khz));

        const QString defaultName = catalogue.readText(section, "DefaultName", "");
        // Names are held to 15 characters, the same limit as profile names below.
        QVERIFY(!defaultName.isEmpty() && defaultName.size() <= 15);
        const int defaultBitRate = catalogue.readInteger(section, "DefaultBitRate", 0);
        QVERIFY(defaultBitRate >= 1 && defaultBitRate <= 2500);

        // Predefined profiles: 3 to 6, numbered without gaps.
        const int count = catalogue.readInteger(section, "ProfileCount", 0);
        QVERIFY(count >= 3 && count <= 6);
        const QStringList profiles = catalogue.readEntries(section, "Profile");
        // readEntries must find exactly ProfileCount profiles, so a gap or an extra number in the
        // numbering fails here.
        QCOMPARE(profiles.size(), count);
        const int defaultIndex = catalogue.readInteger(section, "DefaultIndex", 0);
        QVERIFY(defaultIndex >= 0 && defaultIndex < count);

        // Each profile is cut into fields and rebuilt from them, and the rebuilt text must equal
        // the shipped text. The channel count "1" or "2" is mapped back to the editor's mono or
        // stereo choice, and any other count fails.
        for (const QString &text : profiles) {
            const ProfileFields f = CutProfileText(text);
            const QString channelChoice = f.channels == "1"   ? kMonoChoice
                                          : f.channels == "2" ? kStereoChoice
                                                              : "";
            QVERIFY2(!channelChoice.isEmpty(), qPrintable(text));
            const ProfilePieces pieces{f.name,         f.frameSize,  f.videoBitRate, f.frameRate,
                                       f.audioBitRate, f.sampleRate, channelChoice};
            QCOMPARE(ComposeProfileText(pieces), text);
            QVERIFY2(!f.name.isEmpty() && f.name.size() <= 15, qPrintable(text));

            // The editor finds every piece among its choices.
            QVERIFY2(resolutions.items.contains(f.frameSize), qPrintable(text));
            QVERIFY2(frameRates.items.contains(f.frameRate), qPrintable(text));
            QVERIFY2(audioRates.items.contains(f.audioBitRate), qPrintable(text));
            QVERIFY2(sampleRates.items.contains(f.sampleRate), qPrintable(text));

            // The size text must agree with the parsed width and height, and both must be even.
            QCOMPARE(QString("%1x%2").arg(f.frameWidth).arg(f.frameHeight), f.frameSize);
            QVERIFY2(f.frameWidth % 2 == 0 && f.frameHeight % 2 == 0, qPrintable(text));
            const int kbps = f.videoBitRate.toInt();
            // sizes.value returns 0 for a frame size missing from the map, so such a size fails
            // this check.
            QVERIFY2(kbps >= 1 && kbps <= sizes.value(f.frameSize), qPrintable(text));
        }
    }

    // Today's families: every profile reads as the run reads it, names a
    // codec and container that go together, reads back as the editor
    // composes it, and the editor finds each of its pieces among its choices.
    void todaysFamilies_data() {
        QTest::addColumn<int>("family");
        QTest::addColumn<QStringList>("codecs"); // codec/profile/container/sound
        // The codec column joins codec, video profile, container and audio codec with slashes.
        // Codecs without a video profile leave an empty piece, so the entry shows "//".
        QTest::newRow("phones and tablets") << kFamilyPhone << QStringList{"libx264/high/mp4/aac"};
        QTest::newRow("newer phones")
            << 6 << QStringList{"libx265/main/mp4/aac", "libx265/main10/mp4/aac"};
        QTest::newRow("web") << 7
                             << QStringList{"libvpx-vp9//webm/libopus", "libsvtav1//webm/libopus",
                                            "libsvtav1//mp4/libopus"};
        QTest::newRow("tv") << 8 << QStringList{"libx264/high/mp4/aac"};
        QTest::newRow("keep size") << kFamilyKeepSize << QStringList{"libx264/high/mp4/aac"};
    }
    void todaysFamilies() {
        QFETCH(int, family);
        QFETCH(QStringList, codecs);
        const ProfileCatalogue catalogue(kShipped);
        const QString section = CatalogueSection(family);
        QVERIFY(DeviceFamilyAt(family)->modern);
        const ChoiceList sizes = catalogue.readList(section, "Resolution");
        const ChoiceList rates = catalogue.readList(section, "VideoFrameRate");
        const ChoiceList audioRates = catalogue.readList(section, "AudioQuality");
        const ChoiceList sampleRates = catalogue.readList(section, "AudioFrameRate");
        for (const ChoiceList *list : {&sizes, &rates, &audioRates, &sampleRates})
            QVERIFY(!list->items.isEmpty() && list->index >= 0);
        QVERIFY(!catalogue.readText(section, "DefaultName", "").isEmpty());
        // The -1 fallback makes a missing Quality key fail this check.
        QVERIFY(catalogue.readInteger(section, "Quality", -1) >= 0);

        const QList<NumberedEntry> profiles = catalogue.readNumberedEntries(section, "Profile");
        QVERIFY(profiles.size() >= 2);
        // ProfileCount must match the number of numbered Profile entries that are read.
        QCOMPARE(profiles.size(), catalogue.readInteger(section, "ProfileCount", 0));
        QSet<QString> seen;
        for (const NumberedEntry &entry : profiles) {
            QString problem;
            // When a profile cannot be read, ReadModernProfile fills problem, and that text is
            // printed with the failure.
            const std::optional<ModernProfile> p =
                ReadModernProfile(catalogue, section, entry.number, entry.text, &problem);
            QVERIFY2(p, qPrintable(problem));
            const QString kind =
                QStringList{p->codec, p->videoProfile, p->container, p->audioCodec}.join('/');
            QVERIFY2(codecs.contains(kind), qPrintable(kind));
            seen.insert(kind);
            // The editor's composition must reproduce the shipped text exactly.
            QCOMPARE(ComposeModernText(*p), entry.text);
            QVERIFY2(p->name.size() <= 15, qPrintable(entry.text));
            QVERIFY(p->boxWidth % 2 == 0 && p->boxHeight % 2 == 0);
            QVERIFY(p->quality >= 0 && p->quality <= QualityScaleTop(p->codec));
            // A profile that keeps the source size is matched against the "source size" choice
            // instead of a WxH text. In the same way, an empty maximum frame rate matches "source
            // fps".
            const QString size = p->keepsSize()
                                     ? "source size"
                                     : QString("%1x%2").arg(p->boxWidth).arg(p->boxHeight);
            QVERIFY2(sizes.items.contains(size), qPrintable(entry.text));
            const QString rate =
                p->maxFrameRate.isEmpty() ? "source fps" : "up to " + p->maxFrameRate + " fps";
            QVERIFY2(rates.items.contains(rate), qPrintable(entry.text));
            QVERIFY2(audioRates.items.contains(p->audioBitRate), qPrintable(entry.text));
            QVERIFY2(sampleRates.items.contains(p->sampleRate), qPrintable(entry.text));
            // Opus takes 48 kHz only.
            if (p->audioCodec == "libopus")
                QCOMPARE(p->sampleRate, QString("48"));
        }
        // Every kind seen is in codecs, so equal sizes mean that each listed combination is used
        // by at least one profile.
        QCOMPARE(seen.size(), codecs.size());
    }

    // Checks the catalogue installed beside the program, not the one in the source tree. Every
    // family from 0 to kDeviceFamilyCount - 1 must offer at least one profile there.
    void programFolderHasTheCatalogue() {
        const ProfileCatalogue catalogue(ORVO_PROGRAM_DIR "/Output.dll");
        QVERIFY(QFileInfo::exists(catalogue.file()));
        for (int family = 0; family < kDeviceFamilyCount; ++family)
            QVERIFY(!catalogue.readEntries(CatalogueSection(family), "Profile").isEmpty());
    }
};

QTEST_GUILESS_MAIN(ShippedCatalogueTest)
#include "tst_shippedcatalogue.moc"
