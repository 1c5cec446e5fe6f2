#pragma once
// The arithmetic of a run's size before it runs: what each output will take,
// how the engine's plan of a clip reads, and the rules Start applies with
// them (free space, the largest file a file system holds).
//
// At a bit rate an output takes its streams' bits over the range plus the
// container's own bytes (measured on real outputs: MP4's index grows with
// every picture and sound packet, Matroska's block headers likewise). At
// constant quality only the engine can tell (its plan, sizeplanner.h); until
// it does, a rough figure of bits per pixel stands in.
#include "core/cliplist.h"
#include "core/convertdef.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace orvo {

// What an output carries over its range.
struct StreamFigures {
    double seconds = 0;   // the range's length
    double frameRate = 0; // the output's pictures per second
    double videoKbps = 0; // the picture's bit rate
    double audioKbps = 0; // the sound's bit rate; 0 without sound
    double soundRate = 0; // the sound's packets per second; 0 without sound
};

// The container's own bytes: its headers and index (MP4, 3GP, PSP) or its
// block headers and cues (WebM).
qint64 ContainerOverhead(const QString &format, const StreamFigures &figures);
// The streams' bytes plus the container's.
qint64 BitRateBytes(const QString &format, const StreamFigures &figures);

// Bits per pixel of a picture at constant quality, a rough figure for
// ordinary camera footage: codec is the encoder's name, quality its scale's
// number (each 6 steps halve it in the 51-step scales, each 8 in the 63-step).
double RoughBitsPerPixel(const QString &codec, double quality);

// An output's predicted size from the request alone.
struct SizeEstimate {
    qint64 bytes = 0;
    bool rough = false; // constant quality: bits per pixel, not the engine's word
};
// What request writes for clip (a request prepared for it, PrepareRequest).
SizeEstimate EstimateOutput(const ConvertDef &request, const ClipRecord &clip);

// The engine's plan of a clip, read from its reason's information lines
// "(i) plan copy" or "(i) plan encode" and "(i) predicted BYTES".
struct EnginePlan {
    bool copy = false;
    qint64 bytes = 0;
};
std::optional<EnginePlan> ReadEnginePlan(const QString &reason);

// "950 bytes", "12.3 KB", "4.56 MB", "1.23 GB": three figures, 1000 a step.
QString SizeText(qint64 bytes);

// The largest file FAT file systems hold: 4 GiB less a byte.
inline constexpr qint64 kFatFileLimit = (qint64(4) << 30) - 1;
// Whether a file system of this type (as the kernel names it) holds no
// file above kFatFileLimit.
bool LimitsFilesToFat(const QByteArray &fileSystemType);

// The box Start shows when the prediction passes the free space (a question:
// go on or not), and the one it refuses with when outputs are too large for
// the file system (each "name (about SIZE)").
QString NoRoomQuestion(qint64 predicted, qint64 free);
QString TooLargeForFatText(const QStringList &clips);
// "about SIZE", for a rough prediction.
QString AboutSizeText(qint64 bytes);
// The line under the progress window's folder: "Predicted size: SIZE" and
// the folder's free space after it where known (free >= 0).
QString PredictionLine(qint64 predicted, bool rough, qint64 free);

} // namespace orvo
