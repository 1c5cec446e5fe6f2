#pragma once
// Clip records as the clip list keeps them: read through the real engine,
// or made as the engine would report a clip.
#include "core/cliplist.h"
#include "core/enginebinding.h"

#include <QString>

namespace orvo::test {

// What the engine reports about a file; a file it cannot read keeps the
// given duration.
ClipRecord probeClip(EngineBinding &engine, const QString &path, int32_t duration);

// A clip of the engine's report: "h264" and "aac", a dark blue 80 x 60
// thumbnail, the whole range.
ClipRecord reportedClip(const QString &path, int32_t duration, int32_t width, int32_t height);

} // namespace orvo::test
