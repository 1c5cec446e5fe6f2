/*
 * Loads and saves the user's settings through SettingsStore and prepares the folders the program
 * writes into. LoadSettings fills ProgramContext fields only for keys present in the store,
 * SaveSettings writes them back together, and each Remember function updates one field and stores
 * it at once, skipping the write when the value is unchanged. PrepareFolders makes the
 * configuration, snapshot and work folders, falling back to the default work folder.
 */
#include "core/settings.h"

#include "core/folders.h"
#include "platform/settingsstore.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace orvo {

namespace {

// Key names in the store; a value saved under a name is read back only under that same name.
const char *const kOutputFolder = "OutputFolder";
const char *const kKeepRatio = "KeepRatio";
const char *const kLastAddFolder = "LastAddFolder";
const char *const kDeviceFamily = "DeviceFamily";
const char *const kAddByDate = "AddByDate";
const char *const kMirrorFolders = "MirrorFolders";

// A 0/1 setting; an absent or unreadable one keeps `value`.
void ReadSwitch(SettingsStore &store, const char *name, bool &value) {
    bool ok = false;
    const int read = store.integer(name, &ok);
    if (ok)
        value = read != 0;
}

const char *const kProfile = "Profile";
const char *const kMainPlace = "MainWindowPlace";

// "x,y"; none for anything else.
std::optional<QPoint> ParsePlace(const QString &text) {
    // " 10, -20" gives (10, -20); "10,20,30", "10" or "a,5" give none.
    const QStringList parts = text.split(u',');
    bool okX = false, okY = false;
    if (parts.size() != 2)
        return std::nullopt;
    const QPoint place(parts[0].trimmed().toInt(&okX), parts[1].trimmed().toInt(&okY));
    return okX && okY ? std::optional<QPoint>(place) : std::nullopt;
}

QString PlaceText(QPoint place) {
    return QStringLiteral("%1,%2").arg(place.x()).arg(place.y());
}

// Opens the store; throws when its folder cannot be created, returns false
// when the file cannot be opened with full access.
bool OpenStore(SettingsStore &store) {
    // A value outside the three cases also leaves the switch and throws.
    switch (store.open()) {
    case SettingsStore::Access::Ok:
        return true;
    case SettingsStore::Access::CannotOpen:
        return false;
    case SettingsStore::Access::CannotCreate:
        break;
    }
    // LoadSettings and SaveSettings do not catch this, so it reaches their callers.
    throw SettingsError("Can not create the settings folder of " + store.file().toStdString());
}

bool MakeFolder(const QString &path) {
    // mkdir makes one level only, so the parent must already exist.
    return QFileInfo(path).isDir() || QDir().mkdir(path);
}

// A folder of the user's that may be several levels deep (~/.cache/orvo/...).
bool MakeWritableFolder(const QString &path) {
    // Writability is checked after making it, so an existing read-only folder fails too.
    return (QFileInfo(path).isDir() || QDir().mkpath(path)) && QFileInfo(path).isWritable();
}

} // namespace

void LoadSettings(ProgramContext &program) {
    SettingsStore store;
    // An unopenable store leaves program as it was.
    if (!OpenStore(store))
        return;
    if (store.contains(kOutputFolder))
        program.path_Work = store.text(kOutputFolder);
    ReadSwitch(store, kKeepRatio, program.b_KeepRatio);
    ReadSwitch(store, kAddByDate, program.b_AddByDate);
    ReadSwitch(store, kMirrorFolders, program.b_MirrorFolders);
    if (store.contains(kLastAddFolder))
        program.path_LastAdd = store.text(kLastAddFolder);
    if (store.contains(kDeviceFamily))
        program.s_DeviceFamily = store.text(kDeviceFamily);
    if (store.contains(kProfile))
        program.s_Profile = store.text(kProfile);
    if (store.contains(kMainPlace))
        program.p_MainPlace = ParsePlace(store.text(kMainPlace));
}

