#pragma once
// Whether runs ask the engine to copy what already fits: "-copy auto" for
// every family, and "-smaller 1" for the keep-size family, whose output
// must not grow past its source. The one switch for both is on; an engine
// that does not know these options yet refuses every request that carries
// them, so ORVO_ENGINE_COPY=0 in the environment turns the switch off.
// Predictions ask the same, so that they predict what the run will do.
#include "core/convertdef.h"

namespace orvo {

bool CopyOptionsOn();

// The copy options of a run into request; smaller for the keep-size family.
void SetCopyOptions(ConvertDef &request, bool smaller);

} // namespace orvo
