// The choices the engine makes for today's devices before any picture
// flows: the new options of the vector, the H.264 and HEVC levels, the
// frame that fits a box, and which hardware encoders a machine is asked
// for, each tried once.
#include "geometry.h"
#include "hardware.h"
#include "levels.h"
#include "request.h"

#include <QTemporaryFile>
#include <QtTest>

namespace engine = orvo::encoder;

namespace {

// The program's vector for a phone profile, with the new options before
// the destination; change replaces values (an empty one leaves the option out).
std::vector<std::string> phoneVector(const QMap<QString, QString> &change = {}) {
    // The first seventeen pairs are the program's classic options and, with the three leading
    // words and the destination, make 38 texts (3 + 17 × 2 + 1). The eight pairs from -crf on are
    // the new ones. Defaults that are empty, such as -t, -s, -r and -b, are still sent as the
    // option followed by an empty text.
    const QList<QPair<QString, QString>> pairs = {{"-ss", "00:00:00"},
                                                  {"-t", ""},
                                                  {"-i", "/clips/a.mp4"},
                                                  {"-vol", "100"},
                                                  {"-vcodec", "libx264"},
                                                  {"-padtop", "0"},
                                                  {"-padbottom", "0"},
                                                  {"-padleft", "0"},
                                                  {"-padright", "0"},
                                                  {"-s", ""},
                                                  {"-r", ""},
                                                  {"-b", ""},
                                                  {"-acodec", "aac"},
                                                  {"-ac", "2"},
                                                  {"-ar", "48000"},
                                                  {"-ab", "128"},
                                                  {"-f", "mp4"},
                                                  {"-crf", "23"},
                                                  {"-preset", "balanced"},
                                                  {"-vprofile", "high"},
                                                  {"-level", "auto"},
                                                  {"-fit", "1920x1080"},
                                                  {"-rmax", "30"},
                                                  {"-movflags", "+faststart"},
                                                  {"-hwenc", "none"}};
    // These three words head every vector, so each parse below also shows that parseRequest
    // accepts the program's name and the -y and -bitexact flags in front of the pairs.
    std::vector<std::string> words{"Morphet.exe", "-y", "-bitexact"};
    for (const auto &[option, value] : pairs) {
        // change.value falls back to the pair's own default. An option that change names with an
        // empty text is dropped together with its value; an empty default that change leaves alone
        // is still sent. For example, {"-f", ""} removes "-f mp4" entirely, while "-t" is still
        // followed by "".
        const QString text = change.value(option, value);
        if (change.contains(option) && text.isEmpty())
            continue;
        words.push_back(option.toStdString());
        words.push_back(text.toStdString());
    }
    // The destination is always the last word; a test that needs another one overwrites
    // words.back().
    words.push_back("/out/a.mp4");
    return words;
}

} // namespace

class TestEngineChoices : public QObject {
    Q_OBJECT
private slots:
    // Each field is traced from its text. "23" becomes the double 23.0, and "1920x1080" is split
    // into fitWidth and fitHeight. -rmax "29.97" is read as the fraction 30000/1001, not as a
    // rounded decimal. "+faststart" and -hwenc "auto" set the two flags. The empty -s, -r and -b
    // leave the width, the frame rate's numerator and the video bit rate at zero.
    void newOptionsAreRead() {
        engine::Request request;
        std::string reason;
        QVERIFY2(engine::parseRequest(phoneVector({{"-hwenc", "auto"}, {"-rmax", "29.97"}}),
                                      request, reason),
                 reason.c_str());
        QCOMPARE(request.crf, 23.0);
        QCOMPARE(request.preset, std::string("balanced"));
        QCOMPARE(request.profile, std::string("high"));
        QCOMPARE(request.level, std::string("auto"));
        QCOMPARE(request.fitWidth, 1920);
        QCOMPARE(request.fitHeight, 1080);
        QCOMPARE(request.maxRate.num, 30000);
        QCOMPARE(request.maxRate.den, 1001);
        QVERIFY(request.faststart);
        QVERIFY(request.hardware);
        QCOMPARE(request.width, 0);
        QCOMPARE(request.frameRate.num, 0);
        QCOMPARE(request.videoBitRate, int64_t(0));
    }

