#pragma once
// INI files (the profile catalogue, the skin description) with the
// platform's private-profile behaviour: "[Section]" lines open a section,
// "Key=Value" lines hold values, ";" lines are comments, anything else is
// ignored. Sections and keys match without regard to case; keys and values
// are trimmed of blanks; the first occurrence of a key wins. A write changes
// or adds exactly one line (two for a new section) and keeps every other
// byte of the file.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>
#include <vector>

namespace orvo {

// The leading decimal integer of text: an optional sign, then digits up to
// the first other character. nullopt when there are no digits or the number
// does not fit 32 bits.
std::optional<int> LeadingInteger(QStringView text);

class IniFile {
public:
    // Reads the file now; a missing file reads as empty. The file is not kept
    // open.
    explicit IniFile(QString path);

    const QString &path() const { return m_path; }

    // The value of the key, or def when the section or key is absent.
    QString readString(const QString &section, const QString &key, const QString &def) const;
    // The value's leading decimal integer, or def when absent or unreadable.
    int readInteger(const QString &section, const QString &key, int def) const;
    bool hasKey(const QString &section, const QString &key) const;
    // The keys of the section in file order (repeats included).
    QStringList keys(const QString &section) const;

    // Sets the key, creating the section or key when missing, and saves the
    // file through a temporary file and a rename. False, with file and object
    // unchanged, when the file is read-only or cannot be written, or when a
    // name or value would break the line structure (line breaks, "=" in a
    // key, "]" in a section name).
    bool writeString(const QString &section, const QString &key, const QString &value);
    bool writeInteger(const QString &section, const QString &key, int value);

private:
    enum class Kind { Other, Section, Key };
    struct Line {
        QByteArray text; // without its line end
        QByteArray eol;  // "\n", "\r\n" or empty for an unterminated last line
        Kind kind = Kind::Other;
        QString name;      // section name or key
        int section = -1;  // index of the line opening the section a key is in
        int valueFrom = 0; // byte offset of the untrimmed value in text
    };

    void parse(const QByteArray &content);
    void index();
    int findKey(const QString &section, const QString &key) const;
    QString valueAt(int line) const;
    bool save(const std::vector<Line> &lines) const;

    QString m_path;
    std::vector<Line> m_lines;
    QByteArray m_eol = "\n"; // line end used for new lines: the file's own
    bool m_unreadable = false;
};

} // namespace orvo
