#pragma once
// The arithmetic of a conversion run, free of widgets: destination names,
// the sample rate handed to the engine, aspect-keeping padding, the two
// percentages with their bar positions, and the elapsed time read from the
// engine's status lines.
#include <QString>
#include <QStringView>
#include <cstdint>

namespace orvo {

// Everything after the last "/" of a path (the whole text without one).
QString FileNamePart(const QString &path);

// folder + the source's file name without its extension (the text from the
// name's last "." on); a name without a dot is kept whole.
QString DestinationStem(const QString &folder, const QString &sourcePath);

// stem + extension, or else stem + 1, 2, 3, ... + extension: the first name
// under which nothing exists, not even a dangling link or a folder.
QString ChooseDestination(const QString &folder, const QString &sourcePath,
                          const QString &extension);

// The longest leading decimal number of text ("." as the decimal point,
// optional sign and exponent); 0 when the text does not start with one.
double LeadingDecimal(QStringView text);

// A sample rate in kHz ("22.05") as the engine's rate in Hz ("22050"):
// times 1000 in single precision, written as the shortest plain decimal.
QString SampleRateText(const QString &kiloHertz);

struct Padding {
    int32_t top = 0;
    int32_t bottom = 0;
    int32_t left = 0;
    int32_t right = 0;
    bool operator==(const Padding &) const = default;
};

// Bars that keep the clip's aspect ratio inside the target frame: left and
// right for a narrower clip, top and bottom otherwise, even and never
// negative. Aspects are single precision. No padding when a size is not
// positive, since then there is no aspect to keep.
Padding KeepRatioPadding(int32_t clipWidth, int32_t clipHeight, int32_t targetWidth,
                         int32_t targetHeight);

// Where a bar lies at 0 %: one panel width (280 px) left of the panel.
inline constexpr int32_t kBarOrigin = 280;

struct ProgressFigures {
    int32_t clipPercent = 0;
    int32_t totalPercent = 0;
    int32_t clipBarLeft = -kBarOrigin;
    int32_t totalBarLeft = -kBarOrigin;
};

// The current clip's percent (clamped to 0..100) and the run's, for the clip
// at clipIndex of clipCount, with the lefts of bars of the given widths.
// The run's percent stays within 0..100 even when the index has grown past
// the count taken at the start.
ProgressFigures ComputeProgress(int32_t percent, int32_t clipIndex, int32_t clipCount,
                                int32_t clipBarWidth, int32_t totalBarWidth);

// The text between "time" plus one separator and the first "bitrate" of a
// status line, trimmed; empty when the slice is.
QString StatusTimeText(const QString &line);

struct StatusReading {
    bool accepted = false;      // false: the time lies beyond the clip's end
    int32_t percent = 0;        // of the clip, unclamped; 0 when not finite
    int32_t currentSeconds = 0; // source position reached
};

// What a status line means for a clip starting at clipStart and lasting
// clipLength seconds.
StatusReading ReadStatus(const QString &line, int32_t clipStart, int32_t clipLength);

} // namespace orvo
