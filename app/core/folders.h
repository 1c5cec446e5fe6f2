#pragma once
// The program's folders. Folder paths always end in "/" and file paths are
// built by plain concatenation.
//
// Two layouts. A program folder that holds its own Skin/ (the build's bin/)
// is self-contained: everything is read from and written into it. An
// installed program (prefix/bin, prefix/lib/orvo, prefix/share/orvo) reads
// from the prefix, which the user may not be able to write, and writes into
// the user's XDG folders instead.
#include "core/programcontext.h"

#include <QString>

namespace orvo {

// The output folder used when none is set or the set one cannot be made.
QString DefaultWorkFolder();

// True when the executable's folder is an installed prefix's bin/.
bool InstalledLayout(const QString &programFolder);

// Sets program's folders from the executable's folder (with or without a
// trailing "/"); runs once before any window is created.
void InitPaths(ProgramContext &program, const QString &programFolder);

} // namespace orvo
