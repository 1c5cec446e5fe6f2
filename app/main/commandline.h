#pragma once
// The converter without windows, for scripts and servers: the same
// catalogue, queue and engine as a run in the main window, on a
// QCoreApplication, so that no display is needed.
//
//   OrvoConverter --list-profiles
//   OrvoConverter --convert --profile NAME --output DIR [--keep-ratio] [--mirror]
//                 [--join] FILE|FOLDER...
//   OrvoConverter --dry-run --profile NAME --output DIR [--keep-ratio] [--join]
//                 FILE|FOLDER...
//   OrvoConverter --resume
//   OrvoConverter --help
#include <QStringList>

namespace orvo {

// Exit codes of the command-line mode.
inline constexpr int kCommandDone = 0;     // every clip converted or copied and verified
inline constexpr int kCommandFailed = 1;   // a clip failed, was refused, not verified or stopped
inline constexpr int kCommandBadUsage = 2; // bad arguments: the usage text follows

// True when the arguments (without the program's name) ask for the
// command-line mode rather than the windows.
bool WantsCommandLine(const QStringList &arguments);

// Runs the command-line mode and returns its exit code.
int RunCommandLine(int argc, char **argv);

} // namespace orvo
