#pragma once
#include <QString>
#include <cstdint>

namespace orvo {
// Whole seconds as "hh:mm:ss"; negative counts as 0, more than a day gives
// "00:00:00" (86400 itself gives "24:00:00").
QString FormatTime(int32_t seconds);
} // namespace orvo
