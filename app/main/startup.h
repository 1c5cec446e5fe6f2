#pragma once
// The program's start-up and shutdown order.
#include <QStringList>

namespace orvo {

struct ProgramContext;

// The marker name that tells a second start that one is running.
extern const char *const kInstanceMarker; // "Orvomp4 Converter"

// The files named by the arguments after the program's name, as absolute
// paths ("file:" addresses become paths), in their order.
QStringList CommandLineFiles(const QStringList &arguments, const QString &workingFolder);

// A later start's files: the main window comes to the front and adds them.
void TakeHandedOverFiles(const QStringList &files);

// The whole program: returns its exit code (-1 when another instance runs).
int RunProgram(int argc, char **argv);

// Entry steps 3 to 6 on an existing application object: splash, the three
// forms in order, the main window's initialisation, splash gone. False when
// the program is to end without showing its main window. The windows keep
// `program` for their life.
bool StartConverter(ProgramContext &program);
// Destroys the forms after the message loop ended.
void DestroyForms();

} // namespace orvo
