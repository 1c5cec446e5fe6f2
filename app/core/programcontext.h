#pragma once
// What the whole program shares: its folders, the two settings that survive
// a restart and the version text. The start-up makes one before any window
// and hands it to the windows and services that need it; nothing else holds
// these values. Folder paths always end in "/" and file paths are built by
// plain concatenation (see folders.h for the two layouts).
#include "core/version.h"

#include <QPoint>
#include <QString>
#include <optional>

namespace orvo {

struct ProgramContext {
    QString path_Program;  // folder of the executable
    QString path_Library;  // the engine and the player
    QString path_Skin;     // the skin in force
    QString path_Shipped;  // the shipped, read-only catalogue's folder
    QString path_Config;   // the user's catalogue (made on its first save)
    QString path_Snapshot; // thumbnails, emptied at shutdown
    QString path_Work;     // output folder of conversions ("OutputFolder")

    bool b_KeepRatio =
        false; // pad conversions to keep the aspect ratio ("KeepRatio"); the preview always does
    QString path_LastAdd; // the folder clips were last added from ("LastAddFolder")
    // A folder add lists its files in the order they were taken rather than
    // by name ("AddByDate").
    bool b_AddByDate = false;
    // A run writes each clip of a folder add into the sub-folder it came
    // from under the output folder ("MirrorFolders").
    bool b_MirrorFolders = false;
    // The section of the device family last chosen ("DeviceFamily"); empty
    // before the first choice, which starts with the PSP.
    QString s_DeviceFamily;
    // The output profile last chosen, by its text ("Profile"); empty before
    // the first choice, which takes the family's default.
    QString s_Profile;
    // The main window's top-left on the desktop ("MainWindowPlace"); none
    // before the first move, which leaves it centred.
    std::optional<QPoint> p_MainPlace;

    // Shown by the about window and sent with an error report.
    QString g_s_Version = QString::fromLatin1(kVersionText);
};

} // namespace orvo
