/*
 * Builds and splits the one-line profile text "name : Video: size, rate kbps, rate fps, Audio:
 * rate kbps, rate khps, channels". Splitting works on 1-based positions and lengths through Pos
 * and Sub, which give empty pieces instead of failing when a marker is missing.
 */
#include "forms/profiletext.h"

#include "platform/inifile.h"

namespace orvo {

namespace {

// 1-based position of what in text, 0 when absent.
qsizetype Pos(QStringView what, const QString &text) {
    return text.indexOf(what) + 1;
}

// At most count characters of text from 1-based position start; empty when
// count <= 0 or start lies beyond the end; a start below 1 counts as 1.
QString Sub(const QString &text, qsizetype start, qsizetype count) {
    if (count <= 0)
        return {};
    if (start < 1)
        start = 1;
    if (start > text.size())
        return {};
    return text.mid(start - 1, count);
}

int LeadingNumber(const QString &text) {
    return LeadingInteger(text).value_or(0);
}

} // namespace

QString TrimProfilePiece(const QString &text) {
    qsizetype b = 0;
    qsizetype e = text.size();
    // Any character at or below a space counts as blank, so tabs and newlines are trimmed too.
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
    // The marker's 1-based position used as a count takes the name plus the space before the
    // marker, which the trim removes; with no marker the count is 0 and the name is empty.
    f.name = trim(Sub(t, 1, Pos(u" : Video", t)));

    const qsizetype p = Pos(u"Video: ", t);
    const QString v = Sub(t, p, Pos(u"Audio:", t) - p);
    const qsizetype comma = Pos(u",", v);
    const qsizetype kbps = Pos(u"kbps,", v);
    // v begins with "Video: " (seven characters), so the size starts at position 8; "Video:
    // 320x240, 768 kbps, 30 fps, " gives "320x240", "768" and "30".
    f.frameSize = trim(Sub(v, 8, comma - 8));
    f.videoBitRate = trim(Sub(v, comma + 1, kbps - comma - 1));
    f.frameRate = trim(Sub(v, kbps + 5, Pos(u"fps", v) - kbps - 5));

    const QString a = Sub(t, Pos(u"Audio: ", t), 100);
    const qsizetype audioKbps = Pos(u"kbps,", a);
    f.audioBitRate = trim(Sub(a, 7, audioKbps - 7));
    f.sampleRate = trim(Sub(a, audioKbps + 5, Pos(u"khps", a) - audioKbps - 5));
    f.channels = trim(Sub(a, Pos(u"khps, ", a) + 5, 2));

    const QString &s = f.frameSize;
    const qsizetype x = Pos(u"x", s);
    // LeadingNumber gives 0 when a piece has no leading integer, e.g. a size with no "x".
    f.frameWidth = LeadingNumber(trim(Sub(s, 1, x)));
    f.frameHeight = LeadingNumber(trim(Sub(s, x + 1, 4)));
    return f;
}

} // namespace orvo
