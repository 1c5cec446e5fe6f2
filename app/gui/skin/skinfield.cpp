/*
 * Cuts a skin entry into comma-ended fields and reads one field as trimmed text, as an integer or
 * as a flag, each reader building on GetSkinField.
 */
#include "gui/skin/skinfield.h"

#include "gui/skin/colorregion.h"
#include "platform/inifile.h"

namespace orvo {
namespace {

// Blanks are spaces and control characters, as the INI reading trims them.
QString TrimBlanks(QStringView text) {
    qsizetype from = 0;
    qsizetype to = text.size();
    // A blank is any code unit up to and including the space character, so tabs and line ends are
    // trimmed too.
    while (from < to && text[from].unicode() <= ' ')
        ++from;
    while (to > from && text[to - 1].unicode() <= ' ')
        --to;
    return text.sliced(from, to - from).toString();
}

} // namespace

QString GetSkinField(const QString &entry, int n) {
    QStringView rest(entry);
    // Skips n-1 commas. Once none is left, rest stays put and the final search fails, so the field
    // is empty. For " x, 7 ,y" with n = 2, rest becomes " 7 ,y" and gives "7"; n = 3 leaves "y"
    // with no comma after it, which reads as empty.
    for (int i = 1; i < n; ++i) {
        const qsizetype comma = rest.indexOf(QLatin1Char(','));
        if (comma >= 0)
            rest = rest.sliced(comma + 1);
    }
    const qsizetype comma = rest.indexOf(QLatin1Char(','));
    if (comma < 0)
        return QString();
    return TrimBlanks(rest.first(comma));
}

int SkinFieldInteger(const QString &entry, int n) {
    return LeadingInteger(GetSkinField(entry, n)).value_or(0);
}

bool SkinFieldFlag(const QString &entry, int n) {
    return SkinFieldInteger(entry, n) != 0;
}

QRegion SkinMaskRegion(const QImage &mask) {
    return LogicalShape(mask);
}

} // namespace orvo
