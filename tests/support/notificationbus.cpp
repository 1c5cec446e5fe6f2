#include "support/notificationbus.h"

#include <QDir>
#include <QFile>

namespace orvo::test {

namespace {

// A session bus that activates nothing: its only service folder is an empty
// one of the test's own, and it allows what a session bus allows.
const char kConfig[] =
    R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=%1/socket</listen>
  <auth>EXTERNAL</auth>
  <servicedir>%2/services</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

bool writeConfig(const QDir &dir) {
    // A bus address escapes all but [-0-9A-Za-z_/.*] in its values.
    const QString address = QString::fromLatin1(dir.path().toUtf8().toPercentEncoding("/*", "~"));
    const QString text = QString::fromUtf8(kConfig).arg(address, dir.path().toHtmlEscaped());
    QFile config(dir.filePath("bus.conf"));
    return dir.mkpath("services") && config.open(QIODevice::WriteOnly) &&
           config.write(text.toUtf8()) > 0;
}

} // namespace

PrivateBus::PrivateBus() {
    if (!m_dir.isValid() || !writeConfig(QDir(m_dir.path())))
        return;
    // The daemon's own complaints (such as its file limit) are no concern of the test.
    m_daemon.setStandardErrorFile(QProcess::nullDevice());
    m_daemon.start("dbus-daemon",
                   {"--config-file=" + m_dir.filePath("bus.conf"), "--print-address", "--nofork"});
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
