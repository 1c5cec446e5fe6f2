#pragma once
#include <QString>

namespace orvo::test {

// A program folder of a test's own: root/program<n>/ with engineFile as its
// libEncoder.so and, when withSkin is set, the build's default skin. It
// becomes the program's folder (InitPaths); the path is returned.
QString makeProgramFolder(const QString &root, const QString &engineFile, bool withSkin = false);

} // namespace orvo::test
