/*
 * Sends a desktop notification through the freedesktop Notify method, over the session bus or a
 * connection given to the constructor. show() builds the call and sends it asynchronously. A
 * pending-call watcher owned by this object turns the reply into answered(), which is true when
 * the service returned no error.
 */
#include "platform/desktopnotice.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace orvo {

const char *const kNoticeAppName = "Orvo Video Converter";

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

} // namespace

DesktopNotice::DesktopNotice(QObject *parent)
    : DesktopNotice(QDBusConnection::sessionBus(), parent) {}

DesktopNotice::DesktopNotice(const QDBusConnection &bus, QObject *parent)
    : QObject(parent), m_bus(bus) {}

void DesktopNotice::show(const QString &summary, const QString &body) {
    if (!m_bus.isConnected()) {
        // Queued, so answered(false) arrives after show() returns, as a reply on the asynchronous
        // path would.
        QMetaObject::invokeMethod(
            this, [this] { emit answered(false); }, Qt::QueuedConnection);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, "Notify");
    // The desktop entry's name lets the desktop group and configure the
    // program's notifications.
    const QVariantMap hints{{QStringLiteral("desktop-entry"), QStringLiteral(ORVO_APP_ID)}};
    // Notify's arguments in order: application name, replaces id 0 (a new notification), icon,
    // summary, body, no actions, hints, and expiry timeout -1, which leaves the timeout to the
    // server.
    call << QString::fromUtf8(kNoticeAppName) << uint(0) << QStringLiteral(ORVO_APP_ID) << summary
         << body << QStringList() << hints << int(-1);
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher *finished) {
                finished->deleteLater();
                emit answered(!finished->isError());
            });
}

} // namespace orvo
