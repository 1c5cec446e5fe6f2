// The converter without windows: the program started as a script would
// start it, with no display, on the shipped catalogue, the real engine and
// the real checker of written files.
#include "core/catalogue.h"
#include "core/devicefamily.h"
#include "core/profiletext.h"
#include "support/privatemounts.h"
#include "support/testmedia.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <unistd.h>

using namespace orvo;

namespace {

struct Finished {
    int code = -1;
    QStringList lines; // standard output
    QString errors;    // standard error
};

} // namespace

class CommandLineTest : public QObject {
    Q_OBJECT
    const QString m_mounts; // empty: this process may mount
    QTemporaryDir m_dir;
    QString m_clip;

    // A clip busy enough for the encoder to spend its bit rate (a plain
    // test picture takes a quarter less), with sound.
    QString makeBusyClip(const QString &name, int seconds) const {
        const QString length = QString::number(seconds);
        return test::makeMedia(
            m_dir.filePath(name),
            {"-f", "lavfi", "-i",
             "testsrc2=size=320x240:rate=25:duration=" + length + ",noise=alls=20:allf=t", "-f",
             "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=" + length, "-c:v",
             "mpeg4", "-q:v", "2", "-c:a", "aac"});
    }

    // No display, no platform plugin named: what a server has; and the
    // variables given.
    QProcessEnvironment environment(const QMap<QString, QString> &variables) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(name);
        env.insert("HOME", m_dir.path());
        env.insert("XDG_CONFIG_HOME", m_dir.filePath("config"));
        env.insert("XDG_CACHE_HOME", m_dir.filePath("cache"));
        for (auto v = variables.begin(); v != variables.end(); ++v)
            env.insert(v.key(), v.value());
        return env;
    }

    void start(QProcess &process, const QStringList &args,
               const QMap<QString, QString> &variables = {}) const {
        process.setProcessEnvironment(environment(variables));
        process.setWorkingDirectory(m_dir.path());
        process.start(QString(ORVO_PROGRAM_DIR) + "/OrvoConverter", args);
    }

    Finished run(const QStringList &args, const QMap<QString, QString> &variables = {}) const {
        QProcess process;
        start(process, args, variables);
        Finished f;
        if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit)
            return f;
        f.code = process.exitCode();
        f.lines =
            QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        f.errors = QString::fromUtf8(process.readAllStandardError());
        return f;
    }

    static QStringList outcomes(const QStringList &lines) {
        QStringList kept;
        for (const QString &line : lines)
            if (!line.startsWith("progress\t"))
                kept << line;
        return kept;
    }

public:
    explicit CommandLineTest(const QString &mounts) : m_mounts(mounts) {}

