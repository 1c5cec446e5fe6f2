#pragma once
// The two settings that survive a restart ("OutputFolder", "KeepRatio")
// and the preparation of the program's folders.
#include <QString>
#include <stdexcept>

namespace orvo {

extern bool b_KeepRatio;     // pad conversions to keep the aspect ratio (the preview always does)
extern QString path_LastAdd; // the folder clips were last added from ("LastAddFolder")

// Raised when the settings' folder cannot be created; it reaches the
// application-wide error report like any unexpected error.
class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Loads path_Work, b_KeepRatio and path_LastAdd; absent or unreadable values keep the
// defaults, and so does a settings file that cannot be opened for writing.
void LoadSettings();
// Writes the values; writes nothing when the file cannot be opened.
void SaveSettings();
// Sets path_LastAdd and stores it at once (nothing when the settings
// cannot be opened; they are reported at start-up and shutdown).
void RememberAddFolder(const QString &folder);
// Makes the configuration, snapshot and output folders; when the output
// folder cannot be made, falls back to the default one. No message: a
// snapshot folder that cannot be made or written is named in `unwritable`
// for the caller to report.
bool PrepareFolders(QString *unwritable = nullptr);

} // namespace orvo
