// A second start is refused while one runs; a marker left by a process
// that was killed does not block the next start.
#include "main/startup.h"
#include "platform/singleinstance.h"
#include "support/testmedia.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace orvo;

class SingleInstanceTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;

    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TMPDIR", m_tmp.path());
        env.insert("HOME", m_tmp.path());
        env.insert("XDG_CONFIG_HOME", m_tmp.path() + "/config");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        return env;
    }

private slots:
    void initTestCase() { qputenv("TMPDIR", m_tmp.path().toUtf8()); }

    void secondStartExitsWithMinusOne() {
        SingleInstance running(kInstanceMarker);
        QVERIFY(running.claim());
        QProcess second;
        second.setProcessEnvironment(environment());
        QElapsedTimer clock;
        clock.start();
        second.start(QString(ORVO_PROGRAM_DIR) + "/OrvoConverter", {});
        QVERIFY(second.waitForFinished(10000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 255); // -1 as the shell sees it
    }

    void markerOfAKilledProcessDoesNotBlock() {
        // A process that holds the marker dies without cleaning up.
        QProcess holder;
        holder.setProcessEnvironment(environment());
        holder.start(QString(ORVO_PROGRAM_DIR) + "/OrvoConverter", {});
        QVERIFY(holder.waitForStarted());
        SingleInstance probe(kInstanceMarker);
        QTRY_VERIFY_WITH_TIMEOUT(probe.handOver({}), 15000);
        holder.kill();
        QVERIFY(holder.waitForFinished());
        QVERIFY(!probe.handOver({}));

        // The next start takes the marker over and runs.
        QProcess next;
        next.setProcessEnvironment(environment());
        next.start(QString(ORVO_PROGRAM_DIR) + "/OrvoConverter", {});
        QVERIFY(next.waitForStarted());
        QVERIFY(!next.waitForFinished(3000));
        QVERIFY(probe.handOver({}));
        next.kill();
        next.waitForFinished();
    }
};

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "tst_singleinstance.moc"
