#pragma once
// The five device families: what each writes and which picture shows it.
#include <QString>

namespace orvo {

// Its catalogue section is CatalogueSection(index).
struct DeviceFamily {
    QString extension; // appended to output names, with its dot
    QString format;    // container name given to the engine
    QString picture;   // device picture in the skin folder
};

inline constexpr int kDeviceFamilyCount = 5;
inline constexpr int kFamilyPsp = 1;

// Family 0 to 4; nullptr outside.
const DeviceFamily *DeviceFamilyAt(int index);

} // namespace orvo