    // The format is taken from the destination's ".webm" suffix because -f is dropped. The profile
    // and movflags pairs are dropped as well, so the parse turns only on the codecs and the
    // suffix.
    void webmIsAFormatOfItsOwn() {
        engine::Request request;
        std::string reason;
        auto words = phoneVector({{"-f", ""},
                                  {"-vcodec", "libvpx-vp9"},
                                  {"-acodec", "libopus"},
                                  {"-vprofile", ""},
                                  {"-movflags", ""}});
        words.back() = "/out/clip.webm";
        QVERIFY2(engine::parseRequest(words, request, reason), reason.c_str());
        QCOMPARE(request.format, std::string("webm"));
    }

    // Each refusal names what is wrong in words, not only the option.
    void refusedRequests_data() {
        // change is a flat list of option/value texts, paired two by two below. words is a piece
        // of text that the refusal's reason must contain.
        QTest::addColumn<QStringList>("change");
        QTest::addColumn<QString>("words");
        // The vector already carries "-fit 1920x1080"; setting -s here makes both present, and the
        // two are refused together.
        QTest::newRow("-fit with -s") << QStringList{"-s", "320x240"} << "-fit and -s";
        QTest::newRow("opus at 44100 Hz")
            << QStringList{"-acodec", "libopus", "-ar", "44100"} << "48000 Hz only";
        QTest::newRow("opus at 24000 Hz")
            << QStringList{"-acodec", "libopus", "-ar", "24000"} << "48000 Hz only";
        QTest::newRow("an encoder the build lacks")
            << QStringList{"-vcodec", "libnonesuch"} << "no libnonesuch picture encoder";
        QTest::newRow("a sound encoder the build lacks")
            << QStringList{"-acodec", "libnonesuch"} << "no libnonesuch sound encoder";
        QTest::newRow("Main 10 for H.264")
            << QStringList{"-vprofile", "main10"} << "main10 profile is not one of the libx264";
        QTest::newRow("Main for VP9") << QStringList{"-vcodec", "libvpx-vp9", "-vprofile", "main"}
                                      << "main profile is not one of the libvpx-vp9";
        QTest::newRow("High for HEVC")
            << QStringList{"-vcodec", "libx265"} << "high profile is not one of the libx265";
        // "4.3" is well formed as a number, so this refusal comes from H.264's level list, not
        // from the syntax; the next row covers text that is not a number.
        QTest::newRow("a level H.264 lacks") << QStringList{"-level", "4.3"} << "no level 4.3";
        QTest::newRow("a level as text") << QStringList{"-level", "high"} << "-level";
        QTest::newRow("crf above 63") << QStringList{"-crf", "64"} << "-crf";
        QTest::newRow("an unknown preset") << QStringList{"-preset", "ultrafast"} << "-preset";
        QTest::newRow("an unknown profile") << QStringList{"-vprofile", "baseline"} << "-vprofile";
        QTest::newRow("a box without x") << QStringList{"-fit", "1920"} << "-fit";
        QTest::newRow("a ceiling of no rate") << QStringList{"-rmax", "0"} << "-rmax";
        QTest::newRow("other movflags")
            << QStringList{"-movflags", "+frag_keyframe"} << "-movflags";
        QTest::newRow("hwenc yes") << QStringList{"-hwenc", "yes"} << "-hwenc";
    }
    // Each row must fail to parse, and the reason must contain the row's text. A reason that names
    // only the option passes just the rows whose text is the option itself.
    void refusedRequests() {
        QFETCH(QStringList, change);
        QFETCH(QString, words);
        QMap<QString, QString> changes;
        // The condition i + 1 < size pairs the words. For {"-acodec", "libopus", "-ar", "44100"},
        // i is 0 and then 2, which gives two changes. A list of odd length would lose its last
        // word.
        for (qsizetype i = 0; i + 1 < change.size(); i += 2)
            changes.insert(change[i], change[i + 1]);
        engine::Request request;
        std::string reason;
        QVERIFY(!engine::parseRequest(phoneVector(changes), request, reason));
        QVERIFY2(QString::fromStdString(reason).contains(words), reason.c_str());
    }

