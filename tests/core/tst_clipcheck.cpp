// What a run asks of each clip it wrote, as the checker's command line, for
// each kind of request; that the checker takes every such line; and how
// its answers read.
#include "core/clipcheck.h"
#include "core/conversionqueue.h"
#include "core/outputprofile.h"
#include "support/testmedia.h"

#include <QtTest>

using namespace orvo;

namespace {

// The one output target every request is prepared for, so rows differ only in profile, clip and
// copying.
const RunTarget kTarget{"/out/", ".MP4", "psp", false};

// A clip shown at width x height, with a stereo sound unless silent,
// converted whole or from start to stop.
ClipRecord clip(int width, int height, bool sound, int start = 0, int stop = -1) {
    ClipRecord r;
    r.path = "/in/a.avi";
    r.duration = 30;
    r.videoFormat = "h264";
    r.audioFormat = sound ? "aac" : "";
    r.media = {width, height, 25000, 0, sound ? 44100 : 0, sound ? 2 : 0, 0, 0};
    r.startPoint = start;
    // A negative stop means the whole clip, so the stop point becomes the 30 s duration. With
    // start 5 and stop 15, the checker is later asked for a 10 s duration.
    r.stopPoint = stop < 0 ? r.duration : stop;
    return r;
}

// Parses a classic profile line into a request and the frame size it names. That size is passed
// separately to PrepareRequest. A line the parser refuses ends the whole test program through
// qFatal, not just one row.
ConvertDef classic(const QString &text, const QString &format, const ClipRecord &c) {
    ConvertDef r;
    int32_t width = 0, height = 0;
    if (!ApplyProfileText(r, text, width, height))
        qFatal("profile text refused");
    r.Format = format;
    PrepareRequest(r, c, kTarget, width, height);
    return r;
}

// A profile of today's families at quality 23, 48 kHz stereo sound, in a
// box of 1280x720 up to 30 fps unless it keeps the clip's size.
ConvertDef modern(const QString &codec, const QString &videoProfile, const QString &container,
                  const ClipRecord &c, bool keepSize = false) {
    ModernProfile p;
    p.boxWidth = keepSize ? 0 : 1280;
    p.boxHeight = keepSize ? 0 : 720;
    p.quality = 23;
    p.maxFrameRate = keepSize ? "" : "30";
    p.speed = "balanced";
    p.audioBitRate = "128";
    p.sampleRate = "48";
    p.channelChoice = "2 Channels Stereo";
    p.codec = codec;
    p.videoProfile = videoProfile;
    p.container = container;
    // WebM gets Opus sound and every other container gets AAC; the WebM row expects opus.
    p.audioCodec = container == "webm" ? "libopus" : "aac";
    ConvertDef r;
    ApplyModernProfile(r, p);
    r.Format = container;
    // Unlike the classic path, no frame size is handed to PrepareRequest here.
    PrepareRequest(r, c, kTarget, 0, 0);
    return r;
}

// Two classic lines. The PSP line yields the 320x240, 29.97 fps, 48000 Hz stereo request in the
// rows below, and the 3GP line yields 176x144 at 15 fps.
const QString kPsp =
    "PSP : Video: 320x240, 500 kbps, 29.97 fps, Audio: 96 kbps, 48 khps, 2 Channels Stereo";
const QString k3gp =
    "3GP : Video: 176x144, 128 kbps, 15 fps, Audio: 32 kbps, 22.05 khps, 1 Channel Mono";

} // namespace

Q_DECLARE_METATYPE(orvo::ConvertDef)

