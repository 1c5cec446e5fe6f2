#pragma once
// How the command-line mode writes its lines: whole lines, flushed at
// once, so that a script reading the pipe sees each as it happens.
#include <QString>
#include <cstdio>

namespace orvo {

void Print(FILE *stream, const QString &text);

// One line for a reason that may hold several.
QString OneLine(const QString &text);

} // namespace orvo
