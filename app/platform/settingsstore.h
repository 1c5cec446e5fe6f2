#pragma once
// The two persisted settings live in an INI file in the user's
// configuration folder ($XDG_CONFIG_HOME/Orvomp4/Orvomp4.ini). Opening
// follows the registry's two steps: the "Orvomp4" folder must exist or be
// creatable, and the file must be readable and writable.
#include <QString>
#include <QVariant>
#include <memory>

class QSettings;

namespace orvo {

class SettingsStore {
public:
    enum class Access { Ok, CannotCreate, CannotOpen };

    static QString defaultFile();
    explicit SettingsStore(QString file = defaultFile());
    ~SettingsStore();

    Access open();
    bool contains(const QString &name) const;
    QString text(const QString &name) const;
    // The stored integer, or nullopt-like `ok = false` when absent or unreadable.
    int integer(const QString &name, bool *ok) const;
    void setText(const QString &name, const QString &value);
    void setInteger(const QString &name, int value);
    // Writes pending values; false when the file could not be written.
    bool flush();

    const QString &file() const { return m_file; }

private:
    QString m_file;
    std::unique_ptr<QSettings> m_settings;
};

} // namespace orvo
