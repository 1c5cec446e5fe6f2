/*
 * Reads the desktop's dark preference from the settings portal over D-Bus and follows its changes.
 * The constructor subscribes to SettingChanged only on a connected bus. readDark makes a blocking
 * call and stores the answer in m_dark, and settingChanged compares each matching change with that
 * stored value, so darkChanged fires only when the preference really changes. Both paths unwrap
 * nested variants before testing for 1.
 */
#include "platform/colorscheme.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusVariant>

namespace orvo {

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kGroup = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");
constexpr int kReadTimeout = 3000; // ms

// The value inside however many variants wrap it: ReadOne answers v,
// the older Read answers a variant in a variant.
uint Unwrapped(QVariant value) {
    // At most three layers are unwrapped; a plain value ends the loop at once.
    for (int depth = 0; depth < 3; ++depth) {
        if (value.canConvert<QDBusVariant>())
            value = value.value<QDBusVariant>().variant();
        else if (value.canConvert<QDBusArgument>())
            value = qdbus_cast<QDBusVariant>(value.value<QDBusArgument>()).variant();
        else
            break;
    }
    // A value that does not convert gives 0, which reads as not dark.
    return value.toUInt();
}

bool PrefersDark(const QVariant &value) {
    return Unwrapped(value) == 1;
}

} // namespace

DesktopColorScheme::DesktopColorScheme(QObject *parent)
    : DesktopColorScheme(QDBusConnection::sessionBus(), parent) {}

DesktopColorScheme::DesktopColorScheme(const QDBusConnection &bus, QObject *parent)
    : QObject(parent), m_bus(bus) {
    // The whole message: the value arrives as a variant of any type.
    if (m_bus.isConnected())
        m_bus.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
                      SLOT(settingChanged(QDBusMessage)));
}

bool DesktopColorScheme::readDark() {
    if (!m_bus.isConnected())
        return m_dark = false;
    // ReadOne first; portals older than version 2 only know Read.
    for (const char *method : {"ReadOne", "Read"}) {
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
        call << kGroup << kKey;
        const QDBusMessage reply = m_bus.call(call, QDBus::Block, kReadTimeout);
        // An empty reply has no error name, so it ends the loop below and reads as light.
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            return m_dark = PrefersDark(reply.arguments().constFirst());
        // Only an unknown ReadOne falls back to Read; any other error, a timeout included, ends
        // the search as light.
        if (reply.errorName() != QLatin1String("org.freedesktop.DBus.Error.UnknownMethod"))
            break;
    }
    return m_dark = false;
}

void DesktopColorScheme::settingChanged(const QDBusMessage &message) {
    const QVariantList arguments = message.arguments();
    // Changes to other settings arrive through the same signal and are ignored.
    if (arguments.size() < 3 || arguments[0].toString() != kGroup ||
        arguments[1].toString() != kKey)
        return;
    const bool dark = PrefersDark(arguments[2]);
    // m_dark is shared with readDark, so a repeat of the current value emits nothing.
    if (dark == m_dark)
        return;
    m_dark = dark;
    emit darkChanged(dark);
}

} // namespace orvo
