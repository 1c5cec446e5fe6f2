#pragma once
#include <QString>
#include <cstdint>

namespace orvo {

// Size in whole KiB (rounded down); 0 when missing or unreadable.
int32_t FileSizeKB(const QString &path);

// Deletes the files of a folder; sub-folders are entered only when recurse
// is set, and are never removed themselves. Failures are ignored.
void ClearFolder(const QString &folder, bool recurse);

} // namespace orvo
