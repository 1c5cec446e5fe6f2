#include "core/devicefamily.h"

namespace orvo {

const DeviceFamily *DeviceFamilyAt(int index) {
    static const DeviceFamily families[kDeviceFamilyCount] = {
        {".3gp", "3gp", "3gp.jpg"}, {".MP4", "psp", "psp.jpg"}, {".MP4", "mp4", "ipod.jpg"},
        {".MP4", "mp4", "pda.jpg"}, {".MP4", "mp4", "mp4.jpg"},
    };
    return index >= 0 && index < kDeviceFamilyCount ? &families[index] : nullptr;
}

} // namespace orvo
