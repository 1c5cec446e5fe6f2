#pragma once
#include "core/programcontext.h"

#include <QFile>
#include <QString>

namespace orvo::test {

// A program folder of a test's own: root/program<n>/ with engineFile as its
// libEncoder.so, checkerFile as the checker of written clips beside it (the
// build's orvocheck unless another is named) and, when withSkin is set, the
// build's default skin. It becomes program()'s folder (InitPaths); the path
// is returned.
// The folders, settings and version a test hands to its windows: one per
// test process, as the program has one.
ProgramContext &program();

QString makeProgramFolder(const QString &root, const QString &engineFile, bool withSkin = false,
                          const QString &checkerFile = {});

// The build's engine, beside the program.
QString builtEngine();

// The test process's HOME is `home`, and its settings, cache and state
// folders are under it, so that nothing of the user running the tests is
// read or written.
void usePrivateHome(const QString &home);

// The build's checker of written clips, and the scripted one that goes with
// the scripted engine (tests/windows/engines/scriptedcheck.sh).
QString builtChecker();
QString scriptedChecker();

} // namespace orvo::test

// Skips the calling test function when the build has no engine.
#define ORVO_SKIP_WITHOUT_ENGINE()                                                                 \
    do {                                                                                           \
        if (!QFile::exists(orvo::test::builtEngine()))                                             \
            QSKIP("the engine libEncoder.so is not built");                                        \
    } while (false)
