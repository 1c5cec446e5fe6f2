/*
 * Reads an INI file into a list of lines that keep their exact bytes and line endings. index()
 * then labels each line as a section header, a key or other text. For a key it records the
 * header's line index and where the value starts. Reads scan these labels through findKey(). A
 * write edits a copy of the lines, saves the copy through save(), and only then adopts it and
 * re-indexes. A file that could not be read is never written.
 */
#include "platform/inifile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <climits>

namespace orvo {

namespace {

// The platform's blanks: white space and the DOS end-of-file mark.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == '\x1a';
}

// Starts at from, so valueAt trims only the part after "="; a range that is all blanks gives an
// empty array.
QByteArray Trimmed(const QByteArray &text, qsizetype from = 0) {
    qsizetype b = from;
    qsizetype e = text.size();
    while (b < e && IsBlank(text[b]))
        ++b;
    while (e > b && IsBlank(text[e - 1]))
        --e;
    return text.mid(b, e - b);
}

// A section or key name: decoded first (which drops a leading byte-order
// mark), then trimmed of the blanks, so that a name read from the file and
// the same name given to a write agree.
QString NameText(const QString &text) {
    qsizetype b = 0;
    qsizetype e = text.size();
    // Only ASCII code units can be blanks; the char conversion is applied only to values under
    // 128, so no other character is mistaken for one.
    const auto blank = [](QChar c) { return c.unicode() < 128 && IsBlank(char(c.unicode())); };
    while (b < e && blank(text[b]))
        ++b;
    while (e > b && blank(text[e - 1]))
        --e;
    return text.mid(b, e - b);
}

bool SameName(const QString &a, const QString &b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool HasLineBreak(const QString &text) {
    return text.contains(u'\n') || text.contains(u'\r');
}

} // namespace

// Accumulates in 64 bits and stops once the magnitude passes INT_MAX + 1, so the loop cannot
// overflow yet INT_MIN still fits: "-2147483648" reaches 2147483648, is negated and returned,
// while "2147483648" fails at the final check. "12px" gives 12; "", "+" and " 5" give nullopt,
// because blanks are not skipped here (valueAt has already trimmed them).
std::optional<int> LeadingInteger(QStringView text) {
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    const qsizetype first = i;
    qint64 value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i].unicode() - u'0');
        if (value > qint64(INT_MAX) + 1)
            return std::nullopt;
    }
    if (i == first)
        return std::nullopt;
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return std::nullopt;
    return int(value);
}

IniFile::IniFile(QString path) : m_path(std::move(path)) {
    QFile file(m_path);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        // Present but unreadable: reads give defaults, and a write must not
        // replace content it never saw.
        m_unreadable = true;
        return;
    }
    parse(file.readAll());
    // A read error part-way leaves a partial parse; it is dropped and the file treated as
    // unreadable, so no write can replace content that was never fully seen.
    if (file.error() != QFileDevice::NoError) {
        m_lines.clear();
        m_unreadable = true;
    }
}

// Splits on "\n" only and keeps each line's own ending, so save() writes back the same bytes; a
// lone "\r" stays in the text. Content ending in "\n" gives no empty last line, and empty content
// gives no lines.
void IniFile::parse(const QByteArray &content) {
    bool eolSeen = false;
    qsizetype from = 0;
    while (from < content.size()) {
        const qsizetype nl = content.indexOf('\n', from);
        Line line;
        if (nl < 0) {
            line.text = content.mid(from);
            from = content.size();
        } else {
            const bool crlf = nl > from && content[nl - 1] == '\r';
            line.text = content.mid(from, nl - from - (crlf ? 1 : 0));
            line.eol = crlf ? QByteArray("\r\n") : QByteArray("\n");
            if (!eolSeen) {
                m_eol = line.eol;
                eolSeen = true;
            }
            from = nl + 1;
        }
        m_lines.push_back(std::move(line));
    }
    index();
}

// Recomputes kind, name, section and valueFrom for every line from its text. It must run again
// after any insertion, because section holds line indices. A "[" without "]" is Other and leaves
// later keys in the previous section. Keys before any header get section -1 and are never found.
void IniFile::index() {
    int section = -1;
    for (int i = 0; i < int(m_lines.size()); ++i) {
        Line &line = m_lines[i];
        const QByteArray &t = line.text;
        line.kind = Kind::Other;
        line.name.clear();
        line.section = -1;
        // A byte-order mark before the first line is no part of it.
        qsizetype b = i == 0 && t.startsWith("\xEF\xBB\xBF") ? 3 : 0;
        while (b < t.size() && IsBlank(t[b]))
            ++b;
        if (b == t.size() || t[b] == ';')
            continue;
        if (t[b] == '[') {
            const qsizetype close = t.indexOf(']', b + 1);
            if (close < 0)
                continue;
            line.kind = Kind::Section;
            line.name = NameText(QString::fromUtf8(t.mid(b + 1, close - b - 1)));
            section = i;
            continue;
        }
        const qsizetype eq = t.indexOf('=', b);
        if (eq < 0)
            continue;
        const QString key = NameText(QString::fromUtf8(t.mid(b, eq - b)));
        // A line such as "=x", whose name trims to nothing, is ignored.
        if (key.isEmpty())
            continue;
        line.kind = Kind::Key;
        line.name = key;
        line.section = section;
        line.valueFrom = int(eq + 1);
    }
}

