// The request record and the engine's 38-text argument vector, with the
// options after it: the copy options of each family behind their switch,
// the plan's, and the folder of the picture's kept parts.
#include "core/convertdef.h"
#include "core/copyoptions.h"
#include "core/outputprofile.h"

#include <QScopeGuard>
#include <QtTest>
#include <cstring>

using namespace orvo;

namespace {

// Fills every field the vector reads with a distinct text, so each expected position can be
// matched to one field; the stop seconds and stop text are set too, so `positions` can check that
// the stop text never reaches the vector.
ConvertDef filled() {
    ConvertDef d;
    d.StartSeconds = 10;
    d.StopSeconds = 70;
    d.LengthSeconds = 60;
    d.StartText = "00:00:10";
    d.StopText = "00:01:10";
    d.LengthText = "60";
    d.SourcePath = "/home/u/clips/a.avi";
    d.Volume = "100";
    d.DestinationPath = "/home/u/OrvoOutput/a.MP4";
    d.VideoCodec = "mpeg4";
    d.PadTop = "30";
    d.PadBottom = "32";
    d.PadLeft = "0";
    d.PadRight = "2";
    d.FrameSize = "320x240";
    d.FrameRate = "29.97";
    d.VideoBitRate = "768";
    d.AudioCodec = "aac";
    d.AudioChannels = "2";
    d.AudioBitRate = "128";
    d.AudioSampleRate = "48000";
    d.Format = "psp";
    return d;
}

// Positions that carry a field; all others are fixed option names.
const QList<int> kFieldPositions = {3,  5,  7,  9,  12, 14, 16, 18, 20,
                                    22, 24, 26, 28, 30, 32, 34, 36, 37};

} // namespace

// Needed so the data tables can carry a ConvertDef column through addColumn and QFETCH.
Q_DECLARE_METATYPE(orvo::ConvertDef)

class ConvertArgsTest : public QObject {
    Q_OBJECT

private slots:
    // A default record still yields the full kConvertArgCount texts: each field position holds an
    // empty string rather than a null pointer, and each fixed option name stays non-empty, so the
    // engine always reads the same layout.
    void untouchedRecordGivesEmptyTexts() {
        const QList<QByteArray> args = BuildConvertArgs(ConvertDef{});
        QCOMPARE(args.size(), kConvertArgCount);
        // The pointer vector has exactly kConvertArgCount entries, so no trailing null entry is
        // counted in its size.
        const std::vector<const char *> argv = ArgPointers(args);
        QCOMPARE(int(argv.size()), kConvertArgCount);
        for (int i = 0; i < kConvertArgCount; ++i) {
            QVERIFY2(argv[i] != nullptr, qPrintable(QString::number(i)));
            // kFieldPositions splits the 38 slots: for example slot 7 is the source path and slot
            // 37 the destination, while slot 6 is the fixed "-i".
            if (kFieldPositions.contains(i))
                QVERIFY2(std::strcmp(argv[i], "") == 0, qPrintable(QString::number(i)));
            else
                QVERIFY2(argv[i][0] != '\0', qPrintable(QString::number(i)));
        }
    }

    void positions_data() {
        QTest::addColumn<ConvertDef>("record");
        QTest::addColumn<QList<QByteArray>>("expected");

        // Position 5 after "-t" carries the length text "60", not the stop time. "-ar" (slot 32)
        // comes before "-ab" (slot 34), and the destination at 37 has no option name in front of
        // it.
        const QList<QByteArray> full = {"Morphet.exe", "-y",
                                        "-ss",         "00:00:10",
                                        "-t",          "60",
                                        "-i",          "/home/u/clips/a.avi",
                                        "-vol",        "100",
                                        "-bitexact",   "-vcodec",
                                        "mpeg4",       "-padtop",
                                        "30",          "-padbottom",
                                        "32",          "-padleft",
                                        "0",           "-padright",
                                        "2",           "-s",
                                        "320x240",     "-r",
                                        "29.97",       "-b",
                                        "768",         "-acodec",
                                        "aac",         "-ac",
                                        "2",           "-ar",
                                        "48000",       "-ab",
                                        "128",         "-f",
                                        "psp",         "/home/u/OrvoOutput/a.MP4"};
        QTest::newRow("every field set") << filled() << full;

        // Checks that the vector never parses its texts. A source path containing "-y", a
        // destination that is "-f" and UTF-8 bytes pass through unchanged, and cleared fields
        // still hold their slots as empty texts, so later positions do not shift.
        ConvertDef odd = filled();
        odd.SourcePath = QString::fromUtf8("/tmp/-y Gr\xc3\xb6\xc3\x9f\x65.avi");
        odd.DestinationPath = "-f";
        odd.AudioSampleRate.clear();
        odd.PadLeft.clear();
        QList<QByteArray> oddArgs = full;
        // Slots changed from the full list: 7 is the source path, 18 the left pad, 32 the sample
        // rate and 37 the destination.
        oddArgs[7] = "/tmp/-y Gr\xc3\xb6\xc3\x9f\x65.avi";
        oddArgs[18] = "";
        oddArgs[32] = "";
        oddArgs[37] = "-f";
        QTest::newRow("paths that look like options, UTF-8, empty fields") << odd << oddArgs;
    }

