// Cutting a profile text into its fields, and composing one from pieces.
#include "core/profiletext.h"

#include <QtTest>

using namespace orvo;

namespace {
const QString kExample = "name : Video: 320x240, 300 kbps, 15 fps, Audio: 64 kbps, 22.05 khps, "
                         "2 Channels Stereo";
} // namespace

// Registering the type lets ProfilePieces serve as a QTest column and be read back with QFETCH in
// the compose tests.
Q_DECLARE_METATYPE(orvo::ProfilePieces)

class ProfileTextTest : public QObject {
    Q_OBJECT

private slots:
    // Each row gives a text, the seven fields expected from cutting it, and the frame width and
    // height read from its size.
    void cut_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("fields"); // name, size, video kbps, fps, audio
                                                 // kbps, kHz, channels
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");

        // The shared example must cut into these fields, and composing the same pieces must give
        // back kExample exactly.
        QTest::newRow("example") << kExample
                                 << QStringList{"name", "320x240", "300", "15", "64", "22.05", "2"}
                                 << 320 << 240;
        QTest::newRow("1280x720")
            << "HD : Video: 1280x720, 2500 kbps, 29.97 fps, Audio: 128 kbps, 48 khps, 2 Channels "
               "Stereo"
            << QStringList{"HD", "1280x720", "2500", "29.97", "128", "48", "2"} << 1280 << 720;
        // The frame size field keeps all of "640x48000", but the height is read from only four
        // characters, so it comes out as 4800.
        QTest::newRow("height cut to four characters")
            << "Tall : Video: 640x48000, 300 kbps, 15 fps, Audio: 64 kbps, 22.05 khps, 2 Channels "
               "Stereo"
            << QStringList{"Tall", "640x48000", "300", "15", "64", "22.05", "2"} << 640 << 4800;
        QTest::newRow("mono")
            << "Small : Video: 176x144, 128 kbps, 15 fps, Audio: 32 kbps, 8 khps, 1 Channel Mono"
            << QStringList{"Small", "176x144", "128", "15", "32", "8", "1"} << 176 << 144;
        QTest::newRow("spaces around the name")
            << "   My PSP   : Video: 368x208, 768 kbps, 29.97 fps, Audio: 128 kbps, 48 khps, 2 "
               "Channels Stereo"
            << QStringList{"My PSP", "368x208", "768", "29.97", "128", "48", "2"} << 368 << 208;
        // Cutting splits at the first " : Video: ", so the second marker stays inside the frame
        // size. The width then reads "B : Video: 320" and gives 0, while the height after the 'x'
        // is still 240.
        QTest::newRow("name holding \" : Video: \" shifts the video fields")
            << "A : Video: B : Video: 320x240, 300 kbps, 15 fps, Audio: 64 kbps, 22.05 khps, 2 "
               "Channels Stereo"
            << QStringList{"A", "B : Video: 320x240", "300", "15", "64", "22.05", "2"} << 0 << 240;
        // The first "Audio:" ends the video part before it has begun, so the video fields come out
        // empty. Every audio field shifts one slot to the left, and both sizes are 0.
        QTest::newRow("name holding \"Audio:\" empties the video part")
            << "Audio: fan : Video: 320x240, 300 kbps, 15 fps, Audio: 64 kbps, 22.05 khps, 2 "
               "Channels Stereo"
            << QStringList{"Audio: fan",
                           "",
                           "",
                           "",
                           "fan : Video: 320x240, 300",
                           "15 fps, Audio: 64 kbps, 22.05",
                           "2"}
            << 0 << 0;
        // With none of the markers, every field but the channels is empty, and the channels still
        // take the word "my".
        QTest::newRow("no profile words")
            << "Add my profile..." << QStringList{"", "", "", "", "", "", "my"} << 0 << 0;
        QTest::newRow("empty") << "" << QStringList{"", "", "", "", "", "", ""} << 0 << 0;
        // A size with no 'x' gives a width of 0, and the whole number is read as the height.
        QTest::newRow("frame size without x")
            << "N : Video: 1280, 300 kbps, 15 fps, Audio: 64 kbps, 22.05 khps, 2 Channels Stereo"
            << QStringList{"N", "1280", "300", "15", "64", "22.05", "2"} << 0 << 1280;
        QTest::newRow("frame size without numbers")
            << "N : Video: big, 300 kbps, 15 fps, Audio: 64 kbps, 22.05 khps, 2 Channels Stereo"
            << QStringList{"N", "big", "300", "15", "64", "22.05", "2"} << 0 << 0;
    }

    // The seven fields are compared as one list, so a failure shows all of them side by side.
    void cut() {
        QFETCH(QString, text);
        QFETCH(QStringList, fields);
        QFETCH(int, width);
        QFETCH(int, height);
        const ProfileFields f = CutProfileText(text);
        QCOMPARE((QStringList{f.name, f.frameSize, f.videoBitRate, f.frameRate, f.audioBitRate,
                              f.sampleRate, f.channels}),
                 fields);
        QCOMPARE(f.frameWidth, width);
        QCOMPARE(f.frameHeight, height);
    }

    void compose_data() {
        QTest::addColumn<ProfilePieces>("pieces");
        QTest::addColumn<QString>("text");

        QTest::newRow("example") << ProfilePieces{"name", "320x240", "300",        "15",
                                                  "64",   "22.05",   kStereoChoice}
                                 << kExample;
        // The leading tab and the trailing newline are dropped from the name, and the mono choice
        // is written as "1 Channel Mono".
        QTest::newRow("name trimmed of blanks and control characters")
            << ProfilePieces{" \t My 3GP \n", "176x144", "128", "15", "32", "8", kMonoChoice}
            << "My 3GP : Video: 176x144, 128 kbps, 15 fps, Audio: 32 kbps, 8 khps, 1 Channel "
               "Mono";
        // Empty pieces still leave the fixed words and separators in place, so each missing value
        // shows only as a gap. An empty channel choice adds nothing after the last comma.
        QTest::newRow("nothing chosen") << ProfilePieces{"", "", "200", "", "", "", ""}
                                        << " : Video: , 200 kbps,  fps, Audio:  kbps,  khps, ";
    }

    void compose() {
        QFETCH(ProfilePieces, pieces);
        QFETCH(QString, text);
        QCOMPARE(ComposeProfileText(pieces), text);
    }

    // What the editor writes, the run and the editor read back.
    void composedTextsCutBack_data() {
        QTest::addColumn<ProfilePieces>("pieces");
        QTest::newRow("stereo") << ProfilePieces{"PSP High", "320x240", "768",        "29.97",
                                                 "128",      "48",      kStereoChoice};
        QTest::newRow("mono, fractional kHz")
            << ProfilePieces{"3GP", "128x96", "64", "14.985", "16", "11.025", kMonoChoice};
        QTest::newRow("padded name")
            << ProfilePieces{"  x  ", "720x480", "2500", "25", "192", "44.1", kStereoChoice};
        // Commas, "kbps" and "fps" inside the name must not be taken for the field separators.
        QTest::newRow("name with commas and numbers")
            << ProfilePieces{"1,2 kbps, 3 fps", "640x480", "1500", "30", "96", "32", kStereoChoice};
        QTest::newRow("empty name")
            << ProfilePieces{"", "352x288", "384", "12", "48", "22.05", kMonoChoice};
    }

    // Composing and then cutting must give back every piece. The name is compared trimmed because
    // composing trims it, and the channels come back as the first character of the channel choice.
    void composedTextsCutBack() {
        QFETCH(ProfilePieces, pieces);
        const ProfileFields f = CutProfileText(ComposeProfileText(pieces));
        QCOMPARE(f.name, pieces.name.trimmed());
        QCOMPARE(f.frameSize, pieces.frameSize);
        QCOMPARE(f.videoBitRate, pieces.videoBitRate);
        QCOMPARE(f.frameRate, pieces.frameRate);
        QCOMPARE(f.audioBitRate, pieces.audioBitRate);
        QCOMPARE(f.sampleRate, pieces.sampleRate);
        QCOMPARE(f.channels, pieces.channelChoice.left(1));
        // Every row's frame size has exactly one 'x', so size[1] exists and both halves parse as
        // whole numbers.
        const QStringList size = pieces.frameSize.split('x');
        QCOMPARE(f.frameWidth, size[0].toInt());
        QCOMPARE(f.frameHeight, size[1].toInt());
    }
};

// Runs the tests under a core application, without a GUI.
QTEST_GUILESS_MAIN(ProfileTextTest)
#include "tst_profiletext.moc"
