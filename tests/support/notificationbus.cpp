#include "support/notificationbus.h"

namespace orvo::test {

PrivateBus::PrivateBus() {
    // The daemon's own complaints (such as its file limit) are no concern of the test.
    m_daemon.setStandardErrorFile(QProcess::nullDevice());
    m_daemon.start("dbus-daemon", {"--session", "--print-address", "--nofork"});
    if (!m_daemon.waitForStarted())
        return;
    while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(10000)) {
    }
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
}

PrivateBus::~PrivateBus() {
    if (m_daemon.state() == QProcess::NotRunning)
        return;
    m_daemon.terminate();
    if (!m_daemon.waitForFinished(5000))
        m_daemon.kill();
    m_daemon.waitForFinished();
}

QDBusConnection PrivateBus::connect(const QString &name) const {
    return QDBusConnection::connectToBus(m_address, name);
}

bool NotificationRecorder::serve(QDBusConnection bus) {
    return bus.registerObject("/org/freedesktop/Notifications", this,
                              QDBusConnection::ExportAllSlots) &&
           bus.registerService("org.freedesktop.Notifications");
}

uint NotificationRecorder::Notify(const QString &appName, uint, const QString &icon,
                                  const QString &summary, const QString &body, const QStringList &,
                                  const QVariantMap &hints, int) {
    notices.append({appName, icon, summary, body, hints});
    return uint(notices.size());
}

} // namespace orvo::test