class ClipCheckTest : public QObject {
    Q_OBJECT

private slots:
    // Each row holds a prepared request, the clip it came from, whether the video was copied
    // instead of encoded, and the exact argument list the checker should get. Options come in a
    // fixed order: format, video, profile, size or box and rate, pixel format, sound, then
    // container extras.
    void expectations_data() {
        QTest::addColumn<ConvertDef>("request");
        QTest::addColumn<ClipRecord>("clip");
        QTest::addColumn<bool>("copied");
        QTest::addColumn<QStringList>("expected");
        const ClipRecord sound = clip(640, 480, true);
        const QStringList pspPicture{"--format",       "psp",    "--video", "mpeg4",  "--profile",
                                     "Simple Profile", "--size", "320x240", "--rate", "29.97"};
        const QStringList pspSound{"--audio", "aac", "--channels", "2", "--sample-rate", "48000"};
        // Classic profiles ask for an exact frame size and rate, plus yuv420p when the video is
        // encoded.
        QTest::newRow("the first five: exact frame and rate, a whole clip")
            << classic(kPsp, "psp", sound) << sound << false
            << pspPicture + QStringList{"--pixfmt", "yuv420p"} + pspSound;
        // When the video is copied, the pixel format is not asked for, because it is the source's.
        QTest::newRow("copied: the pixel format is the source's")
            << classic(kPsp, "psp", sound) << sound << true << pspPicture + pspSound;
        const ClipRecord silentCut = clip(640, 480, false, 5, 15);
        // A silent clip asks --no-audio in place of the sound options. A cut from 5 to 15 s asks
        // for a 10 s duration; whole-clip rows ask for no duration.
        QTest::newRow("a silent clip's cut range")
            << classic(k3gp, "3gp", silentCut) << silentCut << false
            << QStringList{"--format",       "3gp",     "--video",    "mpeg4",      "--profile",
                           "Simple Profile", "--size",  "176x144",    "--rate",     "15",
                           "--pixfmt",       "yuv420p", "--no-audio", "--duration", "10"};
        const ClipRecord wide = clip(1920, 1080, true);
        const QStringList boxed{"--box", "1280x720", "--max-rate", "30"};
        const QStringList aac{"--audio", "aac", "--channels", "2", "--sample-rate", "48000"};
        // Modern profiles ask for a bounding box and a maximum rate instead of an exact size and
        // rate. MP4 adds --faststart.
        QTest::newRow("H.264 High in MP4")
            << modern("libx264", "high", "mp4", wide) << wide << false
            << QStringList{"--format", "mp4", "--video", "h264", "--profile", "High"} + boxed +
                   QStringList{"--pixfmt", "yuv420p"} + aac + QStringList{"--faststart"};
        // Copied H.264 drops both the profile and the pixel format.
        QTest::newRow("H.264 copied: any compatible profile")
            << modern("libx264", "high", "mp4", wide) << wide << true
            << QStringList{"--format", "mp4", "--video", "h264"} + boxed + aac +
                   QStringList{"--faststart"};
        // Main 10 asks for a ten-bit pixel format, and HEVC in MP4 asks for the hvc1 tag.
        QTest::newRow("HEVC Main 10: ten bits and the hvc1 tag")
            << modern("libx265", "main10", "mp4", wide) << wide << false
            << QStringList{"--format", "mp4", "--video", "hevc", "--profile", "Main 10"} + boxed +
                   QStringList{"--pixfmt", "yuv420p10le"} + aac +
                   QStringList{"--faststart", "--tag", "hvc1"};
        // Copied HEVC still asks for its profile, unlike copied H.264, but drops the pixel format.
        QTest::newRow("HEVC Main copied keeps Main")
            << modern("libx265", "main", "mp4", wide) << wide << true
            << QStringList{"--format", "mp4", "--video", "hevc", "--profile", "Main"} + boxed +
                   aac + QStringList{"--faststart", "--tag", "hvc1"};
        // The VP9 row asks for no video profile, and WebM adds neither faststart nor a tag.
        QTest::newRow("VP9 and Opus in WebM")
            << modern("libvpx-vp9", "", "webm", wide) << wide << false
            << QStringList{"--format", "webm", "--video", "vp9"} + boxed +
                   QStringList{"--pixfmt",   "yuv420p", "--audio",       "opus",
                               "--channels", "2",       "--sample-rate", "48000"};
        // At 1279x721, encoding at keep size takes each odd side down to the even number below,
        // giving 1278x720 as an exact size with no rate.
        const ClipRecord odd = clip(1279, 721, true);
        QTest::newRow("keep size: the clip's shown size made even, no rate")
            << modern("libx264", "high", "mp4", odd, true) << odd << false
            << QStringList{"--format", "mp4",    "--video",  "h264",     "--profile",
                           "High",     "--size", "1278x720", "--pixfmt", "yuv420p"} +
                   aac + QStringList{"--faststart"};
        // When copied, the clip's own 1279x721 is asked as a box, with no profile or pixel format.
        QTest::newRow("keep size copied: the stored frame, either way round")
            << modern("libx264", "high", "mp4", odd, true) << odd << true
            << QStringList{"--format", "mp4", "--video", "h264", "--box", "1279x721"} + aac +
                   QStringList{"--faststart"};
    }
    // After the list is compared, it is also run against the built checker program on a path that
    // does not exist.
    void expectations() {
        QFETCH(ConvertDef, request);
        QFETCH(ClipRecord, clip);
        QFETCH(bool, copied);
        QFETCH(QStringList, expected);
        const QStringList asked = CheckExpectations(request, clip, copied);
        QCOMPARE(asked, expected);
        // The checker takes the line: a missing file is not verified (1),
        // where a line it cannot read would be a usage error (2).
        QByteArray said;
        const int code = test::runProgram(QString(ORVO_PROGRAM_DIR) + "/orvocheck",
                                          QStringList{"/nonexistent/clip.MP4"} + asked, &said);
        QCOMPARE(code, 1);
        // On failure, the checker's own output is shown as the message.
        QVERIFY2(said.startsWith("not verified: "), said.constData());
    }

