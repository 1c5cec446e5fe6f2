#pragma once
// The 1-based text slicing that the profile texts and the engine's status
// lines are read with.
#include <QString>
#include <QStringView>

namespace orvo {

// 1-based position of what in text, 0 when absent.
inline qsizetype SlicePos(QStringView what, const QString &text) {
    return text.indexOf(what) + 1;
}

// At most count characters of text from 1-based position start; empty when
// count <= 0 or start lies beyond the end; a start below 1 counts as 1.
inline QString Slice(const QString &text, qsizetype start, qsizetype count) {
    if (count <= 0)
        return {};
    if (start < 1)
        start = 1;
    if (start > text.size())
        return {};
    return text.mid(start - 1, count);
}

} // namespace orvo
