// The run state file: what is written comes back whole, whatever the paths
// hold; a file that holds no run is none; the folder follows the user's
// XDG_STATE_HOME; clearing it leaves no copy a killed writer made. And the
// partial files of a killed conversion: only the clip's own, and never one
// a live writer holds; of the picture parts the engine kept, only its own
// files.
#include "core/fileops.h"
#include "core/runstate.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace orvo;

class RunStateTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    static bool touch(const QString &path) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write("data") == 4;
    }

private slots:
    void writtenStateComesBackWhole_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("plain") << "/media/clips/a.mp4";
        QTest::newRow("blanks at both ends") << "/media/ clip .mp4 ";
        QTest::newRow("INI's own signs") << "/media/[x]=;y%20z.mp4";
        QTest::newRow("line break") << "/media/two\nlines.mp4";
        QTest::newRow("not ASCII") << QString::fromUtf8("/médias/クリップ.mp4");
    }
    void writtenStateComesBackWhole() {
        QFETCH(QString, path);
        RunState state;
        state.folder = m_dir.path() + "/out =/";
        state.family = "phone";
        state.profile = "Phone 720p";
        state.keepRatio = true;
        state.mirror = true;
        state.join = true;
        state.current = 1;
        RunStateClip done;
        done.path = path;
        done.start = 3;
        done.stop = 40;
        done.finished = done.converted = true;
        done.output = state.folder + "a.MP4";
        RunStateClip going;
        going.path = path + "2";
        going.stop = 12;
        going.subfolder = "2026/trip [1]";
        going.destination = state.folder + "a2.MP4";
        going.parts = RunPartsFolder(m_dir.filePath("state/OrvoConverter/run.ini"));
        RunStateClip failed;
        failed.path = "/f.avi";
        failed.finished = true;
        state.clips = {done, going, failed};
        const QString file = m_dir.filePath("state/OrvoConverter/run.ini");
        QVERIFY(WriteRunState(file, state));

        const std::optional<RunState> read = ReadRunState(file);
        QVERIFY(read);
        QCOMPARE(read->folder, state.folder);
        QCOMPARE(read->family, state.family);
        QCOMPARE(read->profile, state.profile);
        QCOMPARE(read->keepRatio, true);
        QCOMPARE(read->mirror, true);
        QCOMPARE(read->join, true);
        QCOMPARE(read->current, 1);
        QCOMPARE(read->clips.size(), 3);
        for (int i = 0; i < 3; ++i) {
            const RunStateClip &a = read->clips[i];
            const RunStateClip &b = state.clips[i];
            QCOMPARE(a.path, b.path);
            QCOMPARE(a.subfolder, b.subfolder);
            QCOMPARE(a.start, b.start);
            QCOMPARE(a.stop, b.stop);
            QCOMPARE(a.finished, b.finished);
            QCOMPARE(a.converted, b.converted);
            QCOMPARE(a.output, b.output);
            QCOMPARE(a.destination, b.destination);
            QCOMPARE(a.parts, b.parts);
        }
        QCOMPARE(read->finishedCount(), 2);
        ClearRunState(file);
        QVERIFY(!ReadRunState(file));
    }

    // Clearing takes the copies a writer killed while replacing the file
    // left beside it, and nothing else of the folder.
    void clearingTakesWhatKilledWritersLeft() {
        const QString folder = m_dir.filePath("cleared");
        QVERIFY(QDir().mkpath(folder));
        const QStringList kept{"run.ini.lock", "run.ini.bak", "run.ini.Ab12Cd9", "xrun.ini.Ab12Cd",
                               "other.ini.Ab12Cd"};
        for (const QString &name :
             kept + QStringList{"run.ini", "run.ini.Ab12Cd", "run.ini.000zzZ"})
            QVERIFY(touch(folder + '/' + name));
        ClearRunState(folder + "/run.ini");
        QStringList left = kept;
        left.sort();
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name), left);
    }

    void aFileWithoutARunIsNone() {
        const QString file = m_dir.filePath("empty.ini");
        QVERIFY(!ReadRunState(file)); // missing
        RunState state;
        state.folder = "/out/";
        state.profile = "PSP Normal";
        QVERIFY(WriteRunState(file, state)); // no clips
        QVERIFY(!ReadRunState(file));
        QVERIFY(touch(file)); // not a state at all
        QVERIFY(!ReadRunState(file));
    }

    void theFolderFollowsXdgStateHome() {
        const QByteArray saved = qgetenv("XDG_STATE_HOME");
        qputenv("XDG_STATE_HOME", "/srv/state");
        QCOMPARE(RunStateFile(), QString("/srv/state/OrvoConverter/run.ini"));
        QCOMPARE(RunPartsFolder(RunStateFile()), QString("/srv/state/OrvoConverter/parts"));
        // A relative value is not a base directory: the default applies.
        qputenv("XDG_STATE_HOME", "relative/state");
        QCOMPARE(RunStateFile(), QDir::homePath() + "/.local/state/OrvoConverter/run.ini");
        qunsetenv("XDG_STATE_HOME");
        QCOMPARE(RunStateFile(), QDir::homePath() + "/.local/state/OrvoConverter/run.ini");
        if (!saved.isNull())
            qputenv("XDG_STATE_HOME", saved);
    }

    void partialFilesOfTheClipGoUnlessHeld() {
        const QString folder = m_dir.filePath("partials");
        QVERIFY(QDir().mkpath(folder));
        const QStringList names{".a.MP4.0f3a9c.part", // the clip's, left by a killed run
                                ".a.MP4.77aa01.part", // the clip's, a live writer's
                                ".a1.MP4.0f3a9c.part", ".b.MP4.0f3a9c.part", "a.MP4",
                                ".a.MP4.0F3A9C.part",  ".a.MP4.part",        "x.a.MP4.0f3a9c.part"};
        for (const QString &name : names)
            QVERIFY(touch(folder + '/' + name));
        const int held = ::open(QFile::encodeName(folder + "/.a.MP4.77aa01.part").constData(),
                                O_RDONLY | O_CLOEXEC);
        QVERIFY(held >= 0);
        QCOMPARE(::flock(held, LOCK_EX | LOCK_NB), 0);

        QCOMPARE(RemovePartialOutputs(folder, "a.MP4"), 1);
        QStringList left = names.mid(1);
        left.sort();
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name), left);
        ::close(held);
        QCOMPARE(RemovePartialOutputs(folder, "a.MP4"), 1);
        QVERIFY(!QFileInfo::exists(folder + "/.a.MP4.77aa01.part"));
    }

    // The engine's part files go, kept or half-written, and the folder with
    // them; a folder that holds anything else keeps it and stays.
    void keptPartsGoAndNothingElse_data() {
        QTest::addColumn<QStringList>("others");
        QTest::newRow("parts only") << QStringList();
        QTest::newRow("with other files")
            << QStringList{"notes.txt", "picture-1.pkt.keep", "picture-x.pkt", "apicture-1.pkt"};
    }
    void keptPartsGoAndNothingElse() {
        QFETCH(QStringList, others);
        const QString folder = m_dir.filePath(QTest::currentDataTag());
        QVERIFY(QDir().mkpath(folder));
        for (const QString &name :
             QStringList{"picture-0.pkt", "picture-12.pkt", "picture-3.pkt.a1B2c3"} + others)
            QVERIFY(touch(folder + '/' + name));
        RemoveKeptParts(folder);
        others.sort();
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name), others);
        QCOMPARE(QFileInfo::exists(folder), !others.isEmpty());
        RemoveKeptParts(m_dir.filePath("never made")); // nothing to do, nothing made
        QVERIFY(!QFileInfo::exists(m_dir.filePath("never made")));
    }
};

QTEST_GUILESS_MAIN(RunStateTest)
#include "tst_runstate.moc"
