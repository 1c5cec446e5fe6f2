#pragma once
// A desktop notification: the freedesktop notification service
// (org.freedesktop.Notifications) on the session bus shows a summary and a
// body under the program's name and icon, the ones of its desktop entry.
// UI thread. show() never waits: the call goes out asynchronously and
// answered() follows when the service replies. Without a session bus or
// without the service nothing is shown and nothing is printed.
#include <QDBusConnection>
#include <QObject>
#include <QString>

namespace orvo {

// The name the program's notifications carry, as its desktop entry says.
extern const char *const kNoticeAppName; // "Orvo Video Converter"

class DesktopNotice : public QObject {
    Q_OBJECT
public:
    // On the session bus.
    explicit DesktopNotice(QObject *parent = nullptr);
    DesktopNotice(const QDBusConnection &bus, QObject *parent = nullptr);

    void show(const QString &summary, const QString &body);

signals:
    // shown: the service took the notification.
    void answered(bool shown);

private:
    QDBusConnection m_bus;
};

} // namespace orvo
