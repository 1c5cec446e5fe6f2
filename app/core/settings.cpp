#include "core/settings.h"

#include "core/folders.h"
#include "platform/settingsstore.h"

#include <QDir>
#include <QFileInfo>

namespace orvo {

bool b_KeepRatio = false;
QString path_LastAdd;

namespace {

const char *const kOutputFolder = "OutputFolder";
const char *const kKeepRatio = "KeepRatio";
const char *const kLastAddFolder = "LastAddFolder";

// Opens the store; throws when its folder cannot be created, returns false
// when the file cannot be opened with full access.
bool OpenStore(SettingsStore &store) {
    switch (store.open()) {
    case SettingsStore::Access::Ok:
        return true;
    case SettingsStore::Access::CannotOpen:
        return false;
    case SettingsStore::Access::CannotCreate:
        break;
    }
    throw SettingsError("Can not create the settings folder of " + store.file().toStdString());
}

bool MakeFolder(const QString &path) {
    return QFileInfo(path).isDir() || QDir().mkdir(path);
}

// A folder of the user's that may be several levels deep (~/.cache/orvo/...).
bool MakeWritableFolder(const QString &path) {
    return (QFileInfo(path).isDir() || QDir().mkpath(path)) && QFileInfo(path).isWritable();
}

} // namespace

void LoadSettings() {
    SettingsStore store;
    if (!OpenStore(store))
        return;
    if (store.contains(kOutputFolder))
        path_Work = store.text(kOutputFolder);
    bool ok = false;
    const int keep = store.integer(kKeepRatio, &ok);
    if (ok)
        b_KeepRatio = keep != 0;
    if (store.contains(kLastAddFolder))
        path_LastAdd = store.text(kLastAddFolder);
}

void SaveSettings() {
    SettingsStore store;
    if (!OpenStore(store))
        return;
    store.setText(kOutputFolder, path_Work);
    store.setInteger(kKeepRatio, b_KeepRatio ? 1 : 0);
    if (!path_LastAdd.isEmpty())
        store.setText(kLastAddFolder, path_LastAdd);
    store.flush();
}

void RememberAddFolder(const QString &folder) {
    if (folder == path_LastAdd)
        return;
    path_LastAdd = folder;
    // Kept at once: the next start's dialog opens there even after a crash.
    SettingsStore store;
    if (store.open() != SettingsStore::Access::Ok)
        return;
    store.setText(kLastAddFolder, path_LastAdd);
    store.flush();
}

bool PrepareFolders(QString *unwritable) {
    // A self-contained program folder is also the configuration folder; the
    // user's own catalogue folder is made by the first save instead.
    if (path_Config == path_Program && !MakeFolder(path_Config))
        return false;
    if (!MakeWritableFolder(path_Snapshot)) {
        if (unwritable)
            *unwritable = path_Snapshot;
        if (!QFileInfo(path_Snapshot).isDir())
            return false;
    }
    if (!path_Work.isEmpty() && MakeFolder(path_Work))
        return true;
    path_Work = DefaultWorkFolder();
    MakeFolder(path_Work);
    return QFileInfo(path_Work).isDir();
}

} // namespace orvo
