/*
 * Writes each line as UTF-8 with a newline and flushes it at once, and folds a reason of several
 * lines into one.
 */
#include "main/commandoutput.h"

#include <QStringList>

namespace orvo {

void Print(FILE *stream, const QString &text) {
    std::fputs(text.toUtf8().constData(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

QString OneLine(const QString &text) {
    // Blank lines are dropped, so "a\n\nb" gives "a; b".
    return text.split('\n', Qt::SkipEmptyParts).join("; ");
}

} // namespace orvo
