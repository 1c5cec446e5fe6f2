#pragma once
#include <QString>
#include <cstdint>

class QRegularExpression;

namespace orvo {

// Size in whole KiB (rounded down); 0 when missing or unreadable.
int32_t FileSizeKB(const QString &path);

// Deletes the files of a folder; sub-folders are entered only when recurse
// is set, and are never removed themselves. Failures are ignored.
void ClearFolder(const QString &folder, bool recurse);

// Removes the hidden partial files that a conversion into folder/name left
// when it was killed: the engine writes ".<name>.<6 hex digits>.part" and
// holds a lock on it while it lives, so a locked one is left alone.
// Returns how many were removed.
int RemovePartialOutputs(const QString &folder, const QString &name);

// Removes the picture parts the engine kept in folder (see the engine's
// -parts), finished or half-written, then the folder once it is empty;
// nothing else in it is touched.
void RemoveKeptParts(const QString &folder);
// Removes the files of folder whose whole name matches name.
void RemoveFilesNamed(const QString &folder, const QRegularExpression &name);

} // namespace orvo
