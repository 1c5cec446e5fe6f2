#include "core/clipcheck.h"

namespace orvo {

const char *const kCheckerName = "orvocheck";

namespace {

// The codec FFmpeg reads back from what each of our encoders writes.
QString ReadBackCodec(const QString &encoder) {
    if (encoder == QLatin1String("libx264"))
        return QStringLiteral("h264");
    if (encoder == QLatin1String("libx265"))
        return QStringLiteral("hevc");
    if (encoder == QLatin1String("libvpx-vp9"))
        return QStringLiteral("vp9");
    if (encoder == QLatin1String("libsvtav1"))
        return QStringLiteral("av1");
    if (encoder == QLatin1String("libopus"))
        return QStringLiteral("opus");
    return encoder; // mpeg4, aac
}

// The picture's profile as FFmpeg names it; empty where none is asked. A
// copied picture meets the request with any compatible profile (H.264
// Constrained Baseline, Main or High; HEVC Main 10 also Main), so only the
// profiles that allow no other are asked of it.
QString PictureProfile(const ConvertDef &r, bool copied) {
    if (r.VideoCodec == QLatin1String("mpeg4"))
        return QStringLiteral("Simple Profile");
    if (r.VideoProfile == QLatin1String("main"))
        return QStringLiteral("Main");
    if (copied)
        return {};
    if (r.VideoProfile == QLatin1String("high"))
        return QStringLiteral("High");
    if (r.VideoProfile == QLatin1String("main10"))
        return QStringLiteral("Main 10");
    return {};
}

bool Positive(const QString &number) {
    bool ok = false;
    return number.toInt(&ok) > 0 && ok;
}

} // namespace

QStringList CheckExpectations(const ConvertDef &r, const ClipRecord &clip, bool copied) {
    QStringList e{"--format", r.Format, "--video", ReadBackCodec(r.VideoCodec)};
    const QString profile = PictureProfile(r, copied);
    if (!profile.isEmpty())
        e << "--profile" << profile;
    const QString shown = QStringLiteral("%1x%2");
    if (!r.FrameSize.isEmpty())
        e << "--size" << r.FrameSize;
    else if (!r.FitSize.isEmpty())
        e << "--box" << r.FitSize;
    else if (clip.frameWidth() > 1 && clip.frameHeight() > 1)
        // The clip's own size, as shown: made even when encoded; copied, it
        // keeps its stored frame, turned or not.
        e << (copied ? "--box" : "--size")
          << (copied ? shown.arg(clip.frameWidth()).arg(clip.frameHeight())
                     : shown.arg(clip.frameWidth() & ~1).arg(clip.frameHeight() & ~1));
    if (!r.FrameRate.isEmpty())
        e << "--rate" << r.FrameRate;
    else if (!r.MaxFrameRate.isEmpty())
        e << "--max-rate" << r.MaxFrameRate;
    if (!copied)
        e << "--pixfmt"
          << (r.VideoProfile == QLatin1String("main10") ? QStringLiteral("yuv420p10le")
                                                        : QStringLiteral("yuv420p"));
    if (clip.hasSound()) {
        e << "--audio" << ReadBackCodec(r.AudioCodec);
        if (Positive(r.AudioChannels))
            e << "--channels" << r.AudioChannels;
        if (Positive(r.AudioSampleRate))
            e << "--sample-rate" << r.AudioSampleRate;
    } else {
        e << "--no-audio";
    }
    // A range that runs to the clip's end is known here in whole seconds
    // only: its length is asked where the stop point cuts it.
    if (!r.LengthText.isEmpty())
        e << "--duration" << QString::number(r.LengthSeconds);
    if (!r.MovFlags.isEmpty())
        e << "--faststart";
    if (r.VideoCodec == QLatin1String("libx265") && r.Format != QLatin1String("webm"))
        e << "--tag"
          << "hvc1";
    return e;
}

CheckVerdict ReadCheckAnswer(int exitCode, const QByteArray &output, const QByteArray &errors) {
    const QString line = QString::fromUtf8(output).section('\n', 0, 0).trimmed();
    static const QString notVerified = QStringLiteral("not verified: ");
    if (exitCode == 0 && line == QLatin1String("verified"))
        return {true, {}};
    if (exitCode == 1 && line.startsWith(notVerified))
        return {false, line.mid(notVerified.size())};
    const QString said = QString::fromUtf8(errors).section('\n', 0, 0).trimmed();
    return {false, QStringLiteral("the checker answered nothing it should (exit code %1%2)")
                       .arg(exitCode)
                       .arg(said.isEmpty() ? QString() : ": " + said)};
}

} // namespace orvo
