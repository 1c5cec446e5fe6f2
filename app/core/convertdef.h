#pragma once
// The conversion request: one global record, overwritten for every clip, and
// the argument vector of 38 texts the engine takes.
#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <vector>

namespace orvo {

struct ConvertDef {
    int32_t StartSeconds = 0;
    int32_t StopSeconds = 0;
    int32_t LengthSeconds = 0;
    QString StartText;
    QString StopText; // shown by the progress window, not passed to the engine
    QString LengthText;
    QString SourcePath;
    QString Volume;
    QString DestinationPath;
    QString VideoCodec;
    QString PadTop;
    QString PadBottom;
    QString PadLeft;
    QString PadRight;
    QString FrameSize;
    QString FrameRate;
    QString VideoBitRate;
    QString AudioCodec;
    QString AudioChannels;
    QString AudioBitRate;
    QString AudioSampleRate;
    QString Format;

    // Today's families only. Each set one adds its option and value to the
    // vector, just before the destination; the first five families set
    // none, so their vector keeps its 38 texts.
    QString Quality;         // -crf: constant quality in the encoder's scale
    QString Speed;           // -preset: faster, balanced, smaller
    QString VideoProfile;    // -vprofile: high, main, main10
    QString Level;           // -level: auto or a level
    QString FitSize;         // -fit: the box the picture fits inside, WxH
    QString MaxFrameRate;    // -rmax: the frame rate's ceiling
    QString MovFlags;        // -movflags: +faststart
    QString HardwareEncoder; // -hwenc: auto or none
    // Any family: -join, the list of clips joined into one output (see
    // include/orvo/orvo_api.h); empty for a clip of its own.
    QString JoinList;

    // Every family. Sent after the options above, only when set.
    QString Copy;    // -copy: auto copies streams that already meet the request
    QString Smaller; // -smaller: 1 keeps no output larger than its source
    QString Plan;    // -plan: 1 writes nothing and predicts the output's size
    // -parts: the folder where the engine keeps the finished parts of the
    // clip's picture, so that the clip taken up again after the program
    // died goes on from them; set for a run that is kept to be resumed.
    QString PartsFolder;
};

inline constexpr int kConvertArgCount = 38;

// The engine's argument vector as UTF-8 texts: kConvertArgCount entries,
// an empty field as an empty text, plus two for each set field of today's
// families and of Copy, Smaller, Plan and PartsFolder.
QList<QByteArray> BuildConvertArgs(const ConvertDef &def);

// Zero-terminated pointers into texts, for the engine's call; valid while
// texts lives unchanged. Never null.
std::vector<const char *> ArgPointers(const QList<QByteArray> &texts);

} // namespace orvo
