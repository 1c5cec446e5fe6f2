/*
 * Keeps named text and integer settings in an INI file through QSettings. open() must succeed
 * first: it creates the folder and probes the file for read-write access. Every other member does
 * nothing, or reports absence, while no QSettings exists.
 */
#include "platform/settingsstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace orvo {

QString SettingsStore::defaultFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           "/Orvomp4/Orvomp4.ini";
}

SettingsStore::SettingsStore(QString file) : m_file(std::move(file)) {}

SettingsStore::~SettingsStore() = default;

SettingsStore::Access SettingsStore::open() {
    const QFileInfo info(m_file);
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(info.absolutePath()))
        return Access::CannotCreate;
    // "Full access": the file must be writable, or creatable when absent.
    QFile probe(m_file);
    // Append demands write access without truncating, and creates the file when absent.
    if (!probe.open(QIODevice::ReadWrite | QIODevice::Append))
        return Access::CannotOpen;
    probe.close();
    m_settings = std::make_unique<QSettings>(m_file, QSettings::IniFormat);
    return Access::Ok;
}

bool SettingsStore::contains(const QString &name) const {
    return m_settings && m_settings->contains(name);
}

QString SettingsStore::text(const QString &name) const {
    return m_settings ? m_settings->value(name).toString() : QString();
}

int SettingsStore::integer(const QString &name, bool *ok) const {
    *ok = false;
    if (!contains(name))
        return 0;
    // The value is read as text and trimmed, so " 42 " gives 42; text toInt rejects leaves *ok
    // false and returns 0.
    return m_settings->value(name).toString().trimmed().toInt(ok);
}

void SettingsStore::setText(const QString &name, const QString &value) {
    if (m_settings)
        m_settings->setValue(name, value);
}

void SettingsStore::setInteger(const QString &name, int value) {
    if (m_settings)
        m_settings->setValue(name, value);
}

bool SettingsStore::flush() {
    if (!m_settings)
        return false;
    // sync() writes pending changes; status() then tells whether writing failed.
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

} // namespace orvo
