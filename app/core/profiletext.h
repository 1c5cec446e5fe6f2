#pragma once
// A profile text: one output profile as one line of the catalogue, such as
//   name : Video: 320x240, 300 kbps, 15 fps, Audio: 64 kbps, 22.05 khps, 2 Channels Stereo
// The editor composes it from its pieces; the conversion run and the editor
// cut it back into fields by fixed positions of its literal words. Names are
// not filtered, so a name holding " : Video", "Video: " or "Audio:" shifts
// the cuts; such a text is still listed unchanged.
#include <QString>

namespace orvo {

// The two channel choices; a cut text keeps only their leading digit.
inline constexpr char kMonoChoice[] = "1 Channel Mono";
inline constexpr char kStereoChoice[] = "2 Channels Stereo";

struct ProfilePieces {
    QString name; // trimmed when composed
    QString frameSize;
    QString videoBitRate; // kbit/s
    QString frameRate;
    QString audioBitRate; // kbit/s
    QString sampleRate;   // kHz
    QString channelChoice;
};

struct ProfileFields {
    QString name;
    QString frameSize;
    QString videoBitRate;
    QString frameRate;
    QString audioBitRate;
    QString sampleRate;
    QString channels; // "1" or "2": the channel choice's leading digit
    int frameWidth = 0;
    int frameHeight = 0; // read from at most four characters after the "x"
};

QString ComposeProfileText(const ProfilePieces &pieces);
ProfileFields CutProfileText(const QString &text);

// Removes spaces and control characters at both ends.
QString TrimProfilePiece(const QString &text);

} // namespace orvo
