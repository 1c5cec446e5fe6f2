/*
 * Reads and writes the output folder and the keep-ratio flag, opening a new SettingsStore on each
 * call, and makes the folders the program writes to. OpenStore turns the store's three open
 * results into go on, skip, or an exception.
 */
#include "shell/settings.h"

#include "platform/settingsstore.h"
#include "shell/folders.h"

#include <QDir>
#include <QFileInfo>

namespace orvo {

bool b_KeepRatio = false;

namespace {

const char *const kOutputFolder = "OutputFolder";
const char *const kKeepRatio = "KeepRatio";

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
    // An existing folder counts as made, and mkdir makes only the last level, so a missing parent
    // fails.
    return QFileInfo(path).isDir() || QDir().mkdir(path);
}

} // namespace

void LoadSettings() {
    SettingsStore store;
    if (!OpenStore(store))
        return;
    if (store.contains(kOutputFolder))
        path_Work = store.text(kOutputFolder);
    bool ok = false;
    // Only a value the store reports as read replaces the default, and any non-zero number means
    // true.
    const int keep = store.integer(kKeepRatio, &ok);
    if (ok)
        b_KeepRatio = keep != 0;
}

void SaveSettings() {
    SettingsStore store;
    if (!OpenStore(store))
        return;
    store.setText(kOutputFolder, path_Work);
    store.setInteger(kKeepRatio, b_KeepRatio ? 1 : 0);
    store.flush();
}

bool PrepareFolders() {
    if (!MakeFolder(path_Config))
        return false;
    if (!MakeFolder(path_Snapshot))
        return false;
    // An empty or unmakeable output folder falls back to the default, and the result then depends
    // only on whether that folder exists.
    if (!path_Work.isEmpty() && MakeFolder(path_Work))
        return true;
    path_Work = DefaultWorkFolder();
    MakeFolder(path_Work);
    return QFileInfo(path_Work).isDir();
}

} // namespace orvo
