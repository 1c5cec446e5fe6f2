#pragma once
// Clip records as the clip list keeps them, read through the real engine.
#include "core/cliplist.h"
#include "core/enginebinding.h"

#include <QString>

namespace orvo::test {

// What the engine reports about a file; a file it cannot read keeps the
// given duration.
ClipRecord probeClip(EngineBinding &engine, const QString &path, int32_t duration);

} // namespace orvo::test
