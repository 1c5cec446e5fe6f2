// The converter without windows: the program started as a script would
// start it, with no display, on the shipped catalogue and the real engine.
#include "core/catalogue.h"
#include "core/devicefamily.h"
#include "core/profiletext.h"
#include "support/testmedia.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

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
    QTemporaryDir m_dir;
    QString m_clip;

    // No display, no platform plugin named: what a server has.
    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(name);
        env.insert("HOME", m_dir.path());
        env.insert("XDG_CONFIG_HOME", m_dir.filePath("config"));
        env.insert("XDG_CACHE_HOME", m_dir.filePath("cache"));
        return env;
    }

    void start(QProcess &process, const QStringList &args) const {
        process.setProcessEnvironment(environment());
        process.setWorkingDirectory(m_dir.path());
        process.start(QString(ORVO_PROGRAM_DIR) + "/OrvoConverter", args);
    }

    Finished run(const QStringList &args) const {
        QProcess process;
        start(process, args);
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
        for (const char *word : {"--list-profiles", "--convert", "--profile", "--output",
                                 "--keep-ratio", "--join", "--help", "Exit codes"})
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

    // Ctrl-C stops the clip being converted: nothing of it stays behind and
    // the run says so in its exit code.
    void interruptStopsTheRun() {
        const QString longer = test::makeClip(m_dir.filePath("longer.mp4"), 60, 640, 360);
        QVERIFY(!longer.isEmpty());
        const QString out = m_dir.filePath("stopped");
        QProcess process;
        start(process, {"--convert", "--profile", "PSP High", "--output", out, longer});
        QVERIFY(process.waitForStarted());
        QByteArray said;
        QTRY_VERIFY_WITH_TIMEOUT((said += process.readAllStandardOutput()).contains("progress\t"),
                                 60000);
        ::kill(pid_t(process.processId()), SIGINT);
        QVERIFY(process.waitForFinished(30000));
        said += process.readAllStandardOutput();
        QCOMPARE(process.exitCode(), 1);
        QVERIFY2(said.contains("stopped\t" + longer.toUtf8()), said.constData());
        QVERIFY(QDir(out).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
};

QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_commandline.moc"
