#pragma once
// A private session bus for tests: a dbus-daemon of the test's own, and a
// notification service on it that records each Notify call it answers.
// UI thread; the recorder answers from the test's event loop.
#include <QDBusConnection>
#include <QObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QVariantMap>

namespace orvo::test {

// A session-like dbus-daemon on a socket in a folder of its own, ended with
// the object. Its configuration is written here rather than taken from the
// system's session one, so that no service installed on the machine (a
// notification daemon, say) can be started on it: only what the test
// registers answers.
class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();
    // Empty when the daemon could not be started.
    QString address() const { return m_address; }
    // A new connection to the bus under name.
    QDBusConnection connect(const QString &name) const;

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
};

struct RecordedNotice {
    QString appName;
    QString icon;
    QString summary;
    QString body;
    QVariantMap hints;
};

// Owns org.freedesktop.Notifications on a connection and records each call.
class NotificationRecorder : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // False when the name or the object cannot be registered on bus.
    bool serve(QDBusConnection bus);
    QList<RecordedNotice> notices;

public slots:
    uint Notify(const QString &appName, uint replacesId, const QString &icon,
                const QString &summary, const QString &body, const QStringList &actions,
                const QVariantMap &hints, int timeout);
};

} // namespace orvo::test