    // tenths is the level times ten (4.1 gives 41, as namedLevels confirms). ceiling is that
    // level's maxBitRate in bit/s. A bitRate of 0 asks for no particular rate.
    void autoLevels_data() {
        QTest::addColumn<QString>("encoder");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<double>("fps");
        QTest::addColumn<qint64>("bitRate");
        QTest::addColumn<int>("tenths"); // 0: none fits
        QTest::addColumn<qint64>("ceiling");
        QTest::newRow("H.264 small") << "libx264" << 320 << 240 << 30.0 << 0LL << 30 << 12500000LL;
        QTest::newRow("H.264 720p30")
            << "libx264" << 1280 << 720 << 30.0 << 0LL << 31 << 17500000LL;
        QTest::newRow("H.264 720p60")
            << "libx264" << 1280 << 720 << 60.0 << 0LL << 32 << 25000000LL;
        QTest::newRow("H.264 1080p30")
            << "libx264" << 1920 << 1080 << 30.0 << 0LL << 41 << 62500000LL;
        // The upright frame gets the same level as 1920x1080, so the pixel count and rate decide,
        // not which side is longer.
        QTest::newRow("H.264 1080p30 upright")
            << "libx264" << 1080 << 1920 << 30.0 << 0LL << 41 << 62500000LL;
        QTest::newRow("H.264 1080p60")
            << "libx264" << 1920 << 1080 << 60.0 << 0LL << 42 << 62500000LL;
        QTest::newRow("H.264 2160p30")
            << "libx264" << 3840 << 2160 << 30.0 << 0LL << 51 << 300000000LL;
        QTest::newRow("H.264 2160p60")
            << "libx264" << 3840 << 2160 << 60.0 << 0LL << 52 << 300000000LL;
        // The 20 Mbit/s asked for is above level 3.1's ceiling of 17.5 Mbit/s, so the choice moves
        // up to 3.2, whose 25 Mbit/s ceiling holds it, even though 720p30 alone fits 3.1.
        QTest::newRow("H.264 720p30 at 20 Mbit/s")
            << "libx264" << 1280 << 720 << 30.0 << 20000000LL << 32 << 25000000LL;
        QTest::newRow("H.264 8K") << "libx264" << 7680 << 4320 << 30.0 << 0LL << 0 << 0LL;
        QTest::newRow("HEVC small") << "libx265" << 320 << 240 << 30.0 << 0LL << 31 << 10000000LL;
        QTest::newRow("HEVC 1080p30")
            << "libx265" << 1920 << 1080 << 30.0 << 0LL << 41 << 20000000LL;
        // HEVC stays at 4.1 for 1080p60 where H.264 must step up to 4.2, and its ceilings are far
        // lower than H.264's at the same level.
        QTest::newRow("HEVC 1080p60")
            << "libx265" << 1920 << 1080 << 60.0 << 0LL << 41 << 20000000LL;
        QTest::newRow("HEVC 2160p30")
            << "libx265" << 3840 << 2160 << 30.0 << 0LL << 50 << 25000000LL;
        QTest::newRow("HEVC 2160p60")
            << "libx265" << 3840 << 2160 << 60.0 << 0LL << 51 << 40000000LL;
        // An encoder without a level table gives no level, the same as a frame too large for every
        // level.
        QTest::newRow("VP9 has none") << "libvpx-vp9" << 1920 << 1080 << 30.0 << 0LL << 0 << 0LL;
    }
    void autoLevels() {
        QFETCH(QString, encoder);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(double, fps);
        QFETCH(qint64, bitRate);
        QFETCH(int, tenths);
        QFETCH(qint64, ceiling);
        // When the row expects none (tenths 0), has_value must be false and the other fields are
        // not read.
        const auto level = engine::autoLevel(encoder.toStdString(), width, height, fps, bitRate);
        QCOMPARE(level.has_value(), tenths != 0);
        if (level) {
            QCOMPARE(level->tenths, tenths);
            QCOMPARE(level->maxBitRate, ceiling);
        }
    }

    // "4" and "4.0" name the same level, and name() always writes the form with one decimal. "3.2"
    // is not an HEVC level, "4.15" is refused rather than rounded, and VP9 has no levels at all.
    // The rows that dereference are only those expected to succeed.
    void namedLevels() {
        QCOMPARE(engine::levelLimits("libx264", "4.1")->tenths, 41);
        QCOMPARE(engine::levelLimits("libx264", "4")->tenths, 40);
        QCOMPARE(engine::levelLimits("libx264", "4.0")->name(), std::string("4.0"));
        QCOMPARE(engine::levelLimits("libx265", "5")->maxBitRate, int64_t(25000000));
        QVERIFY(!engine::levelLimits("libx265", "3.2"));
        QVERIFY(!engine::levelLimits("libx264", "4.15"));
        QVERIFY(!engine::levelLimits("libvpx-vp9", "4.1"));
    }

