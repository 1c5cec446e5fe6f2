#include "core/devicefamily.h"

namespace orvo {

const DeviceFamily *DeviceFamilyAt(int index) {
    static const DeviceFamily families[kDeviceFamilyCount] = {
        {"3gp", "3GP phones", ".3gp", "3gp", "3gp.jpg"},
        {"psp", "PSP", ".MP4", "psp", "psp.jpg"},
        {"ipod", "iPod", ".MP4", "mp4", "ipod.jpg"},
        {"pda", "PDA", ".MP4", "mp4", "pda.jpg"},
        {"mp4", "MP4 players", ".MP4", "mp4", "mp4.jpg"},
        {"phone", "Phones and tablets", {}, {}, "tablet.jpg", true},
        {"newphone", "Newer phones (HEVC)", {}, {}, "phone.jpg", true},
        {"web", "Web", {}, {}, "web.jpg", true},
        {"tv", "TV and streaming stick", {}, {}, "tv.jpg", true},
        {"keepsize", "Keep size", {}, {}, "keep.jpg", true},
    };
    return index >= 0 && index < kDeviceFamilyCount ? &families[index] : nullptr;
}

int FamilyOfSection(const QString &section) {
    for (int i = 0; i < kDeviceFamilyCount; ++i)
        if (DeviceFamilyAt(i)->section.compare(section, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace orvo
