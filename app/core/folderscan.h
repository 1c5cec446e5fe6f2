#pragma once
// What a folder add turns into: the files under the chosen folders, found
// recursively, each with the sub-folder it sits in (led by the chosen
// folder's own name) so that a run can write the same tree. Files named
// directly pass through as they are. Which of them are clips is for the
// engine's probe to say, not the extension. Any thread.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace orvo {

// The order of the files found in one folder: by name (numbers compared as
// numbers, "clip2" before "clip10") or by the date the clip was taken.
enum class AddOrder { Name, DateTaken };

struct ScannedFile {
    QString path;
    // "Camera/2024/" for Camera/2024/a.mp4 under the chosen Camera; empty
    // for a file named directly.
    QString subfolder;
    // Found inside a folder rather than named: not being a clip is no news.
    bool found = false;
};

// The files of `paths` in their order, each folder replaced by the files
// under it (all levels) in `order`. Hidden files and folders are skipped.
QList<ScannedFile> ExpandFolders(const QStringList &paths, AddOrder order);

// The container's creation time when present (the movie header of MP4,
// MOV, M4V and 3GP files, which is where cameras and phones write it, or
// the segment date of Matroska and WebM), else the file's modification
// time.
QDateTime DateTaken(const QString &path);

} // namespace orvo
