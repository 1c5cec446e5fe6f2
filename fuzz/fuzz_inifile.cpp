// The INI reader and writer on arbitrary file content: reading every key of
// every section must not fail, and a key written must read back.
#include "fuzzfile.h"
#include "platform/inifile.h"

#include <QFile>
#include <cstdlib>

using namespace orvo;

// The file's blanks, the DOS end-of-file mark included.
template <typename Text> static Text trimBlanks(const Text &text) {
    static const QString blanks(" \t\n\v\f\r\x1a");
    qsizetype b = 0, e = text.size();
    while (b < e && blanks.contains(text[b]))
        ++b;
    while (e > b && blanks.contains(text[e - 1]))
        --e;
    return text.mid(b, e - b);
}

// Section names found the simple way; the reader's own idea of a section
// may differ, which only makes reads miss.
static QStringList sectionsIn(const QByteArray &content) {
    QStringList names;
    for (const QByteArray &line : content.split('\n')) {
        const QByteArray t = trimBlanks(line);
        const qsizetype close = t.indexOf(']');
        if (t.startsWith('[') && close > 1) {
            // As the reader does: decoded, then trimmed.
            const QString name = trimBlanks(QString::fromUtf8(t.mid(1, close - 1)));
            if (!name.isEmpty())
                names << name;
        }
    }
    return names;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const std::string path = fuzz::scratchPath(".ini");
    fuzz::writeBytes(path, data, size);
    const QByteArray content(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString file = QString::fromStdString(path);

    IniFile ini(file);
    const QStringList sections = sectionsIn(content);
    for (const QString &section : sections) {
        for (const QString &key : ini.keys(section)) {
            ini.hasKey(section, key);
            ini.readInteger(section, key, -1);
            LeadingInteger(ini.readString(section, key, QString()));
        }
    }
    const QString section = sections.isEmpty() ? QStringLiteral("Fuzz") : sections.first();
    if (ini.writeString(section, QStringLiteral("FuzzKey"), QStringLiteral("FuzzValue"))) {
        if (IniFile(file).readString(section, QStringLiteral("FuzzKey"), QString()) !=
            QLatin1String("FuzzValue"))
            std::abort(); // written, saved, yet not read back
    }
    QFile::remove(file);
    return 0;
}