private slots:
    void initTestCase() {
        m_clip = test::makeClip(m_dir.filePath("clip.mp4"), 3, 320, 240);
        QVERIFY(!m_clip.isEmpty());
    }

    // One line per profile of the shipped catalogue, family by family in
    // their order, with the codec and container the run writes.
    void listsEveryProfile() {
        const Finished f = run({"--list-profiles"});
        QCOMPARE(f.code, 0);
        const ProfileCatalogue catalogue(QString(ORVO_PROGRAM_DIR) + "/Output.dll");
        QStringList expected;
        for (int family = 0; family < kDeviceFamilyCount; ++family) {
            const QString section = CatalogueSection(family);
            for (const QString &text : catalogue.readEntries(section, "Profile"))
                expected << section + '\t' + CutProfileText(text).name;
        }
        QCOMPARE(f.lines.size(), expected.size());
        for (int i = 0; i < f.lines.size(); ++i) {
            const QStringList fields = f.lines[i].split('\t');
            QCOMPARE(fields.size(), 4);
            QCOMPARE(fields.mid(0, 2).join('\t'), expected[i]);
        }
        QVERIFY(f.lines.contains("psp\tPSP Normal\tmpeg4\tpsp"));
        QVERIFY(f.lines.contains("3gp\t3GP Normal\tmpeg4\t3gp"));
        QVERIFY(f.lines.contains("web\tWeb VP9 720p\tlibvpx-vp9\twebm"));
        QVERIFY(f.lines.contains("web\tWeb AV1 MP4\tlibsvtav1\tmp4"));
        QVERIFY(f.lines.contains("newphone\tHEVC 10 1080p\tlibx265\tmp4"));
    }

    void helpSaysAllOfIt() {
        const Finished f = run({"--help"});
        QCOMPARE(f.code, 0);
        const QString text = f.lines.join('\n');
        for (const char *word :
             {"--list-profiles", "--convert", "--profile", "--output", "--keep-ratio", "--dry-run",
              "--join", "--mirror", "--resume", "--help", "Exit codes", "orvocheck", "copied<TAB>",
              "not verified: REASON<TAB>", "predicted<TAB>", "total<TAB>"})
            QVERIFY2(text.contains(word), word);
    }

    void badArguments_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("said");
        QTest::newRow("unknown command") << QStringList{"--frobnicate"} << "unknown option";
        QTest::newRow("no profile")
            << QStringList{"--convert", "--output", "out", "a.mp4"} << "--profile";
        QTest::newRow("no output")
            << QStringList{"--convert", "--profile", "PSP Normal", "a.mp4"} << "--output";
        QTest::newRow("no file") << QStringList{"--convert", "--profile", "PSP Normal", "--output",
                                                "out"}
                                 << "at least one file";
        QTest::newRow("option without value")
            << QStringList{"--convert", "--output", "out", "a.mp4", "--profile"} << "needs a value";
        QTest::newRow("unknown profile")
            << QStringList{"--convert", "--profile", "Nokia 9000", "--output", "out", "a.mp4"}
            << "no profile is called";
        QTest::newRow("folder that cannot be made")
            << QStringList{"--convert", "--profile",      "PSP Normal",
                           "--output",  "no/such/folder", "a.mp4"}
            << "cannot be made";
    }
    void badArguments() {
        QFETCH(QStringList, args);
        QFETCH(QString, said);
        const Finished f = run(args);
        QCOMPARE(f.code, 2);
        QVERIFY2(f.errors.contains(said), qPrintable(f.errors));
        QVERIFY(f.errors.contains("Usage:"));
        QVERIFY(!QDir(m_dir.filePath("out")).exists());
    }

    // Files become clips as in the window: what is not a clip is refused
    // with its reason and the rest converts; names are taken as the window
    // takes them, so a second run writes beside the first.
    void convertsWithTheWindowsNamingAndReasons() {
        const QString junk = m_dir.filePath("junk.avi");
        QFile file(junk);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a clip at all");
        file.close();
        const QString out = m_dir.filePath("named");
        const QStringList args{"--convert", "--profile", "psp/PSP Normal", "--output", out};

        const Finished first = run(args + QStringList{"clip.mp4", junk, "missing.mp4"});
        QCOMPARE(first.code, 1);
        QCOMPARE(outcomes(first.lines),
                 (QStringList{"failed: not a video the converter can read\t" + junk,
                              "failed: the file cannot be read\t" + m_dir.filePath("missing.mp4"),
                              "converted\t" + m_clip + '\t' + out + "/clip.MP4"}));
        const Finished second = run(args + QStringList{"clip.mp4"});
        QCOMPARE(second.code, 0);
        QCOMPARE(outcomes(second.lines),
                 QStringList{"converted\t" + m_clip + '\t' + out + "/clip1.MP4"});
        QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{"clip.MP4", "clip1.MP4"}));
        const QJsonObject video = QJsonDocument::fromJson(test::probeJson(out + "/clip1.MP4"))
                                      .object()["streams"]
                                      .toArray()[0]
                                      .toObject();
        QCOMPARE(video["codec_name"].toString(), QString("mpeg4"));
        QCOMPARE(video["width"].toInt(), 320);
    }

    // A folder stands for the videos under it, by name on all levels; its
    // files that are no clips are passed over without a failure. --mirror
    // writes each into its sub-folder, so two clips of one name never meet.
    void foldersAndMirror() {
        const QString roll = m_dir.filePath("Roll/");
        QVERIFY(QDir().mkpath(roll + "b/deep"));
        QVERIFY(QFile::copy(m_clip, roll + "clip.mp4"));
        QVERIFY(QFile::copy(m_clip, roll + "b/deep/clip.mp4"));
        QFile notes(roll + "b/notes.mov");
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("not a clip");
        notes.close();
        const QString out = m_dir.filePath("mirrored");
        const Finished f =
            run({"--convert", "--profile", "psp/PSP Normal", "--output", out, "--mirror", "Roll"});
        QCOMPARE(f.code, 0);
        QCOMPARE(
            outcomes(f.lines),
            (QStringList{"converted\t" + roll + "b/deep/clip.mp4\t" + out + "/Roll/b/deep/clip.MP4",
                         "converted\t" + roll + "clip.mp4\t" + out + "/Roll/clip.MP4"}));
        for (const QString &written : {out + "/Roll/b/deep/clip.MP4", out + "/Roll/clip.MP4"}) {
            const QJsonObject video = QJsonDocument::fromJson(test::probeJson(written))
                                          .object()["streams"]
                                          .toArray()[0]
                                          .toObject();
            QCOMPARE(video["width"].toInt(), 320);
        }
        // Without --mirror the second of the name takes a number.
        const QString flat = m_dir.filePath("flat");
        const Finished g =
            run({"--convert", "--profile", "psp/PSP Normal", "--output", flat, "Roll/"});
        QCOMPARE(g.code, 0);
        QCOMPARE(QDir(flat).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
                 (QStringList{"clip.MP4", "clip1.MP4"}));
    }

    // --join makes one output of the files in their order, named after the
    // first as a run names it (a second run writes beside the first), its
    // length theirs together; a file that cannot be added joins nothing.
    void joinsFilesIntoOne() {
        const QString wide = test::makeClip(m_dir.filePath("wide.mp4"), 2, 640, 360);
        QVERIFY(!wide.isEmpty());
        const QString out = m_dir.filePath("joined");
        const QStringList args{"--convert", "--profile", "psp/PSP Normal",
                               "--output",  out,         "--join"};
        for (const QString &name : {QString("clip.MP4"), QString("clip1.MP4")}) {
            const Finished f = run(args + QStringList{"clip.mp4", wide});
            QCOMPARE(f.code, 0);
            QCOMPARE(outcomes(f.lines),
                     QStringList{"converted\t" + m_clip + '\t' + out + '/' + name});
        }
        QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{"clip.MP4", "clip1.MP4"}));
        const QJsonObject format = QJsonDocument::fromJson(test::probeJson(out + "/clip.MP4"))
                                       .object()["format"]
                                       .toObject();
        QVERIFY2(std::abs(format["duration"].toString().toDouble() - 5.0) <= 0.2,
                 qPrintable(format["duration"].toString()));

        const QString refused = m_dir.filePath("refused");
        const Finished f = run({"--convert", "--profile", "psp/PSP Normal", "--output", refused,
                                "--join", "clip.mp4", "missing.mp4"});
        QCOMPARE(f.code, 1);
        QVERIFY2(f.errors.contains("nothing joined"), qPrintable(f.errors));
        QVERIFY(QDir(refused).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }

    // Ctrl-C stops the clip being converted: nothing of it stays behind,
    // not even the picture parts it kept to be resumed, and the run says so
    // in its exit code.
    void interruptStopsTheRun() {
        const QString longer = test::makeClip(m_dir.filePath("longer.mp4"), 60, 640, 360);
        QVERIFY(!longer.isEmpty());
        const QString out = m_dir.filePath("stopped");
        const QString state = m_dir.filePath("stopped-state");
        QProcess process;
        start(process, {"--convert", "--profile", "PSP High", "--output", out, longer},
              {{"XDG_STATE_HOME", state}});
        QVERIFY(process.waitForStarted());
        QByteArray said;
        QTRY_VERIFY_WITH_TIMEOUT((said += process.readAllStandardOutput()).contains("progress\t"),
                                 60000);
        const QDir parts(state + "/OrvoConverter/parts");
        QTRY_VERIFY_WITH_TIMEOUT(!parts.entryList({"picture-*.pkt"}, QDir::Files).isEmpty(), 60000);
        ::kill(pid_t(process.processId()), SIGINT);
        QVERIFY(process.waitForFinished(30000));
        said += process.readAllStandardOutput();
        QCOMPARE(process.exitCode(), 1);
        QVERIFY2(said.contains("stopped\t" + longer.toUtf8()), said.constData());
        QVERIFY(QDir(out).entryList(QDir::Files | QDir::Hidden).isEmpty());
        QCOMPARE(QDir(state + "/OrvoConverter")
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
    }

    // Every file written is checked: one the checker does not prove (the
    // test seam cuts it to 3000 bytes) is kept and said to be not verified,
    // with the checker's reason, and the run fails.
    void aDamagedOutputIsNotVerified() {
        const QString out = m_dir.filePath("damaged");
        const Finished f =
            run({"--convert", "--profile", "psp/PSP Normal", "--output", out, "clip.mp4"},
                {{"ORVO_TEST_DAMAGE_OUTPUT", "3000"}});
        QCOMPARE(f.code, 1);
        const QStringList lines = outcomes(f.lines);
        QCOMPARE(lines.size(), 1);
        const QStringList fields = lines[0].split('\t');
        QCOMPARE(fields.size(), 3);
        QVERIFY2(fields[0].startsWith("not verified: ") && fields[0].size() > 14,
                 qPrintable(fields[0]));
        QCOMPARE(fields.mid(1), (QStringList{m_clip, out + "/clip.MP4"}));
        QCOMPARE(QFileInfo(out + "/clip.MP4").size(), 3000);
    }

    // A clip that already meets the profile (H.264 High 720p at 30 fps, AAC
    // at 48 kHz stereo into Phone 720p) is copied, checked, and said to be.
    void aClipThatFitsIsCopied() {
        const QString fits = test::makeMedia(
            m_dir.filePath("fits.mp4"),
            {"-f",         "lavfi", "-i",       "testsrc2=size=1280x720:rate=30:duration=2",
             "-f",         "lavfi", "-i",       "sine=frequency=500:sample_rate=48000:duration=2",
             "-ac",        "2",     "-c:v",     "libx264",
             "-profile:v", "high",  "-pix_fmt", "yuv420p",
             "-c:a",       "aac",   "-b:a",     "128k"});
        QVERIFY(!fits.isEmpty());
        const QString out = m_dir.filePath("copied");
        const Finished f =
            run({"--convert", "--profile", "phone/Phone 720p", "--output", out, fits});
        QCOMPARE(outcomes(f.lines), QStringList{"copied\t" + fits + '\t' + out + "/fits.mp4"});
        QCOMPARE(f.code, 0);
    }

    // A dry run writes nothing, not even the output folder, and prints the
    // engine's plan of each file and their sum.
    void aDryRunWritesNothing_data() {
        QTest::addColumn<QStringList>("command");
        QTest::newRow("--dry-run") << QStringList{"--dry-run"};
        QTest::newRow("--convert --dry-run") << QStringList{"--convert", "--dry-run"};
    }
    void aDryRunWritesNothing() {
        QFETCH(QStringList, command);
        const QString out = m_dir.filePath("planned");
        const QStringList before = QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden);
        const Finished f =
            run(command + QStringList{"--profile", "psp/PSP Normal", "--output", out, "clip.mp4"});
        QVERIFY(!QFileInfo::exists(out));
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden), before);
        QCOMPARE(f.lines.size(), 2);
        QVERIFY2(f.lines[1].startsWith("total\t"), qPrintable(f.lines[1]));
        const QStringList fields = f.lines[0].split('\t');
        QCOMPARE(fields.size(), 4);
        QCOMPARE(fields[0], QString("predicted"));
        QCOMPARE(fields[3], m_clip);
        QVERIFY(fields[2] == "encode" || fields[2] == "copy");
        QCOMPARE(f.lines[1], "total\t" + fields[1]);
        QCOMPARE(f.code, 0);
        // Near what the run then writes, on a picture busy enough for the
        // encoder to spend its bit rate (a plain test picture takes a
        // quarter less): the engine aims at 5 %, the encoder's rate control
        // on a clip of seconds keeps within 10 %.
        const QString busy = makeBusyClip("busy.mp4", 6);
        QVERIFY(!busy.isEmpty());
        const QStringList psp{"--profile", "psp/PSP Normal", "--output"};
        const Finished planned = run(command + psp + QStringList{out, busy});
        QCOMPARE(planned.code, 0);
        const QString written = m_dir.filePath("written");
        QCOMPARE(run(QStringList{"--convert"} + psp + QStringList{written, busy}).code, 0);
        const double predicted = planned.lines.value(0).section('\t', 1, 1).toDouble();
        const double size = QFileInfo(written + "/busy.MP4").size();
        QVERIFY2(qAbs(predicted / size - 1) < 0.15,
                 qPrintable(QString("predicted %1, wrote %2").arg(predicted).arg(size)));
    }

    // A dry run of a join plans its one output, named after its first file,
    // near what the join then writes; a plan of the first file alone would
    // be three fifths of it.
    void aDryRunPlansAJoinAsOneOutput() {
        const QString first = makeBusyClip("first.mp4", 3);
        const QString second = makeBusyClip("second.mp4", 2);
        QVERIFY(!first.isEmpty() && !second.isEmpty());
        const QStringList psp{"--profile", "psp/PSP Normal", "--output"};
        const QString out = m_dir.filePath("joinplanned");
        const Finished planned =
            run(QStringList{"--dry-run"} + psp + QStringList{out, "--join", first, second});
        QCOMPARE(planned.code, 0);
        QVERIFY(!QFileInfo::exists(out));
        QCOMPARE(planned.lines.size(), 2);
        const QStringList fields = planned.lines[0].split('\t');
        QCOMPARE(fields.size(), 4);
        QCOMPARE(fields[0], QString("predicted"));
        QCOMPARE(fields[2], QString("encode"));
        QCOMPARE(fields[3], first);
        QCOMPARE(planned.lines[1], "total\t" + fields[1]);

        const QString written = m_dir.filePath("joinwritten");
        const Finished joined =
            run(QStringList{"--convert"} + psp + QStringList{written, "--join", first, second});
        QCOMPARE(joined.code, 0);
        const double size = QFileInfo(written + "/first.MP4").size();
        QVERIFY2(qAbs(fields[1].toDouble() / size - 1) < 0.15,
                 qPrintable(QString("predicted %1, wrote %2").arg(fields[1]).arg(size)));
    }

    // A run predicted past the output folder's free space says so and goes
    // on, as a script cannot be asked; the clip that finds the disk full
    // fails and leaves nothing behind. The same for a join.
    void aRunPastTheFreeSpaceWarnsAndLeavesNothing_data() {
        QTest::addColumn<bool>("join");
        QTest::newRow("clips") << false;
        QTest::newRow("join") << true;
    }
    void aRunPastTheFreeSpaceWarnsAndLeavesNothing() {
        if (!m_mounts.isEmpty())
            QSKIP(qPrintable("no file systems of the test's own: " + m_mounts));
        QFETCH(bool, join);
        const QString busy = makeBusyClip("full.mp4", 6);
        QVERIFY(!busy.isEmpty());
        const QString small = m_dir.filePath(join ? "smalljoin" : "small");
        QCOMPARE(test::mountTmpfs(small, 64), QString());
        const auto unmount = qScopeGuard([&] { test::unmount(small); });
        QStringList args{"--convert", "--profile", "psp/PSP Normal", "--output", small};
        if (join)
            args << "--join" << busy;
        const Finished f = run(args << busy);
        QCOMPARE(f.code, 1);
        QVERIFY2(f.errors.contains(" free in the output folder. Converting anyway."),
                 qPrintable(f.errors));
        QCOMPARE(outcomes(f.lines).size(), 1);
        QVERIFY2(outcomes(f.lines)[0].startsWith("failed: "), qPrintable(f.lines.join('\n')));
        QCOMPARE(QDir(small).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
    }

    // A real FAT32 card (mounted through FUSE, which tells no free space):
    // an output past 4 GiB is refused before anything is written; a small
    // one converts onto it, with no warning of a free space it never heard.
    void aFat32CardRefusesAnOutputPast4GiB_data() {
        QTest::addColumn<int>("hours");
        QTest::addColumn<int>("code");
        QTest::newRow("four hours at 2.7 Mbit/s") << 4 << 1;
        QTest::newRow("three seconds") << 0 << 0;
    }
    void aFat32CardRefusesAnOutputPast4GiB() {
        if (!m_mounts.isEmpty())
            QSKIP(qPrintable("no file systems of the test's own: " + m_mounts));
        if (access("/dev/fuse", R_OK | W_OK) != 0)
            QSKIP("FUSE is not open to this user");
        QFETCH(int, hours);
        QFETCH(int, code);
        QString clip = m_clip;
        if (hours > 0) {
            // One tiny picture a second: made in moments, planned at the
            // profile's rate.
            clip = test::makeMedia(
                m_dir.filePath("long.mp4"),
                {"-f", "lavfi", "-i",
                 "color=c=gray:size=64x64:rate=1:duration=" + QString::number(hours * 3600), "-c:v",
                 "libx264", "-preset", "ultrafast"});
            QVERIFY(!clip.isEmpty());
        }
        const QString card = m_dir.filePath(QString("card%1").arg(hours));
        QCOMPARE(test::mountFat32(card, card + ".img", 64), QString());
        const auto unmount = qScopeGuard([&] { test::unmount(card); });
        const Finished f = run({"--convert", "--profile", "mp4/MP4 DVD", "--output", card, clip});
        QCOMPARE(f.code, code);
        QVERIFY2(!f.errors.contains(" free in the output folder"), qPrintable(f.errors));
        const QStringList written =
            QDir(card).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        if (code == 0) {
            QCOMPARE(written.size(), 1);
            QCOMPARE(outcomes(f.lines),
                     QStringList{"converted\t" + clip + '\t' + card + '/' + written[0]});
            QVERIFY(QFileInfo(card + '/' + written[0]).size() > 0);
        } else {
            QVERIFY2(f.errors.contains("FAT32") && f.errors.contains("long.mp4"),
                     qPrintable(f.errors));
            QCOMPARE(written, QStringList());
        }
    }
};

int main(int argc, char **argv) {
    // While the process has its one thread.
    const QString mounts = orvo::test::enterPrivateMounts();
    QCoreApplication app(argc, argv);
    CommandLineTest test(mounts);
    return QTest::qExec(&test, argc, argv);
}
#include "tst_commandline.moc"
