#pragma once
// What a run asks of each clip it wrote, as the command line of the checker
// program (orvocheck, beside the engine: `orvocheck --help`), and how its
// answer reads. The expectations follow from the clip's request: the
// container, the picture's codec, profile, size, rate and pixel format, the
// sound's codec, channels and sample rate (or no sound where the source has
// none), the range's length where the stop point cuts it, the index before
// the data for MP4 of today's families and the hvc1 tag of HEVC in MP4.
#include "core/cliplist.h"
#include "core/convertdef.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace orvo {

// The checker's file name in the engine's folder.
extern const char *const kCheckerName; // "orvocheck"

// The expectations of the output of request, converted from clip. A picture
// the engine copied (copied) keeps the source's profile and pixel format,
// which the request does not fix, and, in the keep-size family, the source's
// own stored frame: for it those are asked no more exactly than the copy
// rule allows.
QStringList CheckExpectations(const ConvertDef &request, const ClipRecord &clip, bool copied);

struct CheckVerdict {
    bool verified = false;
    QString reason; // why not, in the checker's words
};

// The checker's answer from its exit code and standard output ("verified"
// or "not verified: REASON"); an answer it did not give in that form reads
// as not verified, saying what went wrong.
CheckVerdict ReadCheckAnswer(int exitCode, const QByteArray &output, const QByteArray &errors);

} // namespace orvo
