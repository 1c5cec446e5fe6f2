#pragma once
// The desktop's settings portal as the program meets it on a session bus
// (org.freedesktop.portal.Desktop, /org/freedesktop/portal/desktop,
// interface org.freedesktop.portal.Settings), answering one colour scheme
// of "org.freedesktop.appearance" and announcing changes with
// SettingChanged; an older portal knows only Read, which answers the value
// in a second variant. UI thread; it answers from the event loop it lives in.
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusVariant>
#include <QObject>

namespace orvo::test {

class PortalDouble : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    uint scheme = 0;     // 1 prefers dark, 2 prefers light, 0 no preference
    bool readOne = true; // false: a portal older than ReadOne
    int reads = 0;       // values answered

    // False when the name or the object cannot be registered on bus.
    bool serve(QDBusConnection bus);
    // The desktop switches while the program runs.
    void change(uint value);

public slots:
    QDBusVariant ReadOne(const QString &group, const QString &key);
    QDBusVariant Read(const QString &group, const QString &key);

signals:
    void SettingChanged(const QString &group, const QString &key, const QDBusVariant &value);

private:
    QDBusVariant Value(const QString &group, const QString &key);
};

} // namespace orvo::test
