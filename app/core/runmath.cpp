/*
 * Pure helpers for a conversion run: picking a free output name, parsing the leading number of
 * engine text, turning kHz into the engine's Hz text, aspect-keeping padding, progress figures,
 * and reading elapsed time from a status line. LeadingDecimal feeds both SampleRateText and
 * ReadStatus, whose text StatusTimeText cuts out. Nothing is kept between calls; only
 * ChooseDestination reads the file system.
 */
#include "core/runmath.h"

#include "core/clamp.h"
#include "core/profiletext.h"
#include "core/textslice.h"

#include <QFileInfo>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace orvo {

namespace {

bool IsDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// Truncation toward zero; a value that is not finite reads as 0 and one
// beyond the 32-bit range as its nearest end.
int32_t TruncToInt(float value) {
    if (!std::isfinite(value))
        return 0;
    constexpr float lo = float(std::numeric_limits<int32_t>::min());
    constexpr float hi = 2147483520.0f; // the largest float below 2^31
    // Converting an out-of-range float to int32_t is undefined in C++, so the value is clamped
    // first; 2^31 itself would be just out of range.
    return int32_t(Clamp(value, lo, hi));
}

// A name is taken when anything answers to it, a dangling link included:
// the engine's final rename would replace it.
bool NameTaken(const QString &path) {
    const QFileInfo info(path);
    // QFileInfo::exists follows links and is false for a dangling one, so isSymLink is checked as
    // well.
    return info.exists() || info.isSymLink();
}

} // namespace

QString FileNamePart(const QString &path) {
    return path.mid(path.lastIndexOf(u'/') + 1);
}

QString DestinationStem(const QString &folder, const QString &sourcePath) {
    const QString name = FileNamePart(sourcePath);
    const qsizetype dot = name.lastIndexOf(u'.');
    // folder is joined with no separator, so it must already end in "/"; "clip.tar.gz" gives
    // folder + "clip.tar".
    return folder + (dot < 0 ? name : name.left(dot));
}

QString ChooseDestination(const QString &folder, const QString &sourcePath,
                          const QString &extension) {
    const QString stem = DestinationStem(folder, sourcePath);
    QString candidate = stem + extension;
    // With "/out/" and source "a.avi" and ".mp4": tries /out/a.mp4, then /out/a1.mp4, /out/a2.mp4,
    // until NameTaken is false.
    for (qint64 n = 1; NameTaken(candidate); ++n)
        candidate = stem + QString::number(n) + extension;
    return candidate;
}

double LeadingDecimal(QStringView text) {
    std::string number;
    qsizetype i = 0;
    const qsizetype n = text.size();
    // A "+" is consumed but not copied, since std::from_chars takes no leading plus; "-" is kept.
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        if (text[i] == u'-')
            number += '-';
        ++i;
    }
    bool digits = false;
    for (; i < n && IsDigit(text[i]); ++i, digits = true)
        number += char(text[i].unicode());
    if (i < n && text[i] == u'.') {
        number += '.';
        for (++i; i < n && IsDigit(text[i]); ++i, digits = true)
            number += char(text[i].unicode());
    }
    if (!digits)
        return 0;
    // An exponent counts only when at least one digit follows it.
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        std::string exponent = "e";
        if (j < n && (text[j] == u'+' || text[j] == u'-'))
            exponent += char(text[j++].unicode());
        if (j < n && IsDigit(text[j])) {
            for (; j < n && IsDigit(text[j]); ++j)
                exponent += char(text[j].unicode());
            // Without digits after it the exponent is left off: "1e" reads as 1 and "2e+x" as 2.
            number += exponent;
        }
    }
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // A number beyond double's range makes from_chars fail with result_out_of_range, so "1e999"
    // reads as 0.
    return error == std::errc() ? value : 0;
}

QString SampleRateText(const QString &kiloHertz) {
    // The float rounding drops the double's stray low digits, so "22.05" comes out as 22050.
    float hertz = float(LeadingDecimal(kiloHertz) * 1000.0);
    if (hertz == 0)
        hertz = 0; // no "-0"
    char text[64];
    // Fixed format without a precision writes the shortest text that reads back as the same float,
    // never in exponent form.
    const auto [end, error] =
        std::to_chars(text, text + sizeof text, hertz, std::chars_format::fixed);
    return error == std::errc() ? QString::fromLatin1(text, end - text) : QStringLiteral("0");
}

Padding KeepRatioPadding(int32_t clipWidth, int32_t clipHeight, int32_t targetWidth,
                         int32_t targetHeight) {
    if (clipWidth <= 0 || clipHeight <= 0 || targetWidth <= 0 || targetHeight <= 0)
        return {};
    const float source = float(clipWidth) / float(clipHeight);
    const float target = float(targetWidth) / float(targetHeight);
    const bool narrower = source < target;
    // A 640x480 clip in a 480x272 frame: 1.333 < 1.765, so v = (480 - int(362.67)) / 2 = 118 / 2 =
    // 59, made even as 58 for left and right.
    int32_t v = narrower ? (targetWidth - int32_t(float(targetHeight) * source)) / 2
                         : (targetHeight - int32_t(float(targetWidth) / source)) / 2;
    if (v < 0)
        v = 0;
    v -= v % 2;
    Padding padding;
    if (narrower)
        padding.left = padding.right = v;
    else
        padding.top = padding.bottom = v;
    return padding;
}

ProgressFigures ComputeProgress(int32_t percent, int32_t clipIndex, int32_t clipCount,
                                int32_t clipBarWidth, int32_t totalBarWidth) {
    ProgressFigures figures;
    const int64_t p = Clamp<int32_t>(percent, 0, 100);
    figures.clipPercent = int32_t(p);
    figures.clipBarLeft = int32_t(int64_t(clipBarWidth) * p / 100 - kBarOrigin);
    if (clipCount <= 0)
        return figures;
    // Earlier clips count 100 each: clip index 1 of 4 at 50 % gives (100 + 50) / 4 = 37.
    const int64_t total = (100 * int64_t(clipIndex) + p) / clipCount;
    figures.totalPercent = int32_t(Clamp<int64_t>(total, 0, 100));
    figures.totalBarLeft =
        int32_t(int64_t(totalBarWidth) * figures.totalPercent / 100 - kBarOrigin);
    return figures;
}

QString StatusTimeText(const QString &line) {
    const qsizetype time = SlicePos(u"time", line);
    // Past "time" and its separator, up to "bitrate".
    return TrimProfilePiece(Slice(line, time + 5, SlicePos(u"bitrate", line) - time - 5));
}

StatusReading ReadStatus(const QString &line, int32_t clipStart, int32_t clipLength) {
    const float v = float(LeadingDecimal(StatusTimeText(line)));
    StatusReading reading;
    // Accepts times below clipLength + 1, a second of slack past the end; 0.5 s in a 0-second clip
    // is accepted.
    if (!(float(int64_t(clipLength) + 1) > v))
        return reading;
    reading.accepted = true;
    // A clipLength of 0 divides by zero in float, giving inf or NaN, which TruncToInt turns into
    // 0.
    reading.percent = TruncToInt(v * 100.0f / float(clipLength));
    reading.currentSeconds = TruncToInt(float(clipStart) + v);
    return reading;
}

} // namespace orvo
