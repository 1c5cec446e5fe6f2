#pragma once
// The settings that survive a restart ("OutputFolder", "KeepRatio",
// "LastAddFolder", "DeviceFamily", "AddByDate", "MirrorFolders", "Profile",
// "MainWindowPlace") and the preparation of the program's folders.
#include "core/programcontext.h"

#include <QString>
#include <stdexcept>

namespace orvo {

// Raised when the settings' folder cannot be created; it reaches the
// application-wide error report like any unexpected error.
class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Loads program's path_Work, b_KeepRatio, path_LastAdd, s_DeviceFamily,
// b_AddByDate, b_MirrorFolders, s_Profile and p_MainPlace; absent or unreadable
// values keep the defaults, and so does a settings file that cannot be opened for writing.
void LoadSettings(ProgramContext &program);
// Writes the values; writes nothing when the file cannot be opened.
void SaveSettings(const ProgramContext &program);
// Sets path_LastAdd and stores it at once (nothing when the settings
// cannot be opened; they are reported at start-up and shutdown).
void RememberAddFolder(ProgramContext &program, const QString &folder);
// Sets s_DeviceFamily (a catalogue section) and stores it at once.
void RememberFamily(ProgramContext &program, const QString &section);
// Sets b_AddByDate and stores it at once.
void RememberAddByDate(ProgramContext &program, bool byDate);
// The same, at once, for the output profile's text, the main window's place
// and the output folder: the next start has them even after a crash.
void RememberProfile(ProgramContext &program, const QString &text);
void RememberMainPlace(ProgramContext &program, QPoint place);
void RememberOutputFolder(ProgramContext &program, const QString &folder);
// Makes the configuration, snapshot and output folders; when the output
// folder cannot be made, falls back to the default one. No message: a
// snapshot folder that cannot be made or written is named in `unwritable`
// for the caller to report.
bool PrepareFolders(ProgramContext &program, QString *unwritable = nullptr);

} // namespace orvo
