#pragma once
// The device families: what each writes, where its profiles live in the
// catalogue and which picture shows it. The first five write MPEG-4 Part 2
// into the container of their device, sized and paced exactly as their
// profile says. The later ones are today's devices: their profiles name a
// codec, a container and a quality through keys of their section (see
// modernprofile.h), and their size and rate are ceilings.
#include <QString>

namespace orvo {

struct DeviceFamily {
    QString section;   // the catalogue section of its profiles
    QString label;     // shown in the family box (in English; see FamilyLabel)
    QString extension; // appended to output names, with its dot; empty: the profile's container
    QString format;    // container name given to the engine; empty: the profile's container
    QString picture;   // device picture in the skin folder
    bool modern = false;
};

inline constexpr int kDeviceFamilyCount = 10;
// The first five families, whose profiles and vectors never change.
inline constexpr int kClassicFamilyCount = 5;
inline constexpr int kFamilyPsp = 1;
inline constexpr int kFamilyPhone = 5;
inline constexpr int kFamilyKeepSize = 9;

// Family 0 to kDeviceFamilyCount - 1; nullptr outside.
const DeviceFamily *DeviceFamilyAt(int index);
// The family box's text of family `index` in the program's language.
QString FamilyLabel(int index);
// The family whose section is `section` (any letter case); -1 for none.
int FamilyOfSection(const QString &section);

} // namespace orvo