    // width x height as shown (turn and pixel shape applied) into a box.
    void framesFitTheirBox_data() {
        // shown is the picture as it is displayed. The box turns to match the picture's
        // orientation, the result is never larger than shown, and the sides are even. Worked
        // example: 1440x1080 into 1280x720 scales by min(1280/1440, 720/1080) = 2/3, which gives
        // 960x720 with no pad.
        QTest::addColumn<QSize>("shown");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<QSize>("frame");
        QTest::newRow("1080p into 720p")
            << QSize(1920, 1080) << QSize(1280, 720) << QSize(1280, 720);
        QTest::newRow("portrait turns the box")
            << QSize(1080, 1920) << QSize(1920, 1080) << QSize(1080, 1920);
        // The box 1280x720 turns to 720x1280 for a portrait picture. The scale min(720/1080,
        // 1280/1920) = 2/3 gives 720x1280.
        QTest::newRow("portrait shrinks in the turned box")
            << QSize(1080, 1920) << QSize(1280, 720) << QSize(720, 1280);
        QTest::newRow("landscape turns a portrait box")
            << QSize(1920, 1080) << QSize(720, 1280) << QSize(1280, 720);
        QTest::newRow("never enlarged") << QSize(320, 240) << QSize(1920, 1080) << QSize(320, 240);
        // 321x241 already fits the box, so it is not scaled, only brought to even sides: 320x240.
        QTest::newRow("odd sides become even")
            << QSize(321, 241) << QSize(1920, 1080) << QSize(320, 240);
        QTest::newRow("4:3 in a 16:9 box, not padded")
            << QSize(1440, 1080) << QSize(1280, 720) << QSize(960, 720);
        // 853x480 scaled by 360/480 = 0.75 gives 639.75 wide, and the expected width is 640.
        QTest::newRow("anamorphic DVD as shown")
            << QSize(853, 480) << QSize(640, 360) << QSize(640, 360);
        // A square picture is bound by the box's shorter side: 240/500 gives 240x240, not 320
        // wide.
        QTest::newRow("square picture") << QSize(500, 500) << QSize(320, 240) << QSize(240, 240);
        // The exact scale 480/1080 gives 853.3 wide, and the expected frame keeps the box's 854.
        QTest::newRow("854 wide box") << QSize(1920, 1080) << QSize(854, 480) << QSize(854, 480);
    }
    void framesFitTheirBox() {
        QFETCH(QSize, shown);
        QFETCH(QSize, box);
        QFETCH(QSize, frame);
        int width = 0, height = 0;
        // fitInBox returns its frame through the two out-parameters.
        engine::fitInBox(shown.width(), shown.height(), box.width(), box.height(), width, height);
        QCOMPARE(QSize(width, height), frame);
    }

