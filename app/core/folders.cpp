#include "core/folders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace orvo {

QString path_Program;
QString path_Library;
QString path_Skin;
QString path_Shipped;
QString path_Config;
QString path_Snapshot;
QString path_Work;

namespace {

QString WithSlash(const QString &folder) {
    return folder.endsWith('/') ? folder : folder + '/';
}

QString Beside(const QString &programFolder, const QString &relative) {
    return WithSlash(QDir::cleanPath(programFolder + "/../" + relative));
}

} // namespace

QString DefaultWorkFolder() {
    return QDir::homePath() + "/OrvoOutput/";
}

bool InstalledLayout(const QString &programFolder) {
    const QString folder = WithSlash(programFolder);
    return !QFileInfo(folder + "Skin").isDir() &&
           QFileInfo(Beside(folder, "share/orvo/Skin")).isDir();
}

void InitPaths(const QString &programFolder) {
    path_Program = WithSlash(programFolder);
    path_Work = DefaultWorkFolder();
    if (!InstalledLayout(path_Program)) {
        path_Library = path_Program;
        path_Skin = path_Program + "Skin/";
        path_Shipped = path_Program;
        path_Config = path_Program;
        path_Snapshot = path_Program + "Snapshot/";
        return;
    }
    path_Library = Beside(path_Program, "lib/orvo");
    path_Shipped = Beside(path_Program, "share/orvo");
    path_Skin = path_Shipped + "Skin/";
    path_Config =
        WithSlash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/orvo");
    path_Snapshot = WithSlash(
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + "/orvo/Snapshot");
}

} // namespace orvo
