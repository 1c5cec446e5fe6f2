#pragma once
// Reading skin entries: the value of a component's key in "Skin.ini" is a
// keyword or a list of fields, each ended by a comma. Field n is the text
// between comma n-1 and comma n, trimmed of blanks; a field without a comma
// after it is empty, so the last field that matters needs its comma.
#include <QImage>
#include <QRegion>
#include <QString>

namespace orvo {

// What a missing key reads as; every applier refuses it.
inline const QString kSkinWrong = QStringLiteral("Wrong");

// Field n (1 to 15) of a skin entry.
QString GetSkinField(const QString &entry, int n);
// The field's leading decimal integer (optional sign); 0 when empty,
// non-numeric or too large.
int SkinFieldInteger(const QString &entry, int n);
// The field read as an integer: 0 is false, anything else true.
bool SkinFieldFlag(const QString &entry, int n);

// The window region a mask bitmap gives: its rectangle minus every pixel of
// the key colour, in logical pixels for a mask that carries a device pixel
// ratio (colorregion.h). Empty for a null bitmap.
QRegion SkinMaskRegion(const QImage &mask);

} // namespace orvo
