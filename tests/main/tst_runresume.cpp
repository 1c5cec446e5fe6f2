// Runs that survive the program's death: the command-line mode (which keeps
// the same run state as the windows) is killed with SIGKILL at points spread
// over a run and taken up again with --resume until the run ends. Its files
// must decode to the frames of a run never interrupted (framemd5 of the
// ffmpeg program), nothing may be left behind and no file that was there
// before may change. The clips convert in key-frame parts: a clip killed
// after some of its parts were kept goes on from them.
#include "support/testmedia.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <functional>
#include <sys/stat.h>

using namespace orvo;

namespace {

const QStringList kSources{"a.mp4", "b.mp4", "c.mp4", "d.mp4", "e.mp4", "f.mp4", "g.mp4"};
// A file the user had in the output folder under the name b's output takes.
const QByteArray kUsersFile = "the user's own file, not a clip";

// What the ffmpeg program decodes from a file, frame by frame.
QByteArray FrameSums(const QString &file) {
    QByteArray out;
    if (test::runProgram("ffmpeg", {"-nostdin", "-v", "error", "-i", file, "-f", "framemd5", "-"},
                         &out) != 0)
        return {};
    // Lines starting with "#" name the streams' parameters only.
    QByteArray frames;
    for (const QByteArray &line : out.split('\n'))
        if (!line.startsWith('#'))
            frames += line + '\n';
    return frames;
}

QStringList Everything(const QString &folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// The picture parts kept in folder, each name with the file it stands for
// (inode and time): a part encoded again is another file under the name.
QMap<QString, QString> KeptParts(const QString &folder) {
    QMap<QString, QString> files;
    for (const QString &name : QDir(folder).entryList({"picture-*.pkt"}, QDir::Files)) {
        struct stat file {};
        if (::stat(QFile::encodeName(folder + '/' + name).constData(), &file) == 0)
            files.insert(name, QString("%1 %2.%3")
                                   .arg(file.st_ino)
                                   .arg(file.st_mtim.tv_sec)
                                   .arg(file.st_mtim.tv_nsec));
    }
    return files;
}

} // namespace

class RunResumeTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QStringList m_sources;
    QString m_state;
    QByteArray m_errors; // what the last start that ended by itself said

