#pragma once
// The profile catalogue "Output.dll" in the configuration folder: an INI
// file with one section per device family holding its profiles and the
// choices the profile editor offers. An installed program reads the shipped
// catalogue until the user's first save, which copies it into the user's
// folder; from then on the user's copy is read and written. A section the
// user's copy lacks (a family newer than the copy) is read from the shipped
// catalogue, and copied into the user's at its first change. Every operation opens the file by name
// and releases it before returning; nothing is cached.
#include <QList>
#include <QString>
#include <QStringList>

namespace orvo {

class IniFile;
struct ProgramContext;

inline constexpr char kCatalogueName[] = "Output.dll";
// The value of an absent list entry; an entry written so is skipped too.
inline constexpr char kNoData[] = "NoData";

// Section of a device family ("3gp", "psp", "ipod", "pda", "mp4", "phone",
// ...; see devicefamily.h); empty outside.
QString CatalogueSection(int family);

// A listed entry and the number of its key (word + number).
struct NumberedEntry {
    int number = 0;
    QString text;
};

// A numbered list and the item its index key preselects (-1 for none).
struct ChoiceList {
    QStringList items;
    int index = -1;
};

class ProfileCatalogue {
public:
    // The program's path_Config + "Output.dll", or the shipped one while the
    // user has none, taken now.
    explicit ProfileCatalogue(const ProgramContext &program);
    explicit ProfileCatalogue(QString file);

    const QString &file() const { return m_file; }

    QString readText(const QString &section, const QString &key, const QString &def) const;
    int readInteger(const QString &section, const QString &key, int def) const;
    // Create the file, section or key when missing; false when the file
    // cannot be written, which then stays as it was. The first write to the
    // shipped catalogue goes to the user's new copy of it.
    bool writeText(const QString &section, const QString &key, const QString &text) const;
    bool writeInteger(const QString &section, const QString &key, int value) const;

    // The values of word + 0 .. word + (count - 1), count being the value of
    // word + "Count", in their order; absent entries and entries equal to
    // "NoData" (exactly) are left out. A huge count costs no more than the
    // entries the file holds.
    QStringList readEntries(const QString &section, const QString &word) const;
    // The same entries with their key numbers, which differ from their
    // places in the list where an entry is absent or "NoData".
    QList<NumberedEntry> readNumberedEntries(const QString &section, const QString &word) const;
    // readEntries plus word + "Index", applied when it lies inside the list.
    ChoiceList readList(const QString &section, const QString &word) const;

private:
    static QList<NumberedEntry> entries(const IniFile &ini, const QString &section,
                                        const QString &word);
    static QStringList texts(const QList<NumberedEntry> &entries);

    // Copies the shipped catalogue into the user's folder before its first
    // change; false when that folder or file cannot be made.
    bool makeOwnCopy() const;
    // The file a section is read from: the user's copy, or the shipped
    // catalogue where only that has the section.
    QString fileFor(const QString &section) const;
    // Copies a section only the shipped catalogue has into the user's copy.
    bool takeShippedSection(const QString &section) const;

    QString m_config; // the user's folder, which a first save makes
    mutable QString m_file;
    mutable QString m_shipped; // set while m_file is the shipped catalogue
    QString m_later;           // the shipped catalogue while m_file is the user's older copy
};

} // namespace orvo
