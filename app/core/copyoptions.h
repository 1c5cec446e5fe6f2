#pragma once
// Runs ask the engine to copy what already fits: "-copy auto" for every
// family, and "-smaller 1" for the keep-size family, whose output must not
// grow past its source. Predictions ask the same, so that they predict
// what the run will do.
#include "core/convertdef.h"

namespace orvo {

// The copy options of a run into request; smaller for the keep-size family.
void SetCopyOptions(ConvertDef &request, bool smaller);

} // namespace orvo
