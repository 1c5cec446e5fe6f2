#include "core/joinlist.h"

#include "core/cliplist.h"

#include <QFile>

namespace orvo {

bool WriteJoinList(const ClipList &clips, const QList<int> &rows, const QString &path,
                   int32_t &seconds) {
    QByteArray text;
    return JoinListText(clips, rows, text, seconds) && WriteJoinListText(path, text);
}

bool WriteJoinListText(const QString &path, const QByteArray &text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.flush();
}

bool JoinListText(const ClipList &clips, const QList<int> &rows, QByteArray &text,
                  int32_t &seconds) {
    text.clear();
    seconds = 0;
    for (const int row : rows) {
        const ClipRecord *clip = clips.at(row);
        if (!clip)
            return false;
        if (clip->path.contains('\t') || clip->path.contains('\n'))
            return false; // the list cannot hold such a name
        // As for a clip of its own: the record holds whole seconds, and a
        // stop point at the clip's end runs on to its real end.
        const int64_t length = clip->stopPoint >= clip->duration
                                   ? 0
                                   : int64_t(clip->stopPoint - clip->startPoint) * 1000;
        text += clip->path.toUtf8() + '\t' + QByteArray::number(int64_t(clip->startPoint) * 1000) +
                '\t' + QByteArray::number(length) + '\n';
        seconds += clip->stopPoint - clip->startPoint;
    }
    return true;
}

} // namespace orvo
