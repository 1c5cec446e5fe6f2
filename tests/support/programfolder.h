#pragma once
#include "core/programcontext.h"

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

// The build's checker of written clips, and the scripted one that goes with
// the scripted engine (tests/windows/engines/scriptedcheck.sh).
QString builtChecker();
QString scriptedChecker();

} // namespace orvo::test
