/*
 * Holds the fixed table of device families and looks families up by index or by catalogue section.
 * The table is a function-local static, built on first use. Labels are stored as English marked
 * for translation and are translated on each FamilyLabel call. The classic families carry their
 * own extension and container, while the modern ones leave both empty.
 */
#include "core/devicefamily.h"

#include <QCoreApplication>

namespace orvo {

const DeviceFamily *DeviceFamilyAt(int index) {
    static const DeviceFamily families[kDeviceFamilyCount] = {
        {"3gp", QT_TRANSLATE_NOOP("orvo::DeviceFamily", "3GP phones"), ".3gp", "3gp", "3gp.jpg"},
        {"psp", QT_TRANSLATE_NOOP("orvo::DeviceFamily", "PSP"), ".MP4", "psp", "psp.jpg"},
        {"ipod", QT_TRANSLATE_NOOP("orvo::DeviceFamily", "iPod"), ".MP4", "mp4", "ipod.jpg"},
        {"pda", QT_TRANSLATE_NOOP("orvo::DeviceFamily", "PDA"), ".MP4", "mp4", "pda.jpg"},
        {"mp4", QT_TRANSLATE_NOOP("orvo::DeviceFamily", "MP4 players"), ".MP4", "mp4", "mp4.jpg"},
        {"phone",
         QT_TRANSLATE_NOOP("orvo::DeviceFamily", "Phones and tablets"),
         {},
         {},
         "tablet.jpg",
         true},
        {"newphone",
         QT_TRANSLATE_NOOP("orvo::DeviceFamily", "Newer phones (HEVC)"),
         {},
         {},
         "phone.jpg",
         true},
        {"web", QT_TRANSLATE_NOOP("orvo::DeviceFamily", "Web"), {}, {}, "web.jpg", true},
        {"tv",
         QT_TRANSLATE_NOOP("orvo::DeviceFamily", "TV and streaming stick"),
         {},
         {},
         "tv.jpg",
         true},
        {"keepsize",
         QT_TRANSLATE_NOOP("orvo::DeviceFamily", "Keep size"),
         {},
         {},
         "keep.jpg",
         true},
    };
    // Any index outside 0 to 9 gives nullptr, so callers must check the result.
    return index >= 0 && index < kDeviceFamilyCount ? &families[index] : nullptr;
}

QString FamilyLabel(int index) {
    const DeviceFamily *family = DeviceFamilyAt(index);
    // The context must match the one given to QT_TRANSLATE_NOOP above, or the English label comes
    // back unchanged.
    return family ? QCoreApplication::translate("orvo::DeviceFamily", qPrintable(family->label))
                  : QString();
}

int FamilyOfSection(const QString &section) {
    // The compare ignores letter case, so "PSP" finds family 1.
    for (int i = 0; i < kDeviceFamilyCount; ++i)
        if (DeviceFamilyAt(i)->section.compare(section, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace orvo
