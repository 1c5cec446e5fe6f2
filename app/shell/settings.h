#pragma once
// The two settings that survive a restart ("OutputFolder", "KeepRatio")
// and the preparation of the program's folders.
#include <stdexcept>

namespace orvo {

extern bool b_KeepRatio; // keep the aspect ratio in preview and conversions

// Raised when the settings' folder cannot be created; it reaches the
// application-wide error report like any unexpected error.
class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Loads path_Work and b_KeepRatio; absent or unreadable values keep the
// defaults, and so does a settings file that cannot be opened for writing.
void LoadSettings();
// Writes both values; writes nothing when the file cannot be opened.
void SaveSettings();
// Makes the configuration, snapshot and output folders; when the output
// folder cannot be made, falls back to the default one. No message.
bool PrepareFolders();

} // namespace orvo
