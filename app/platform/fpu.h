#pragma once

namespace orvo {
// Masks every floating-point exception of the processor, so a division by
// zero yields inf/nan instead of a trap (in our code or a library's).
void MaskFloatingPointExceptions();
} // namespace orvo
