// The engine against the faults a user meets: temporary files a killed run
// left in the output folder, a conversion killed and started again, and
// probes of sources that give no data.
#include "enginekit.h"
#include "support/testmedia.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utime.h>

using namespace orvo::test;

namespace {

// A file with content and a modification time a minute ago.
void writeOld(const QString &path, const QByteArray &content = "left by a killed run") {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    const utimbuf old{time(nullptr) - 60, time(nullptr) - 60};
    QCOMPARE(utime(qPrintable(path), &old), 0);
}

} // namespace

class TestEngineFaults : public QObject {
    Q_OBJECT
    QTemporaryDir folder_;
    EngineKit engine_;
    int outputs_ = 0;

    QString path(const QString &name) const { return folder_.filePath(name); }
    QString outputFolder() {
        const QString name = QString("out%1").arg(++outputs_);
        QDir(folder_.path()).mkdir(name);
        return path(name);
    }

private slots:
    void initTestCase() {
        QVERIFY2(engine_.loaded(), "libEncoder.so with its eight entries");
        QVERIFY(!makeClip(path("short.mp4"), 1).isEmpty());
        QVERIFY(!makeClip(path("long.mp4"), 20, 320, 240).isEmpty());
    }

    // Only unlocked files of our own temporary naming go; everything else in
    // the folder stays as it was.
    void staleTemporaryFilesAreRemovedOnTheNextWrite() {
        const QString work = outputFolder() + '/';
        const QStringList stale{".clip.MP4.0a1b2c.part", ".my clip.avi.MP4.ffffff.part"};
        const QStringList kept{
            ".clip.MP4.0A1B2C.part",      // not our digits
            "clip.MP4.0a1b2c.part",       // not hidden
            ".clip.MP4.0a1b2.part",       // five digits
            ".clip.MP4.0a1b2c.part.keep", // another name
            ".0a1b2c.part",               // no name
            "clip.MP4",                   // a user's file
        };
        for (const QString &name : stale + kept)
            writeOld(work + name);
        // A live writer's file: its lock is held.
        const QString live = work + ".other.MP4.123abc.part";
        writeOld(live);
        const int liveFd = ::open(qPrintable(live), O_RDONLY);
        QVERIFY(liveFd >= 0);
        QCOMPARE(flock(liveFd, LOCK_EX | LOCK_NB), 0);
        // Just made and still empty: its writer may not have locked it yet.
        QFile fresh(work + ".new.MP4.abcdef.part");
        QVERIFY(fresh.open(QIODevice::WriteOnly));
        fresh.close();
        // A link of our naming to a user's file is not followed.
        QVERIFY(QFile::link(work + "clip.MP4", work + ".link.MP4.aaaaaa.part"));

        const auto end = engine_.convert(EngineKit::vector(path("short.mp4"), work + "new.MP4"));
        ::close(liveFd);
        QVERIFY(end);
        QCOMPARE(end->outcome, uintptr_t(ORVO_CLIP_DONE));
        QStringList expected = kept;
        expected << "new.MP4"
                 << ".other.MP4.123abc.part"
                 << ".new.MP4.abcdef.part"
                 << ".link.MP4.aaaaaa.part";
        expected.sort();
        QStringList present = filesIn(work);
        present.sort();
        QCOMPARE(present, expected);
        QFile user(work + "clip.MP4");
        QVERIFY(user.open(QIODevice::ReadOnly));
        QCOMPARE(user.readAll(), QByteArray("left by a killed run"));
    }

    // The driver killed while it writes leaves its temporary file; the next
    // conversion into that folder removes it and touches nothing else.
    void aKilledConversionIsCleanedUpByTheNext() {
        const QString work = outputFolder() + '/';
        writeOld(work + "kept.MP4", "a finished clip");
        QStringList words = EngineKit::vector(path("long.mp4"), work + "killed.MP4",
                                              {{"-s", "640x480"}, {"-r", "59.94"}});
        words.removeFirst(); // the driver names itself
        QProcess driver;
        driver.start(ORVO_PROGRAM_DIR "/orvoencode", words);
        QVERIFY(driver.waitForStarted());
        // Past its start: a temporary file with data in it.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                const QStringList parts =
                    QDir(work).entryList({".killed.MP4.*.part"}, QDir::Files | QDir::Hidden);
                return parts.size() == 1 && QFileInfo(work + parts[0]).size() > 0;
            }(),
            30000);
        driver.kill();
        QVERIFY(driver.waitForFinished());
        QCOMPARE(QDir(work).entryList({".killed.MP4.*.part"}, QDir::Files | QDir::Hidden).size(),
                 1);

        const auto end = engine_.convert(EngineKit::vector(path("short.mp4"), work + "again.MP4"));
        QVERIFY(end);
        QCOMPARE(end->outcome, uintptr_t(ORVO_CLIP_DONE));
        QStringList present = filesIn(work);
        present.sort();
        QCOMPARE(present, (QStringList{"again.MP4", "kept.MP4"}));
        QFile kept(work + "kept.MP4");
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("a finished clip"));
    }

    // A pipe whose writer never writes: the probe gives up on its own, and
    // Mydll_Stop ends it at once.
    void aProbeOfASourceWithoutDataEnds_data() {
        QTest::addColumn<bool>("stopped");
        QTest::addColumn<bool>("thumbnail"); // the picture after a probe, or the probe
        QTest::newRow("probe, time limit") << false << false;
        QTest::newRow("probe, stopped") << true << false;
        QTest::newRow("thumbnail, stopped") << true << true;
    }
    void aProbeOfASourceWithoutDataEnds() {
        QFETCH(bool, stopped);
        QFETCH(bool, thumbnail);
        const QString pipe = outputFolder() + "/feed.mp4";
        QCOMPARE(mkfifo(qPrintable(pipe), 0600), 0);
        const int writer = ::open(qPrintable(pipe), O_RDWR); // a writer that never writes
        QVERIFY(writer >= 0);
        ClipInfo record{};
        int result = 0;
        QElapsedTimer clock;
        clock.start();
        const QString picture = outputFolder() + "/feed.jpg";
        std::thread probe([&] {
            result = thumbnail ? engine_.entries.picture(qPrintable(pipe), 5, "80x60", qPrintable(picture))
                               : engine_.entries.fileInfo(qPrintable(pipe), &record);
        });
        qint64 stoppedAt = 0;
        if (stopped) {
            QTest::qWait(500);
            stoppedAt = clock.elapsed();
            engine_.entries.stop();
        }
        probe.join();
        const qint64 took = clock.elapsed();
        ::close(writer);
        QCOMPARE(result, -1);
        QVERIFY(!QFile::exists(picture));
        if (!thumbnail) {
            QCOMPARE(record.duration, 0);
            QCOMPARE(QString(record.video_format), QString("unknown"));
        }
        if (stopped)
            // Well inside the idle limit of 5 s that an unstopped read waits out.
            QVERIFY2(took - stoppedAt < 2000, qPrintable(QString("%1 ms").arg(took - stoppedAt)));
        else
            QVERIFY2(took < 30000, qPrintable(QString("%1 ms").arg(took)));

        // The next probe is not stopped by the last stop.
        QCOMPARE(engine_.entries.fileInfo(qPrintable(path("short.mp4")), &record), 0);
        QCOMPARE(record.duration, 1);
    }
};

QTEST_GUILESS_MAIN(TestEngineFaults)
#include "tst_enginefaults.moc"
