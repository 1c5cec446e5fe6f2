#pragma once
// The list of clips a join reads: the engine's -join file (see
// include/orvo/orvo_api.h), one clip a line with its range, in the list's
// order. Written on the caller's thread before the run starts; the file
// must stay until the run ends.
#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>

namespace orvo {

class ClipList;

// Writes the clips at rows of clips into path, in the order of rows; false
// when it cannot be written (or a clip's name holds a tab or a line end,
// which the list cannot). seconds gets the length of their ranges together.
bool WriteJoinList(const ClipList &clips, const QList<int> &rows, const QString &path,
                   int32_t &seconds);
// The text of that list; false as WriteJoinList for a clip it cannot hold.
bool JoinListText(const ClipList &clips, const QList<int> &rows, QByteArray &text,
                  int32_t &seconds);
// Writes a list's text into path; false when it cannot be written whole.
bool WriteJoinListText(const QString &path, const QByteArray &text);

} // namespace orvo
