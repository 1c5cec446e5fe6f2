/*
 * Exports this object on a session bus under the portal's path, then claims the portal's name.
 * ReadOne and Read both answer through Value, which counts every read and gives scheme only for
 * the appearance group's color-scheme key; Read wraps that answer in a second variant. change sets
 * scheme before it emits SettingChanged.
 */
#include "support/portaldouble.h"

#include <QDBusError>

namespace orvo::test {

namespace {

const QString kGroup = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");

} // namespace

bool PortalDouble::serve(QDBusConnection bus) {
    // The && short-circuits, so the name is claimed only once the object is exported.
    return bus.registerObject("/org/freedesktop/portal/desktop", this,
                              QDBusConnection::ExportAllSlots |
                                  QDBusConnection::ExportAllSignals) &&
           bus.registerService("org.freedesktop.portal.Desktop");
}

void PortalDouble::change(uint value) {
    scheme = value;
    emit SettingChanged(kGroup, kKey, QDBusVariant(QVariant::fromValue(value)));
}

QDBusVariant PortalDouble::ReadOne(const QString &group, const QString &key) {
    if (!readOne) {
        // The caller gets an UnknownMethod error; the empty return value is not sent, and reads is
        // left unchanged.
        sendErrorReply(QDBusError::UnknownMethod, "No such method ReadOne");
        return {};
    }
    return Value(group, key);
}

QDBusVariant PortalDouble::Read(const QString &group, const QString &key) {
    return QDBusVariant(QVariant::fromValue(Value(group, key)));
}

QDBusVariant PortalDouble::Value(const QString &group, const QString &key) {
    ++reads;
    if (group != kGroup || key != kKey)
        return QDBusVariant(QVariant());
    return QDBusVariant(QVariant::fromValue(scheme));
}

} // namespace orvo::test
