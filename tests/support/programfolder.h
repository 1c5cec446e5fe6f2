#pragma once
#include "core/programcontext.h"

#include <QString>

namespace orvo::test {

// A program folder of a test's own: root/program<n>/ with engineFile as its
// libEncoder.so and, when withSkin is set, the build's default skin. It
// becomes program()'s folder (InitPaths); the path is returned.
// The folders, settings and version a test hands to its windows: one per
// test process, as the program has one.
ProgramContext &program();

QString makeProgramFolder(const QString &root, const QString &engineFile, bool withSkin = false);

} // namespace orvo::test
