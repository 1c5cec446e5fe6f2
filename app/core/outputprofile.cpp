/*
 * Turns the output profile chosen for a run into the fields of a ConvertDef. LoadOutputProfile
 * reads a modern profile's settings once, when its family is marked modern. ApplyOutputProfile
 * later picks its path by the same mark: it cuts the first families' text by position, or copies
 * the ModernProfile field by field. Extension and container name likewise come from the
 * ModernProfile when present, else from the family table.
 */
#include "core/outputprofile.h"

#include "core/catalogue.h"
#include "core/copyoptions.h"
#include "core/profiletext.h"
#include "core/runmath.h"

namespace orvo {

// Empty when family names no known family.
QString OutputProfile::extension() const {
    if (modern)
        return modern->extension();
    const DeviceFamily *device = DeviceFamilyAt(family);
    return device ? device->extension : QString();
}

QString OutputProfile::format() const {
    if (modern)
        return modern->container;
    const DeviceFamily *device = DeviceFamilyAt(family);
    return device ? device->format : QString();
}

OutputProfile LoadOutputProfile(const ProfileCatalogue &catalogue, int family, int number,
                                const QString &text, QString *problem) {
    // modern stays nullopt for the first families, and for a modern one whose text or keys fail to
    // read.
    OutputProfile profile{family, number, text, std::nullopt};
    const DeviceFamily *device = DeviceFamilyAt(family);
    if (device && device->modern)
        profile.modern = ReadModernProfile(catalogue, device->section, number, text, problem);
    return profile;
}

// Codecs are fixed to mpeg4 and aac. A frame size under three characters returns false, and by
// then the modern fields and codecs of the request have already been reset.
bool ApplyProfileText(ConvertDef &request, const QString &profileText, int32_t &width,
                      int32_t &height) {
    // A run after one of today's families must not carry its options over.
    for (QString *field :
         {&request.Quality, &request.Speed, &request.VideoProfile, &request.Level, &request.FitSize,
          &request.MaxFrameRate, &request.MovFlags, &request.HardwareEncoder})
        field->clear();
    request.VideoCodec = QStringLiteral("mpeg4");
    request.AudioCodec = QStringLiteral("aac");
    const ProfileFields fields = CutProfileText(profileText);
    if (fields.frameSize.size() < 3)
        return false;
    width = fields.frameWidth;
    height = fields.frameHeight;
    request.FrameSize = fields.frameSize.toLower();
    request.VideoBitRate = fields.videoBitRate.toLower();
    request.FrameRate = fields.frameRate.toLower();
    request.AudioBitRate = fields.audioBitRate;
    request.AudioSampleRate = SampleRateText(fields.sampleRate);
    request.AudioChannels = fields.channels;
    return true;
}

// Exactly one of VideoBitRate and Quality is set, by the mode. Speed words map by index, so
// "smaller file" becomes "smaller", and a word outside the list leaves Speed empty. FrameSize and
// FrameRate are cleared so that only FitSize and MaxFrameRate bound the picture; a 1280x720 box
// gives FitSize "1280x720".
void ApplyModernProfile(ConvertDef &request, const ModernProfile &p) {
    request.VideoCodec = p.codec;
    request.AudioCodec = p.audioCodec;
    request.FrameSize.clear();
    request.FrameRate.clear();
    request.VideoBitRate = p.constantQuality() ? QString() : QString::number(p.videoBitRate);
    request.AudioBitRate = p.audioBitRate;
    request.AudioSampleRate = SampleRateText(p.sampleRate);
    // The first character of "2 Channels Stereo" gives "2".
    request.AudioChannels = p.channelChoice.left(1);
    request.Quality = p.constantQuality() ? QString::number(p.quality) : QString();
    request.Speed.clear();
    for (size_t i = 0; i < std::size(kSpeedWords); ++i)
        if (p.speed == QLatin1String(kSpeedWords[i]))
            request.Speed = QLatin1String(kSpeedPresets[i]);
    request.VideoProfile = p.videoProfile;
    request.Level = p.level;
    request.FitSize = p.keepsSize()
                          ? QString()
                          : QString::number(p.boxWidth) + 'x' + QString::number(p.boxHeight);
    request.MaxFrameRate = p.maxFrameRate;
    request.MovFlags =
        p.container == QLatin1String("mp4") ? QStringLiteral("+faststart") : QString();
    request.HardwareEncoder = p.hardware ? QStringLiteral("auto") : QString();
}

bool ApplyOutputProfile(ConvertDef &request, const OutputProfile &profile, int32_t &width,
                        int32_t &height) {
    // A family the table lacks takes the text path too. Among today's families only
    // kFamilyKeepSize passes true to SetCopyOptions.
    const DeviceFamily *device = DeviceFamilyAt(profile.family);
    if (!device || !device->modern) {
        if (!ApplyProfileText(request, profile.text, width, height))
            return false;
        SetCopyOptions(request, false);
        return true;
    }
    // A modern family whose settings failed at load gives no request.
    if (!profile.modern)
        return false;
    ApplyModernProfile(request, *profile.modern);
    SetCopyOptions(request, profile.family == kFamilyKeepSize);
    // The picture keeps its own shape inside the box: nothing to pad.
    width = height = 0;
    return true;
}

} // namespace orvo
