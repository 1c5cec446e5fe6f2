/*
 * Predicts an output's bytes from its request and clip before anything is converted, and formats
 * sizes and the messages built from them. EstimateOutput gathers a StreamFigures from the request:
 * frame rate, picture size, bit rates and sound packets. When no video bit rate is given it falls
 * back on bits per pixel, and BitRateBytes then adds the streams' bytes to the container's
 * measured overhead. ReadEnginePlan reads the engine's own figure, which replaces this arithmetic
 * where it comes. The text functions share SizeText and one translation context.
 */
#include "core/sizeplan.h"

#include "core/modernprofile.h"
#include "core/runmath.h"
#include <QCoreApplication>

#include <QRegularExpression>
#include <QSizeF>
#include <algorithm>
#include <cmath>

namespace orvo {

namespace {

// The container's bytes, from outputs of the engine (MP4 of mpeg4, H.264
// and AAC, WebM of VP9 and Opus, 10 to 30 s, 8 to 48 kHz): a fixed part
// and a part for each packet (MP4: its index entries, the sound's more as
// its chunks interleave with the picture; WebM: its block header).
struct Overhead {
    double fixed;
    double perPicture;
    double perSoundPacket;
};
// ContainerOverhead takes the MP4 figures for any format but "webm".
constexpr Overhead kMp4Overhead{800, 5, 16};
constexpr Overhead kWebmOverhead{600, 8, 7};

// A size in pixels, WxH; 0 x 0 when it does not read.
QSize ReadSize(const QString &text) {
    // Only the first x splits the text, so "1280x720" gives 1280 x 720; a side that is not a
    // number reads as 0.
    const int x = text.indexOf(u'x', 0, Qt::CaseInsensitive);
    if (x < 0)
        return {};
    return {text.left(x).toInt(), text.mid(x + 1).toInt()};
}

// The picture shown at `shown` fitted into box, turned to the picture's
// orientation, never enlarged.
QSizeF Fitted(QSizeF shown, QSize box) {
    // Example: a 1080 x 1920 portrait picture and a 640 x 480 box turn the box to 480 x 640. The
    // scale is then min(1, 480/1080, 640/1920) = 1/3, giving 360 x 640. A square picture or box is
    // never turned.
    if (shown.width() != shown.height() && box.width() != box.height() &&
        (shown.height() > shown.width()) != (box.height() > box.width()))
        box.transpose();
    // A zero side of shown divides by 1 instead of 0.
    const double scale = std::min({1.0, box.width() / std::max(shown.width(), 1.0),
                                   box.height() / std::max(shown.height(), 1.0)});
    return shown * scale;
}

// The output's pictures per second.
double OutputRate(const ConvertDef &r, const ClipRecord &clip) {
    // A fixed rate wins. Otherwise the source's rate is used, capped by the ceiling; the ceiling
    // alone is used when the source rate is unknown, and 25 when neither is known.
    if (!r.FrameRate.isEmpty())
        return LeadingDecimal(r.FrameRate);
    const double source = clip.media[2] / 1000.0; // frames per 1000 s
    const double ceiling = LeadingDecimal(r.MaxFrameRate);
    if (ceiling > 0)
        return source > 0 ? std::min(source, ceiling) : ceiling;
    return source > 0 ? source : 25;
}

// The output's frame in pixels.
QSizeF OutputFrame(const ConvertDef &r, const ClipRecord &clip) {
    const QSizeF shown(clip.frameWidth(), clip.frameHeight());
    // An exact frame size wins over a fitting box; an unreadable one gives 0 x 0 and so no picture
    // bytes.
    if (!r.FrameSize.isEmpty())
        return ReadSize(r.FrameSize);
    if (!r.FitSize.isEmpty())
        return Fitted(shown, ReadSize(r.FitSize));
    return shown;
}

} // namespace

// Example: MP4, 10 s, 25 pictures and 46.875 AAC packets a second give 800 + 10 × (5 × 25 + 16 ×
// 46.875) = 9,550 bytes. Default figures give the fixed part alone.
qint64 ContainerOverhead(const QString &format, const StreamFigures &f) {
    const Overhead &o = format == QLatin1String("webm") ? kWebmOverhead : kMp4Overhead;
    return std::llround(o.fixed +
                        f.seconds * (o.perPicture * f.frameRate + o.perSoundPacket * f.soundRate));
}

qint64 BitRateBytes(const QString &format, const StreamFigures &f) {
    // kbit/s to bytes: 1000 bits a kbit, 8 bits a byte, times the range's seconds.
    const double streams = (f.videoKbps + f.audioKbps) * 1000 / 8 * f.seconds;
    return std::llround(streams) + ContainerOverhead(format, f);
}

double RoughBitsPerPixel(const QString &codec, double quality) {
    // Each codec at a quality where ordinary footage looks good, with the
    // bits per pixel it then takes.
    struct Reference {
        const char *codec;
        double quality;
        double bitsPerPixel;
    };
    static const Reference references[] = {{"libx264", 23, 0.09},
                                           {"libx265", 28, 0.05},
                                           {"libvpx-vp9", 31, 0.06},
                                           {"libsvtav1", 35, 0.045}};
    // A codec not in the table is taken as libx264's reference.
    Reference ref{"", 23, 0.09};
    for (const Reference &r : references)
        if (codec == QLatin1String(r.codec))
            ref = r;
    const double halving = QualityScaleTop(codec) == 63 ? 8 : 6;
    // Each halving step below the reference quality doubles the bits. Where the scale halves every
    // 6 steps, libx264 at 17 gives 0.09 × 2^((23 − 17)/6) = 0.18.
    return ref.bitsPerPixel * std::exp2((ref.quality - quality) / halving);
}

SizeEstimate EstimateOutput(const ConvertDef &r, const ClipRecord &clip) {
    StreamFigures f;
    // A negative length counts as 0 seconds, leaving only the container's fixed bytes.
    f.seconds = std::max(0, r.LengthSeconds);
    f.frameRate = OutputRate(r, clip);
    if (clip.hasSound()) {
        f.audioKbps = LeadingDecimal(r.AudioBitRate);
        // Without an explicit sample rate the clip's media[4] is taken; AAC at 48000 gives 46.875
        // packets a second. Without sound both audio figures stay 0.
        const double sampleRate =
            r.AudioSampleRate.isEmpty() ? clip.media[4] : LeadingDecimal(r.AudioSampleRate);
        // Opus packets last 20 ms, AAC's 1024 samples.
        f.soundRate = r.AudioCodec == QLatin1String("libopus") ? 50 : sampleRate / 1024;
    }
    SizeEstimate estimate;
    // A given video bit rate makes the figure exact. Otherwise the picture's bits follow from
    // pixels per second, and the estimate is marked rough.
    if (!r.VideoBitRate.isEmpty()) {
        f.videoKbps = LeadingDecimal(r.VideoBitRate);
    } else {
        const QSizeF frame = OutputFrame(r, clip);
        f.videoKbps = RoughBitsPerPixel(r.VideoCodec, LeadingDecimal(r.Quality)) * frame.width() *
                      frame.height() * f.frameRate / 1000;
        estimate.rough = true;
    }
    estimate.bytes = BitRateBytes(r.Format, f);
    return estimate;
}

// Both lines are needed, each on a line of its own anywhere in the reason. A missing or
// non-numeric predicted figure leaves ok false and gives nullopt.
std::optional<EnginePlan> ReadEnginePlan(const QString &reason) {
    static const QRegularExpression planLine(QStringLiteral(R"(^\(i\) plan (copy|encode)\s*$)"),
                                             QRegularExpression::MultilineOption);
    static const QRegularExpression sizeLine(QStringLiteral(R"(^\(i\) predicted (\d+)\s*$)"),
                                             QRegularExpression::MultilineOption);
    const QRegularExpressionMatch plan = planLine.match(reason);
    const QRegularExpressionMatch size = sizeLine.match(reason);
    bool ok = false;
    const qint64 bytes = size.captured(1).toLongLong(&ok);
    if (!plan.hasMatch() || !ok)
        return std::nullopt;
    return EnginePlan{plan.captured(1) == QLatin1String("copy"), bytes};
}

QString SizeText(qint64 bytes) {
    if (bytes < 1000)
        return QStringLiteral("%1 bytes").arg(bytes);
    static const char *const units[] = {"KB", "MB", "GB", "TB"};
    double value = double(bytes) / 1000;
    size_t unit = 0;
    // Dividing again from 999.5 rather than 1000 keeps rounding from printing a fourth figure. For
    // example, 999,700 bytes is 999.7 KB, which becomes 0.9997 MB and prints "1.00 MB" rather than
    // "1000 KB". Beyond TB the number simply grows.
    while (value >= 999.5 && unit + 1 < std::size(units)) {
        value /= 1000;
        ++unit;
    }
    // The bounds are where rounding adds a figure: 9.995 would print "10.00", so it gets one
    // decimal instead, "10.0".
    const int decimals = value < 9.995 ? 2 : value < 99.95 ? 1 : 0;
    return QString::number(value, 'f', decimals) + ' ' + QLatin1String(units[unit]);
}

bool LimitsFilesToFat(const QByteArray &type) {
    // Compared in lower case, so "VFAT" counts too.
    const QByteArray name = type.toLower();
    // fuse.fusefat: a FAT card mounted through FUSE.
    return name == "vfat" || name == "msdos" || name == "fat" || name == "fuse.fusefat";
}

namespace {
// The strings are marked with QT_TRANSLATE_NOOP under this same context, so the lookup here finds
// their translations.
QString Translated(const char *text) {
    return QCoreApplication::translate("orvo::SizePlan", text);
}
} // namespace

QString NoRoomQuestion(qint64 predicted, qint64 free) {
    return Translated(QT_TRANSLATE_NOOP("orvo::SizePlan",
                                        "The clips are predicted to take %1, but only %2 are "
                                        "free in the output folder.\nConvert anyway?"))
        .arg(SizeText(predicted), SizeText(free));
}

QString TooLargeForFatText(const QStringList &clips) {
    return Translated(QT_TRANSLATE_NOOP("orvo::SizePlan",
                                        "The output folder is on a FAT32 file system, which "
                                        "holds no file of 4 GB or more. These clips would be "
                                        "larger:")) +
           '\n' + clips.join('\n');
}

QString AboutSizeText(qint64 bytes) {
    return Translated(QT_TRANSLATE_NOOP("orvo::SizePlan", "about %1")).arg(SizeText(bytes));
}

QString PredictionLine(qint64 predicted, bool rough, qint64 free) {
    const QString size = rough ? AboutSizeText(predicted) : SizeText(predicted);
    // A negative free, meaning unknown, leaves the free space out of the line.
    return free < 0
               ? Translated(QT_TRANSLATE_NOOP("orvo::SizePlan", "Predicted size: %1")).arg(size)
               : Translated(QT_TRANSLATE_NOOP("orvo::SizePlan", "Predicted size: %1, %2 free"))
                     .arg(size, SizeText(free));
}

} // namespace orvo
