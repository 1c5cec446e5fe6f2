/*
 * Returns one of the fixed device-family records, built once on the first call, by index; any
 * index outside 0 to kDeviceFamilyCount-1 gives null.
 */
#include "forms/devicefamily.h"

#include "forms/catalogue.h"

namespace orvo {

const DeviceFamily *DeviceFamilyAt(int index) {
    static const DeviceFamily families[kDeviceFamilyCount] = {
        {CatalogueSection(0), ".3gp", "3gp", "3gp.jpg"},
        {CatalogueSection(1), ".MP4", "psp", "psp.jpg"},
        {CatalogueSection(2), ".MP4", "mp4", "ipod.jpg"},
        {CatalogueSection(3), ".MP4", "mp4", "pda.jpg"},
        {CatalogueSection(4), ".MP4", "mp4", "mp4.jpg"},
    };
    return index >= 0 && index < kDeviceFamilyCount ? &families[index] : nullptr;
}

} // namespace orvo