void SaveSettings(const ProgramContext &program) {
    SettingsStore store;
    if (!OpenStore(store))
        return;
    store.setText(kOutputFolder, program.path_Work);
    store.setInteger(kKeepRatio, program.b_KeepRatio ? 1 : 0);
    store.setInteger(kAddByDate, program.b_AddByDate ? 1 : 0);
    store.setInteger(kMirrorFolders, program.b_MirrorFolders ? 1 : 0);
    // Empty texts are not written, so the value stored before stays.
    if (!program.path_LastAdd.isEmpty())
        store.setText(kLastAddFolder, program.path_LastAdd);
    if (!program.s_DeviceFamily.isEmpty())
        store.setText(kDeviceFamily, program.s_DeviceFamily);
    if (!program.s_Profile.isEmpty())
        store.setText(kProfile, program.s_Profile);
    if (program.p_MainPlace)
        store.setText(kMainPlace, PlaceText(*program.p_MainPlace));
    store.flush();
}

namespace {
// Kept at once: the next start has it even after a crash.
void StoreNow(const char *name, const QString &value) {
    SettingsStore store;
    // Unlike OpenStore this never throws: any access other than Ok just skips the write.
    if (store.open() != SettingsStore::Access::Ok)
        return;
    store.setText(name, value);
    store.flush();
}
} // namespace

void RememberAddFolder(ProgramContext &program, const QString &folder) {
    // An unchanged value is not written again.
    if (folder == program.path_LastAdd)
        return;
    program.path_LastAdd = folder;
    StoreNow(kLastAddFolder, folder);
}

void RememberFamily(ProgramContext &program, const QString &section) {
    if (section == program.s_DeviceFamily)
        return;
    program.s_DeviceFamily = section;
    StoreNow(kDeviceFamily, section);
}

void RememberAddByDate(ProgramContext &program, bool byDate) {
    if (byDate == program.b_AddByDate)
        return;
    program.b_AddByDate = byDate;
    // Stored as an integer, so it opens its own store rather than going through StoreNow's text.
    SettingsStore store;
    if (store.open() != SettingsStore::Access::Ok)
        return;
    store.setInteger(kAddByDate, byDate ? 1 : 0);
    store.flush();
}

void RememberProfile(ProgramContext &program, const QString &text) {
    if (text == program.s_Profile)
        return;
    program.s_Profile = text;
    StoreNow(kProfile, text);
}

void RememberMainPlace(ProgramContext &program, QPoint place) {
    if (program.p_MainPlace == place)
        return;
    program.p_MainPlace = place;
    StoreNow(kMainPlace, PlaceText(place));
}

void RememberOutputFolder(ProgramContext &program, const QString &folder) {
    if (folder == program.path_Work)
        return;
    program.path_Work = folder;
    StoreNow(kOutputFolder, folder);
}

bool PrepareFolders(ProgramContext &program, QString *unwritable) {
    // A self-contained program folder is also the configuration folder; the
    // user's own catalogue folder is made by the first save instead.
    if (program.path_Config == program.path_Program && !MakeFolder(program.path_Config))
        return false;
    // The snapshot folder may be several levels deep; an existing but unwritable one is reported
    // through unwritable without making PrepareFolders fail, while a missing one does.
    if (!MakeWritableFolder(program.path_Snapshot)) {
        if (unwritable)
            *unwritable = program.path_Snapshot;
        if (!QFileInfo(program.path_Snapshot).isDir())
            return false;
    }
    // An empty or uncreatable work folder is replaced by DefaultWorkFolder, and program keeps the
    // replacement.
    if (!program.path_Work.isEmpty() && MakeFolder(program.path_Work))
        return true;
    program.path_Work = DefaultWorkFolder();
    MakeFolder(program.path_Work);
    // The result is whether the fallback folder exists, whether or not this mkdir made it.
    return QFileInfo(program.path_Work).isDir();
}

} // namespace orvo
