/*
 * Works out the program's folders for the two layouts. InitPaths decides between them once through
 * InstalledLayout, then fills the path_ fields of ProgramContext. Each folder ends in a slash
 * through WithSlash.
 */
#include "core/folders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace orvo {

namespace {

QString WithSlash(const QString &folder) {
    return folder.endsWith('/') ? folder : folder + '/';
}

QString Beside(const QString &programFolder, const QString &relative) {
    // cleanPath folds the "..": "/usr/bin/" with "share/orvo" gives "/usr/share/orvo/".
    return WithSlash(QDir::cleanPath(programFolder + "/../" + relative));
}

} // namespace

QString DefaultWorkFolder() {
    return QDir::homePath() + "/OrvoOutput/";
}

bool InstalledLayout(const QString &programFolder) {
    const QString folder = WithSlash(programFolder);
    // A Skin folder next to the executable wins, so a build folder stays self-contained even when
    // a prefix layout exists above it.
    return !QFileInfo(folder + "Skin").isDir() &&
           QFileInfo(Beside(folder, "share/orvo/Skin")).isDir();
}

void InitPaths(ProgramContext &program, const QString &programFolder) {
    program.path_Program = WithSlash(programFolder);
    program.path_Work = DefaultWorkFolder();
    if (!InstalledLayout(program.path_Program)) {
        program.path_Library = program.path_Program;
        program.path_Skin = program.path_Program + "Skin/";
        program.path_Shipped = program.path_Program;
        program.path_Config = program.path_Program;
        program.path_Snapshot = program.path_Program + "Snapshot/";
        return;
    }
    program.path_Library = Beside(program.path_Program, "lib/orvo");
    program.path_Shipped = Beside(program.path_Program, "share/orvo");
    program.path_Skin = program.path_Shipped + "Skin/";
    // On Linux this is by default "~/.local/share/orvo/", which the user can write.
    program.path_Config =
        WithSlash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/orvo");
    program.path_Snapshot = WithSlash(
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + "/orvo/Snapshot");
}

} // namespace orvo
