#pragma once
// The program's start-up and shutdown order.
#include <QStringList>
#include <memory>

namespace orvo {

struct ProgramContext;
class TAboutWindow;
class RunRecorder;
class TMainWindow;
class TProfileWindow;
class TProgressWindow;

// The marker name that tells a second start that one is running.
extern const char *const kInstanceMarker; // "Orvomp4 Converter"

// The files named by the arguments after the program's name, as absolute
// paths ("file:" addresses become paths), in their order.
QStringList CommandLineFiles(const QStringList &arguments, const QString &workingFolder);

// A later start's files: the main window comes to the front and adds them.
void TakeHandedOverFiles(TMainWindow &main, const QStringList &files);

// The whole program: returns its exit code (-1 when another instance runs).
int RunProgram(int argc, char **argv);

// The program's windows, which start-up makes and owns; each window is
// handed the others it needs, nothing else reaches them. Destroyed in the
// reverse order of their making (the members' order).
struct ConverterWindows {
    std::unique_ptr<TMainWindow> main;
    std::unique_ptr<TProfileWindow> profile;
    std::unique_ptr<TProgressWindow> progress; // follows the main window's queue
    std::unique_ptr<TAboutWindow> about;       // a window of the main window
    ~ConverterWindows();
};

// Entry steps 3 to 6 on an existing application object: the splash, the
// windows in order into `windows`, the main window's initialisation, splash
// gone. False when the program is to end without showing its main window
// (the windows are made all the same). The windows keep `program` for their
// life.
bool StartConverter(ProgramContext &program, ConverterWindows &windows);
// The session ends (SIGTERM, SIGHUP, SIGINT): the run going is left to
// recorder for the next start and its engine stopped, boxes and modal
// windows close, the main window closes as its close button closes it and
// every message loop ends.
void EndSession(ConverterWindows &windows, RunRecorder *recorder);
// Destroys the windows after the message loop ended.
void DestroyForms(ConverterWindows &windows);

} // namespace orvo
