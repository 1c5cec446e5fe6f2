/*
 * Fills the program's folder paths from the executable's folder; the output folder starts at the
 * default under home.
 */
#include "shell/folders.h"

#include <QDir>

namespace orvo {

QString path_Program;
QString path_Skin;
QString path_Config;
QString path_Snapshot;
QString path_Work;

QString DefaultWorkFolder() {
    return QDir::homePath() + "/OrvoOutput/";
}

void InitPaths(const QString &programFolder) {
    // Both "/opt/x" and "/opt/x/" give "/opt/x/".
    path_Program = programFolder.endsWith('/') ? programFolder : programFolder + '/';
    path_Skin = path_Program + "Skin/";
    path_Config = path_Program;
    path_Snapshot = path_Program + "Snapshot/";
    path_Work = DefaultWorkFolder();
}

} // namespace orvo
