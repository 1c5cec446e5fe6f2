// Profile texts from arbitrary bytes: cutting any catalogue line must not
// fail, and neither must composing one from pieces and cutting it again.
#include "core/profiletext.h"

#include <QStringList>

using namespace orvo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    CutProfileText(text);
    TrimProfilePiece(text);

    // The same bytes as seven pieces separated by "|".
    const QStringList parts = text.split(QLatin1Char('|'));
    auto part = [&](int i) { return i < parts.size() ? parts[i] : QString(); };
    ProfilePieces pieces{part(0), part(1), part(2), part(3), part(4), part(5), part(6)};
    CutProfileText(ComposeProfileText(pieces));
    return 0;
}
