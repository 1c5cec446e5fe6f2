// Desktop notifications over a private session bus: what the service
// receives, and that a bus without the service, or no bus at all, costs
// nothing and prints nothing. The sending side runs as a child process of
// this test with its own session address, the way the program meets it.
#include "platform/desktopnotice.h"
#include "support/notificationbus.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QProcess>
#include <QTimer>
#include <QtTest>
#include <cstdio>

using namespace orvo;

namespace {

const char kChildFlag[] = "--show-notice";

// The child: one notice on the session bus, then "answered 1" or
// "answered 0" on stdout.
int showNotice(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    DesktopNotice notice;
    QObject::connect(&notice, &DesktopNotice::answered, &app, [](bool shown) {
        std::printf("answered %d\n", shown ? 1 : 0);
        QCoreApplication::exit(0);
    });
    notice.show(QStringLiteral("Conversion finished"),
                QStringLiteral("3 clips converted, 1 failed"));
    QTimer::singleShot(30000, &app, [] { QCoreApplication::exit(2); });
    const int code = app.exec();
    // Qt's D-Bus thread may still be busy with the answer it has just handed
    // over; a process that ended now would race Qt's own teardown, which then
    // warns on stderr. One round trip to the bus lets that thread finish.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected())
        bus.call(QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus.Peer", "Ping"));
    return code;
}

} // namespace

class DesktopNoticeTest : public QObject {
    Q_OBJECT

private slots:
    void theServiceGetsTheNoticeAndNothingIsPrinted_data() {
        QTest::addColumn<QString>("bus");
        QTest::addColumn<bool>("service");
        QTest::newRow("service on the bus") << "private" << true;
        QTest::newRow("bus without the service") << "private" << false;
        QTest::newRow("address of no bus") << "nowhere" << false;
        QTest::newRow("no address, no display") << "unset" << false;
    }
    void theServiceGetsTheNoticeAndNothingIsPrinted() {
        QFETCH(QString, bus);
        QFETCH(bool, service);
        test::PrivateBus daemon;
        QVERIFY2(!daemon.address().isEmpty(), "dbus-daemon does not start");
        test::NotificationRecorder recorder;
        const QString connection = QString("service %1").arg(QTest::currentDataTag());
        if (service)
            QVERIFY(recorder.serve(daemon.connect(connection)));

        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (bus == "private")
            environment.insert("DBUS_SESSION_BUS_ADDRESS", daemon.address());
        else if (bus == "nowhere")
            environment.insert("DBUS_SESSION_BUS_ADDRESS",
                               "unix:path=" + QDir::tempPath() + "/no-such-bus-here");
        else
            for (const char *name : {"DBUS_SESSION_BUS_ADDRESS", "DISPLAY"})
                environment.remove(name);
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {kChildFlag});
        // The service answers from this event loop while the child waits.
        QTRY_VERIFY_WITH_TIMEOUT(child.state() == QProcess::NotRunning, 60000);
        QDBusConnection::disconnectFromBus(connection);

        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(child.readAllStandardError(), QByteArray());
        QCOMPARE(child.readAllStandardOutput(),
                 QByteArray(service ? "answered 1\n" : "answered 0\n"));
        QCOMPARE(recorder.notices.size(), service ? 1 : 0);
        if (!service)
            return;
        const test::RecordedNotice &notice = recorder.notices[0];
        QCOMPARE(notice.appName, QString("Orvo Video Converter"));
        QCOMPARE(notice.icon, QString("example.orvo.Converter"));
        QCOMPARE(notice.summary, QString("Conversion finished"));
        QCOMPARE(notice.body, QString("3 clips converted, 1 failed"));
        QCOMPARE(notice.hints.value("desktop-entry").toString(), QString("example.orvo.Converter"));
    }
};

int main(int argc, char **argv) {
    if (argc > 1 && qstrcmp(argv[1], kChildFlag) == 0)
        return showNotice(argc, argv);
    QCoreApplication app(argc, argv);
    DesktopNoticeTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_desktopnotice.moc"