// A linear scan in file order, so the first match wins. When a section name appears twice, its
// keys are matched in both repeats.
int IniFile::findKey(const QString &section, const QString &key) const {
    for (int i = 0; i < int(m_lines.size()); ++i) {
        const Line &line = m_lines[i];
        if (line.kind == Kind::Key && line.section >= 0 && SameName(line.name, key) &&
            SameName(m_lines[line.section].name, section))
            return i;
    }
    return -1;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const {
    const int i = findKey(section, key);
    return i < 0 ? def : valueAt(i);
}

QString IniFile::valueAt(int line) const {
    return QString::fromUtf8(Trimmed(m_lines[line].text, m_lines[line].valueFrom));
}

int IniFile::readInteger(const QString &section, const QString &key, int def) const {
    const int i = findKey(section, key);
    if (i < 0)
        return def;
    return LeadingInteger(valueAt(i)).value_or(def);
}

bool IniFile::hasKey(const QString &section, const QString &key) const {
    return findKey(section, key) >= 0;
}

QStringList IniFile::keys(const QString &section) const {
    QStringList result;
    for (const Line &line : m_lines)
        if (line.kind == Kind::Key && line.section >= 0 &&
            SameName(m_lines[line.section].name, section))
            result.append(line.name);
    return result;
}

// Rejects names that index() would read differently, e.g. key "[x" as a header or ";x" as a
// comment. Rejects line breaks, which would split the new line.
bool IniFile::writeString(const QString &section, const QString &key, const QString &value) {
    const QString sectionName = NameText(section);
    const QString keyName = NameText(key);
    if (sectionName.isEmpty() || HasLineBreak(sectionName) || sectionName.contains(u']') ||
        keyName.isEmpty() || HasLineBreak(keyName) || keyName.contains(u'=') ||
        keyName.startsWith(u'[') || keyName.startsWith(u';') || HasLineBreak(value))
        return false;

    // Edits a copy, so a failed save leaves m_lines untouched; indices from findKey on m_lines
    // stay valid in the copy because nothing is inserted before they are used.
    std::vector<Line> lines = m_lines;
    const auto newLine = [this](const QString &text) {
        Line line;
        line.text = text.toUtf8();
        line.eol = m_eol;
        return line;
    };
    // Inserting after an unterminated last line first ends that line.
    const auto terminate = [this, &lines](int i) {
        if (i >= 0 && lines[i].eol.isEmpty())
            lines[i].eol = m_eol;
    };

    const int found = findKey(sectionName, keyName);
    if (found >= 0) {
        // Keep the key as written and the blanks after "=".
        Line &line = lines[found];
        // Example: for "Width =  640", valueFrom points just after "=" and v skips both spaces, so
        // writing 800 gives "Width =  800".
        qsizetype v = line.valueFrom;
        while (v < line.text.size() && (line.text[v] == ' ' || line.text[v] == '\t'))
            ++v;
        line.text = line.text.left(v) + value.toUtf8();
    } else {
        // The first header with the name gets the new key, where findKey will also look first.
        int header = -1;
        for (int i = 0; i < int(lines.size()) && header < 0; ++i)
            if (lines[i].kind == Kind::Section && SameName(lines[i].name, sectionName))
                header = i;
        if (header >= 0) {
            // After the section's last key, so that blank lines and comments
            // leading into the next section stay where they are.
            int last = header;
            for (int i = header + 1; i < int(lines.size()); ++i)
                if (lines[i].kind == Kind::Key && lines[i].section == header)
                    last = i;
            terminate(last);
            lines.insert(lines.begin() + last + 1, newLine(keyName + u'=' + value));
        } else {
            // With no lines the index is -1 and terminate does nothing, so the file gets just the
            // header and the key.
            terminate(int(lines.size()) - 1);
            lines.push_back(newLine(u'[' + sectionName + u']'));
            lines.push_back(newLine(keyName + u'=' + value));
        }
    }

    if (!save(lines))
        return false;
    m_lines = std::move(lines);
    // The insertion shifted lines, so the stored section indices must be recomputed.
    index();
    return true;
}

bool IniFile::writeInteger(const QString &section, const QString &key, int value) {
    return writeString(section, key, QString::number(value));
}

// Refuses when the constructor could not read the file. QSaveFile writes a temporary file and
// renames it over the path on commit() only if every write succeeded, so a failed save leaves the
// old file in place.
bool IniFile::save(const std::vector<Line> &lines) const {
    if (m_unreadable)
        return false;
    const QFileInfo info(m_path);
    if (info.exists()) {
        // A file without any write permission is read-only, also for the
        // superuser, as the platform's read-only attribute is.
        const auto anyWrite =
            QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
        if (!info.isFile() || !info.isWritable() || !(info.permissions() & anyWrite))
            return false;
    }
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (const Line &line : lines) {
        file.write(line.text);
        file.write(line.eol);
    }
    return file.commit();
}

} // namespace orvo