    void start(QProcess &process, const QStringList &args) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(name);
        env.insert("HOME", m_dir.path());
        env.insert("XDG_CONFIG_HOME", m_dir.filePath("config"));
        env.insert("XDG_CACHE_HOME", m_dir.filePath("cache"));
        env.insert("XDG_STATE_HOME", m_dir.filePath("state"));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(m_dir.path());
        process.start(QString(ORVO_PROGRAM_DIR) + "/OrvoConverter", args);
    }

    QStringList convertArgs(const QString &out) const {
        return QStringList{"--convert", "--profile", "PSP Normal", "--output", out} + m_sources;
    }

    // Starts a conversion with args and kills it once it writes a partial
    // file into folder; false when it ended by itself first.
    bool killedInAPartialFile(const QString &folder, const QStringList &args) {
        QProcess process;
        start(process, args);
        int code = -1;
        return !runUntil(
            process,
            [&folder](const QByteArray &) {
                return !QDir(folder).entryList({".*.part"}, QDir::Hidden | QDir::Files).isEmpty();
            },
            &code);
    }

    // An output folder holding the user's file under b's output name.
    QString prepareOutput(const QString &name) const {
        const QString out = m_dir.filePath(name);
        QFile users(out + "/b.MP4");
        if (!QDir().mkpath(out) || !users.open(QIODevice::WriteOnly) ||
            users.write(kUsersFile) != kUsersFile.size())
            return {};
        return out;
    }

    // Runs until the process ends by itself (true, its exit code in *code)
    // or `killNow` holds on what it printed, when it is killed (false).
    bool runUntil(QProcess &process, const std::function<bool(const QByteArray &)> &killNow,
                  int *code) {
        QByteArray said;
        QElapsedTimer waited;
        waited.start();
        while (process.state() != QProcess::NotRunning && waited.elapsed() < 300000) {
            process.waitForReadyRead(5);
            said += process.readAllStandardOutput();
            if (killNow && killNow(said)) {
                ::kill(pid_t(process.processId()), SIGKILL);
                // The next start must find this one gone, its lock stale.
                if (!process.waitForFinished(30000))
                    qWarning("a killed start was still running 30 s later");
                return false;
            }
        }
        process.waitForFinished(30000);
        m_errors = process.readAllStandardError();
        *code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        return true;
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_state = m_dir.filePath("state/OrvoConverter/run.ini");
        // A key frame a second, so that each clip converts in parts; the
        // first is long enough to hold many.
        for (const QString &name : kSources) {
            const QString clip = test::makeClip(m_dir.filePath(name), name == "a.mp4" ? 30 : 8, 640,
                                                480, true, {"-g", "25"});
            QVERIFY(!clip.isEmpty());
            m_sources << clip;
        }
    }

    void nothingToResume() {
        QProcess process;
        start(process, {"--resume"});
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 2);
        QVERIFY(process.readAllStandardError().contains("no interrupted run"));
    }

    // Killed at twelve points: after a part of the first clip was kept, again
    // after the start that took the run up kept another (having taken the
    // first start's parts, not encoded them again), while a clip's partial
    // file is written (also again while taking the run up) and right after
    // a clip was written; each time the state is there to resume, and the
    // end is the uninterrupted run's, file for file, with nothing left in
    // the state's folder.
    void killedAndResumedEqualsUninterrupted() {
        const QString whole = prepareOutput("whole");
        QVERIFY(!whole.isEmpty());
        QProcess reference;
        start(reference, convertArgs(whole));
        int code = -1;
        QVERIFY(runUntil(reference, {}, &code));
        QVERIFY2(code == 0, qPrintable(QString::number(code) + ": " + m_errors));
        QVERIFY(!QFileInfo::exists(m_state));
        const QStringList expected{"a.MP4", "b.MP4", "b1.MP4", "c.MP4",
                                   "d.MP4", "e.MP4", "f.MP4",  "g.MP4"};
        QCOMPARE(Everything(whole), expected);

        const QString out = prepareOutput("resumed");
        QVERIFY(!out.isEmpty());
        // The conditions name no clip, and watch the folder rather than the
        // printed lines: how far a run gets before a line is read depends on
        // the machine's speed (a clip's check runs beside the next clips'
        // conversions). A file counts only when this start made it, not
        // when a killed start left it.
        const auto files = [&out](const QString &pattern) {
            return QDir(out).entryList({pattern}, QDir::Hidden | QDir::Files);
        };
        QStringList atStart;
        const auto appeared = [&](const QString &pattern) {
            return [&, pattern](const QByteArray &) {
                for (const QString &file : files(pattern))
                    if (!atStart.contains(file))
                        return true;
                return false;
            };
        };
        const auto newPart = appeared(".*.part");
        const auto written = appeared("*.MP4");
        const QString parts = QFileInfo(m_state).absolutePath() + "/parts";
        QMap<QString, QString> keptAtStart;
        const auto newlyKept = [&](const QByteArray &) {
            const QMap<QString, QString> kept = KeptParts(parts);
            for (auto part = kept.begin(); part != kept.end(); ++part)
                if (keptAtStart.value(part.key()) != part.value())
                    return true;
            return false;
        };
        // One kill condition per start, twelve in all; the last start runs
        // to the end. A kill in a partial file loses that clip's work only,
        // one at a written clip comes before the next clip is written, and
        // the first clip has parts enough for two kills, so seven clips
        // leave work for every kill.
        const int partKills = 2; // the first starts', as they keep a part
        QList<std::function<bool(const QByteArray &)>> kills(partKills, newlyKept);
        kills << newPart << newPart << written << newPart << newPart << written << newPart
              << newPart << newPart << written;
        int killed = 0;
        for (int attempt = 0;; ++attempt) {
            QVERIFY2(attempt <= kills.size(), "the run never ended");
            QProcess process;
            atStart = files("*");
            keptAtStart = KeptParts(parts);
            start(process, attempt == 0 ? convertArgs(out) : QStringList{"--resume"});
            QVERIFY(process.waitForStarted());
            if (!runUntil(process, attempt < kills.size() ? kills[attempt] : nullptr, &code)) {
                ++killed;
                QVERIFY2(QFileInfo::exists(m_state), qPrintable(QString::number(attempt)));
                // The parts a killed start left were taken as they are.
                const QMap<QString, QString> kept = KeptParts(parts);
                for (auto part = keptAtStart.begin();
                     attempt < partKills && part != keptAtStart.end(); ++part)
                    QVERIFY2(kept.value(part.key()) == part.value(), qPrintable(part.key()));
                continue;
            }
            // A condition that never came true: the run ended by itself.
            QVERIFY2(code == 0, qPrintable(QString::number(code) + ": " + m_errors));
            break;
        }
        QVERIFY2(killed == kills.size(), qPrintable(QString::number(killed)));
        QCOMPARE(Everything(out), expected);
        for (const QString &name : expected) {
            if (name == "b.MP4")
                continue;
            const QByteArray sums = FrameSums(out + '/' + name);
            QVERIFY(!sums.isEmpty());
            QVERIFY2(sums == FrameSums(whole + '/' + name), qPrintable(name));
        }
        QFile users(out + "/b.MP4");
        QVERIFY(users.open(QIODevice::ReadOnly));
        QCOMPARE(users.readAll(), kUsersFile);
        QCOMPARE(Everything(QFileInfo(m_state).absolutePath()), QStringList());
    }

    // A run killed in a clip's partial file, then not taken up: a dry run
    // leaves it waiting, partial file and all; a new run (a join here)
    // takes its place, and its partial file goes.
    void aNewRunClearsTheRunItReplaces() {
        const QString killed = m_dir.filePath("killed");
        QVERIFY(QDir().mkpath(killed));
        const auto partials = [&killed] {
            return QDir(killed).entryList({".*.part"}, QDir::Hidden | QDir::Files);
        };
        QVERIFY(killedInAPartialFile(
            killed,
            QStringList{"--convert", "--profile", "PSP Normal", "--output", killed} + m_sources));
        QCOMPARE(partials().size(), 1);
        QVERIFY(QFileInfo::exists(m_state));

        const QString other = m_dir.filePath("other");
        const QStringList elsewhere{"--profile", "PSP Normal", "--output", other};
        QProcess planning;
        start(planning, QStringList{"--dry-run"} + elsewhere + QStringList{m_sources[0]});
        int code = -1;
        QVERIFY(runUntil(planning, nullptr, &code));
        QVERIFY2(code == 0, qPrintable(QString::number(code) + ": " + m_errors));
        QCOMPARE(partials().size(), 1);
        QVERIFY(QFileInfo::exists(m_state));

        QProcess replacing;
        start(replacing, QStringList{"--convert"} + elsewhere +
                             QStringList{"--join", m_sources[1], m_sources[2]});
        QVERIFY(runUntil(replacing, nullptr, &code));
        QVERIFY2(code == 0, qPrintable(QString::number(code) + ": " + m_errors));
        QCOMPARE(Everything(killed), QStringList());
        QCOMPARE(Everything(QFileInfo(m_state).absolutePath()), QStringList());
    }

    // A run is taken up by one start at a time, and only a living start
    // keeps it: a second --resume beside a running one is refused, while a
    // lock file left by a start that ended, whatever it holds, is not. Its
    // rows: empty (killed as it took the lock), and naming a living
    // program of the converter's name on this machine (its process number
    // used again).
    void onlyALivingStartKeepsTheRun_data() {
        QTest::addColumn<bool>("livingNamesake");
        QTest::newRow("empty lock file") << false;
        QTest::newRow("its number used again") << true;
    }
    void onlyALivingStartKeepsTheRun() {
        QFETCH(bool, livingNamesake);
        const QString out = m_dir.filePath(livingNamesake ? "lockreused" : "lockempty");
        QVERIFY(QDir().mkpath(out));
        QVERIFY(
            killedInAPartialFile(out, QStringList{"--convert", "--profile", "PSP Normal",
                                                  "--output", out, m_sources[0], m_sources[1]}));

        // Held still once it speaks (its lock is taken before it converts),
        // so that it cannot end before the second start asks.
        QProcess taking;
        start(taking, {"--resume"});
        QVERIFY(taking.waitForStarted());
        QVERIFY(taking.waitForReadyRead(120000));
        ::kill(pid_t(taking.processId()), SIGSTOP);
        QProcess second;
        start(second, {"--resume"});
        int code = -1;
        QVERIFY(runUntil(second, nullptr, &code));
        QCOMPARE(code, 2);
        QVERIFY2(m_errors.contains("being converted already"), m_errors.constData());
        QVERIFY(!runUntil(
            taking, [](const QByteArray &) { return true; }, &code));

        const QString lockFile = m_state + ".lock";
        QProcess namesake;
        QFile lock(lockFile);
        QVERIFY(lock.open(QIODevice::WriteOnly | QIODevice::Truncate));
        if (livingNamesake) {
            // A program named as the converter, alive, under the number the
            // file gives.
            const QString named = m_dir.filePath("namesake/OrvoConverter");
            QVERIFY(QDir().mkpath(QFileInfo(named).absolutePath()));
            QFile::remove(named);
            QVERIFY(QFile::copy("/bin/sleep", named));
            namesake.start(named, {"600"});
            QVERIFY(namesake.waitForStarted());
            lock.write(QByteArray::number(namesake.processId()) + "\nOrvoConverter\n" +
                       QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() +
                       '\n' + QSysInfo::bootUniqueId() + '\n');
        }
        lock.close();

        QProcess resumed;
        start(resumed, {"--resume"});
        const bool ended = runUntil(resumed, nullptr, &code);
        namesake.kill();
        namesake.waitForFinished();
        QVERIFY(ended);
        QVERIFY2(code == 0, qPrintable(QString::number(code) + ": " + m_errors));
        QCOMPARE(Everything(out), (QStringList{"a.MP4", "b.MP4"}));
        QCOMPARE(Everything(QFileInfo(m_state).absolutePath()), QStringList());
    }

    // A join killed as it writes is kept as the join: taken up, it is made
    // again whole, its one output decodes as an uninterrupted join's, and
    // nothing is left behind.
    void aKilledJoinIsTakenUpAsTheJoin() {
        const QStringList joined = QStringList{"--profile",  "PSP Normal", "--join",
                                               m_sources[1], m_sources[2], m_sources[3]};
        const QString whole = m_dir.filePath("joinwhole");
        QProcess reference;
        start(reference, QStringList{"--convert", "--output", whole} + joined);
        int code = -1;
        QVERIFY(runUntil(reference, nullptr, &code));
        QVERIFY2(code == 0, qPrintable(QString::number(code) + ": " + m_errors));
        QCOMPARE(Everything(whole), QStringList{"b.MP4"});

        const QString out = m_dir.filePath("joinresumed");
        QVERIFY(QDir().mkpath(out));
        QVERIFY(killedInAPartialFile(out, QStringList{"--convert", "--output", out} + joined));
        QFile state(m_state);
        QVERIFY(state.open(QIODevice::ReadOnly));
        QVERIFY(state.readAll().contains("\nJoin=1\n"));
        state.close();

        QProcess resumed;
        start(resumed, {"--resume"});
        QVERIFY(runUntil(resumed, nullptr, &code));
        QVERIFY2(code == 0, qPrintable(QString::number(code) + ": " + m_errors));
        QCOMPARE(Everything(out), QStringList{"b.MP4"});
        const QByteArray sums = FrameSums(out + "/b.MP4");
        QVERIFY(!sums.isEmpty());
        QVERIFY(sums == FrameSums(whole + "/b.MP4"));
        QCOMPARE(Everything(QFileInfo(m_state).absolutePath()), QStringList());
    }
};

QTEST_GUILESS_MAIN(RunResumeTest)
#include "tst_runresume.moc"