    void positions() {
        QFETCH(ConvertDef, record);
        QFETCH(QList<QByteArray>, expected);
        const QList<QByteArray> args = BuildConvertArgs(record);
        QCOMPARE(args, expected);
        // What the engine receives: the same bytes, zero-terminated.
        const std::vector<const char *> argv = ArgPointers(args);
        QCOMPARE(int(argv.size()), kConvertArgCount);
        // QByteArray built from a char pointer reads up to the first zero byte, so equality shows
        // both the bytes and their terminator.
        for (int i = 0; i < kConvertArgCount; ++i)
            QCOMPARE(QByteArray(argv[i]), expected[i]);
        // The stop text is for the progress window only.
        QVERIFY(!args.contains(record.StopText.toUtf8()));
    }

    // Every family asks to copy what already fits, the keep-size family also
    // for no output larger than its source.
    // They come after the vector's options and the plan after them, just
    // before the destination.
    void copyOptionsByFamily_data() {
        QTest::addColumn<int>("family");
        QTest::addColumn<QList<QByteArray>>("options"); // before the destination
        // A classic family adds only the copy option before the plan.
        QTest::newRow("psp") << kFamilyPsp << QList<QByteArray>{"-copy", "auto", "-plan", "1"};
        // The phone family's box of 1280x720 becomes "-fit", after the quality and preset and
        // before the copy option.
        QTest::newRow("phone") << kFamilyPhone
                               << QList<QByteArray>{"-crf",  "23",       "-preset", "balanced",
                                                    "-fit",  "1280x720", "-copy",   "auto",
                                                    "-plan", "1"};
        // With a 0x0 box the keep-size family has no "-fit"; it adds "-smaller 1" between the copy
        // option and the plan.
        QTest::newRow("keep size")
            << kFamilyKeepSize
            << QList<QByteArray>{"-crf", "23",       "-preset", "balanced", "-copy",
                                 "auto", "-smaller", "1",       "-plan",    "1"};
    }
    void copyOptionsByFamily() {
        QFETCH(int, family);
        QFETCH(QList<QByteArray>, options);
        OutputProfile profile;
        profile.family = family;
        profile.text =
            "P : Video: 320x240, 300 kbps, 15 fps, Audio: 64 kbps, 22.05 khps, 2 Channels";
        // Only families at or above kClassicFamilyCount get a ModernProfile; psp runs on the
        // classic text alone.
        if (family >= kClassicFamilyCount) {
            ModernProfile p;
            p.boxWidth = family == kFamilyKeepSize ? 0 : 1280;
            p.boxHeight = family == kFamilyKeepSize ? 0 : 720;
            p.quality = 23;
            p.speed = "balanced";
            p.codec = "libx264";
            p.container = "webm"; // no fast start in the way
            p.audioCodec = "aac";
            profile.modern = p;
        }
        ConvertDef d = filled();
        int32_t width = 0, height = 0;
        // ApplyOutputProfile fills the record and reports the frame size through width and height;
        // it must succeed for every row.
        QVERIFY(ApplyOutputProfile(d, profile, width, height));
        d.Plan = "1";
        const QList<QByteArray> args = BuildConvertArgs(d);
        // Takes the extras between the classic options and the destination. For psp the vector has
        // 42 texts, so mid(37, 4) gives "-copy auto -plan 1" and the destination stays last.
        QCOMPARE(args.mid(kConvertArgCount - 1, args.size() - kConvertArgCount), options);
        QCOMPARE(args.last(), QByteArray("/home/u/OrvoOutput/a.MP4"));
    }

    // The parts folder of a kept run goes last of the options, as given.
    void partsFolderComesLast() {
        ConvertDef d = filled();
        d.Copy = "auto";
        d.PartsFolder = QString::fromUtf8("/home/u/.local/state/Orvo \xc3\xa9/parts");
        const QList<QByteArray> args = BuildConvertArgs(d);
        QCOMPARE(args.size(), kConvertArgCount + 4);
        // The first 37 texts equal those of the same record without copy or parts, so the extra
        // options leave the classic positions untouched.
        QCOMPARE(args.mid(0, kConvertArgCount - 1),
                 BuildConvertArgs(filled()).mid(0, kConvertArgCount - 1));
        // The parts folder path is passed as given, non-ASCII bytes included, right after the copy
        // option.
        QCOMPARE(args.mid(kConvertArgCount - 1, 4),
                 (QList<QByteArray>{"-copy", "auto", "-parts",
                                    "/home/u/.local/state/Orvo \xc3\xa9/parts"}));
        QCOMPARE(args.last(), QByteArray("/home/u/OrvoOutput/a.MP4"));
    }
};

QTEST_GUILESS_MAIN(ConvertArgsTest)
#include "tst_convertargs.moc"
