/*
 * Composes and cuts the first families' profile text. CutProfileText finds each literal word with
 * SlicePos and takes the text between words, trimming every piece. It then cuts the frame size
 * again at its "x" into width and height numbers.
 */
#include "core/profiletext.h"

#include "core/textslice.h"
#include "platform/inifile.h"

namespace orvo {

namespace {

// 0 when the piece does not begin with an integer.
int LeadingNumber(const QString &text) {
    return LeadingInteger(text).value_or(0);
}

} // namespace

QString TrimProfilePiece(const QString &text) {
    qsizetype b = 0;
    qsizetype e = text.size();
    // Skips every code unit up to the space, so tabs and line ends go too: "  Phone \t" gives
    // "Phone".
    while (b < e && text[b].unicode() <= u' ')
        ++b;
    while (e > b && text[e - 1].unicode() <= u' ')
        --e;
    return text.mid(b, e - b);
}

QString ComposeProfileText(const ProfilePieces &p) {
    return TrimProfilePiece(p.name) + QLatin1String(" : Video: ") + p.frameSize +
           QLatin1String(", ") + p.videoBitRate + QLatin1String(" kbps, ") + p.frameRate +
           QLatin1String(" fps, Audio: ") + p.audioBitRate + QLatin1String(" kbps, ") +
           p.sampleRate + QLatin1String(" khps, ") + p.channelChoice;
}

ProfileFields CutProfileText(const QString &t) {
    const auto trim = TrimProfilePiece;
    ProfileFields f;
    f.name = trim(Slice(t, 1, SlicePos(u" : Video", t)));

    const qsizetype p = SlicePos(u"Video: ", t);
    const QString v = Slice(t, p, SlicePos(u"Audio:", t) - p);
    const qsizetype comma = SlicePos(u",", v);
    const qsizetype kbps = SlicePos(u"kbps,", v);
    f.frameSize = trim(Slice(v, 8, comma - 8));
    f.videoBitRate = trim(Slice(v, comma + 1, kbps - comma - 1));
    f.frameRate = trim(Slice(v, kbps + 5, SlicePos(u"fps", v) - kbps - 5));

    // The sound part is read from at most 100 characters, starting at "Audio: ".
    const QString a = Slice(t, SlicePos(u"Audio: ", t), 100);
    const qsizetype audioKbps = SlicePos(u"kbps,", a);
    f.audioBitRate = trim(Slice(a, 7, audioKbps - 7));
    f.sampleRate = trim(Slice(a, audioKbps + 5, SlicePos(u"khps", a) - audioKbps - 5));
    // Two characters after "khps," are trimmed, leaving the channel choice's digit.
    f.channels = trim(Slice(a, SlicePos(u"khps, ", a) + 5, 2));

    const QString &s = f.frameSize;
    const qsizetype x = SlicePos(u"x", s);
    f.frameWidth = LeadingNumber(trim(Slice(s, 1, x)));
    f.frameHeight = LeadingNumber(trim(Slice(s, x + 1, 4)));
    return f;
}

} // namespace orvo