    // Each choice is written as "encoder@device". NVENC choices carry an empty device, so they
    // appear as "h264_nvenc@". The rows show the order: NVENC first when nvidia is set, then VAAPI
    // on each render node, then QSV on each Intel node. Only encoders in the build's list are
    // offered.
    void hardwareChoices_data() {
        using Choices = QStringList; // "encoder@device"
        QTest::addColumn<QString>("software");
        QTest::addColumn<QStringList>("nodes");
        QTest::addColumn<QStringList>("intel");
        QTest::addColumn<bool>("nvidia");
        QTest::addColumn<QStringList>("encoders");
        QTest::addColumn<Choices>("choices");
        const QStringList all{"h264_nvenc", "h264_vaapi", "h264_qsv",  "hevc_nvenc",
                              "hevc_vaapi", "hevc_qsv",   "vp9_vaapi", "vp9_qsv"};
        const QString node = "/dev/dri/renderD128", second = "/dev/dri/renderD129";
        QTest::newRow("nothing") << "libx264" << QStringList{} << QStringList{} << false << all
                                 << Choices{};
        QTest::newRow("a render node") << "libx264" << QStringList{node} << QStringList{} << false
                                       << all << Choices{"h264_vaapi@" + node};
        // The node is listed both as a render node and as an Intel node, which gives VAAPI and
        // then QSV on the same device.
        QTest::newRow("Intel graphics: VAAPI, then QSV")
            << "libx265" << QStringList{node} << QStringList{node} << false << all
            << Choices{"hevc_vaapi@" + node, "hevc_qsv@" + node};
        QTest::newRow("NVIDIA first, then each node")
            << "libx264" << QStringList{node, second} << QStringList{} << true << all
            << Choices{"h264_nvenc@", "h264_vaapi@" + node, "h264_vaapi@" + second};
        QTest::newRow("VP9 has no NVENC here") << "libvpx-vp9" << QStringList{node} << QStringList{}
                                               << true << all << Choices{"vp9_vaapi@" + node};
        // nvidia and an Intel node are present, but no av1_ name is in the build's list, so
        // nothing is offered.
        QTest::newRow("AV1 where the build has none")
            << "libsvtav1" << QStringList{node} << QStringList{node} << true << all << Choices{};
        // Here only av1_nvenc and av1_vaapi are built, and there is no Intel node, so no QSV
        // choice appears.
        QTest::newRow("AV1 where the build has them")
            << "libsvtav1" << QStringList{node} << QStringList{} << true
            << QStringList{"av1_nvenc", "av1_vaapi"} << Choices{"av1_nvenc@", "av1_vaapi@" + node};
        // An encoder with no hardware family among these names gets no choices at all.
        QTest::newRow("the older devices' encoders")
            << "mpeg4" << QStringList{node} << QStringList{node} << true << all << Choices{};
    }
    // A Machine is filled in by hand, so no real device or driver is probed. The choices are
    // compared as joined texts, in order.
    void hardwareChoices() {
        QFETCH(QString, software);
        QFETCH(QStringList, nodes);
        QFETCH(QStringList, intel);
        QFETCH(bool, nvidia);
        QFETCH(QStringList, encoders);
        QFETCH(QStringList, choices);
        engine::Machine machine;
        for (const QString &n : nodes)
            machine.renderNodes.push_back(n.toStdString());
        for (const QString &n : intel)
            machine.intelNodes.push_back(n.toStdString());
        machine.nvidia = nvidia;
        for (const QString &e : encoders)
            machine.encoders.push_back(e.toStdString());
        QStringList got;
        for (const auto &choice : engine::hardwareChoices(software.toStdString(), machine))
            got << QString::fromStdString(choice.encoder + "@" + choice.device);
        QCOMPARE(got, choices);
    }

    // The variable names the render node in place of /dev/dri's; the
    // build's hardware encoders are listed, its software ones not.
    void machineFromTheVariable() {
        // A plain temporary file stands in as the render node: thisMachine lists the variable's
        // path as the only node without it being a device, and it finds no Intel node for it.
        QTemporaryFile notADevice;
        QVERIFY(notADevice.open());
        qputenv("ORVO_VAAPI_DEVICE", notADevice.fileName().toUtf8());
        const engine::Machine machine = engine::thisMachine();
        // The variable is removed right after the one call, so later tests in the process see the
        // machine's real nodes.
        qunsetenv("ORVO_VAAPI_DEVICE");
        QCOMPARE(machine.renderNodes,
                 std::vector<std::string>{notADevice.fileName().toStdString()});
        QVERIFY(machine.intelNodes.empty());
        const auto has = [&](const char *name) {
            return std::find(machine.encoders.begin(), machine.encoders.end(), name) !=
                   machine.encoders.end();
        };
        QVERIFY(has("h264_vaapi"));
        QVERIFY(!has("libx264"));
    }

    // trialOnce keeps each result for the rest of the process, keyed by encoder and device. The
    // second call on the same choice returns the stored "no device" without running again. A
    // different device runs the trial again (runs becomes 2). A different encoder on a device
    // already tried is a new key too, and its empty result comes back unchanged.
    void eachTrialRunsOncePerProcess() {
        int runs = 0;
        // The comma operator counts the run and then yields the failure text.
        const auto failing = [&] { return ++runs, std::string("no device"); };
        const engine::HardwareChoice choice{"hevc_vaapi", "/nonesuch/renderD1"};
        QCOMPARE(engine::trialOnce(choice, failing), std::string("no device"));
        QCOMPARE(engine::trialOnce(choice, failing), std::string("no device"));
        QCOMPARE(runs, 1);
        QCOMPARE(engine::trialOnce({"hevc_vaapi", "/nonesuch/renderD2"}, failing),
                 std::string("no device"));
        QCOMPARE(runs, 2);
        QCOMPARE(
            engine::trialOnce({"hevc_qsv", "/nonesuch/renderD1"}, [] { return std::string(); }),
            std::string());
    }
};

// QTEST_GUILESS_MAIN runs the slots without a GUI application, since nothing here opens a window.
QTEST_GUILESS_MAIN(TestEngineChoices)
#include "tst_enginechoices.moc"
