#pragma once
// The program's folders. Folder paths always end in "/" and file paths are
// built by plain concatenation.
#include <QString>

namespace orvo {

extern QString path_Program;  // folder of the executable: engine, player, catalogue
extern QString path_Skin;     // path_Program + "Skin/"
extern QString path_Config;   // path_Program
extern QString path_Snapshot; // path_Program + "Snapshot/"
extern QString path_Work;     // output folder of conversions

// The output folder used when none is set or the set one cannot be made.
QString DefaultWorkFolder();

// Sets the four folders from the executable's folder (with or without a
// trailing "/"); runs once before any window is created.
void InitPaths(const QString &programFolder);

} // namespace orvo
