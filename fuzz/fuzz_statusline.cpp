// The engine's status lines as the conversion run reads them: the first
// eight bytes are the clip's start and length, the rest the line.
#include "core/runmath.h"

#include <cstring>

using namespace orvo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 8)
        return 0;
    int32_t start, length;
    std::memcpy(&start, data, 4);
    std::memcpy(&length, data + 4, 4);
    const QString line =
        QString::fromUtf8(reinterpret_cast<const char *>(data + 8), qsizetype(size - 8));
    ReadStatus(line, start, length);
    LeadingDecimal(line);
    SampleRateText(line);
    return 0;
}
