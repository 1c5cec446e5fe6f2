/*
 * Turns off trapping of all floating-point exceptions with glibc's fedisableexcept.
 */
#include "platform/fpu.h"

#include <cfenv>

namespace orvo {
void MaskFloatingPointExceptions() {
    fedisableexcept(FE_ALL_EXCEPT);
}
} // namespace orvo
