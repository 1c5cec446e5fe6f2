/*
 * Sets the -copy and -smaller options of a conversion request.
 */
#include "core/copyoptions.h"

namespace orvo {

void SetCopyOptions(ConvertDef &request, bool smaller) {
    request.Copy = QStringLiteral("auto");
    request.Smaller = smaller ? QStringLiteral("1") : QString();
}

} // namespace orvo
