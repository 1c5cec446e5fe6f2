#pragma once
// The desktop's light or dark preference: the XDG settings portal's
// "color-scheme" of "org.freedesktop.appearance" on the session bus
// (1 prefers dark, 0 and 2 do not), read once at start and followed through
// the portal's SettingChanged signal. UI thread. Without a session bus, or
// without the portal on it, the preference is light and nothing is printed.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>

namespace orvo {

class DesktopColorScheme : public QObject {
    Q_OBJECT
public:
    // On the session bus.
    explicit DesktopColorScheme(QObject *parent = nullptr);
    DesktopColorScheme(const QDBusConnection &bus, QObject *parent = nullptr);

    // Asks the portal and waits for its answer (a desktop may start the
    // portal on demand, so the wait is bounded, not short).
    bool readDark();
    bool dark() const { return m_dark; }

signals:
    // The desktop's preference changed while running.
    void darkChanged(bool dark);

private slots:
    void settingChanged(const QDBusMessage &message);

private:
    QDBusConnection m_bus;
    bool m_dark = false;
};

} // namespace orvo
