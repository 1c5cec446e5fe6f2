/*
 * Reads and writes the profile text of today's device families and joins it with the codec keys of
 * the family's catalogue section. CutModernText takes the editable fields from the text with one
 * expression and leaves the codec words aside. ReadModernProfile then adds codec, profile,
 * container, audio codec, level and hardware through ProfileSetting, which prefers a numbered key
 * to the section's own. ComposeModernText writes the fields back, naming the codecs with
 * CodecLabel and AudioCodecLabel.
 */
#include "core/modernprofile.h"

#include "core/catalogue.h"
#include "core/profiletext.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace orvo {

// Only the first letter of a profile word is raised, so "high" gives "H.264 High" and an empty one
// gives plain "H.264". For libx265 any profile but main10 reads as Main. An unknown codec returns
// its own name.
QString CodecLabel(const QString &codec, const QString &videoProfile) {
    if (codec == QLatin1String("libx264"))
        return videoProfile.isEmpty()
                   ? QStringLiteral("H.264")
                   : "H.264 " + videoProfile.left(1).toUpper() + videoProfile.mid(1);
    if (codec == QLatin1String("libx265"))
        return videoProfile == QLatin1String("main10") ? QStringLiteral("HEVC Main 10")
                                                       : QStringLiteral("HEVC Main");
    if (codec == QLatin1String("libvpx-vp9"))
        return QStringLiteral("VP9");
    if (codec == QLatin1String("libsvtav1"))
        return QStringLiteral("AV1");
    return codec;
}

QString AudioCodecLabel(const QString &audioCodec) {
    if (audioCodec == QLatin1String("aac"))
        return QStringLiteral("AAC");
    if (audioCodec == QLatin1String("libopus"))
        return QStringLiteral("Opus");
    return audioCodec;
}

// VP9 and SVT-AV1 count quality up to 63; every other codec name, known or not, gets 51.
int QualityScaleTop(const QString &codec) {
    return codec == QLatin1String("libvpx-vp9") || codec == QLatin1String("libsvtav1") ? 63 : 51;
}

// The codec labels are for reading only: CutModernText skips them, so the codec always comes back
// from the catalogue keys. "source size" follows boxWidth alone, as keepsSize does.
QString ComposeModernText(const ModernProfile &p) {
    const QString size = p.keepsSize()
                             ? QStringLiteral("source size")
                             : QString::number(p.boxWidth) + 'x' + QString::number(p.boxHeight);
    const QString rate = p.constantQuality() ? "quality " + QString::number(p.quality)
                                             : QString::number(p.videoBitRate) + " kbps";
    const QString fps = p.maxFrameRate.isEmpty() ? QStringLiteral("source fps")
                                                 : "up to " + p.maxFrameRate + " fps";
    return TrimProfilePiece(p.name) + " : Video: " + CodecLabel(p.codec, p.videoProfile) + ' ' +
           size + ", " + rate + ", " + fps + ", " + p.speed +
           ", Audio: " + AudioCodecLabel(p.audioCodec) + ' ' + p.audioBitRate + " kbps, " +
           p.sampleRate + " khps, " + p.channelChoice;
}

std::optional<ModernProfile> CutModernText(const QString &text) {
    // Built once for all calls. The captures are 1 name, 2 and 3 the box, 4 quality or 5 bit rate,
    // 6 rate ceiling, 7 speed word, 8 audio kbps, 9 sample rate and 10 channel choice. The lazy
    // name stops at the first " : Video: ".
    static const QRegularExpression video(
        QStringLiteral(R"(^(.*?) : Video: .*?(?:(\d+)x(\d+)|source size), )"
                       R"((?:quality (\d+)|(\d+) kbps), (?:up to (\d+(?:\.\d+)?) fps|source fps), )"
                       R"((faster|balanced|smaller file), Audio: .*?(\d+) kbps, )"
                       R"((\d+(?:\.\d+)?) khps, (1 Channel Mono|2 Channels Stereo)\s*$)"));
    const QRegularExpressionMatch m = video.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    ModernProfile p;
    p.name = TrimProfilePiece(m.captured(1));
    p.boxWidth = m.captured(2).toInt();
    p.boxHeight = m.captured(3).toInt();
    // Exactly one zero side is refused, because "0x720" would read as the clip's own size:
    // keepsSize looks at the width only. "0x0" passes as the clip's size.
    if ((p.boxWidth == 0) != (p.boxHeight == 0))
        return std::nullopt;
    if (m.hasCaptured(4))
        p.quality = m.captured(4).toInt();
    else
        p.videoBitRate = m.captured(5).toInt();
    // A bit rate of 0 kbps is refused, while quality 0 is allowed.
    if (!p.constantQuality() && p.videoBitRate <= 0)
        return std::nullopt;
    p.maxFrameRate = m.captured(6);
    p.speed = m.captured(7);
    p.audioBitRate = m.captured(8);
    p.sampleRate = m.captured(9);
    p.channelChoice = m.captured(10);
    return p;
}

// With number 2 and key Codec, Codec2 is read with kNoData as its default, and any other answer
// means the catalogue holds it. Only then is Codec read, with def behind it.
QString ProfileSetting(const ProfileCatalogue &catalogue, const QString &section,
                       const QString &key, int number, const QString &def) {
    const QString own = catalogue.readText(section, key + QString::number(number), kNoData);
    if (own != QLatin1String(kNoData))
        return own;
    return catalogue.readText(section, key, def);
}

std::optional<ModernProfile> ReadModernProfile(const ProfileCatalogue &catalogue,
                                               const QString &section, int number,
                                               const QString &text, QString *problem) {
    std::optional<ModernProfile> p = CutModernText(text);
    // Sets problem only when the caller passed one, and returns an empty result either way.
    const auto refuse = [&](const QString &why) {
        if (problem)
            *problem = why;
        return std::nullopt;
    };
    if (!p)
        return refuse(
            QCoreApplication::translate("orvo::ModernProfile", "The profile \"%1\" cannot be read.")
                .arg(text));
    const auto setting = [&](const char *key, const QString &def = {}) {
        return ProfileSetting(catalogue, section, QLatin1String(key), number, def).trimmed();
    };
    // Every key is trimmed and lowered. Only AudioCodec has a default, and Hardware is on for
    // "auto" in any letter case.
    p->codec = setting("Codec").toLower();
    p->videoProfile = setting("VideoProfile").toLower();
    p->container = setting("Container").toLower();
    p->audioCodec = setting("AudioCodec", QStringLiteral("aac")).toLower();
    p->level = setting("Level").toLower();
    p->hardware = setting("Hardware").compare(QLatin1String("auto"), Qt::CaseInsensitive) == 0;
    // Codec and container are required; the other keys may stay empty.
    if (p->codec.isEmpty() || p->container.isEmpty())
        return refuse(QCoreApplication::translate(
                          "orvo::ModernProfile",
                          "The profile \"%1\" names no codec or container in the catalogue.")
                          .arg(p->name));
    return p;
}

} // namespace orvo
