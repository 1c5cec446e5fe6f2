#include "core/copyoptions.h"

#include <QtGlobal>

namespace orvo {

bool CopyOptionsOn() {
    // Read at each run, so that one process can run with both engines.
    return qgetenv("ORVO_ENGINE_COPY") != "0";
}

void SetCopyOptions(ConvertDef &request, bool smaller) {
    const bool on = CopyOptionsOn();
    request.Copy = on ? QStringLiteral("auto") : QString();
    request.Smaller = on && smaller ? QStringLiteral("1") : QString();
}

} // namespace orvo
