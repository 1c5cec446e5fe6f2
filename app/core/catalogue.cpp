/*
 * Reads and writes the profile catalogue through IniFile, picking per section the file that
 * answers. The constructor settles the roles: m_file is the file read and written, m_shipped marks
 * that m_file is still the shipped catalogue, and m_later names the shipped one as a fallback for
 * sections the user's copy lacks. Each write runs makeOwnCopy and then takeShippedSection, so the
 * change lands in the user's copy with the section's shipped keys beside it. All list readers go
 * through entries(), which turns numbered keys into ordered entries.
 */
#include "core/catalogue.h"

#include "core/devicefamily.h"
#include "core/programcontext.h"
#include "platform/inifile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <set>

namespace orvo {

// Empty when DeviceFamilyAt gives no family for the index.
QString CatalogueSection(int family) {
    const DeviceFamily *device = DeviceFamilyAt(family);
    return device ? device->section : QString();
}

// When the shipped and user paths are equal, or the shipped file is missing, there is one file.
// Otherwise an existing user copy gets the shipped one as its fallback, and a missing copy makes
// the shipped catalogue m_file until the first write.
ProfileCatalogue::ProfileCatalogue(const ProgramContext &program)
    : m_config(program.path_Config), m_file(m_config + kCatalogueName) {
    const QString shipped = program.path_Shipped + kCatalogueName;
    if (shipped == m_file || !QFileInfo::exists(shipped))
        return;
    if (QFileInfo::exists(m_file))
        m_later = shipped;
    else
        m_shipped = m_file = shipped;
}

QString ProfileCatalogue::fileFor(const QString &section) const {
    // A section with any key in m_file is read there, even when the shipped one holds more keys.
    // Only a section m_file lacks entirely falls to m_later, and the read stays on m_file when
    // neither has it.
    if (m_later.isEmpty() || !IniFile(m_file).keys(section).isEmpty())
        return m_file;
    return IniFile(m_later).keys(section).isEmpty() ? m_file : m_later;
}

// Keys already in the user's copy keep their values, and only missing keys are copied. The first
// failed write stops it with false, which can leave part of the section copied. Once the keys are
// copied, fileFor finds the section in m_file.
bool ProfileCatalogue::takeShippedSection(const QString &section) const {
    if (fileFor(section) == m_file)
        return true;
    const IniFile shipped(m_later);
    IniFile own(m_file);
    for (const QString &key : shipped.keys(section))
        if (!own.hasKey(section, key) &&
            !own.writeString(section, key, shipped.readString(section, key, QString())))
            return false;
    return true;
}

ProfileCatalogue::ProfileCatalogue(QString file) : m_file(std::move(file)) {}

bool ProfileCatalogue::makeOwnCopy() const {
    if (m_shipped.isEmpty())
        return true;
    const QString own = m_config + kCatalogueName;
    // A user copy already on disk is taken as it stands and is not copied over.
    if (!QFileInfo::exists(own)) {
        if (!QDir().mkpath(m_config) || !QFile::copy(m_shipped, own))
            return false;
        // The copy keeps the shipped file's read-only mode otherwise.
        QFile::setPermissions(own, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                       QFile::ReadOther);
    }
    m_file = own;
    m_shipped.clear();
    return true;
}

QString ProfileCatalogue::readText(const QString &section, const QString &key,
                                   const QString &def) const {
    return IniFile(fileFor(section)).readString(section, key, def);
}

int ProfileCatalogue::readInteger(const QString &section, const QString &key, int def) const {
    return IniFile(fileFor(section)).readInteger(section, key, def);
}

bool ProfileCatalogue::writeText(const QString &section, const QString &key,
                                 const QString &text) const {
    if (!makeOwnCopy() || !takeShippedSection(section)) {
        m_file = m_config + kCatalogueName; // named in the refusal
        return false;
    }
    return IniFile(m_file).writeString(section, key, text);
}

bool ProfileCatalogue::writeInteger(const QString &section, const QString &key, int value) const {
    if (!makeOwnCopy() || !takeShippedSection(section)) {
        m_file = m_config + kCatalogueName;
        return false;
    }
    return IniFile(m_file).writeInteger(section, key, value);
}

QList<NumberedEntry> ProfileCatalogue::entries(const IniFile &ini, const QString &section,
                                               const QString &word) {
    // A missing Count reads 0, so nothing is listed.
    const int count = ini.readInteger(section, word + QLatin1String("Count"), 0);
    // Only numbers that have a key can give an entry, so walk the keys the
    // section holds instead of 0 .. count - 1.
    std::set<int> numbers;
    for (const QString &key : ini.keys(section)) {
        if (!key.startsWith(word, Qt::CaseInsensitive))
            continue;
        const QStringView digits = QStringView(key).mid(word.size());
        // Numbers are written without leading zeros: "Resolution01" is not
        // entry 1.
        if (digits.isEmpty() || (digits.size() > 1 && digits[0] == u'0'))
            continue;
        bool allDigits = true;
        for (QChar c : digits)
            allDigits = allDigits && c >= u'0' && c <= u'9';
        const std::optional<int> n = allDigits ? LeadingInteger(digits) : std::nullopt;
        if (n && *n < count)
            numbers.insert(*n);
    }
    // The set sorts and drops duplicates. With ResolutionCount=3 and keys Resolution2,
    // Resolution0, resolution0, Resolution5 and Resolution02, the numbers are {0, 2}: 5 is past
    // the count, and 02 has a leading zero.
    QList<NumberedEntry> result;
    for (int n : numbers) {
        // An absent key reads as kNoData and is skipped in the same way as one written with that
        // value.
        const QString value = ini.readString(section, word + QString::number(n), kNoData);
        if (value != QLatin1String(kNoData))
            result.append({n, value});
    }
    return result;
}

QStringList ProfileCatalogue::texts(const QList<NumberedEntry> &entries) {
    QStringList result;
    for (const NumberedEntry &entry : entries)
        result.append(entry.text);
    return result;
}

QStringList ProfileCatalogue::readEntries(const QString &section, const QString &word) const {
    return texts(entries(IniFile(fileFor(section)), section, word));
}

QList<NumberedEntry> ProfileCatalogue::readNumberedEntries(const QString &section,
                                                           const QString &word) const {
    return entries(IniFile(fileFor(section)), section, word);
}

ChoiceList ProfileCatalogue::readList(const QString &section, const QString &word) const {
    const IniFile ini(fileFor(section));
    ChoiceList list;
    list.items = texts(entries(ini, section, word));
    // A missing Index reads 0, which preselects the first item. With 3 items, an Index of 3 or -1
    // leaves index at -1.
    const int index = ini.readInteger(section, word + QLatin1String("Index"), 0);
    if (index >= 0 && index < list.items.size())
        list.index = index;
    return list;
}

} // namespace orvo