    // Only code 0 with a verified line counts as verified. Code 1 with a "not verified: " line
    // passes on the text after the prefix, without its newline. Every other pairing gives one
    // fixed reason that names the exit code.
    void answers_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<QByteArray>("errors");
        QTest::addColumn<bool>("verified");
        QTest::addColumn<QString>("reason");
        QTest::newRow("verified") << 0 << QByteArray("verified\n") << QByteArray() << true
                                  << QString();
        QTest::newRow("not verified")
            << 1 << QByteArray("not verified: the picture is 640x480, not 320x240\n")
            << QByteArray() << false << "the picture is 640x480, not 320x240";
        // For a usage error, only the first line of the error output is quoted after the code; the
        // blank line and the usage text are dropped.
        QTest::newRow("a usage error")
            << 2 << QByteArray() << QByteArray("orvocheck: unknown option --x\n\nUsage: ...")
            << false
            << "the checker answered nothing it should (exit code 2: orvocheck: unknown option "
               "--x)";
        // The code and the line must agree. A not verified line under code 0 is rejected, and its
        // text is not passed on.
        QTest::newRow("exit code and line disagree")
            << 0 << QByteArray("not verified: what?\n") << QByteArray() << false
            << "the checker answered nothing it should (exit code 0)";
        QTest::newRow("verified said by a failing checker")
            << 1 << QByteArray("verified\n") << QByteArray() << false
            << "the checker answered nothing it should (exit code 1)";
    }
    void answers() {
        QFETCH(int, code);
        QFETCH(QByteArray, output);
        QFETCH(QByteArray, errors);
        QFETCH(bool, verified);
        QFETCH(QString, reason);
        // ReadCheckAnswer works only on the captured code and output, so no program runs in this
        // test.
        const CheckVerdict verdict = ReadCheckAnswer(code, output, errors);
        QCOMPARE(verdict.verified, verified);
        QCOMPARE(verdict.reason, reason);
    }
};

// Runs the tests under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(ClipCheckTest)
#include "tst_clipcheck.moc"
