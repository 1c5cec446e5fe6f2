#pragma once
// A profile of today's device families. What the user edits lives in the
// profile text, in the style of the first five families:
//   Phone 720p : Video: H.264 High 1280x720, quality 23, up to 30 fps, balanced,
//                Audio: AAC 128 kbps, 48 khps, 2 Channels Stereo
// the size is a box the picture fits inside in its own orientation ("source
// size" keeps the clip's), the rate a ceiling ("source fps" keeps the
// clip's), and the picture is made at a constant quality ("quality N", in
// the encoder's own scale) or at a bit rate ("N kbps"). What stays fixed for
// a profile lives in keys of its family's section: Codec, VideoProfile,
// Container, AudioCodec, Level and Hardware, each overridable per profile by
// the key followed by the profile's number (Codec2=libsvtav1). Quality and
// Speed there are what the editor proposes for a new profile. Old catalogues
// have none of these keys and never meet this code.
#include <QString>
#include <optional>

namespace orvo {

class ProfileCatalogue;

// The speed words of a profile text, fastest first.
inline constexpr const char *kSpeedWords[] = {"faster", "balanced", "smaller file"};
// What the engine's -preset takes for each speed word, in the same order.
inline constexpr const char *kSpeedPresets[] = {"faster", "balanced", "smaller"};

struct ModernProfile {
    // From the text.
    QString name;
    int boxWidth = 0; // 0: the clip's own size
    int boxHeight = 0;
    int quality = -1;      // constant quality; -1 in bit-rate mode
    int videoBitRate = 0;  // kbit/s in bit-rate mode
    QString maxFrameRate;  // ceiling as written ("30", "29.97"); empty: the clip's rate
    QString speed;         // one of kSpeedWords
    QString audioBitRate;  // kbit/s
    QString sampleRate;    // kHz
    QString channelChoice; // kMonoChoice or kStereoChoice

    // From the section's keys.
    QString codec;         // the engine's encoder name: libx264, libx265, libvpx-vp9, libsvtav1
    QString videoProfile;  // high, main, main10; empty for codecs without one
    QString container;     // mp4 or webm
    QString audioCodec;    // aac or libopus
    QString level;         // "auto", a level such as "4.1", or empty
    bool hardware = false; // a hardware encoder may be tried

    bool keepsSize() const { return boxWidth == 0; }
    bool constantQuality() const { return quality >= 0; }
    QString extension() const { return "." + container; }
};

// "H.264 High", "HEVC Main 10", "VP9", "AV1": what a text calls the picture's codec.
QString CodecLabel(const QString &codec, const QString &videoProfile);
// "AAC", "Opus".
QString AudioCodecLabel(const QString &audioCodec);
// The highest constant quality number the codec's scale has (51 or 63).
int QualityScaleTop(const QString &codec);

// The profile text of p, from its text fields and codec keys.
QString ComposeModernText(const ModernProfile &p);
// The text fields of a profile text; nullopt when the text does not read
// as one (a size, a quality or bit rate, a rate and the sound are needed).
std::optional<ModernProfile> CutModernText(const QString &text);

// Profile `number` of the section with text `text`: the text's fields and
// the section's keys for that number. nullopt with `problem` set when the
// text does not read or the keys name no codec or container.
std::optional<ModernProfile> ReadModernProfile(const ProfileCatalogue &catalogue,
                                               const QString &section, int number,
                                               const QString &text, QString *problem = nullptr);
// The key of a profile setting: key + number where the catalogue holds one,
// else the section's own key, else def.
QString ProfileSetting(const ProfileCatalogue &catalogue, const QString &section,
                       const QString &key, int number, const QString &def = {});

} // namespace orvo
