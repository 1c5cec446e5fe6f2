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
};

inline constexpr int kConvertArgCount = 38;

// The engine's argument vector as UTF-8 texts: always kConvertArgCount
// entries, an empty field as an empty text.
QList<QByteArray> BuildConvertArgs(const ConvertDef &def);

// Zero-terminated pointers into texts, for the engine's call; valid while
// texts lives unchanged. Never null.
std::vector<const char *> ArgPointers(const QList<QByteArray> &texts);

} // namespace orvo
